/*
 * Drives one CIRCUIT run from start to finish. It prints the banner, opens the inputs and outputs,
 * asks for the tolerance and writes its heading. It then reads and merges the vectors, reads the
 * grid coordinates, and strips merged vectors and sideshots. Last, it searches for loops, runs the
 * manual closures and prints the totals. The order matters: later steps depend on the table and
 * the report that earlier steps leave behind.
 */
#include "circuit/run.hpp"

#include "circuit/layouts.hpp"
#include "circuit/loop_search.hpp"
#include "circuit/manual_loops.hpp"
#include "circuit/project_input.hpp"
#include "circuit/repeated_lines.hpp"
#include "circuit/report.hpp"
#include "circuit/sideshots.hpp"
#include "circuit/tolerance.hpp"
#include "common/stop.hpp"

namespace korval::circuit {

namespace {

constexpr std::string_view kMissingInput = " EITHER INFO.VEC OR VECTOR.COR NOT FOUND - ERROR!";
constexpr std::string_view kCannotOpen = " CANNOT OPEN TEMP.PPP OR LOOP.VEC - STOP";

// Opens an input the run cannot go on without. A missing one stops the run
// with the message that names both inputs, then a line that names the one
// missing and `whence` it comes.
RecordFile& OpenInputOrStop(Session& session, std::string_view name, std::string_view whence) {
  RecordFile* file = session.Open(name, OpenMode::kExisting);
  // A null file means the input could not be opened, and the run is stopped.
  if (file != nullptr) return *file;
  session.console().Say(kMissingInput);
  session.console().Say(" " + std::string(name) + " NOT FOUND" + std::string(whence));
  Stop(kIncompleteDataClosing);
}

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  console.Say("COMPUTER PROGRAM CIRCUIT VER. 05-13-99");
  console.Say("KORVAL THE VECTOR SOFTWARE SUITE");
  console.EmptyLine();

  RecordFile& info = OpenInputOrStop(session, "INFO.VEC", " IN THIS FOLDER: RUN CIRCUIT IN THE PROJECT DIRECTORY");
  // TEMP.PPP and LOOP.VEC share one failure message and one closing.
  RecordFile& work_file = session.OpenOrStop("TEMP.PPP", OpenMode::kUnknown, kCannotOpen, kIncompleteDataClosing);
  RecordFile& loop_file = session.OpenOrStop("LOOP.VEC", OpenMode::kUnknown, kCannotOpen, kIncompleteDataClosing);
  Report report(console, loop_file);

  const Tolerance tolerance = AskTolerance(console);
  // The heading goes into LOOP.VEC before any comparison is written there.
  WriteToleranceHeading(tolerance, loop_file);

  Network network;
  ReadVectors(info, console, network);
  session.Close(info);
  const ComparisonCounts comparisons = CompareRepeatedLines(network, tolerance, report);

  // VECTOR.COR is opened only after the comparisons are in LOOP.VEC, so a missing listing stops
  // the run with them already recorded.
  RecordFile& listing = OpenInputOrStop(session, "VECTOR.COR",
                                        ": NETADJ WITH STATE PLANE OUTPUT (MENU ITEMS 4 AND 5) WRITES IT");
  WriteComparisonSummary(comparisons, tolerance, report);
  ReadGridCoordinates(listing, network);
  session.Close(listing);

  // Merged vectors have to go before sideshots are looked for. Otherwise a line measured twice
  // would count twice at each of its stations and hide a dead end.
  RemoveMergedVectors(network);
  RemoveSideshots(network, report);
  RunTotals totals;
  // The same totals collect the results of the loop search and the manual closures, and are then
  // printed.
  FindLoops(network, tolerance, totals, report);

  RunManualClosures(network, totals, report, work_file);
  FinishWithTotals(totals, report);
}

}  // namespace korval::circuit

// The course of an adjustment run: what reaches the console and the report,
// in which order, and where a run stops.
#include "netadj/run/run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fields.hpp"
#include "tests/netadj/end_to_end_support.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using korval::testing::RunResult;
using korval::testing::TempProject;

// Index of the first console line that holds `text` at or after `from`.
size_t Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
  // Returns lines.size() when nothing matches, so an EXPECT_LT against lines.size() also shows
  // that the text was found.
  for (size_t i = from; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return i;
  }
  // Not found is reported as the end index, never as a valid line.
  return lines.size();
}

// Writes both input files and then runs the program, giving it the console answers in order.
RunResult RunProject(const TempProject& project, const std::vector<std::string>& info_vec,
                     const std::string& korval_inf, const std::vector<std::string>& answers) {
  project.Write("INFO.VEC", info_vec);
  project.Write("KORVAL.INF", {korval_inf});
  return korval::testing::RunWithAnswers(project, korval::netadj::Run, answers);
}

TEST(RunTest, ConsoleShowsTheRunInItsOrder) {
  TempProject project;
  auto info = e2e::MakeProject(6, 2, 5, 41);
  // A copy of the record with '*' in column 1 is inserted ahead of the original, so the same
  // vector appears once set aside and once in use.
  std::string set_aside = info[4];
  set_aside[0] = '*';
  info.insert(info.begin() + 4, set_aside);  // a vector set aside
  const RunResult run = RunProject(project, info, e2e::KorvalInf(2, 2, 1, 0, 1, 1, 0.0001), {"", "n", ""});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  EXPECT_TRUE(korval::testing::AllLinesEndWithCrLf(run.console));

  const auto& lines = run.lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " COMPUTER PROGRAM \"KORVAL THE VECTOR\" VER. 1.02 04-10-99");
  EXPECT_EQ(lines[1], "");
  const size_t menu = Find(lines, "KORVAL PARAMETERS");
  const size_t ignored = Find(lines, "LINE IGNORED IN INPUT FILE");
  const size_t band = Find(lines, " BAND IS ");
  const size_t block = Find(lines, " GPS NETWORK ADJUSTMENT");
  const size_t rms = Find(lines, " RMS ERROR IN X = ");
  const size_t largest = Find(lines, " LARGEST 3-RESIDUAL ON VECTOR ");
  const size_t sigma0 = Find(lines, "     STANDARD ERROR OF UNIT WEIGHT IS ");
  const size_t vectors = Find(lines, "DO YOU WANT TO RE-WEIGHT (ROBUST) YOUR VECTORS");
  const size_t control = Find(lines, "DO YOU WANT TO RE-WEIGHT (ROBUST) CONTROL COOR.");
  // Each expected line must be found after the one before it. Comparing the last against
  // lines.size() proves that every marker is present.
  EXPECT_LT(1u, menu);
  EXPECT_LT(menu, ignored);
  EXPECT_LT(ignored, band);
  EXPECT_LT(band, block);
  EXPECT_LT(block, rms);
  EXPECT_LT(rms, largest);
  EXPECT_LT(largest, sigma0);
  EXPECT_LT(sigma0, vectors);
  EXPECT_LT(vectors, control);
  EXPECT_LT(control, lines.size());
  EXPECT_EQ(lines.back(), "Stop - Program terminated.");

  // The console blocks are the report's blocks, line for line.
  const auto report = project.Lines("OUT.VEC");
  const size_t in_report = Find(report, " GPS NETWORK ADJUSTMENT");
  // The eight lines starting at the network block heading match the report line for line.
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(lines[block + k], report[in_report + k]);
  const size_t sigma0_in_report = Find(report, "     STANDARD ERROR OF UNIT WEIGHT IS ");
  // The line after the standard error heading is compared, not the heading itself.
  EXPECT_EQ(lines[sigma0 + 1], report[sigma0_in_report + 1]);
}

TEST(RunTest, ReportOpensWithDatumConstraintAndWarnings) {
  TempProject project;
  auto info = e2e::MakeProject(6, 2, 5, 43);
  // A spur station: connected to one other only.
  info.push_back(e2e::VectorRecord(Columns(info[2], 2, 8), "SPUR", {10.0, 20.0, 30.0}, {0.005, 0.005, 0.008}));
  // Only one console answer is given here.
  const RunResult run = RunProject(project, info, e2e::KorvalInf(1, 1, 1, 0, 1, 1, 0.0001, 1), {""});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  const auto report = project.Lines("OUT.VEC");
  ASSERT_GE(report.size(), 7u);
  EXPECT_EQ(report[0], "");
  EXPECT_EQ(report[1], " ANALYSIS IS PERFORMED ON THE NAD 27 DATUM ");
  EXPECT_EQ(report[2], "");
  EXPECT_EQ(report[3], " FOLLOWING ADJUSTMENT IS MINIMALLY CONSTRAINED");
  EXPECT_EQ(report[4], "");
  // The connection warnings (the ends of the chain may have some too), then
  // the network block.
  const size_t block = Find(report, " GPS NETWORK ADJUSTMENT");
  ASSERT_LT(block, report.size());
  // rfind with position 0 tests for a prefix: every line between the opening lines and the block
  // must be a station warning.
  for (size_t i = 5; i < block; ++i) EXPECT_EQ(report[i].rfind(" WARNING *** STATION ", 0), 0u) << report[i];
  EXPECT_LT(Find(report, " WARNING *** STATION SPUR     CONNECTED TO ONLY 1 STATIONS"), block);
  // The results heading follows eight lines after the block heading, which are the same eight
  // lines compared with the console in the earlier test.
  EXPECT_EQ(Find(report, " RESULTS OF ADJUSTMENT"), block + 8);
}

TEST(RunTest, LimitStopLeavesOnlyTheOpeningLines) {
  // The control section never ends: every record is flagged.
  TempProject project;
  // Both records are set aside, so no control record is accepted and the data end early.
  const RunResult run =
      RunProject(project, {"*A        40 00  0.00000  0.0050 105  0  0.00000  0.0050   1500.0000  0.0100 1",
                           "*B        40 01  0.00000  0.0050 105  0  0.00000  0.0050   1500.0000  0.0100 1"},
                 e2e::KorvalInf(1, 1, 1, 0, 1, 1, 0.0001), {""});
  // Exit status 1 marks a run that stopped before any adjustment.
  EXPECT_EQ(run.exit_status, 1);
  // Each ignored line is followed by its number, reason and text.
  EXPECT_EQ(Find(run.lines, "LINE IGNORED IN INPUT FILE"), run.lines.size() - 6);
  EXPECT_EQ(run.lines[run.lines.size() - 5],
            " LINE 1 OF INFO.VEC (SET ASIDE IN COLUMN 1): "
            "*A        40 00  0.00000  0.0050 105  0  0.00000  0.0050   1500.0000  0.0100 1");
  EXPECT_EQ(run.lines[run.lines.size() - 4], " LINE IGNORED IN INPUT FILE");
  EXPECT_EQ(run.lines[run.lines.size() - 3].rfind(" LINE 2 OF INFO.VEC (SET ASIDE IN COLUMN 1): *B ", 0), 0u);
  EXPECT_EQ(run.lines[run.lines.size() - 2], " UNEXPECTED END TO DATA");
  EXPECT_EQ(run.lines.back(), "Stop - Program terminated.");
  // Only the five opening lines reach the report. The datum line differs from the previous test,
  // which was given different KorvalInf arguments.
  EXPECT_EQ(project.Lines("OUT.VEC"), (std::vector<std::string>{"", " ANALYSIS IS PERFORMED ON THE NAD 83 DATUM ", "",
                                                               " FOLLOWING ADJUSTMENT IS MINIMALLY CONSTRAINED", ""}));
}

TEST(RunTest, StationsCutOffFromControlAreNamedAndTheRunStops) {
  TempProject project;
  auto info = e2e::MakeProject(5, 1, 4, 53);
  // LOST1 and LOST2 are joined only to each other, so neither reaches any control station.
  info.push_back(e2e::VectorRecord("LOST1", "LOST2", {10.0, 20.0, 30.0}, {0.005, 0.005, 0.008}));
  const RunResult run = RunProject(project, info, e2e::KorvalInf(2, 2, 1, 0, 1, 1, 0.0001), {""});
  EXPECT_EQ(run.exit_status, 1);
  const std::vector<std::string> named = {" *** STATION LOST1    HAS NO CONNECTION TO CONTROL",
                                          " *** STATION LOST2    HAS NO CONNECTION TO CONTROL"};
  ASSERT_GE(run.lines.size(), 3u);
  // The two named stations come just before the final stop line, in this order.
  EXPECT_EQ(std::vector<std::string>(run.lines.end() - 3, run.lines.end() - 1), named);
  EXPECT_EQ(run.lines.back(), "NETWORK CANNOT BE ADJUSTED - PREMATURE STOP");
  const auto report = project.Lines("OUT.VEC");
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(report.end() - 2, report.end()), named);
  // Find returns the size when the heading is absent, so the network block was never written.
  EXPECT_EQ(Find(report, " GPS NETWORK ADJUSTMENT"), report.size());
}

TEST(RunTest, EndOfConsoleInputAtRobustQuestionStops) {
  TempProject project;
  const auto info = e2e::MakeProject(5, 1, 4, 47);
  // The single answer is used up before the robust question, which then meets the end of input.
  const RunResult run = RunProject(project, info, e2e::KorvalInf(1, 2, 1, 0, 1, 1, 0.0001), {""});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.lines.back(), " END OF CONSOLE INPUT - STOP");
  // What the pass wrote is kept.
  EXPECT_EQ(e2e::StationLists(project.Lines("OUT.VEC")).size(), 1u);
}

}  // namespace
}  // namespace korval::netadj

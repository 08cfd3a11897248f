#include "look/run.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/adjusted_positions.hpp"
#include "common/grid_listing.hpp"
#include "common/project_records.hpp"
#include "common/stop.hpp"
#include "common/view_job.hpp"
#include "look/job_file.hpp"
#include "look/project_records.hpp"

namespace korval::look {
namespace {

// Tells the user how to start the viewer on the job; said only when the job
// was written.
constexpr std::string_view kClosingText = " TYPE VIEW AND PRESS ENTER - SELECT PROJECT VECTOR";

constexpr std::string_view kMissingProject = " ERROR - INFO.VEC NOT FOUND";
constexpr std::string_view kUnreadableProject = " ERROR - INFO.VEC CANNOT BE READ";
// Where the grid positions come from, and the setting that makes them.
constexpr std::string_view kNoListing = " ERROR - VECTOR.COR NOT FOUND, NOR VECTOR.GEO TO PLACE THE STATIONS - RUN NETADJ";
constexpr std::string_view kListingMadeBy =
    " (NETADJ WRITES VECTOR.COR WITH STATE PLANE OUTPUT: ITEM 4 OF ITS MENU, THE 4TH NUMBER OF KORVAL.INF)";
constexpr std::string_view kPlacedOnPlane =
    " NO VECTOR.COR (NO STATE PLANE OUTPUT: ITEM 4 OF NETADJ'S MENU) - STATIONS PLACED FROM VECTOR.GEO ON A PLANE "
    "AROUND THE NETWORK'S CENTRE";

// No job: the plain closing line, so that the user is not sent to the viewer.
[[noreturn]] void FailureEnd(Session& session, std::string_view message, std::string_view note = {}) {
  session.console().Say(message);
  if (!note.empty()) session.console().Say(note);
  Stop();
}

RecordFile& OpenOutput(Session& session, std::string_view name) {
  return session.OpenOrStop(name, OpenMode::kUnknown, " ERROR - CANNOT WRITE " + std::string(name) + " - STOP");
}

// The grid positions of the stations: the state plane listing, or without
// one the adjusted positions of VECTOR.GEO on a plane around the network's
// centre. Ends the run, naming what is missing, when there is neither.
GridPositions ReadGridPositions(Session& session) {
  if (RecordFile* listing = session.Open(kGridListingFileName, OpenMode::kExisting)) {
    GridPositions positions = GridPositions::Read(*listing);
    session.Close(listing);
    return positions;
  }
  RecordFile* adjusted = session.Open(kAdjustedPositionsFileName, OpenMode::kExisting);
  if (adjusted == nullptr) FailureEnd(session, kNoListing, kListingMadeBy);
  const PositionList read = ReadAdjustedPositions(*adjusted);
  session.Close(adjusted);
  if (!read.refusal.empty()) {
    session.console().Say(read.refusal);
    FailureEnd(session, kNoListing, kListingMadeBy);
  }
  session.console().Say(kPlacedOnPlane);
  return GridPositions::Of(LocalPlaneListing(read.positions));
}

}  // namespace

void Run(Session& session) {
  RecordFile& project = session.OpenOrStop(kProjectFileName, OpenMode::kExisting, kMissingProject);
  const GridPositions positions = ReadGridPositions(session);
  RecordFile& job = OpenOutput(session, kProjectJobFileName);
  RecordFile& job_name_file = OpenOutput(session, kJobNameFileName);
  WriteJobName(job_name_file);
  session.Close(job_name_file);

  // The job is written only once the project file has been read through, so
  // that a project file without its last control record leaves the previous
  // job as it was instead of half of a new one.
  const auto controls = ReadControlRecords(project);
  if (!controls) FailureEnd(session, kUnreadableProject, ControlSectionFailureNote(project));
  const std::vector<JobStation> stations = PlaceControlStations(*controls, positions);
  const std::vector<JobVector> vectors = ReadVectorLines(project);
  WriteJob(job, stations, vectors);
  Finish(kClosingText);
}

}  // namespace korval::look

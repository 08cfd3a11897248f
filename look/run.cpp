#include "look/run.hpp"

#include <string>
#include <string_view>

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

constexpr std::string_view kMissingInput = " ERROR - VECTOR.COR OR INFO.VEC NOT FOUND";

// No job: the plain closing line, so that the user is not sent to the viewer.
// `note` says why, when the files were there but INFO.VEC could not be read.
[[noreturn]] void FailureEnd(Session& session, std::string_view note = {}) {
  session.console().Say(kMissingInput);
  if (!note.empty()) session.console().Say(note);
  Stop();
}

RecordFile& OpenOutput(Session& session, std::string_view name) {
  return session.OpenOrStop(name, OpenMode::kUnknown, " ERROR - CANNOT WRITE " + std::string(name) + " - STOP");
}

}  // namespace

void Run(Session& session) {
  RecordFile& listing = session.OpenOrStop(kGridListingFileName, OpenMode::kExisting, kMissingInput);
  RecordFile& project = session.OpenOrStop(kProjectFileName, OpenMode::kExisting, kMissingInput);
  RecordFile& job = OpenOutput(session, kProjectJobFileName);
  RecordFile& job_name_file = OpenOutput(session, kJobNameFileName);
  WriteJobName(job_name_file);
  session.Close(job_name_file);

  // The job is written only once the project file has been read through, so
  // that a project file without its last control record leaves the previous
  // job as it was instead of half of a new one.
  const auto controls = ReadControlRecords(project);
  if (!controls) FailureEnd(session, ControlSectionFailureNote(project));
  const std::vector<JobStation> stations = PlaceControlStations(*controls, GridPositions::Read(listing));
  const std::vector<JobVector> vectors = ReadVectorLines(project);
  WriteJob(job, stations, vectors);
  Finish(kClosingText);
}

}  // namespace korval::look

/*
 * Reads the project's vectors into the network and then fills in the stations' grid coordinates.
 * ReadVectors checks that the file can be read, passes over the control section, and turns each
 * accepted record into a Vector. Stations are numbered through FindOrAddStation as their names
 * first appear. ReadGridCoordinates only updates stations already in the table, so it has to run
 * after ReadVectors.
 */
#include "circuit/project_input.hpp"

#include <algorithm>

#include "circuit/layouts.hpp"
#include "common/grid_listing.hpp"
#include "common/project_records.hpp"
#include "common/stop.hpp"

namespace korval::circuit {

namespace {

// Passes over the control records up to the first one whose column 78 holds
// a nonzero digit, set aside or not. False when the file ends first.
bool SkipControlSection(RecordFile& info) {
  while (const std::optional<std::string> line = info.ReadLine()) {
    const std::optional<ControlMark> mark = ReadControlMark(*line);
    // A control record that cannot be read, or one whose mark is zero, keeps the loop going.
    if (mark && mark->last_control_mark != 0) return true;
  }
  return false;
}

// A from-station field of eight blanks is treated like the end mark, and either one ends the
// vector section.
bool EndsVectorSection(const std::string& from_name) { return from_name == kEndMarkName || from_name == "        "; }

// Returns the station's index and adds the name the first time it is seen. When the table is full,
// it reports this and calls Stop before the optional is read.
int StationOrStop(Network& network, Console& console, const std::string& name) {
  const std::optional<int> station = network.FindOrAddStation(name);
  if (!station) {
    console.Say(" MAXIMUM NUMBER OF STATIONS EXCEEDED - STOP");
    Stop();
  }
  return *station;
}

}  // namespace

void ReadVectors(RecordFile& info, Console& console, Network& network) {
  // A file that is no project vector file gives no loops: LOOP.VEC is kept.
  if (const std::string problem = TextProblem(info); !problem.empty()) {
    console.Say(" INFO.VEC CANNOT BE READ: " + problem);
    StopWithoutSaving(kIncompleteDataClosing);
  }
  if (!SkipControlSection(info)) {
    console.Say(ControlSectionFailureNote(info));
    StopWithoutSaving(kIncompleteDataClosing);
  }
  while (const std::optional<std::string> line = info.ReadLine()) {
    const std::optional<VectorRecord> record = ReadVectorRecord(*line);
    if (!record) {
      console.Say(" BAD LINE OF INPUT FOUND");
      console.Say(LineNote(info.position(), *line, UnreadableReason(kVectorRecord, *line)));
      continue;
    }
    // Flagged records are dropped before the end test runs, so a flagged end-mark record does not
    // end the section.
    if (record->flag != ' ') continue;
    if (EndsVectorSection(record->from)) break;
    if (const std::string problem = ValueProblem(*record); !problem.empty()) {
      console.Say(" BAD LINE OF INPUT FOUND");
      console.Say(LineNote(info.position(), *line, problem));
      continue;
    }
    // Large standard deviations are only noted here, and the record is still taken.
    for (const std::string& reason : LargeSigmaReasons(*record)) console.Say(LineNote(info.position(), *line, reason));
    // The check comes before the push, so the table never holds more than kMaxVectors.
    if (network.vectors.size() >= static_cast<size_t>(kMaxVectors)) {
      console.Say(" MAXIMUM NUMBER OF VECTORS EXCEEDED - STOP");
      Stop(kIncompleteDataClosing);
    }
    Vector vector;
    const double d[3] = {record->dx, record->dy, record->dz};
    const double sigma[3] = {record->sx, record->sy, record->sz};
    for (int c = 0; c < 3; ++c) {
      vector.d[c] = d[c];
      // A sigma of 0.00005 m, for example, is read as 0.0001 m, so no weight built on 1/sigma
      // grows without bound.
      vector.sigma[c] = std::max(sigma[c], kMinimumStandardError);
    }
    // The from-station is looked up first, so a new from-station gets the lower number.
    vector.from = StationOrStop(network, console, record->from);
    vector.to = StationOrStop(network, console, record->to);
    network.vectors.push_back(vector);
  }
}

void ReadGridCoordinates(RecordFile& listing, Network& network) {
  for (const ListedStation& listed : ReadGridListing(listing)) {
    if (!listed.position) continue;
    // Names that are not in the table are skipped, and a later record of the same name overwrites
    // an earlier one.
    if (const std::optional<int> station = network.FindStation(listed.row.name)) {
      network.stations[*station].x = listed.position->x;
      network.stations[*station].y = listed.position->y;
    }
  }
}

}  // namespace korval::circuit

/*
 * Reads INFO.VEC's control section into positions. Each line is classed by AdjustmentControlLine:
 * ignored lines become notes, and kept records are converted, checked and deduplicated by name.
 * Only the line with the last-control mark ends the read with positions; a position problem, or
 * the end of the file before that mark, gives a refusal and no positions.
 */
#include "geoidht/stations.hpp"

#include <set>

#include "common/fields.hpp"
#include "common/project_records.hpp"

namespace korval::geoidht {

namespace {

ListedPosition PositionOf(const ControlRecord& r) {
  AdjustedPosition p;
  p.south = r.south;
  p.latitude_degrees = static_cast<int>(r.latitude_degrees);
  p.latitude_minutes = static_cast<int>(r.latitude_minutes);
  p.latitude_seconds = r.latitude_seconds;
  p.longitude_degrees = static_cast<int>(r.longitude_degrees);
  p.longitude_minutes = static_cast<int>(r.longitude_minutes);
  p.longitude_seconds = r.longitude_seconds;
  p.name = r.name;
  return {p};
}

}  // namespace

ControlPositions ReadControlPositions(RecordFile& project) {
  ControlPositions read;
  std::set<std::string> names;
  // Rewinding first makes the read start at the top whatever was read before.
  project.Rewind();
  size_t number = 0;
  while (const std::optional<std::string> line = project.ReadLine()) {
    ++number;
    const ControlLine control = AdjustmentControlLine(*line);
    if (control.kind == ControlLine::kIgnored) {
      const std::string unreadable = UnreadableReason(kControlRecord, *line);
      read.notes.push_back(LineNote(number, *line, unreadable.empty() ? IgnoredReason(control.record) : unreadable));
      continue;
    }
    const ListedPosition position = PositionOf(control.record);
    const std::string problem = PositionProblem(position);
    if (!problem.empty()) {
      read.refusal = LineNote(number, *line, problem);
      break;
    }
    // Names are compared as formatted to 8 characters, so two names count as one whenever they
    // format alike.
    if (names.insert(FormatText(position.record.name, 8)).second) {
      read.positions.push_back(position);
    } else {
      read.notes.push_back(LineNote(number, *line, "A CONTROL STATION OF THIS NAME COMES FIRST"));
    }
    // A duplicate that carries the last-control mark still ends the section successfully.
    if (control.kind == ControlLine::kLastControl) return read;
  }
  if (read.refusal.empty()) read.refusal = ControlSectionFailureNote(project);
  read.positions.clear();
  return read;
}

}  // namespace korval::geoidht

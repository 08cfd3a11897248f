/*
 * Takes from the adjustment report what the export needs. FactsOfFirstPass reads the first pass
 * for the control stations and whether error estimates exist, and ReadAdjustedPositions takes that
 * result as input. ReadAdjustedPositions then adds each accepted station block with its position,
 * height, role and errors. ReadElevations fills elevations and geoid heights through FindOrAdd, so
 * stations already read are updated rather than repeated. Blocks or rows outside the accepted
 * ranges are skipped one by one, not treated as a failed read.
 */
#include "ptexport/report_input.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "common/a_priori_errors.hpp"
#include "common/report_reader.hpp"

namespace korval::ptexport {

namespace {

// West longitudes run from 0 up to 360 degrees (360 0 0.00000 is how a
// longitude a trifle below 360 degrees prints once its seconds are carried).
constexpr double kFullCircleDegrees = 360;

bool InRange(double value, double low, double high) { return value >= low && value <= high; }

bool IsBlankName(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

}  // namespace

bool IsAcceptedBlock(const StationRow& block) {
  // Example: 359 59 59.99999 sums to just under 360 and passes, 360 0 0.00000 sums to exactly 360
  // and passes, but 360 30 0 sums to 360.5 and is refused though each part is in range.
  const double west_longitude =
      block.longitude_degrees + block.longitude_minutes / 60.0 + block.longitude_seconds / 3600.0;
  return InRange(block.latitude_degrees, 10, 75) && InRange(block.latitude_minutes, 0, 59) &&
         InRange(block.latitude_seconds, 0, 59.99999) && InRange(block.longitude_degrees, 0, kFullCircleDegrees) &&
         InRange(block.longitude_minutes, 0, 59) && InRange(block.longitude_seconds, 0, 59.99999) &&
         west_longitude <= kFullCircleDegrees && !IsBlankName(block.name);
}

StationFacts FactsOfFirstPass(const AdjustmentReport& report, const std::optional<std::string>& held) {
  StationFacts facts;
  // A report without passes gives the default facts.
  if (report.passes.empty()) return facts;
  const ReportPass& first = report.passes.front();
  facts.with_errors = !WithoutRedundancy(first.dof);
  if (!report.minimally_constrained) {
    facts.control = first.control;
  } else if (held) {
    facts.control = {*held};
  }
  return facts;
}

Reading ReadAdjustedPositions(RecordFile& report, StationTable& table, const StationFacts& facts) {
  table.set_without_redundancy(!facts.with_errors);
  // Rewinding lets the station list be found from the start, whatever was read before.
  report.Rewind();
  if (!SkipToStationList(report)) return Reading::kNotFound;
  StationRow block;
  while (ReadNextStation(report, block)) {
    if (!IsAcceptedBlock(block)) continue;
    ExportStation* station = table.Add(block.name);
    if (station == nullptr) return Reading::kTableFull;
    station->latitude = block.LatitudeRadians();
    station->longitude = block.LongitudeRadians();
    station->ellipsoid_height = block.height;
    const bool control = std::find(facts.control.begin(), facts.control.end(), block.name) != facts.control.end();
    station->role = block.side_shot ? StationRole::kSideShot
                    : control       ? StationRole::kControl
                                    : StationRole::kAdjusted;
    // Side shots, and every station of an adjustment without redundancy, keep their errors absent.
    if (block.side_shot || !facts.with_errors) continue;
    station->north_error = block.north_error;
    station->east_error = block.east_error;
    // The error line just read.
    const std::string& errors = report.lines()[report.position() - 1];
    station->height_error =
        kStationHeightErrorAsRead.ReadFields(errors).Value(&StationRow::height_error).value_or(kAbsent);
  }
  return Reading::kDone;
}

Reading ReadElevations(RecordFile& report, StationTable& table) {
  const std::optional<ElevationSection> section = korval::ReadElevations(report);
  // A report without an elevation section is no error; the table keeps what it had.
  if (!section) return Reading::kDone;
  for (const ReportElevation& elevation : section->stations) {
    // Skipping a bad row, rather than stopping, leaves the rows after it read.
    if (IsBlankName(elevation.name) || !InRange(elevation.geoid_height, -300, 300) ||
        !InRange(elevation.elevation, -300, 15000)) {
      continue;
    }
    ExportStation* station = table.FindOrAdd(elevation.name);
    if (station == nullptr) return Reading::kTableFull;
    station->elevation = elevation.elevation;
    station->geoid_height = elevation.geoid_height;
  }
  return Reading::kDone;
}

}  // namespace korval::ptexport

#include "ptexport/report_input.hpp"

#include <optional>
#include <string>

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
  const double west_longitude =
      block.longitude_degrees + block.longitude_minutes / 60.0 + block.longitude_seconds / 3600.0;
  return InRange(block.latitude_degrees, 10, 75) && InRange(block.latitude_minutes, 0, 59) &&
         InRange(block.latitude_seconds, 0, 59.99999) && InRange(block.longitude_degrees, 0, kFullCircleDegrees) &&
         InRange(block.longitude_minutes, 0, 59) && InRange(block.longitude_seconds, 0, 59.99999) &&
         west_longitude <= kFullCircleDegrees && !IsBlankName(block.name);
}

Reading ReadAdjustedPositions(RecordFile& report, StationTable& table) {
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
  }
  return Reading::kDone;
}

Reading ReadElevations(RecordFile& report, StationTable& table) {
  const std::optional<ElevationSection> section = korval::ReadElevations(report);
  if (!section) return Reading::kDone;
  for (const ReportElevation& elevation : section->stations) {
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

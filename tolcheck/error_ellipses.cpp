/*
 * Reads the error ellipses file through the shared reader, optionally swapping in a priori
 * figures, then checks and copies the station and relative ellipse entries. Stations are gathered
 * before pairs because each pair's names must already be in the station list. Any refused value
 * reports its file line. A file with stations but no pairs is still refused.
 */
#include "tolcheck/error_ellipses.hpp"

#include <algorithm>

#include "common/a_priori_errors.hpp"
#include "common/ellipse_records.hpp"

namespace korval::tolcheck {

namespace {

EllipseFileCheck BadLine(const RecordFile& file, size_t line_number) {
  // line_number is 1-based, while lines() is indexed from 0.
  return EllipseFileCheck{EllipseFileUse::kBadLine, line_number, file.lines()[line_number - 1]};
}

// Every value given and none of the lengths negative (the azimuth is an angle).
bool IsLength(const std::optional<double>& value) { return value && *value >= 0; }
// The FGDC accuracies: absent from files written before them, never negative.
bool IsAccuracy(const std::optional<double>& value) { return !value || *value >= 0; }

}  // namespace

EllipseFileCheck ReadErrorEllipses(RecordFile& file, ErrorEllipses& ellipses, bool a_priori) {
  // Reset first; after a refused line it holds only the entries accepted before that line.
  ellipses = ErrorEllipses{};
  const EllipseFileReading reading = ReadEllipseFile(file);
  switch (reading.status) {
    case EllipseFileStatus::kRead:
      break;
    case EllipseFileStatus::kBadLine:
      return BadLine(file, reading.line_number);
    case EllipseFileStatus::kNoStationSection:
      return EllipseFileCheck{EllipseFileUse::kNoStationSection, 0, {}};
  }
  if (!reading.file.sigma0 || !reading.file.multiplier) return BadLine(file, 1);
  std::optional<EllipseFile> converted;
  if (a_priori) converted = AprioriEllipseFile(reading.file);
  // Without a_priori nothing is converted, and the file's own figures are used.
  const EllipseFile& read = converted ? *converted : reading.file;
  ellipses.datum = read.datum;
  ellipses.sigma0 = *read.sigma0;
  ellipses.degrees_of_freedom = static_cast<int>(read.degrees_of_freedom);
  ellipses.multiplier = *read.multiplier;

  for (const StationEllipseEntry& station : read.stations) {
    if (!IsLength(station.major) || !IsLength(station.minor) || !station.azimuth || !IsLength(station.major95) ||
        !IsLength(station.minor95) || !IsLength(station.height95) || !IsAccuracy(station.network_horizontal) ||
        !IsAccuracy(station.network_vertical) || !IsAccuracy(station.local_horizontal) ||
        !IsAccuracy(station.local_vertical)) {
      return BadLine(file, station.line);
    }
    ellipses.stations.push_back(station.name);
    if (a_priori) {
      const std::optional<AprioriStationErrors> errors = AprioriErrorsOf(station, kLargeSampleHorizontal95);
      // A station without a priori errors gets 0, so a_priori_actual stays index-aligned with
      // stations.
      ellipses.a_priori_actual.push_back(errors ? std::max(errors->north95, errors->east95) : 0.0);
    }
  }
  const auto is_station = [&](const std::string& name) {
    return std::find(ellipses.stations.begin(), ellipses.stations.end(), name) != ellipses.stations.end();
  };
  // The distance, axes and height must all be present and non-negative, while the azimuth only has
  // to be present.
  for (const RelativeEllipseEntry& pair : read.pairs) {
    if (!IsLength(pair.distance) || !IsLength(pair.major95) || !IsLength(pair.minor95) || !pair.azimuth ||
        !IsLength(pair.height95) || !IsAccuracy(pair.local_horizontal) || !IsAccuracy(pair.local_vertical) ||
        !is_station(pair.from) || !is_station(pair.to)) {
      return BadLine(file, pair.line);
    }
    ellipses.pairs.push_back(
        {pair.from, pair.to, *pair.distance, *pair.major95, *pair.minor95, *pair.azimuth, *pair.height95});
  }
  // Stations alone are not enough, because the test works on pairs.
  if (ellipses.pairs.empty()) return EllipseFileCheck{EllipseFileUse::kNoRelativeEllipses, 0, {}};
  return EllipseFileCheck{};
}

}  // namespace korval::tolcheck

/*
 * Turns an adjustment report into the control and test stations that the tolerance test compares,
 * and gives the distance between any two of them. IsMinimallyConstrained and ReadAdjustedStations
 * each rewind the report first, so they can be called in either order on the same file.
 * ReadAdjustedStations sets up one place per control name and fills it when that station's block
 * turns up. FromBlock turns every other kept block into a station under test.
 */
#include "tolcheck/adjusted_stations.hpp"

#include <algorithm>
#include <cmath>

#include "common/fields.hpp"
#include "common/report_reader.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/inverse.hpp"

namespace korval::tolcheck {

namespace {

// How many report lines may precede the minimally constrained marker.
constexpr int kMarkerSearchLines = 20;
// Compared against a fixed column window of each line, not searched for anywhere in the line.
constexpr std::string_view kMarkerWord = "MINIMALLY";

AdjustedStation FromBlock(const StationRow& block) {
  AdjustedStation station;
  station.name = block.name;
  station.latitude = block.LatitudeRadians();
  station.longitude = block.LongitudeRadians();
  // The larger estimate is kept: north 0.012 and east 0.019 give 0.019.
  station.actual = std::max(block.north_error, block.east_error);
  return station;
}

}  // namespace

double StationDistance(const AdjustedStation& from, const AdjustedStation& to) {
  // The longitude of `to` brought within half a turn of that of `from`
  // (nearby stations already are, and keep their longitudes unchanged).
  double to_longitude = to.longitude;
  if (std::fabs(to_longitude - from.longitude) > geodesy::kPi) {
    // std::remainder yields a difference within plus or minus half a turn: from 6.2831 and to
    // 0.0001 give a difference of -6.2830, which becomes 0.0002, so to_longitude is 6.2833, just
    // past a full turn.
    to_longitude = from.longitude + std::remainder(to_longitude - from.longitude, 2 * geodesy::kPi);
  }
  return geodesy::GeodeticInverse(from.latitude, from.longitude, to.latitude, to_longitude).distance;
}

bool IsMinimallyConstrained(RecordFile& report) {
  report.Rewind();
  const int word = static_cast<int>(kMarkerWord.size());
  for (int k = 0; k < kMarkerSearchLines; ++k) {
    const std::optional<std::string> line = report.ReadLine();
    // A report shorter than 20 lines ends the search, and the result is false.
    if (!line) break;
    if (Columns(*line, 26, word) == kMarkerWord || Columns(*line, 41, word) == kMarkerWord) return true;
  }
  return false;
}

StationList ReadAdjustedStations(RecordFile& report, const std::vector<std::string>& control_names,
                                 AdjustedStations& stations) {
  // Cleared first, so an early return leaves only what was gathered before it.
  stations = AdjustedStations{};
  if (control_names.size() > kStationCapacity) return StationList::kTooManyStations;
  // Placeholders keep the caller's order; a control absent from the report keeps zero coordinates
  // and in_report false.
  for (const std::string& name : control_names) stations.control.push_back(AdjustedStation{name});
  report.Rewind();
  if (!SkipToStationList(report)) return StationList::kNoHeading;
  StationRow block;
  while (ReadNextStation(report, block)) {
    // With duplicate control names, only the first place is ever filled, and a repeated block
    // overwrites it.
    const auto control = std::find(control_names.begin(), control_names.end(), block.name);
    if (control != control_names.end()) {
      AdjustedStation& place = stations.control[static_cast<std::size_t>(control - control_names.begin())];
      place = FromBlock(block);
      place.in_report = true;
      continue;
    }
    // Side shots are set aside before the capacity check, so they never use up a place.
    if (block.side_shot) {
      stations.side_shots.push_back(block.name);
      continue;
    }
    // Checked before each push: with a capacity of 100 and 3 control names, the 97th test station
    // is kept and the 98th returns kTooManyStations.
    if (control_names.size() + stations.under_test.size() >= kStationCapacity) {
      return StationList::kTooManyStations;
    }
    stations.under_test.push_back(FromBlock(block));
  }
  return StationList::kRead;
}

}  // namespace korval::tolcheck

/*
 * Reads the adjusted positions file into checked positions and lays them out as grid listing rows
 * on a local tangent plane. ReadAdjustedPositions parses each line with kAdjustedPositionLayout
 * and tests it with PositionProblem. It stops at the first line that fails either check.
 * LocalPlaneListing then turns the accepted latitudes and west longitudes into east-positive
 * radians and projects them around the centre of all points.
 */
#include "common/adjusted_positions.hpp"

#include <cmath>

#include "common/fields.hpp"
#include "common/project_records.hpp"
#include "geodesy/local_plane.hpp"
#include "geodesy/units.hpp"

namespace korval {

namespace {

double AngleDegrees(int degrees, int minutes, double seconds) {
  // The sign is dropped here: the south flag carries the latitude's side, so a negative longitude
  // degree must be caught before this.
  return geodesy::DmsToDegrees(std::abs(degrees), minutes, seconds);
}

// The columns of the position: the latitude and the longitude.
constexpr size_t kPositionWidth = 31;

}  // namespace

std::string PositionColumns(const ListedPosition& position) {
  // Formats the whole record and keeps only its first 31 columns, from the latitude degrees to the
  // longitude seconds.
  return kAdjustedPositionLayout.FormatLine(position.record).substr(0, kPositionWidth);
}

std::string PositionProblem(const ListedPosition& p) {
  const AdjustedPosition& r = p.record;
  // The checks run in order and the first that fails names the problem.
  if (r.latitude_minutes < 0 || r.latitude_minutes >= 60 || r.longitude_minutes < 0 || r.longitude_minutes >= 60) {
    return "MINUTES OUTSIDE 0 TO 59";
  }
  if (r.latitude_seconds < 0 || r.latitude_seconds >= 60 || r.longitude_seconds < 0 || r.longitude_seconds >= 60) {
    return "SECONDS OUTSIDE 0 TO 59.99999";
  }
  // For example, 90 00 00.1 on either side gives just over 90 degrees and is refused.
  if (std::abs(p.Latitude()) > 90) return "LATITUDE BEYOND A POLE";
  // Tests the raw degrees as well, since WestLongitude would read -5 as 5.
  if (r.longitude_degrees < 0 || p.WestLongitude() > 360) return "WEST LONGITUDE OUTSIDE 0 TO 360 DEGREES";
  return {};
}

namespace {

std::string Note(size_t number, std::string_view line, std::string_view reason) {
  return " LINE " + std::to_string(number) + " OF " + std::string(kAdjustedPositionsFileName) + " (" +
         std::string(reason) + "): " + TrimRight(line);
}

}  // namespace

double ListedPosition::Latitude() const {
  const double degrees = AngleDegrees(record.latitude_degrees, record.latitude_minutes, record.latitude_seconds);
  return record.south ? -degrees : degrees;
}

double ListedPosition::WestLongitude() const {
  return AngleDegrees(record.longitude_degrees, record.longitude_minutes, record.longitude_seconds);
}

PositionList ReadAdjustedPositions(RecordFile& file) {
  PositionList list;
  file.Rewind();
  size_t number = 0;
  while (const std::optional<std::string> line = file.ReadLine()) {
    // Blank lines are counted too, so the note gives the line's place in the file.
    ++number;
    if (TrimRight(*line).empty()) continue;
    const std::optional<AdjustedPosition> record = kAdjustedPositionLayout.Parse(*line);
    if (!record) {
      list.refusal = Note(number, *line, UnreadableReason(kAdjustedPositionLayout.layout(), *line));
      break;
    }
    ListedPosition position{*record};
    const std::string reason = PositionProblem(position);
    if (!reason.empty()) {
      list.refusal = Note(number, *line, reason);
      break;
    }
    list.positions.push_back(std::move(position));
  }
  // A refusal leaves no positions, so the caller gets every line or none.
  if (!list.refusal.empty()) list.positions.clear();
  return list;
}

std::vector<ListedStation> LocalPlaneListing(const std::vector<ListedPosition>& positions) {
  std::vector<geodesy::Geodetic> points;
  for (const ListedPosition& position : positions) {
    points.push_back({geodesy::DegreesToRadians(position.Latitude()),
                      -geodesy::DegreesToRadians(position.WestLongitude()), 0.0});
  }
  const geodesy::LocalPlane plane = geodesy::LocalPlane::AroundCentreOf(points, geodesy::kNad83);
  std::vector<ListedStation> listing;
  for (size_t k = 0; k < positions.size(); ++k) {
    const geodesy::PlanePoint at = plane.Project(points[k].latitude, points[k].longitude);
    ListedStation station;
    station.row.name = positions[k].record.name;
    station.row.x = at.x;
    station.row.y = at.y;
    // Scale factor 1, as the projection is onto the tangent plane.
    station.row.scale = 1.0;
    station.position = GridPosition{at.x, at.y};
    station.convergence = geodesy::RadiansToDegrees(plane.Convergence(points[k].latitude, points[k].longitude));
    station.complete = true;
    listing.push_back(std::move(station));
  }
  return listing;
}

}  // namespace korval

/*
 * Computes elevations of the adjusted stations and their side shots as the ellipsoidal height less
 * a geoid height, and loads those geoid heights from GEOID.OUT. ReadGeoidHeights must run before
 * StationsWithoutGeoidHeight and GeoidElevationSection, which read the geoid_height it stores on
 * each station and side shot; there a stored 0 means no value. Both section writers walk the point
 * list of PointsOf, stations first and side shots after, so both sections list points in the same
 * order. Each elevation in feet is the metres times the US survey feet factor.
 */
#include "netadj/outputs/elevations.hpp"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/fields.hpp"
#include "common/geoid_heights.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/model/side_shots.hpp"
#include "netadj/outputs/station_lists.hpp"

namespace korval::netadj {

namespace {

using geodesy::kReportUsSurveyFeetPerMetre;

// A point the elevation sections list: a station, or a side shot after them.
struct Point {
  // A reference into the network's station or side-shot record, so a Point must not outlive the
  // Network it was built from.
  const std::string& name;
  double height;        // ellipsoidal, metres
  double geoid_height;  // 0: none
};

// The stations, then the side shots computed from their adjusted positions.
std::vector<Point> PointsOf(const Network& network, geodesy::Datum datum) {
  std::vector<Point> points;
  points.reserve(network.stations.size() + network.side_shots.size());
  for (const Station& s : network.stations) {
    points.push_back({s.name, geodesy::CartesianToGeodetic(s.x, s.y, s.z, datum).height, s.geoid_height});
  }
  // The loop pairs shots[k] with side_shots[k] by index, so it relies on the positions coming back
  // in the order of network.side_shots.
  const std::vector<geodesy::Cartesian> shots = SideShotPositions(network, datum);
  for (size_t k = 0; k < shots.size(); ++k) {
    const SideShot& shot = network.side_shots[k];
    points.push_back({shot.name, geodesy::CartesianToGeodetic(shots[k].x, shots[k].y, shots[k].z, datum).height,
                      shot.geoid_height});
  }
  return points;
}

}  // namespace

void ReadGeoidHeights(RecordFile& geoid_out, Network& network) {
  // Qualified with korval:: because the unqualified name would find only this two-argument
  // overload in netadj.
  const std::map<std::string, double> heights = korval::ReadGeoidHeights(geoid_out);
  // The first station of each name, as a search of the names in order finds it.
  std::unordered_set<std::string> named;
  for (Station& station : network.stations) {
    // Reset first, so a station whose name is no longer in the file keeps no value from an earlier
    // read.
    station.geoid_height = 0.0;
    // The lookup key is the name in its FormatText(name, 8) form, so the map's keys must match
    // that form.
    const std::string name = FormatText(station.name, 8);
    const auto found = heights.find(name);
    // The set lets only the first station of a repeated name take the height: with two stations
    // named A, the first gets N and the second stays 0 and is later listed as having none.
    if (found != heights.end() && named.insert(name).second) station.geoid_height = found->second;
  }
  // Side shots have no such check: every side shot whose name is found takes the value.
  for (SideShot& shot : network.side_shots) {
    const auto found = heights.find(FormatText(shot.name, 8));
    shot.geoid_height = found != heights.end() ? found->second : 0.0;
  }
}

// A height read as exactly 0 is listed here too, since 0 is the same value that marks a missing
// one.
Lines StationsWithoutGeoidHeight(const Network& network) {
  std::vector<std::string> names;
  for (const Station& s : network.stations) {
    if (s.geoid_height == 0.0) names.push_back(s.name);
  }
  for (const SideShot& s : network.side_shots) {
    if (s.geoid_height == 0.0) names.push_back(s.name);
  }
  return StationListLines(names, "HAS NO GEOID HEIGHT IN GEOID.OUT - NO ELEVATION",
                          "HAVE NO GEOID HEIGHT IN GEOID.OUT - NO ELEVATION");
}

Lines GeoidElevationSection(const Network& network, geodesy::Datum datum) {
  Lines lines = GeoidElevationHeading();
  for (const Point& s : PointsOf(network, datum)) {
    if (s.geoid_height == 0.0) {
      lines.push_back(NoGeoidHeightLine(s.name));
      continue;
    }
    // For example, an ellipsoidal height of 100.000 m and a geoid height of -30.000 m give an
    // elevation of 130.000 m.
    const double elevation = s.height - s.geoid_height;
    lines.push_back(GeoidElevationLine(s.name, s.geoid_height, elevation, elevation * kReportUsSurveyFeetPerMetre));
  }
  return lines;
}

Lines SeparationElevationSection(const Network& network, geodesy::Datum datum, double separation) {
  Lines lines = SeparationElevationHeading(separation);
  for (const Point& s : PointsOf(network, datum)) {
    // No point is skipped here, and a separation of 0 prints the ellipsoidal height itself as the
    // elevation.
    const double elevation = s.height - separation;
    lines.push_back(SeparationElevationLine(s.name, elevation, elevation * kReportUsSurveyFeetPerMetre));
  }
  return lines;
}

}  // namespace korval::netadj

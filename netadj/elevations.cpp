/*
 * Gives each station a geoid height read from GEOID.OUT, matched by name, and builds the report
 * sections of elevations. A geoid height of 0.0 is the mark of "none", both in the listing of
 * stations without one and in the geoid section. ReadGeoidHeights must run before either of those,
 * since they read only station.geoid_height. Elevations are the ellipsoidal height on the datum
 * minus either the station's geoid height or one separation for all stations, with feet beside
 * metres.
 */
#include "netadj/elevations.hpp"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/fields.hpp"
#include "common/geoid_heights.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "netadj/layouts.hpp"
#include "netadj/station_lists.hpp"

namespace korval::netadj {

namespace {

using geodesy::kReportUsSurveyFeetPerMetre;

double EllipsoidalHeight(const Station& station, geodesy::Datum datum) {
  return geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum).height;
}

}  // namespace

void ReadGeoidHeights(RecordFile& geoid_out, Network& network) {
  const std::map<std::string, double> heights = korval::ReadGeoidHeights(geoid_out);
  // The first station of each name, as a search of the names in order finds it.
  std::unordered_set<std::string> named;
  for (Station& station : network.stations) {
    // Cleared first, so a station not found keeps no value from an earlier read.
    station.geoid_height = 0.0;
    const std::string name = FormatText(station.name, 8);
    const auto found = heights.find(name);
    // A later station with the same 8-column name stays at 0.0 and so is listed as having no geoid
    // height.
    if (found != heights.end() && named.insert(name).second) station.geoid_height = found->second;
  }
}

Lines StationsWithoutGeoidHeight(const Network& network) {
  std::vector<std::string> names;
  for (const Station& s : network.stations) {
    // A geoid height that is truly 0.0 is listed here too.
    if (s.geoid_height == 0.0) names.push_back(s.name);
  }
  return StationListLines(names, "HAS NO GEOID HEIGHT IN GEOID.OUT - NO ELEVATION",
                          "HAVE NO GEOID HEIGHT IN GEOID.OUT - NO ELEVATION");
}

Lines GeoidElevationSection(const Network& network, geodesy::Datum datum) {
  Lines lines = GeoidElevationHeading();
  for (const Station& s : network.stations) {
    if (s.geoid_height == 0.0) {
      lines.push_back(NoGeoidHeightLine(s.name));
      continue;
    }
    // Example: ellipsoidal height 120.5 m and geoid height -30.2 m give an elevation of 150.7 m.
    const double elevation = EllipsoidalHeight(s, datum) - s.geoid_height;
    lines.push_back(GeoidElevationLine(s.name, s.geoid_height, elevation, elevation * kReportUsSurveyFeetPerMetre));
  }
  return lines;
}

Lines SeparationElevationSection(const Network& network, geodesy::Datum datum, double separation) {
  Lines lines = SeparationElevationHeading(separation);
  for (const Station& s : network.stations) {
    // The same separation for every station, with no check for zero.
    const double elevation = EllipsoidalHeight(s, datum) - separation;
    lines.push_back(SeparationElevationLine(s.name, elevation, elevation * kReportUsSurveyFeetPerMetre));
  }
  return lines;
}

}  // namespace korval::netadj

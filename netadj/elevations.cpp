#include "netadj/elevations.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "common/fields.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "netadj/layouts.hpp"
#include "netadj/parameters.hpp"

namespace korval::netadj {

namespace {

using geodesy::kReportUsSurveyFeetPerMetre;

double EllipsoidalHeight(const Station& station, geodesy::Datum datum) {
  return geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum).height;
}

}  // namespace

void ReadGeoidHeights(RecordFile& geoid_out, Network& network) {
  // The first station of each name, as a search of the names in order finds it.
  std::unordered_map<std::string, size_t> first_of_name;
  for (size_t i = 0; i < network.stations.size(); ++i) {
    network.stations[i].geoid_height = 0.0;
    first_of_name.emplace(FormatText(network.stations[i].name, 8), i);
  }
  GeoidRecord record;
  for (;;) {
    const ReadStatus status = kGeoidRecord.Read(geoid_out, record);
    if (status == ReadStatus::kEndOfFile) break;
    // A geoid height no geoid has is passed over like an unreadable line: the
    // station gets none.
    if (status == ReadStatus::kUnreadable || !(std::fabs(record.geoid_height) <= kLargestSeparation)) continue;
    const auto found = first_of_name.find(FormatText(record.name, 8));
    if (found != first_of_name.end()) network.stations[found->second].geoid_height = record.geoid_height;
  }
}

Lines GeoidElevationSection(const Network& network, geodesy::Datum datum) {
  Lines lines = GeoidElevationHeading();
  for (const Station& s : network.stations) {
    if (s.geoid_height == 0.0) {
      lines.push_back(NoGeoidHeightLine(s.name));
      continue;
    }
    const double elevation = EllipsoidalHeight(s, datum) - s.geoid_height;
    lines.push_back(GeoidElevationLine(s.name, s.geoid_height, elevation, elevation * kReportUsSurveyFeetPerMetre));
  }
  return lines;
}

Lines SeparationElevationSection(const Network& network, geodesy::Datum datum, double separation) {
  Lines lines = SeparationElevationHeading(separation);
  for (const Station& s : network.stations) {
    const double elevation = EllipsoidalHeight(s, datum) - separation;
    lines.push_back(SeparationElevationLine(s.name, elevation, elevation * kReportUsSurveyFeetPerMetre));
  }
  return lines;
}

}  // namespace korval::netadj

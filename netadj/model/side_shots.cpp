/*
 * Places each side shot by sighting from its instrument station's adjusted position along the
 * backsight azimuth plus the shot's angle, through PointOfSight with the shot's distance, zenith,
 * heights and refraction.
 */
#include "netadj/model/side_shots.hpp"

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

std::vector<geodesy::Cartesian> SideShotPositions(const Network& network, geodesy::Datum datum) {
  const auto position = [&](int s) {
    const Station& station = network.stations[static_cast<size_t>(s)];
    return geodesy::Cartesian{station.x, station.y, station.z};
  };
  std::vector<geodesy::Cartesian> points;
  points.reserve(network.side_shots.size());
  for (const SideShot& shot : network.side_shots) {
    const geodesy::Cartesian at = position(shot.at);
    // Azimuth from the instrument to the backsight station.
    const double back = AzimuthBetween(at, shot.hi, position(shot.back), shot.ht_back, datum);
    points.push_back(
        PointOfSight(at, shot.hi, FullCircle(back + shot.angle), shot.slope, shot.zenith, shot.refraction, shot.ht, datum));
  }
  return points;
}

}  // namespace korval::netadj

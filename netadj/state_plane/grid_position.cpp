/*
 * Reduces a west longitude by the rounded whole turns that separate it from a central meridian,
 * leaving a difference of at most half a turn.
 */
#include "netadj/state_plane/grid_position.hpp"

#include <cmath>

#include "geodesy/units.hpp"

namespace korval::netadj {

double LongitudeNearMeridian(double longitude_west, double central_meridian_west) {
  const double turns = std::round((longitude_west - central_meridian_west) / geodesy::kFullTurn);
  return longitude_west - turns * geodesy::kFullTurn;
}

}  // namespace korval::netadj

/*
 * Builds the one row of a leveled difference. Its misclosure is the observed value less the
 * ellipsoid-height difference net of geoid rise. Its design is each station's local up vector,
 * negated at the from-station.
 */
#include "netadj/model/kinds/height_difference.hpp"

namespace korval::netadj {

Equations EquationsOf(const HeightDifference& observation, const Geometry& at) {
  const Sight& s = observation.sight;
  const auto from = static_cast<size_t>(s.from);
  const auto to = static_cast<size_t>(s.to);
  const double computed = (at.geodetic[to].height - at.geodetic[from].height) - observation.geoid_rise;
  Equations e = SightEquations(s, {}, s.observed - computed);
  const geodesy::Cartesian up_from = at.UpOf(s.from);
  const geodesy::Cartesian up_to = at.UpOf(s.to);
  // These overwrite the gradient columns left empty above, so that a shift's component along up is
  // the height change at each end.
  e.design[0][0] = -up_from.x;
  e.design[0][1] = -up_from.y;
  e.design[0][2] = -up_from.z;
  e.design[0][3] = up_to.x;
  e.design[0][4] = up_to.y;
  e.design[0][5] = up_to.z;
  return e;
}

}  // namespace korval::netadj

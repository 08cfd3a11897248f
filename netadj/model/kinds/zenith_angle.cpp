/*
 * Forms the one row of a zenith angle, where the computed value is the geometric zenith less the
 * refraction bend k S / (2R).
 */
#include "netadj/model/kinds/zenith_angle.hpp"

namespace korval::netadj {

Equations EquationsOf(const ZenithAngle& observation, const Geometry& at) {
  const Sight& s = observation.sight;
  const SightLine line = LineOf(s.from, s.hi, s.to, s.ht, at);
  const double bending = observation.refraction / (2.0 * kRefractionEarthRadius);
  const double computed = ZenithOf(line) - bending * line.slope;
  std::array<double, 3> gradient = ZenithGradient(line);
  const std::array<double, 3> length = LengthGradient(line);
  // The bend grows with the slope length, so its length derivative is taken off the zenith
  // gradient too.
  for (size_t axis = 0; axis < 3; ++axis) gradient[axis] -= bending * length[axis];
  return SightEquations(s, gradient, s.observed - computed);
}

}  // namespace korval::netadj

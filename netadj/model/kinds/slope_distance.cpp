/*
 * Forms the one row of a slope distance: observed minus computed length, with the line's unit
 * vector as its gradient.
 */
#include "netadj/model/kinds/slope_distance.hpp"

namespace korval::netadj {

Equations EquationsOf(const SlopeDistance& observation, const Geometry& at) {
  const Sight& s = observation.sight;
  const SightLine line = LineOf(s.from, s.hi, s.to, s.ht, at);
  return SightEquations(s, LengthGradient(line), s.observed - line.slope);
}

}  // namespace korval::netadj

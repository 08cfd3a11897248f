/*
 * Builds the one row of an azimuth: its gradient along the sight line, with the observed less the
 * computed azimuth passed through AngleDifference as misclosure.
 */
#include "netadj/model/kinds/azimuth.hpp"

namespace korval::netadj {

Equations EquationsOf(const Azimuth& observation, const Geometry& at) {
  const Sight& s = observation.sight;
  const SightLine line = LineOf(s.from, s.hi, s.to, s.ht, at);
  return SightEquations(s, AzimuthGradient(line), AngleDifference(s.observed - AzimuthOf(line)));
}

}  // namespace korval::netadj

/*
 * Builds the one row of a direction: the azimuth gradient of its sight, with misclosure reading
 * less (azimuth less orientation), plus one column for its set's orientation.
 */
#include "netadj/model/kinds/direction.hpp"

namespace korval::netadj {

Equations EquationsOf(const Direction& observation, const Geometry& at) {
  const Sight& s = observation.sight;
  const SightLine line = LineOf(s.from, s.hi, s.to, s.ht, at);
  const double orientation = at.extras[static_cast<size_t>(observation.set)];
  Equations e = SightEquations(s, AzimuthGradient(line), AngleDifference(s.observed - (AzimuthOf(line) - orientation)));
  e.extra_count = 1;
  e.extras[0] = observation.set;
  // The orientation column follows the station columns, and its partial is -1 because reading =
  // azimuth - orientation.
  e.design[0][static_cast<size_t>(kAxes * e.station_count)] = -1.0;
  return e;
}

}  // namespace korval::netadj

/*
 * Forms the one row of a horizontal angle: the fore line's azimuth less the back line's, both from
 * the instrument point of the same station.
 */
#include "netadj/model/kinds/horizontal_angle.hpp"

namespace korval::netadj {

Equations EquationsOf(const HorizontalAngle& observation, const Geometry& at) {
  const Sight& s = observation.sight;
  const SightLine fore = LineOf(s.from, s.hi, s.to, s.ht, at);
  const SightLine back = LineOf(s.from, s.hi, observation.back, observation.ht_back, at);
  const std::array<double, 3> g_fore = AzimuthGradient(fore);
  const std::array<double, 3> g_back = AzimuthGradient(back);
  Equations e = SightEquations(s, g_fore, AngleDifference(s.observed - (AzimuthOf(fore) - AzimuthOf(back))));
  // Columns: the instrument, the fore target, the back target.
  e.station_count = 3;
  e.stations[2] = observation.back;
  for (size_t axis = 0; axis < 3; ++axis) {
    // The instrument moves both lines, so its columns take the back gradient less the fore one;
    // the back target's columns take the negative back gradient.
    e.design[0][axis] = g_back[axis] - g_fore[axis];
    e.design[0][6 + axis] = -g_back[axis];
  }
  return e;
}

}  // namespace korval::netadj

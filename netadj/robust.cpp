/*
 * Moves each weight of the vectors and the control halfway from its current standard deviation
 * towards its residual against the current adjusted coordinates.
 */
#include "netadj/robust.hpp"

#include <cmath>

namespace korval::netadj {

double RobustWeight(double weight, double residual) {
  // A NaN weight also comes back unchanged, since the test is written as !(weight > 0).
  if (!(weight > 0)) return weight;  // nothing to move: the component carries no weight
  const double s = 1.0 / std::sqrt(weight);
  // A weight of 10000 gives s = 0.01 m; a residual of 0.03 m moves it to 0.02 m and the weight to
  // 2500. A zero residual halves s and quadruples the weight.
  const double moved = (std::fabs(residual) + s) * 0.5;
  return 1.0 / (moved * moved);
}

void ReweightVectors(Network& network) {
  for (Vector& v : network.vectors) {
    const Station& from = network.stations[static_cast<size_t>(v.from)];
    const Station& to = network.stations[static_cast<size_t>(v.to)];
    v.wx = RobustWeight(v.wx, (to.x - from.x) - v.dx);
    v.wy = RobustWeight(v.wy, (to.y - from.y) - v.dy);
    v.wz = RobustWeight(v.wz, (to.z - from.z) - v.dz);
  }
}

void ReweightControl(Network& network) {
  for (ControlPoint& c : network.control) {
    const Station& s = network.stations[static_cast<size_t>(c.station)];
    c.wx = RobustWeight(c.wx, c.cx - s.x);
    c.wy = RobustWeight(c.wy, c.cy - s.y);
    c.wz = RobustWeight(c.wz, c.cz - s.z);
  }
}

}  // namespace korval::netadj

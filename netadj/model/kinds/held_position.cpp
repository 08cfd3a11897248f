/*
 * Forms the three rows that hold a control station at its record's position, with a diagonal
 * weight and covariance taken from the record's weights; the design is the identity in the
 * Earth-centred frame or the fixed turn into north, east, up in the local one.
 */
#include "netadj/model/kinds/held_position.hpp"

namespace korval::netadj {

Equations EquationsOf(const HeldPosition& observation, const Geometry& at) {
  Equations e;
  e.rows = kAxes;
  e.station_count = 1;
  e.stations = {observation.station, 0, 0};
  const geodesy::Cartesian& p = at.positions[static_cast<size_t>(observation.station)];
  const std::array<double, kAxes> known = {observation.known.x, observation.known.y, observation.known.z};
  const std::array<double, kAxes> position = {p.x, p.y, p.z};
  for (size_t i = 0; i < kAxes; ++i) {
    e.weight[i][i] = observation.weight[i];
    e.covariance[i][i] = VarianceOf(observation.weight[i]);
  }
  if (observation.frame == ControlFrame::kEarthCentred) {
    for (size_t axis = 0; axis < kAxes; ++axis) {
      e.design[axis][axis] = 1.0;
      // Each row's misclosure is known minus current, e.g. a known X of 100.0 at a position of
      // 99.7 gives 0.3.
      e.misclosure[axis] = known[axis] - position[axis];
    }
    return e;
  }
  // Rows north, east, up: R x observed as R x_known.
  for (size_t row = 0; row < kAxes; ++row) {
    double misclosure = 0;
    for (size_t axis = 0; axis < kAxes; ++axis) {
      e.design[row][axis] = observation.turn[row][axis];
      // The misclosure is the turn applied to known minus position.
      misclosure += observation.turn[row][axis] * (known[axis] - position[axis]);
    }
    e.misclosure[row] = misclosure;
  }
  return e;
}

}  // namespace korval::netadj

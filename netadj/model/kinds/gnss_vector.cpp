#include "netadj/kinds/gnss_vector.hpp"

#include "netadj/error_ellipses.hpp"
#include "netadj/joint_weights.hpp"

namespace korval::netadj {

Equations EquationsOf(const GnssVector& observation, const Geometry& at) {
  const Vector& v = observation.vector;
  Equations e;
  e.rows = kAxes;
  e.station_count = 2;
  e.stations = {v.from, v.to, 0};
  const geodesy::Cartesian& from = at.positions[static_cast<size_t>(v.from)];
  const geodesy::Cartesian& to = at.positions[static_cast<size_t>(v.to)];
  const std::array<double, kAxes> observed = {v.dx, v.dy, v.dz};
  const std::array<double, kAxes> computed = {to.x - from.x, to.y - from.y, to.z - from.z};
  for (size_t axis = 0; axis < kAxes; ++axis) {
    e.design[axis][axis] = -1.0;
    e.design[axis][kAxes + axis] = 1.0;
    e.misclosure[axis] = observed[axis] - computed[axis];
  }
  e.covariance = VectorCovariance(v);
  e.weight = VectorWeightMatrix(v);
  // The residuals of a vector are judged in north, east and up at its
  // from-station, where a surveyor reads them.
  if (!at.geodetic.empty()) {
    const geodesy::Geodetic& p = at.geodetic[static_cast<size_t>(v.from)];
    e.turned = true;
    e.turn = LocalFrameRotation(p.latitude, p.longitude);
  }
  return e;
}

}  // namespace korval::netadj

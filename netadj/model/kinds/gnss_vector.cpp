#include "netadj/model/kinds/gnss_vector.hpp"

#include <cmath>

namespace korval::netadj {
namespace {

double Square(double value) { return value * value; }

// det R of the correlation matrix [1 xy xz; xy 1 yz; xz yz 1].
double Determinant(const VectorCorrelations& r) {
  return 1.0 + 2.0 * r.xy * r.xz * r.yz - Square(r.xy) - Square(r.xz) - Square(r.yz);
}

}  // namespace

Matrix3 VectorCovariance(const Vector& vector) {
  const std::array<double, 3> sigma = {SigmaOf(vector.wx), SigmaOf(vector.wy), SigmaOf(vector.wz)};
  const VectorCorrelations r = vector.correlations.value_or(VectorCorrelations{});
  const Matrix3 rho = {{{1.0, r.xy, r.xz}, {r.xy, 1.0, r.yz}, {r.xz, r.yz, 1.0}}};
  Matrix3 c{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) c[i][j] = sigma[i] * rho[i][j] * sigma[j];
  }
  // The variances exactly as the weights give them.
  c[0][0] = VarianceOf(vector.wx);
  c[1][1] = VarianceOf(vector.wy);
  c[2][2] = VarianceOf(vector.wz);
  return c;
}

Matrix3 VectorWeightMatrix(const Vector& vector) {
  const std::array<double, 3> w = {vector.wx, vector.wy, vector.wz};
  Matrix3 weight{};
  if (!vector.correlations) {
    for (size_t i = 0; i < 3; ++i) weight[i][i] = w[i];
    return weight;
  }
  // C^-1 = D^-1 R^-1 D^-1, R^-1 by its cofactors. With zero correlations the
  // determinant and the diagonal cofactors are exactly 1, the others exactly
  // 0, so the weights come out unchanged.
  const VectorCorrelations& r = *vector.correlations;
  const double det = Determinant(r);
  const Matrix3 inverse = {{
      {(1.0 - Square(r.yz)) / det, (r.xz * r.yz - r.xy) / det, (r.xy * r.yz - r.xz) / det},
      {(r.xz * r.yz - r.xy) / det, (1.0 - Square(r.xz)) / det, (r.xy * r.xz - r.yz) / det},
      {(r.xy * r.yz - r.xz) / det, (r.xy * r.xz - r.yz) / det, (1.0 - Square(r.xy)) / det},
  }};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      weight[i][j] = i == j ? w[i] * inverse[i][i] : std::sqrt(w[i]) * std::sqrt(w[j]) * inverse[i][j];
    }
  }
  return weight;
}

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
  if (!at.frames.empty()) {
    e.turned = true;
    e.turn = at.FrameOf(v.from);
  }
  return e;
}

}  // namespace korval::netadj

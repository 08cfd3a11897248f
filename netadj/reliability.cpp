/*
 * Computes the reliability figures of a pass. For each GNSS vector component these are the
 * redundancy number, the standardized residual w and the minimal detectable bias. For each held
 * control axis it is a redundancy number. Each vector's covariance, weight, residual cofactor and
 * residual are rotated into the local frame at the vector's from-station before the figures are
 * taken. The per-pass totals, redundancy sums and counts of flagged and unchecked components are
 * gathered for the residual file.
 */
#include "netadj/reliability.hpp"

#include <algorithm>
#include <cmath>

#include "netadj/band_solver.hpp"
#include "netadj/joint_weights.hpp"

namespace korval::netadj {

namespace {

Block3 Product(const Block3& a, const Block3& b) {
  Block3 product{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      for (size_t k = 0; k < 3; ++k) product[i][j] += a[i][k] * b[k][j];
    }
  }
  return product;
}

std::array<double, 3> Product(const Block3& a, const std::array<double, 3>& v) {
  std::array<double, 3> product{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t k = 0; k < 3; ++k) product[i] += a[i][k] * v[k];
  }
  return product;
}

}  // namespace

VectorReliability ReliabilityOfVector(const Block3& covariance, const Block3& weight, const Block3& adjusted,
                                      const std::array<double, 3>& residual, const Block3& rotation) {
  // `adjusted` is subtracted entrywise from the covariance, so it must already be the cofactor
  // block of the adjusted vector.
  Block3 residual_cofactor{};  // Qv = C - A Qxx A^T
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) residual_cofactor[i][j] = covariance[i][j] - adjusted[i][j];
  }
  const Block3 c = ToLocalFrame(covariance, rotation);
  const Block3 p = ToLocalFrame(weight, rotation);  // R C^-1 R^T = (R C R^T)^-1
  // The redundancy number is the diagonal of Qv·P in the local frame. For example, with no
  // correlation, a variance of 4 and a residual cofactor of 1 give r = 1 × 1/4 = 0.25.
  const Block3 qv_p = Product(ToLocalFrame(residual_cofactor, rotation), p);
  const Block3 p_qv_p = Product(p, qv_p);
  const std::array<double, 3> v = Product(rotation, residual);
  const std::array<double, 3> p_v = Product(p, v);

  VectorReliability figures;
  for (size_t i = 0; i < 3; ++i) {
    ComponentReliability& f = figures[i];
    f.residual = v[i];
    // Clamping at zero keeps rounding from taking the square root of a slightly negative variance.
    f.sd = std::sqrt(std::max(c[i][i], 0.0));
    f.redundancy = qv_p[i][i];
    // Without redundancy the residual stays 0 whatever the blunder: w and the
    // MDB would be 0 / 0 and infinite.
    f.checked = f.redundancy >= kNoCheckRedundancy && p_qv_p[i][i] > 0.0;
    if (!f.checked) continue;
    // w = (P·v)_i / √(P·Qv·P)_ii and MDB = kBiasFactor / √(P·Qv·P)_ii. For example, (P·Qv·P)_ii =
    // 4 and (P·v)_i = 6 give w = 3 and MDB = kBiasFactor / 2.
    const double root = std::sqrt(p_qv_p[i][i]);
    f.w = p_v[i] / root;
    f.mdb = kBiasFactor / root;
    f.flagged = std::fabs(f.w) > kCriticalW;
  }
  return figures;
}

// Example: a held weight of 100 with a cofactor of 0.004 gives 1 − 0.4 = 0.6.
double ControlRedundancy(double weight, double cofactor) { return 1.0 - weight * cofactor; }

PassReliability ComputeReliability(const Network& network, const EllipseCofactors& cofactors,
                                   const std::vector<VectorResidual>& residuals,
                                   const std::vector<geodesy::Geodetic>& positions, Constraint constraint) {
  PassReliability pass;
  pass.vectors.reserve(network.vectors.size());
  for (size_t m = 0; m < network.vectors.size(); ++m) {
    const Vector& vector = network.vectors[m];
    // Positions are indexed by station id, and the local frame of the whole vector is taken at its
    // from-station.
    const geodesy::Geodetic& from = positions[static_cast<size_t>(vector.from)];
    const VectorResidual& r = residuals[m];
    const VectorReliability figures =
        ReliabilityOfVector(VectorCovariance(vector), VectorWeightMatrix(vector), cofactors.VectorCofactor(m),
                            {r.rx, r.ry, r.rz}, LocalFrameRotation(from.latitude, from.longitude));
    for (const ComponentReliability& f : figures) {
      pass.vector_redundancy += f.redundancy;
      pass.flagged += f.flagged ? 1 : 0;
      pass.unchecked += f.checked ? 0 : 1;
    }
    pass.vectors.push_back(figures);
  }
  for (const HeldControl& held : HeldControlOf(network, constraint)) {
    const Block3 q = cofactors.Station(static_cast<size_t>(held.point->station));
    // Only the diagonal of each held station's cofactor block is used, one axis at a time.
    for (size_t axis = 0; axis < 3; ++axis) pass.control_redundancy += ControlRedundancy(held.weight[axis], q[axis][axis]);
  }
  return pass;
}

}  // namespace korval::netadj

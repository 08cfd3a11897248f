// A GNSS vector: the Earth-centred differences X, Y, Z of its to-station less
// its from-station, with the covariance of its three components. Its design
// rows are [-I I] at any positions: the vector is linear in the unknowns.
//
// The weight of a vector whose three components are correlated: a vector
// record may carry the correlation coefficients of its three components. Its
// covariance is then C = D R D, D the diagonal of its three current standard
// deviations (1/sqrt of the weights of the vector table, so that robust
// re-weighting, which moves the standard deviations, keeps the correlations)
// and R the correlation matrix; its weight is the inverse of C. A vector
// without correlations has the diagonal C of its three weights.
#pragma once

#include <cstddef>
#include <optional>

#include "common/project_records.hpp"
#include "netadj/model/kinds/observation.hpp"

namespace korval::netadj {

struct Vector {
  int from = 0, to = 0;          // station numbers
  double dx = 0, dy = 0, dz = 0; // observed to-minus-from differences, metres
  double wx = 0, wy = 0, wz = 0; // 1/s^2 of the component standard deviations
  // The correlation coefficients of the three components, as columns 79-108
  // of the record carry them (common/project_records.hpp): the vector's
  // covariance is D R D, D its three standard deviations. Present when the
  // record carries correlations (all zero ones included);
  // absent for a record that ends at column 78, which is uncorrelated.
  std::optional<VectorCorrelations> correlations;
  int line = 0;  // its line in INFO.VEC (0: made otherwise)
};

// C = D R D of `vector` (the diagonal of the inverse weights without correlations).
Matrix3 VectorCovariance(const Vector& vector);

// C^-1 of `vector`. The diagonal of a vector without correlations, or with
// correlations that are all zero, is its weights themselves, to the last bit.
Matrix3 VectorWeightMatrix(const Vector& vector);

struct GnssVector {
  static constexpr bool kLinear = true;
  static constexpr KindText kText = {
      "VECTOR COMPONENTS", "VECTOR RESIDUALS", "VEC", ShownUnit::kMetre, "FROM", ""};
  Vector vector;      // as the vector table holds it, weights of this pass included
  size_t index = 0;   // its place in the vector table
};

Equations EquationsOf(const GnssVector& observation, const Geometry& at);

}  // namespace korval::netadj

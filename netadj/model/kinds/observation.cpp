/*
 * Sums v^T P v of one observation from the residuals of its misclosures.
 */
#include "netadj/model/kinds/observation.hpp"

namespace korval::netadj {

double WeightedSquare(const Equations& e) {
  const std::array<double, kMaxRows> v = Residuals(e);
  const auto rows = static_cast<size_t>(e.rows);
  double diagonal = e.weight[0][0] * (v[0] * v[0]);
  for (size_t i = 1; i < rows; ++i) diagonal += e.weight[i][i] * (v[i] * v[i]);
  // With one row only the diagonal counts; with two there is a single off-diagonal pair; three
  // rows write out all three pairs.
  if (rows < 3) {
    double others = 0;
    for (size_t i = 0; i < rows; ++i) {
      for (size_t j = i + 1; j < rows; ++j) others += e.weight[i][j] * v[i] * v[j];
    }
    return rows == 1 ? diagonal : diagonal + 2.0 * others;
  }
  return diagonal + 2.0 * (e.weight[0][1] * v[0] * v[1] + e.weight[0][2] * v[0] * v[2] + e.weight[1][2] * v[1] * v[2]);
}

}  // namespace korval::netadj

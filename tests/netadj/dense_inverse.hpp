// The inverse of a full matrix by Gauss-Jordan elimination with partial
// pivoting: the direct inversion of the tests' independent dense
// adjustments, which share nothing with the band solver.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

namespace korval::netadj::dense {

using Matrix = std::vector<std::vector<double>>;

inline Matrix Inverse(Matrix a) {
  const size_t n = a.size();
  Matrix inverse(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; ++i) inverse[i][i] = 1.0;
  for (size_t k = 0; k < n; ++k) {
    size_t pivot = k;
    for (size_t i = k + 1; i < n; ++i) {
      if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) pivot = i;
    }
    std::swap(a[k], a[pivot]);
    std::swap(inverse[k], inverse[pivot]);
    const double p = a[k][k];
    for (size_t j = 0; j < n; ++j) {
      a[k][j] /= p;
      inverse[k][j] /= p;
    }
    for (size_t i = 0; i < n; ++i) {
      if (i == k || a[i][k] == 0.0) continue;
      const double factor = a[i][k];
      for (size_t j = 0; j < n; ++j) {
        a[i][j] -= factor * a[k][j];
        inverse[i][j] -= factor * inverse[k][j];
      }
    }
  }
  return inverse;
}

}  // namespace korval::netadj::dense

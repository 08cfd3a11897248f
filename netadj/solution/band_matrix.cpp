#include "netadj/solution/band_matrix.hpp"

#include <algorithm>
#include <cmath>

namespace korval::netadj {
namespace {

// sum of a[d] * b[d], d < count, in four interleaved partial sums so that the
// additions need not wait for one another.
double DotProduct(const double* a, const double* b, int count) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int d = 0;
  for (; d + 4 <= count; d += 4) {
    s0 += a[d] * b[d];
    s1 += a[d + 1] * b[d + 1];
    s2 += a[d + 2] * b[d + 2];
    s3 += a[d + 3] * b[d + 3];
  }
  for (; d < count; ++d) s0 += a[d] * b[d];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace

void BandMatrix::Reset(int unknowns, int band) {
  n_ = unknowns;
  band_ = band;
  a_.assign(static_cast<size_t>(std::max<long long>(Terms(), 0)) + 1, 0.0);
}

BandFactor FactorBand(BandMatrix a) {
  const int n = a.unknowns();
  const int b = a.band();
  std::vector<double> sum(static_cast<size_t>(n) + 1, 0.0);  // sum[j]: products of the rows above with column j
  std::optional<int> singular;
  for (int i = 1; i <= n; ++i) {
    const int last = std::min(n, i + b);
    std::fill(sum.begin() + i, sum.begin() + last + 1, 0.0);
    // Rows k above i, each in ascending order, add U(k, i) * U(k, j) for the
    // columns j of row i that row k reaches: the sums of the formulas, taken
    // row by row along contiguous storage.
    for (int k = std::max(1, i - b); k <= i - 1; ++k) {
      const double u_ki = a.At(k, i);
      const int reach = std::min(last, k + b);
      for (int j = i; j <= reach; ++j) sum[j] += u_ki * a.At(k, j);
    }
    const double pivot = std::sqrt(std::fabs(a.At(i, i) - sum[i]));
    a.At(i, i) = pivot;
    if (!singular && (pivot == 0.0 || !std::isfinite(pivot))) singular = i;
    for (int j = i + 1; j <= last; ++j) a.At(i, j) = (a.At(i, j) - sum[j]) / pivot;
  }
  return {std::move(a), singular};
}

UnknownVector SolveBand(const BandMatrix& u, UnknownVector x) {
  const int n = u.unknowns();
  const int b = u.band();
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int k = std::max(1, i - b); k <= i - 1; ++k) sum += u.At(k, i) * x[k];
    x[i] = (x[i] - sum) / u.At(i, i);
  }
  for (int i = n; i >= 1; --i) {
    double sum = 0.0;
    for (int k = i + 1; k <= std::min(n, i + b); ++k) sum += u.At(i, k) * x[k];
    x[i] = (x[i] - sum) / u.At(i, i);
  }
  return x;
}

BandMatrix InverseBand(BandMatrix u) {
  // With Z the inverse, U Z = U^-T is lower triangular with diagonal 1/U(i,i):
  //   Z(i,j) = -sum_k U(i,k) Z(k,j) / U(i,i)            for j > i,
  //   Z(i,i) = (1/U(i,i) - sum_k U(i,k) Z(i,k)) / U(i,i),
  // k over the band of row i. Row i of Z needs only rows i+1.. of Z within the
  // band, so Z replaces U row by row from the last one up.
  const int n = u.unknowns();
  const int b = u.band();
  std::vector<double> sums(static_cast<size_t>(std::max(b, 0)) + 1, 0.0);
  for (int i = n; i >= 1; --i) {
    const int width = std::min(n, i + b) - i;  // columns of row i right of its diagonal
    // row[d] = U(i, i+1+d); sum[d] gathers sum_k U(i,k) Z(k, i+1+d). The window
    // of Z is symmetric and held by its upper rows: row k of the window feeds
    // the columns right of k through U(i, k) and, turned over, column k
    // through the rest of row i.
    if (width == 0) {
      u.At(i, i) = 1.0 / (u.At(i, i) * u.At(i, i));
      continue;
    }
    const double* __restrict row = &u.At(i, i + 1);
    double* __restrict sum = sums.data();
    std::fill(sum, sum + width, 0.0);
    for (int dk = 0; dk < width; ++dk) {
      const double* __restrict z = &u.At(i + 1 + dk, i + 1 + dk);  // z[d] = Z(k, k+d)
      const int reach = width - dk;
      const double u_k = row[dk];
      for (int d = 0; d < reach; ++d) sum[dk + d] += u_k * z[d];
      sum[dk] += DotProduct(z + 1, row + dk + 1, reach - 1);
    }
    const double pivot = u.At(i, i);
    double diagonal_sum = 0.0;
    for (int d = 0; d < width; ++d) {
      const double z_ij = -sum[d] / pivot;
      diagonal_sum += u.At(i, i + 1 + d) * z_ij;
      u.At(i, i + 1 + d) = z_ij;
    }
    u.At(i, i) = (1.0 / pivot - diagonal_sum) / pivot;
  }
  return u;
}

}  // namespace korval::netadj

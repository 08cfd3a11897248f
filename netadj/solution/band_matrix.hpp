// Symmetric positive definite band matrices: their Cholesky factor, solution
// and the band of their inverse. Pure numerics, for any number of unknowns
// and any band width: the component adjustment of NETADJ uses them with one
// unknown per station, a joint X, Y, Z adjustment would use them with three.
//
// Unknowns are numbered 1..n, as in the formulas. Only the upper triangle
// within the band is kept: element (i, j) with i <= j <= i + B lies at
// position (i - 1) * B + j of the storage, so row i holds B + 1 slots starting
// with its diagonal. The positions used run from 1 to (n - 1) * B + n, the
// number of terms. Slots of the last rows that would lie beyond column n stay
// zero and are never read.
//
// The functions take their matrix by value and return their result in the
// same storage: a caller that moves its matrix in and the result out (and
// keeps it for the next system) allocates nothing after the first system.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace korval::netadj {

class BandMatrix {
 public:
  BandMatrix() = default;
  BandMatrix(int unknowns, int band) { Reset(unknowns, band); }

  // Sizes the matrix for `unknowns` unknowns and band `band`, all zero.
  // Storage already held is reused.
  void Reset(int unknowns, int band);

  int unknowns() const { return n_; }
  int band() const { return band_; }

  // Element (i, j), 1 <= i <= j <= min(n, i + B).
  double& At(int i, int j) { return a_[Position(i, j)]; }
  double At(int i, int j) const { return a_[Position(i, j)]; }

  long long Terms() const { return static_cast<long long>(n_ - 1) * band_ + n_; }
  // Bytes of storage held (capacity, not size).
  size_t BytesHeld() const { return a_.capacity() * sizeof(double); }

 private:
  size_t Position(int i, int j) const {
    return static_cast<size_t>(i - 1) * static_cast<size_t>(band_) + static_cast<size_t>(j);
  }

  int n_ = 0;
  int band_ = 0;
  std::vector<double> a_;  // [1..terms]
};

// A vector of the unknowns: entries [1..n]; entry 0 is not used.
using UnknownVector = std::vector<double>;

// The upper Cholesky factor U of A = U^T U, or the first unknown whose pivot
// vanishes.
struct BandFactor {
  BandMatrix u;                    // the factor, in A's storage
  std::optional<int> singular;     // the first unknown whose pivot is zero or not finite; U is then unusable
};

// Each pivot is the square root of the absolute value of what remains of the
// diagonal.
BandFactor FactorBand(BandMatrix a);

// Solves U^T U x = b by forward and back substitution; x is returned in b's storage.
UnknownVector SolveBand(const BandMatrix& u, UnknownVector b);

// The band of the inverse Q = A^-1 from the factor: Q(i, j) for every
// i <= j <= i + B, computed from the last row up (Takahashi's equations, about
// n * B^2 operations), in the factor's storage. Q(i, i) is the variance of
// unknown i, Q(i, j) the covariance of unknowns i and j.
BandMatrix InverseBand(BandMatrix u);

}  // namespace korval::netadj

// Normal equations of any size held sparse: only the elements that some
// observation makes, for the sparse Cholesky factorization
// (sparse_cholesky.hpp). Unknowns are numbered 1..n, as the band solver
// numbers them (band_matrix.hpp).
//
// The pattern is found once, from the unknowns each observation touches
// (every pair of them meets in the normal matrix); each step of the
// adjustment then zeroes the values and scatters every observation's
// A^T P A and A^T P l into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "netadj/solution/band_matrix.hpp"
#include "netadj/model/kinds/observation.hpp"
#include "netadj/model/unknowns.hpp"

namespace korval::netadj {

// The unknowns that meet in a normal matrix, gathered observation by observation.
class SparsePattern {
 public:
  explicit SparsePattern(int unknowns = 0) : n_(unknowns) {}

  // Every pair of `unknowns` (from 1, in any order, repeats allowed) meets.
  void Join(std::span<const int> unknowns);
  // The unknowns of the columns of `equations`.
  void Join(const Equations& equations, const UnknownNumbering& unknowns);

  int unknowns() const { return n_; }

 private:
  friend class SparseNormalMatrix;
  int n_ = 0;
  std::vector<int> members_;     // each observation's distinct unknowns, ascending, one after another
  std::vector<size_t> starts_;   // [observation]: its first member; one more entry for the end
};

// The upper triangle of a symmetric matrix in compressed columns: column j
// holds the rows i <= j of its pattern, ascending, its diagonal always among
// them (last). Values start at zero.
class SparseNormalMatrix {
 public:
  SparseNormalMatrix() = default;
  explicit SparseNormalMatrix(const SparsePattern& pattern);

  int unknowns() const { return n_; }
  // Stored elements of the upper triangle, the diagonal included.
  long long Entries() const { return static_cast<long long>(rows_.size()); }

  // Element (i, j), 1 <= i <= j <= n, which must be in the pattern:
  // std::logic_error otherwise.
  double& At(int i, int j) { return values_[Slot(i, j)]; }
  double At(int i, int j) const { return values_[Slot(i, j)]; }
  bool Holds(int i, int j) const;
  // Every value zero, the pattern kept.
  void Clear();

  // The compressed columns, numbered from 0: column j's rows and values lie
  // at [column_starts()[j], column_starts()[j + 1]).
  const std::vector<std::int64_t>& column_starts() const { return starts_; }
  const std::vector<std::int64_t>& rows() const { return rows_; }
  const std::vector<double>& values() const { return values_; }

  size_t BytesHeld() const {
    return (starts_.capacity() + rows_.capacity()) * sizeof(std::int64_t) + values_.capacity() * sizeof(double);
  }

 private:
  size_t Slot(int i, int j) const;

  int n_ = 0;
  std::vector<std::int64_t> starts_;  // [0..n]
  std::vector<std::int64_t> rows_;    // from 0
  std::vector<double> values_;
};

struct SparseNormalEquations {
  SparseNormalMatrix n;
  UnknownVector b;  // [1..n]

  // Zero values and right-hand side for the next step.
  void Clear() {
    n.Clear();
    b.assign(static_cast<size_t>(n.unknowns()) + 1, 0.0);
  }
};

// Adds an observation's A^T P A and A^T P l (scatter_equations.hpp); every
// pair of its unknowns must be in the pattern.
void AddEquations(SparseNormalEquations& normal, const Equations& equations, const UnknownNumbering& unknowns);

}  // namespace korval::netadj

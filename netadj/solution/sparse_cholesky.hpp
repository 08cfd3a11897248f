// The sparse solution of normal equations N x = b of any size: a
// fill-reducing ordering of the unknowns (CHOLMOD's choice: AMD, and METIS's
// nested dissection besides when AMD's factor is costly, the better of the
// two kept), a supernodal Cholesky factorization
// (CHOLMOD with OpenBLAS), the solution, and the entries of the inverse
// within the factor's pattern (selected_inverse.hpp). Pure numerics.
//
// The pattern is analysed once (the ordering and the factor's structure);
// each step of an adjustment then factors its values anew. Unknowns are
// numbered 1..n in the caller's order throughout; the ordering stays inside.
//
//     SparseCholesky cholesky(normal.n);               // once
//     if (auto bad = cholesky.Factor(normal.n)) ...    // each step: the unknown where N is singular
//     x = cholesky.Solve(std::move(normal.b));
//     cholesky.Invert();                               // the factor becomes the inverse
//     cholesky.Inverse(i, j);                          // any (i, j) of the factor's pattern
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/sparse_normal.hpp"

namespace korval::netadj {

// What the analysis found, for the choice of a solver and the benchmarks.
struct SparseFactorFigures {
  int unknowns = 0;
  std::string ordering;          // "AMD", "METIS", ...
  int supernodes = 0;
  long long factor_entries = 0;  // stored entries of the factor, the zeros its supernodes carry included
  double factor_flops = 0;       // floating-point operations of one factorization
  size_t bytes_held = 0;         // what the factorization holds: the factor, its workspace, the index
  // Of the last factorization: the smallest share pivot / N(k, k) met
  // (pivot_check.hpp), that of the pivot that failed when one did.
  double smallest_pivot_share = 0;
};

class SparseCholesky {
 public:
  // Orders the unknowns of `matrix` and lays out its factor. Throws
  // std::bad_alloc when the memory does not suffice.
  explicit SparseCholesky(const SparseNormalMatrix& matrix);
  ~SparseCholesky();
  SparseCholesky(SparseCholesky&&) noexcept;
  SparseCholesky& operator=(SparseCholesky&&) noexcept;

  int unknowns() const;

  // Factors `matrix`, of the pattern analysed. Nothing when every pivot holds
  // (pivot_check.hpp); otherwise the first unknown, in the order of
  // elimination, whose pivot does not: there the matrix is singular or
  // indefinite, and the factor serves nothing until the next Factor.
  std::optional<int> Factor(const SparseNormalMatrix& matrix);

  // Solves N x = b with the factor: b and x [1..n], x in b's storage.
  UnknownVector Solve(UnknownVector b) const;

  // Replaces the factor by the entries of the inverse Q = N^-1 within its
  // pattern; Solve is then no longer possible until the next Factor.
  void Invert();

  // Q(i, j) = Q(j, i), 1 <= i, j <= n, after Invert. Every pair of unknowns
  // that one observation joins lies in the pattern; std::logic_error for a
  // pair that does not.
  double Inverse(int i, int j) const;
  bool InPattern(int i, int j) const;

  SparseFactorFigures Figures() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace korval::netadj

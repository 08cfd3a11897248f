// The sparse solver's storage of a run: normal equations of one pattern and
// their factorization, analysed once (the ordering of the unknowns and the
// layout of the factor) and factored anew for every component, step and
// pass, as the band solver's work area is used again. Pure numerics.
#pragma once

#include <optional>

#include "netadj/model/network.hpp"
#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/sparse_cholesky.hpp"
#include "netadj/solution/sparse_normal.hpp"

namespace korval::netadj {

struct SparseSystem {
  // Lays out the equations of `pattern` and analyses them. Throws
  // std::bad_alloc when the memory does not suffice.
  explicit SparseSystem(const SparsePattern& pattern)
      : equations{SparseNormalMatrix(pattern), {}}, cholesky(equations.n) {}

  SparseNormalEquations equations;
  SparseCholesky cholesky;
};

// The equations held in `system` solved, as SolveNormalEquations solves the
// band's (band_solver.hpp): the first unknown concerned when they are
// singular (a pivot that does not hold, pivot_check.hpp; a result that is not
// finite; a variance that is not finite or negative), else the solution
// [1..n], and the factor replaced by the entries of the inverse within its
// pattern. The right-hand side's storage carries the solution.
struct SparseSolution {
  std::optional<int> singular_unknown;
  UnknownVector x;
};
SparseSolution SolveSparseSystem(SparseSystem& system);

// The pattern of the station graph: unknown UnknownOf(s) of every station s,
// every pair of stations an observation links (LinksOf) joined. For a network
// of vectors alone it is the pattern of a component's normal equations.
SparsePattern StationPattern(const Network& network);

}  // namespace korval::netadj

/*
 * Solves a system's normal equations and reports the first unknown at which they prove singular.
 * It checks three things in order: the factorization, then whether each solved value is finite,
 * then the inverse's diagonal, which is computed only once the solution is known finite. It also
 * builds the station graph's pattern, from which such a system is laid out.
 */
#include "netadj/solution/sparse_system.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace korval::netadj {

SparseSolution SolveSparseSystem(SparseSystem& system) {
  const int n = system.equations.n.unknowns();
  SparseSolution solution;
  solution.singular_unknown = system.cholesky.Factor(system.equations.n);
  if (solution.singular_unknown) return solution;
  solution.x = system.cholesky.Solve(std::move(system.equations.b));
  // Unknowns are numbered from 1, so element 0 of x is never checked.
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(solution.x[static_cast<size_t>(i)])) {
      solution.singular_unknown = i;
      return solution;
    }
  }
  system.cholesky.Invert();
  for (int i = 1; i <= n; ++i) {
    const double variance = system.cholesky.Inverse(i, i);
    if (!std::isfinite(variance) || variance < 0.0) {
      solution.singular_unknown = i;
      return solution;
    }
  }
  return solution;
}

SparsePattern StationPattern(const Network& network) {
  SparsePattern pattern(static_cast<int>(network.stations.size()));
  for (const StationPair& link : LinksOf(network)) {
    const std::array<int, 2> ends = {UnknownOf(link.from), UnknownOf(link.to)};
    pattern.Join(ends);
  }
  return pattern;
}

}  // namespace korval::netadj

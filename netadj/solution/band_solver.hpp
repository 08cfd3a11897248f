// The adjustment of one coordinate component: its normal equations in band
// storage (one unknown per station), their solution and the standard errors
// from the diagonal of their inverse. Pure numerics: the run (run.cpp) owns
// the work area, writes the messages and stops.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "netadj/solution/band_matrix.hpp"
#include "netadj/model/network.hpp"
#include "netadj/model/observation_list.hpp"
#include "netadj/solution/inverse_entries.hpp"
#include "netadj/solution/sparse_system.hpp"

namespace korval::netadj {

// The normal equations of one component: N x = b, unknown UnknownOf(s) for station s.
struct NormalEquations {
  BandMatrix n;
  UnknownVector b;  // [1..stations]
};

// The storage the component solutions are made in, kept by the run so that
// the three components and every pass share it. Its contents on entry do not
// matter. After SolveComponent has returned a solution, `equations.n` holds
// the band of the inverse of that component's normal matrix (InverseBand)
// until the next component is formed in it.
//
// A run that chose the sparse solver (solver_choice.hpp) gives it its system,
// analysed for the network's component pattern (ComponentPattern): the
// components are then solved in it, and the band is not used.
struct SolverWorkArea {
  NormalEquations equations;
  std::unique_ptr<SparseSystem> sparse;
  // The inverse of the last component solved, from whichever solver solved it.
  InverseEntries Inverse() const { return sparse ? InverseEntries(sparse->cholesky) : InverseEntries(equations.n); }
  // Bytes of storage held.
  size_t BytesHeld() const { return equations.n.BytesHeld() + equations.b.capacity() * sizeof(double); }
};

// Normal equations solved: the factor, the solution, the checks, the
// inverse; the one home of these steps, for the component adjustment and
// every step of the solver of observations (solver.hpp) alike.
struct BandSolution {
  // The first unknown concerned when the equations are singular: a pivot
  // does not hold (pivot_check.hpp: negative, or a few rounding errors of
  // its diagonal element), a result is not finite, or a variance is not
  // finite or negative. Nothing else is then given.
  std::optional<int> singular_unknown;
  UnknownVector x;     // [1..n]: the solution, in the storage of b
  // The factor of N after FactorAndSolve (the rows above the singular
  // unknown when singular: DefectDirection), the band of the inverse of N
  // after InvertSolution; in the storage of N.
  BandMatrix inverse;
};

// Factors N and solves N x = b: a pivot that does not hold, or a solution
// that is not finite, makes the solution singular.
BandSolution FactorAndSolve(NormalEquations equations);
// Turns the factor of a solution that holds into the band of the inverse;
// a variance that is not finite or negative makes it singular.
void InvertSolution(BandSolution& solution);
// Both.
BandSolution SolveNormalEquations(NormalEquations equations);

// The normal equations of `component` with half band `band`: every vector,
// and the control (every control point with its own weight, or only the first
// one with kMinimalConstraintWeight when minimally constrained). Made in the
// storage of `storage`. Throws std::logic_error when a vector lies outside the
// band.
NormalEquations FormNormalEquations(const Network& network, Component component, int band, Constraint constraint,
                                    NormalEquations storage = {});

// One component adjusted: every station's coordinate and its standard error
// of unit weight, or the station that makes the equations singular.
struct ComponentSolution {
  // The first station concerned when the equations are singular (a pivot
  // does not hold, or a result is not finite); nothing else is then given.
  std::optional<int> singular_station;
  std::vector<double> coordinate;  // [station], metres
  std::vector<double> sigma;       // [station], unscaled standard error, metres
};

// Solved in the work area's sparse system when it has one; `band` is then not used.
ComponentSolution SolveComponent(const Network& network, Component component, int band, Constraint constraint,
                                 SolverWorkArea& work);

// Writes a solution's coordinates and standard errors into the stations.
void ApplySolution(Network& network, Component component, const ComponentSolution& solution);

}  // namespace korval::netadj

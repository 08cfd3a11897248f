/*
 * Adjusts one coordinate component (X, Y or Z) of a network at a time, then writes each station's
 * coordinate and sigma back. AddObservations sums the held control positions and the vectors into
 * normal equations. SolveComponent then takes one of two paths. With a sparse system in the work
 * area it solves there. Otherwise it forms band equations, factors and solves them, and inverts
 * the band for the variances. Matrix storage moves through each call by value and goes back to the
 * work area afterwards, so later components reuse it.
 */
#include "netadj/solution/band_solver.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace korval::netadj {
namespace {

// The values of one component in the tables of the run.
struct ComponentView {
  // Pointers to members pick one component's fields, so one code path serves X, Y and Z.
  double Vector::*observed;
  double Vector::*weight;
  double geodesy::Cartesian::*control_value;
  double Station::*coordinate;
  double Station::*sigma;
};

ComponentView ViewOf(Component component) {
  switch (component) {
    case Component::kX:
      return {&Vector::dx, &Vector::wx, &geodesy::Cartesian::x, &Station::x, &Station::sx};
    case Component::kY:
      return {&Vector::dy, &Vector::wy, &geodesy::Cartesian::y, &Station::y, &Station::sy};
    case Component::kZ:
      break;
  }
  // Reached by kZ and by any value that is neither kX nor kY.
  return {&Vector::dz, &Vector::wz, &geodesy::Cartesian::z, &Station::z, &Station::sz};
}

// The same sums into the band's storage and the sparse solver's.
template <class Equations>
void AddObservations(const Network& network, Component component, const ComponentView& view, Constraint constraint,
                     Equations& e) {
  const auto axis = static_cast<size_t>(component);
  for (const HeldPosition& held : HeldPositionsOf(network, constraint)) {
    const int k = UnknownOf(held.station);
    // A held station adds its weight to its diagonal and weight times its known value to its
    // right-hand side, which pulls it toward that value.
    e.n.At(k, k) += held.weight[axis];
    e.b[k] += held.weight[axis] * held.known.*(view.control_value);
  }
  for (const Vector& vector : network.vectors) {
    const int f = UnknownOf(vector.from);
    const int t = UnknownOf(vector.to);
    const double w = vector.*(view.weight);
    // Example: station 1 is held at 10 with weight 1, and one vector from 1 to 2 observes 5 with
    // weight 1. Then N is [[2,-1],[-1,1]] and b is [5,5], which gives x1 = 10 and x2 = 15.
    e.n.At(f, f) += w;
    e.n.At(t, t) += w;
    // Only the upper triangle is stored, so the off-diagonal term goes to (min, max).
    e.n.At(std::min(f, t), std::max(f, t)) -= w;
    e.b[f] -= w * vector.*(view.observed);
    e.b[t] += w * vector.*(view.observed);
  }
}

// One component adjusted in the sparse solver's system.
ComponentSolution SolveSparseComponent(const Network& network, Component component, Constraint constraint,
                                       SparseSystem& system) {
  const int n = static_cast<int>(network.stations.size());
  if (system.equations.n.unknowns() != n) throw std::logic_error("a sparse system of another network");
  // The system is reused across components, so its previous sums are cleared first.
  system.equations.Clear();
  AddObservations(network, component, ViewOf(component), constraint, system.equations);
  SparseSolution solved = SolveSparseSystem(system);
  ComponentSolution solution;
  if (solved.singular_unknown) {
    solution.singular_station = StationOf(*solved.singular_unknown);
  } else {
    solution.coordinate.resize(static_cast<size_t>(n));
    solution.sigma.resize(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
      const int k = UnknownOf(s);
      solution.coordinate[static_cast<size_t>(s)] = solved.x[static_cast<size_t>(k)];
      solution.sigma[static_cast<size_t>(s)] = std::sqrt(system.cholesky.Inverse(k, k));
    }
  }
  // The storage of the right-hand side goes back for the next component.
  if (!solved.x.empty()) system.equations.b = std::move(solved.x);
  return solution;
}

}  // namespace

NormalEquations FormNormalEquations(const Network& network, Component component, int band, Constraint constraint,
                                    NormalEquations storage) {
  for (const Vector& vector : network.vectors) {
    // A vector outside the band would be added to the wrong element.
    if (std::abs(vector.from - vector.to) > band) {
      throw std::logic_error("normal equations formed with a band narrower than the network");
    }
  }
  const int n = static_cast<int>(network.stations.size());
  NormalEquations e = std::move(storage);
  e.n.Reset(n, band);
  // Entry 0 is unused, so n + 1 entries.
  e.b.assign(static_cast<size_t>(n) + 1, 0.0);
  AddObservations(network, component, ViewOf(component), constraint, e);
  return e;
}

BandSolution FactorAndSolve(NormalEquations equations) {
  const int n = equations.n.unknowns();
  BandSolution solution;
  BandFactor factor = FactorBand(std::move(equations.n));
  if (factor.singular) {
    // Nothing is solved; x still holds the right-hand side and inverse holds the unusable factor,
    // but both are returned so their storage can be reused.
    solution.singular_unknown = factor.singular;
  } else {
    equations.b = SolveBand(factor.u, std::move(equations.b));
    // Finite pivots can still give a non-finite solution; the first such unknown is reported.
    for (int i = 1; i <= n && !solution.singular_unknown; ++i) {
      if (!std::isfinite(equations.b[static_cast<size_t>(i)])) solution.singular_unknown = i;
    }
  }
  solution.x = std::move(equations.b);
  solution.inverse = std::move(factor.u);
  return solution;
}

void InvertSolution(BandSolution& solution) {
  if (solution.singular_unknown) return;
  solution.inverse = InverseBand(std::move(solution.inverse));
  const int n = solution.inverse.unknowns();
  for (int i = 1; i <= n && !solution.singular_unknown; ++i) {
    const double variance = solution.inverse.At(i, i);
    // A variance that is negative or not finite marks its unknown as singular too.
    if (!std::isfinite(variance) || variance < 0.0) solution.singular_unknown = i;
  }
}

BandSolution SolveNormalEquations(NormalEquations equations) {
  BandSolution solution = FactorAndSolve(std::move(equations));
  InvertSolution(solution);
  return solution;
}

ComponentSolution SolveComponent(const Network& network, Component component, int band, Constraint constraint,
                                 SolverWorkArea& work) {
  // A sparse system in the work area takes precedence, and `band` is then unused.
  if (work.sparse) return SolveSparseComponent(network, component, constraint, *work.sparse);
  const int n = static_cast<int>(network.stations.size());
  BandSolution solved =
      SolveNormalEquations(FormNormalEquations(network, component, band, constraint, std::move(work.equations)));
  ComponentSolution solution;
  if (solved.singular_unknown) {
    solution.singular_station = StationOf(*solved.singular_unknown);
  } else {
    solution.coordinate.resize(static_cast<size_t>(n));
    solution.sigma.resize(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
      solution.coordinate[static_cast<size_t>(s)] = solved.x[static_cast<size_t>(UnknownOf(s))];
      solution.sigma[static_cast<size_t>(s)] = std::sqrt(solved.inverse.At(UnknownOf(s), UnknownOf(s)));
    }
  }
  // The storage goes back to the work area for the next component.
  work.equations.n = std::move(solved.inverse);
  work.equations.b = std::move(solved.x);
  return solution;
}

void ApplySolution(Network& network, Component component, const ComponentSolution& solution) {
  // Indexes the solution's vectors for every station, so it must get a solution with no singular
  // station; otherwise those vectors are empty.
  const ComponentView view = ViewOf(component);
  for (size_t s = 0; s < network.stations.size(); ++s) {
    network.stations[s].*(view.coordinate) = solution.coordinate[s];
    network.stations[s].*(view.sigma) = solution.sigma[s];
  }
}

}  // namespace korval::netadj

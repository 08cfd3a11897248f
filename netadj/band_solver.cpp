/*
 * Forms and solves the normal equations of one coordinate component (X, Y or Z) at a time, in band
 * storage, from the network's control points and vectors. FormNormalEquations builds the system
 * into storage moved in from the caller, and SolveComponent factors it, solves it and inverts the
 * factor for the variances. The storage always goes back to the work area for the next component.
 * A solution carries either a singular station or a coordinate and sigma for every station.
 * ApplySolution copies a solution into the stations and needs the full vectors, so it only suits a
 * solution without a singular station.
 */
#include "netadj/band_solver.hpp"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace korval::netadj {
namespace {

// The values of one component in the tables of the run.
struct ComponentView {
  double Vector::*observed;
  double Vector::*weight;
  double ControlPoint::*control_value;
  double ControlPoint::*control_weight;
  double Station::*coordinate;
  double Station::*sigma;
};

// Picks the members of one component through pointers to members; kZ, and any value the switch
// does not name, falls through to the Z members.
ComponentView ViewOf(Component component) {
  switch (component) {
    case Component::kX:
      return {&Vector::dx, &Vector::wx, &ControlPoint::cx, &ControlPoint::wx, &Station::x, &Station::sx};
    case Component::kY:
      return {&Vector::dy, &Vector::wy, &ControlPoint::cy, &ControlPoint::wy, &Station::y, &Station::sy};
    case Component::kZ:
      break;
  }
  return {&Vector::dz, &Vector::wz, &ControlPoint::cz, &ControlPoint::wz, &Station::z, &Station::sz};
}

// A pseudo-observation holding the station's unknown at `value`: `weight` on the diagonal and
// weight times value on the right-hand side.
void AddControl(NormalEquations& e, const ControlPoint& point, double weight, double value) {
  const int k = UnknownOf(point.station);
  e.n.At(k, k) += weight;
  e.b[k] += weight * value;
}

void AddObservations(const Network& network, const ComponentView& view, Constraint constraint, NormalEquations& e) {
  if (!network.control.empty()) {
    // With every control point held, each adds its own weights; otherwise only the first control
    // point is held, at kMinimalConstraintWeight. With no control, only the vector differences
    // enter.
    if (constraint == Constraint::kAllControl) {
      for (const ControlPoint& point : network.control) {
        AddControl(e, point, point.*(view.control_weight), point.*(view.control_value));
      }
    } else {
      const ControlPoint& held = network.control.front();
      AddControl(e, held, kMinimalConstraintWeight, held.*(view.control_value));
    }
  }
  // Each vector observes to minus from. Example: from unknown 2, to unknown 5, w = 4, d = 10 gives
  // N(2,2) += 4, N(5,5) += 4, N(2,5) -= 4, b2 -= 40, b5 += 40; the off-diagonal goes into the
  // upper triangle, lower unknown first.
  for (const Vector& vector : network.vectors) {
    const int f = UnknownOf(vector.from);
    const int t = UnknownOf(vector.to);
    const double w = vector.*(view.weight);
    e.n.At(f, f) += w;
    e.n.At(t, t) += w;
    e.n.At(std::min(f, t), std::max(f, t)) -= w;
    e.b[f] -= w * vector.*(view.observed);
    e.b[t] += w * vector.*(view.observed);
  }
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
  // Sized n + 1 so that the unknowns 1 to n, as the loops in SolveComponent visit them, index it
  // directly.
  e.b.assign(static_cast<size_t>(n) + 1, 0.0);
  AddObservations(network, ViewOf(component), constraint, e);
  return e;
}

ComponentSolution SolveComponent(const Network& network, Component component, int band, Constraint constraint,
                                 SolverWorkArea& work) {
  const int n = static_cast<int>(network.stations.size());
  // work.equations is moved out here and stays empty until its storage is moved back at the end.
  NormalEquations e = FormNormalEquations(network, component, band, constraint, std::move(work.equations));
  ComponentSolution solution;
  BandFactor factor = FactorBand(std::move(e.n));
  if (factor.singular) {
    solution.singular_station = StationOf(*factor.singular);
  } else {
    e.b = SolveBand(factor.u, std::move(e.b));
    // Stops at the first non-finite coordinate, so the lowest such unknown names the station.
    for (int i = 1; i <= n && !solution.singular_station; ++i) {
      if (!std::isfinite(e.b[i])) solution.singular_station = StationOf(i);
    }
  }
  if (!solution.singular_station) {
    // The diagonal of the inverse is each unknown's variance; a negative or non-finite one also
    // marks the station singular.
    factor.u = InverseBand(std::move(factor.u));
    for (int i = 1; i <= n && !solution.singular_station; ++i) {
      const double variance = factor.u.At(i, i);
      if (!std::isfinite(variance) || variance < 0.0) solution.singular_station = StationOf(i);
    }
  }
  if (!solution.singular_station) {
    solution.coordinate.resize(static_cast<size_t>(n));
    solution.sigma.resize(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s) {
      solution.coordinate[static_cast<size_t>(s)] = e.b[UnknownOf(s)];
      // The sigma is the square root of the inverse's diagonal element, with no further scaling
      // here.
      solution.sigma[static_cast<size_t>(s)] = std::sqrt(factor.u.At(UnknownOf(s), UnknownOf(s)));
    }
  }
  // The storage goes back to the work area for the next component.
  work.equations.n = std::move(factor.u);
  work.equations.b = std::move(e.b);
  return solution;
}

void ApplySolution(Network& network, Component component, const ComponentSolution& solution) {
  const ComponentView view = ViewOf(component);
  for (size_t s = 0; s < network.stations.size(); ++s) {
    network.stations[s].*(view.coordinate) = solution.coordinate[s];
    network.stations[s].*(view.sigma) = solution.sigma[s];
  }
}

}  // namespace korval::netadj

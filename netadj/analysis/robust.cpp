/*
 * Moves the weights of a network's rows towards the size of their residuals at the current
 * adjusted positions, writing the new weights back into the network's tables in place. Each
 * function builds the adjusted geometry once, before it changes any weight, so every residual is
 * read at the same positions. ReweightObservations covers the vectors and the conventional sights
 * that are not fixed. ReweightControl covers the control points, from the misclosures of their
 * held positions.
 */
#include "netadj/analysis/robust.hpp"

#include <cmath>
#include <vector>

#include "netadj/model/observation_list.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {

double RobustWeight(double weight, double residual) {
  // Zero, negative and NaN weights all fail this test and come back unchanged.
  if (!(weight > 0)) return weight;  // nothing to move: the row carries no weight
  const double s = SigmaOf(weight);
  // With s = 1/sqrt(weight), a weight of 4 gives s = 0.5; a residual of 0.1 moves it to 0.3, and
  // the returned weight is about 11.1.
  const double moved = (std::fabs(residual) + s) * 0.5;
  return WeightOf(moved);
}

void ReweightObservations(Network& network, geodesy::Datum datum) {
  // Local frames are worked out only when conventional observations exist to need them.
  const solver_steps::StepGeometry geometry = AdjustedGeometry(
      network, datum,
      network.conventional.empty() ? solver_steps::LocalFrames::kNotNeeded : solver_steps::LocalFrames::kNeeded);
  const Geometry at = geometry.View();
  for (size_t m = 0; m < network.vectors.size(); ++m) {
    Vector& v = network.vectors[m];
    // The vector's index m is passed along with its row values.
    const std::array<double, kMaxRows> r = Residuals(EquationsOf(GnssVector{v, m}, at));
    v.wx = RobustWeight(v.wx, r[0]);
    v.wy = RobustWeight(v.wy, r[1]);
    v.wz = RobustWeight(v.wz, r[2]);
  }
  for (Conventional& c : network.conventional) {
    Sight& sight = SightOf(c);
    // A fixed sight keeps its weight, so it stays held exactly.
    if (sight.fixed) continue;
    sight.weight = RobustWeight(sight.weight, Residuals(EquationsOf(ObservationOf(c), at))[0]);
  }
}

void ReweightControl(Network& network, geodesy::Datum datum) {
  const solver_steps::StepGeometry geometry = AdjustedGeometry(network, datum, solver_steps::LocalFrames::kNotNeeded);
  const Geometry at = geometry.View();
  for (const Observation& o : ObservationsOf(network, Constraint::kAllControl, datum)) {
    const auto* held = std::get_if<HeldPosition>(&o);
    if (held == nullptr) continue;
    const Equations e = EquationsOf(*held, at);
    ControlPoint& c = network.control[held->index];
    // The misclosure is control minus adjusted, in whichever frame the point's weights belong to.
    c.wx = RobustWeight(c.wx, e.misclosure[0]);
    c.wy = RobustWeight(c.wy, e.misclosure[1]);
    c.wz = RobustWeight(c.wz, e.misclosure[2]);
  }
}

}  // namespace korval::netadj

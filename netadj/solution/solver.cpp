/*
 * Forms and solves one banded Gauss-Newton step of the adjustment. BeginStep empties the normal
 * matrix and right-hand side, AddEquations scatters each observation's A^T P A and A^T P l into
 * them, SolveStep factors and solves, then moves the positions and extras by the corrections, and
 * FinishSolution turns the last factor into the band of the inverse. The storage circulates:
 * SolveStep moves the factor into the solution's `inverse` and the corrections into its
 * `correction`, and the next BeginStep moves both back out so their allocations are reused.
 */
#include "netadj/solution/solver.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "geodesy/local_frame.hpp"

namespace korval::netadj {

namespace {

// The unknown of each column of `e`.
std::array<int, kMaxColumns> UnknownsOfColumns(const Equations& e, const UnknownNumbering& unknowns) {
  // Zeroed so the columns past e.Columns() hold 0; callers read only the first Columns() entries.
  std::array<int, kMaxColumns> unknown{};
  size_t c = 0;
  for (int k = 0; k < e.station_count; ++k) {
    for (int axis = 0; axis < kAxes; ++axis) unknown[c++] = unknowns.OfStation(e.stations[static_cast<size_t>(k)], axis);
  }
  for (int k = 0; k < e.extra_count; ++k) unknown[c++] = unknowns.OfExtra(e.extras[static_cast<size_t>(k)]);
  return unknown;
}

}  // namespace

int BandOfEquations(const Equations& equations, const UnknownNumbering& unknowns) {
  const std::array<int, kMaxColumns> unknown = UnknownsOfColumns(equations, unknowns);
  const auto used = unknown.begin() + equations.Columns();
  // An observation with no columns needs no band. Otherwise, for example, unknowns 4..6 and 13..15
  // give 15 - 4 = 11.
  if (used == unknown.begin()) return 0;
  const auto [low, high] = std::minmax_element(unknown.begin(), used);
  return *high - *low;
}

namespace solver_steps {

void StepGeometry::Refresh(LocalFrames frames_needed) {
  // Clearing rather than keeping stale values leaves View() with empty latitudes and frames for
  // lists that never read them.
  if (frames_needed == LocalFrames::kNotNeeded) {
    geodetic.clear();
    frames.clear();
    return;
  }
  geodetic.resize(positions.size());
  frames.resize(positions.size());
  for (size_t s = 0; s < positions.size(); ++s) {
    geodetic[s] = geodesy::CartesianToGeodetic(positions[s].x, positions[s].y, positions[s].z, datum);
    frames[s] = geodesy::LocalFrameRotation(geodetic[s].latitude, geodetic[s].longitude);
  }
}

NormalEquations BeginStep(const SolverSetup& setup, ObservationSolution& storage) {
  NormalEquations e{std::move(storage.inverse), std::move(storage.correction)};
  const int n = setup.unknowns.Count();
  e.n.Reset(n, setup.band);
  // Unknowns are numbered from 1, so index 0 is an unused slot.
  e.b.assign(static_cast<size_t>(n) + 1, 0.0);
  return e;
}

void AddEquations(NormalEquations& normal, const Equations& e, const UnknownNumbering& unknowns) {
  const std::array<int, kMaxColumns> unknown = UnknownsOfColumns(e, unknowns);
  const int columns = e.Columns();
  const auto rows = static_cast<size_t>(e.rows);
  const int band = normal.n.band();

  // P l, each row's diagonal term first and the others after it in turn: a
  // vector's weighted observation as the joint adjustment has always summed it.
  std::array<double, kMaxRows> weighted{};
  for (size_t r = 0; r < rows; ++r) {
    double others = 0;
    // For three rows and r = 1 this adds s = 2 and then s = 0, with the diagonal term added last
    // outside the loop; changing this order changes the rounding of the sums.
    for (size_t k = 1; k < rows; ++k) {
      const size_t s = (r + k) % rows;
      others = k == 1 ? e.weight[r][s] * e.misclosure[s] : others + e.weight[r][s] * e.misclosure[s];
    }
    weighted[r] = rows == 1 ? e.weight[r][r] * e.misclosure[r] : e.weight[r][r] * e.misclosure[r] + others;
  }

  for (int c = 0; c < columns; ++c) {
    const auto cc = static_cast<size_t>(c);
    double rhs = 0;
    for (size_t r = 0; r < rows; ++r) rhs += e.design[r][cc] * weighted[r];
    normal.b[static_cast<size_t>(unknown[cc])] += rhs;
    for (int d = 0; d < columns; ++d) {
      const auto dd = static_cast<size_t>(d);
      // The upper triangle only; an unknown touched twice adds to its
      // diagonal from both columns (d == c once, and both orders otherwise).
      if (unknown[dd] < unknown[cc] || (unknown[dd] == unknown[cc] && d < c)) continue;
      // Throws rather than writing an element that lies outside the stored band.
      if (unknown[dd] - unknown[cc] > band) {
        throw std::logic_error("normal equations formed with a band narrower than the network");
      }
      double sum = 0;
      bool any = false;
      // `any` keeps a pair whose products are all skipped from touching the matrix, and the first
      // term is assigned rather than added to 0.
      for (size_t r = 0; r < rows; ++r) {
        if (e.design[r][cc] == 0.0) continue;
        for (size_t s = 0; s < rows; ++s) {
          if (e.design[s][dd] == 0.0) continue;
          const double term = e.design[r][cc] * e.weight[r][s] * e.design[s][dd];
          sum = any ? sum + term : term;
          any = true;
        }
      }
      if (!any) continue;
      // The columns' numbers are known here to obey unknown[cc] <= unknown[dd], as At expects for
      // the upper triangle.
      double& element = normal.n.At(unknown[cc], unknown[dd]);
      // Two columns of one unknown (a station an observation names twice)
      // meet on the diagonal twice.
      element += unknown[dd] == unknown[cc] && d != c ? 2.0 * sum : sum;
    }
  }
}

std::optional<double> SolveStep(NormalEquations normal, const UnknownNumbering& unknowns, StepGeometry& geometry,
                                ObservationSolution& solution) {
  const int n = normal.n.unknowns();
  BandFactor factor = FactorBand(std::move(normal.n));
  std::optional<int> singular = factor.singular;
  if (!singular) {
    normal.b = SolveBand(factor.u, std::move(normal.b));
    // Stops at the first unknown whose correction is not finite and reports it as the singular
    // one.
    for (int i = 1; i <= n && !singular; ++i) {
      if (!std::isfinite(normal.b[static_cast<size_t>(i)])) singular = i;
    }
  }
  // The factor is kept even when singular, so that its storage is reused by the next BeginStep.
  solution.inverse = std::move(factor.u);
  if (singular) {
    solution.singular_station = unknowns.StationOf(*singular);
    solution.correction = std::move(normal.b);
    return std::nullopt;
  }
  double largest = 0;
  // Station s owns unknowns for axes 0..2. `largest` is the largest absolute correction of any
  // station axis; extras are left out of it.
  for (size_t s = 0; s < geometry.positions.size(); ++s) {
    geodesy::Cartesian& p = geometry.positions[s];
    const int station = static_cast<int>(s);
    const double dx = normal.b[static_cast<size_t>(unknowns.OfStation(station, 0))];
    const double dy = normal.b[static_cast<size_t>(unknowns.OfStation(station, 1))];
    const double dz = normal.b[static_cast<size_t>(unknowns.OfStation(station, 2))];
    p.x += dx;
    p.y += dy;
    p.z += dz;
    largest = std::max({largest, std::fabs(dx), std::fabs(dy), std::fabs(dz)});
  }
  for (size_t e = 0; e < geometry.extras.size(); ++e) {
    geometry.extras[e] += normal.b[static_cast<size_t>(unknowns.OfExtra(static_cast<int>(e)))];
  }
  solution.correction = std::move(normal.b);
  return largest;
}

void FinishSolution(const UnknownNumbering& unknowns, ObservationSolution& solution) {
  // The band factor becomes the band of the inverse. A diagonal entry that is negative or not
  // finite then marks its station singular, and the check returns at the first such entry.
  solution.inverse = InverseBand(std::move(solution.inverse));
  const int n = solution.inverse.unknowns();
  for (int i = 1; i <= n; ++i) {
    const double variance = solution.inverse.At(i, i);
    if (!std::isfinite(variance) || variance < 0.0) {
      solution.singular_station = unknowns.StationOf(i);
      return;
    }
  }
}

}  // namespace solver_steps

}  // namespace korval::netadj

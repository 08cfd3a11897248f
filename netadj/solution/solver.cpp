#include "netadj/solution/solver.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "geodesy/local_frame.hpp"

namespace korval::netadj {

namespace {

// The unknown of each column of `e`.
std::array<int, kMaxColumns> UnknownsOfColumns(const Equations& e, const UnknownNumbering& unknowns) {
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
  if (used == unknown.begin()) return 0;
  const auto [low, high] = std::minmax_element(unknown.begin(), used);
  return *high - *low;
}

namespace solver_steps {

void StepGeometry::Refresh(LocalFrames frames_needed) {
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
      if (unknown[dd] - unknown[cc] > band) {
        throw std::logic_error("normal equations formed with a band narrower than the network");
      }
      double sum = 0;
      bool any = false;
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
      double& element = normal.n.At(unknown[cc], unknown[dd]);
      // Two columns of one unknown (a station an observation names twice)
      // meet on the diagonal twice.
      element += unknown[dd] == unknown[cc] && d != c ? 2.0 * sum : sum;
    }
  }
}

std::optional<double> SolveStep(NormalEquations normal, const UnknownNumbering& unknowns,
                                ObservationSolution& solution) {
  BandSolution solved = FactorAndSolve(std::move(normal));
  solution.inverse = std::move(solved.inverse);
  solution.correction = std::move(solved.x);
  if (solved.singular_unknown) {
    const int k = *solved.singular_unknown;
    const int station = unknowns.StationOf(k);
    const int first = unknowns.OfStation(station, 0);
    solution.singular_station = station;
    solution.singular_unknown = k;
    solution.defect = {};
    if (k - first < kAxes) {
      const UnknownVector d = DefectDirection(solution.inverse, k, first);
      for (int axis = 0; axis <= k - first; ++axis) {
        solution.defect[static_cast<size_t>(axis)] = d[static_cast<size_t>(first + axis)];
      }
    }
    return std::nullopt;
  }
  double largest = 0;
  for (int station = 0; station < unknowns.Stations(); ++station) {
    for (int axis = 0; axis < kAxes; ++axis) {
      largest = std::max(largest, std::fabs(solution.correction[static_cast<size_t>(unknowns.OfStation(station, axis))]));
    }
  }
  return largest;
}

void TakeStep(const StepGeometry& before, double fraction, const UnknownNumbering& unknowns, const UnknownVector& d,
              StepGeometry& geometry) {
  geometry.positions.resize(before.positions.size());
  for (size_t s = 0; s < before.positions.size(); ++s) {
    const int station = static_cast<int>(s);
    const geodesy::Cartesian from = before.positions[s];
    geodesy::Cartesian& p = geometry.positions[s];
    p.x = from.x + fraction * d[static_cast<size_t>(unknowns.OfStation(station, 0))];
    p.y = from.y + fraction * d[static_cast<size_t>(unknowns.OfStation(station, 1))];
    p.z = from.z + fraction * d[static_cast<size_t>(unknowns.OfStation(station, 2))];
  }
  geometry.extras.resize(before.extras.size());
  for (size_t e = 0; e < before.extras.size(); ++e) {
    geometry.extras[e] = before.extras[e] + fraction * d[static_cast<size_t>(unknowns.OfExtra(static_cast<int>(e)))];
  }
}

std::vector<StationMove> LargestMoves(const UnknownNumbering& unknowns, const UnknownVector& d) {
  std::vector<StationMove> moves;
  if (d.empty()) return moves;
  for (int station = 0; station < unknowns.Stations(); ++station) {
    double square = 0;
    for (int axis = 0; axis < kAxes; ++axis) {
      const double c = d[static_cast<size_t>(unknowns.OfStation(station, axis))];
      square += c * c;
    }
    moves.push_back({station, std::sqrt(square)});
  }
  const size_t kept = std::min(kCulpritsNamed, moves.size());
  std::partial_sort(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(kept), moves.end(),
                    [](const StationMove& a, const StationMove& b) {
                      // Not finite first: those ran furthest.
                      const bool a_lost = !std::isfinite(a.distance), b_lost = !std::isfinite(b.distance);
                      if (a_lost != b_lost) return a_lost;
                      return a.distance > b.distance;
                    });
  moves.resize(kept);
  return moves;
}

void KeepWorst(std::vector<StartMisclosure>& worst, size_t observation, double ratio) {
  if (!(ratio > 0)) return;
  if (worst.size() == kCulpritsNamed && !(ratio > worst.back().ratio)) return;
  const auto at = std::find_if(worst.begin(), worst.end(), [&](const StartMisclosure& w) { return ratio > w.ratio; });
  worst.insert(at, {observation, ratio});
  if (worst.size() > kCulpritsNamed) worst.pop_back();
}

void FinishSolution(const UnknownNumbering& unknowns, ObservationSolution& solution) {
  BandSolution finished{std::nullopt, {}, std::move(solution.inverse)};
  InvertSolution(finished);
  solution.inverse = std::move(finished.inverse);
  if (finished.singular_unknown) {
    solution.singular_unknown = finished.singular_unknown;
    solution.singular_station = unknowns.StationOf(*finished.singular_unknown);
  }
}

}  // namespace solver_steps

}  // namespace korval::netadj

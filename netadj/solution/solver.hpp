// The adjustment of any list of observations: corrections to the positions
// of the stations (and to the extra unknowns) by Gauss-Newton steps, each a
// banded normal system scattered from the observations' equations over the
// unknowns they touch. Pure numerics: the run owns the messages and stops.
//
// A list of linear kinds only (GNSS vectors and held positions) needs one
// step: it is solved from positions of zero, so that the corrections are the
// coordinates, summed as the joint adjustment of X, Y, Z has always summed
// them. Any other list is solved from approximate positions until the largest
// correction of a station is below kConvergedCorrection, at most
// kMaxIterations steps.
//
// The kinds enter through `EquationsOf(kind, geometry)`, found for each
// alternative of the list's variant: the list may be of any closed set of
// kinds (the program's, kinds.hpp, or a test's own).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "geodesy/conversions.hpp"
#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/model/kinds/observation.hpp"
#include "netadj/model/unknowns.hpp"

namespace korval::netadj {

// Largest correction of a station's X, Y or Z at which the steps stop, metres.
inline constexpr double kConvergedCorrection = 0.00001;
// The most steps of a non-linear adjustment; a solution that needs more has
// not settled.
inline constexpr int kMaxIterations = 30;
// A step whose weighted sum of squares grows is taken again at half its
// length, at most this often; when none of them lowers the sum, the solution
// rests where it was least.
inline constexpr int kMaxStepHalvings = 12;
// A weighted sum of squares grows when it exceeds the last one by more than
// its rounding: this share of it.
inline constexpr double kSumGrowthTolerance = 1.0e-9;
// A station moved further than this in one step has left the earth behind:
// the run has diverged, metres.
inline constexpr double kDivergedCorrection = 1.0e6;
// How many stations that moved most, and observations that closed worst at
// the start, a solution that has not settled names.
inline constexpr size_t kCulpritsNamed = 5;

// The equations of an observation of a list whose kinds are the alternatives
// of a variant.
template <class... Kinds>
Equations EquationsOf(const std::variant<Kinds...>& observation, const Geometry& at) {
  return std::visit([&](const auto& kind) { return EquationsOf(kind, at); }, observation);
}

template <class... Kinds>
bool IsLinear(const std::variant<Kinds...>& observation) {
  return std::visit([](const auto& kind) { return std::decay_t<decltype(kind)>::kLinear; }, observation);
}

// Where an adjustment starts and what it solves for.
struct SolverSetup {
  UnknownNumbering unknowns;
  int band = 0;  // of the normal matrix, in unknowns
  geodesy::Datum datum = geodesy::kNad83;
  // The approximate positions and extra unknowns; ignored for a linear list,
  // which starts from zero.
  std::vector<geodesy::Cartesian> positions;
  std::vector<double> extras;
};

// How a non-linear solution ended.
enum class Settling {
  kSettled,         // the largest correction fell below kConvergedCorrection
  kIterationLimit,  // kMaxIterations steps, and still moving
  kDiverged,        // the positions ran away (not finite, or beyond kDivergedCorrection in a step)
};

// A station and how far it moved in the last step, metres.
struct StationMove {
  int station = 0;
  double distance = 0;
};
// An observation of the list and how badly it closed at the starting
// positions: sqrt(l^T P l) of its misclosure l, in its standard deviations.
struct StartMisclosure {
  size_t observation = 0;  // in the list solved
  double ratio = 0;
};

struct ObservationSolution {
  // The first station concerned when the equations are singular (a pivot
  // does not hold, or a result is not finite); nothing else is then given.
  std::optional<int> singular_station;
  // The unknown where they are singular, and the direction in which the
  // leading part of the normal matrix is singular at that station's X, Y, Z
  // (Earth-centred; zero where the unknown is an extra one).
  std::optional<int> singular_unknown;
  std::array<double, 3> defect{};
  std::vector<geodesy::Cartesian> positions;  // [station], adjusted
  std::vector<double> extras;                 // [extra], adjusted
  // The band of the inverse of the normal matrix of the last step: the
  // cofactors of every unknown and of every pair within the band.
  BandMatrix inverse;
  UnknownVector correction;  // storage of the right-hand side, kept for the next solution
  int iterations = 0;        // steps made
  int damped_steps = 0;      // steps taken shorter than the solution asked
  bool converged = true;     // false: not settled (see `settling`)
  // Settled where no part of a step lowered the weighted sum of squares any
  // more, its corrections not yet below kConvergedCorrection.
  bool rested = false;
  Settling settling = Settling::kSettled;
  // When not settled: the stations that moved most in the last step, most
  // first, and the observations that closed worst at the starting positions.
  std::vector<StationMove> largest_moves;
  std::vector<StartMisclosure> worst_at_start;
};

// The band, in unknowns, that every observation of `equations` fits in.
int BandOfEquations(const Equations& equations, const UnknownNumbering& unknowns);

// The steps of the solver that do not depend on the kinds.
namespace solver_steps {

// Whether a step's geometry carries the latitude, longitude and local frame
// of every station: the kinds that work in a station's local frame need
// them, a list of vectors and held positions alone does not.
enum class LocalFrames { kNotNeeded, kNeeded };

// The positions of the stations and the extra unknowns at one step, with
// their latitudes, longitudes and local frames when needed.
struct StepGeometry {
  std::vector<geodesy::Cartesian> positions;
  std::vector<geodesy::Geodetic> geodetic;
  std::vector<Matrix3> frames;
  std::vector<double> extras;
  geodesy::Datum datum = geodesy::kNad83;
  Geometry View() const {
    return {.positions = positions, .geodetic = geodetic, .frames = frames, .extras = extras, .datum = datum};
  }
  // Makes (or drops) the latitudes, longitudes and frames of the positions
  // as they stand: once per station per step.
  void Refresh(LocalFrames frames_needed);
};

// Empty normal equations for `setup`, in the storage of `storage`.
NormalEquations BeginStep(const SolverSetup& setup, ObservationSolution& storage);
// Adds the observation's A^T P A and A^T P l.
void AddEquations(NormalEquations& normal, const Equations& equations, const UnknownNumbering& unknowns);
// Factors and solves (FactorAndSolve, band_solver.hpp); on success keeps the
// corrections in the solution's `correction` and the factor in its `inverse`,
// and returns the largest station correction. Singular: sets the solution's
// singular station, unknown and defect, returns nothing.
std::optional<double> SolveStep(NormalEquations normal, const UnknownNumbering& unknowns,
                                ObservationSolution& solution);
// Puts `geometry` at `before` moved by `fraction` of the corrections `step`
// (a whole step: exactly before + step). `geometry` may be `before`.
void TakeStep(const StepGeometry& before, double fraction, const UnknownNumbering& unknowns, const UnknownVector& step,
              StepGeometry& geometry);
// The stations that the corrections `step` move most.
std::vector<StationMove> LargestMoves(const UnknownNumbering& unknowns, const UnknownVector& step);
// Keeps `ratio` of `observation` among the kCulpritsNamed worst, worst first.
void KeepWorst(std::vector<StartMisclosure>& worst, size_t observation, double ratio);
// Turns the factor of the last step into the band of the inverse; a variance
// that is not finite or negative makes the solution singular.
void FinishSolution(const UnknownNumbering& unknowns, ObservationSolution& solution);

}  // namespace solver_steps

// Solves the list from the setup's positions (from zero for a linear list).
// Each step is the Gauss-Newton correction, taken whole while it makes the
// weighted sum of squares smaller and its corrections shrink. A step after
// which the sum grows is taken again at half its length (a line search, at
// most kMaxStepHalvings times), and one whose corrections did not shrink is
// taken at half its length from the start: far from the solution, with a
// blunder or rough starting positions, the whole step overshoots. The
// solution settles when the largest correction falls below
// kConvergedCorrection, or rests where no part of a step lowers the sum any
// more (`rested`). One that has not settled after kMaxIterations steps, or
// runs away, says so (`settling`) with the stations that moved most and the
// observations that closed worst at the start.
template <class Observation>
ObservationSolution SolveObservations(std::span<const Observation> observations, const SolverSetup& setup,
                                      ObservationSolution storage = {}) {
  using namespace solver_steps;
  const bool linear =
      std::all_of(observations.begin(), observations.end(), [](const Observation& o) { return IsLinear(o); });
  const LocalFrames frames = linear ? LocalFrames::kNotNeeded : LocalFrames::kNeeded;
  StepGeometry geometry;
  geometry.datum = setup.datum;
  if (linear) {
    geometry.positions.assign(static_cast<size_t>(setup.unknowns.Stations()), geodesy::Cartesian{});
    geometry.extras.assign(static_cast<size_t>(setup.unknowns.Extras()), 0.0);
  } else {
    geometry.positions = setup.positions;
    geometry.extras = setup.extras;
  }
  ObservationSolution solution = std::move(storage);
  solution.singular_station.reset();
  solution.singular_unknown.reset();
  solution.iterations = 0;
  solution.damped_steps = 0;
  solution.converged = true;
  solution.settling = Settling::kSettled;
  solution.rested = false;
  solution.largest_moves.clear();
  solution.worst_at_start.clear();

  StepGeometry before;      // the positions the last step started from
  UnknownVector step;       // its corrections, whole
  double sum_before = 0;    // the weighted sum of squares there
  double fraction = 1;      // of the last step taken
  double last_largest = 0;  // its largest correction
  int halvings = 0;
  const auto stop = [&](Settling settling) {
    solution.converged = false;
    solution.settling = settling;
    solution.largest_moves = LargestMoves(setup.unknowns, step);
  };
  for (;;) {
    geometry.Refresh(frames);
    NormalEquations normal = BeginStep(setup, solution);
    const Geometry at = geometry.View();
    double sum = 0;
    for (size_t k = 0; k < observations.size(); ++k) {
      const Equations e = EquationsOf(observations[k], at);
      if (!linear) {
        const double square = WeightedSquare(e);
        sum += square;
        if (solution.iterations == 0) KeepWorst(solution.worst_at_start, k, std::sqrt(square));
      }
      AddEquations(normal, e, setup.unknowns);
    }
    if (!linear && solution.iterations > 0 && !solution.rested) {
      if (!std::isfinite(sum)) {
        stop(Settling::kDiverged);
        break;
      }
      if (sum > sum_before * (1.0 + kSumGrowthTolerance)) {
        if (halvings == kMaxStepHalvings) {
          // No part of the step lowers the sum: the solution rests where
          // the sum was least (a minimum that the steps, whose frames are
          // held within each, cannot close on further). Its normal
          // equations are solved there once more for the cofactors.
          solution.rested = true;
          geometry.positions = before.positions;
          geometry.extras = before.extras;
          continue;
        }
        // The step made the sum grow: half of it, from where it started.
        if (halvings == 0 && fraction == 1.0) ++solution.damped_steps;
        ++halvings;
        fraction *= 0.5;
        TakeStep(before, fraction, setup.unknowns, step, geometry);
        continue;
      }
    }
    if (!solution.rested && solution.iterations >= kMaxIterations) {
      stop(Settling::kIterationLimit);
      break;
    }
    if (!solution.rested) ++solution.iterations;
    const std::optional<double> largest = SolveStep(std::move(normal), setup.unknowns, solution);
    if (!largest && !linear && solution.iterations > 1 && !solution.rested) {
      // Equations that were regular where the steps began and are singular
      // where they went: the steps have run away (stations thrown onto one
      // line or one point by a blunder), not the network lost its datum.
      solution.singular_station.reset();
      solution.singular_unknown.reset();
      stop(Settling::kDiverged);
      break;
    }
    if (!largest) return solution;
    if (solution.rested) break;
    if (linear || *largest < kConvergedCorrection) {
      TakeStep(geometry, 1.0, setup.unknowns, solution.correction, geometry);
      break;
    }
    step = solution.correction;
    if (!(*largest < kDivergedCorrection)) {
      stop(Settling::kDiverged);
      break;
    }
    // Corrections that do not shrink overshoot: half of the step.
    fraction = solution.iterations > 2 && *largest >= last_largest ? 0.5 : 1.0;
    if (fraction < 1.0) ++solution.damped_steps;
    halvings = 0;
    last_largest = *largest;
    before = geometry;
    sum_before = sum;
    TakeStep(before, fraction, setup.unknowns, step, geometry);
  }
  solution.positions = std::move(geometry.positions);
  solution.extras = std::move(geometry.extras);
  if (solution.converged) FinishSolution(setup.unknowns, solution);
  return solution;
}

}  // namespace korval::netadj

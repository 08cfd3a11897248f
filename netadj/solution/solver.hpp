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
// The most steps of a non-linear adjustment; a solution that needed more is
// said to have not converged.
inline constexpr int kMaxIterations = 10;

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

struct ObservationSolution {
  // The first station concerned when the equations are singular (a pivot
  // vanishes, or a result is not finite); nothing else is then given.
  std::optional<int> singular_station;
  std::vector<geodesy::Cartesian> positions;  // [station], adjusted
  std::vector<double> extras;                 // [extra], adjusted
  // The band of the inverse of the normal matrix of the last step: the
  // cofactors of every unknown and of every pair within the band.
  BandMatrix inverse;
  UnknownVector correction;  // storage of the right-hand side, kept for the next solution
  int iterations = 0;        // steps made
  bool converged = true;     // false: kMaxIterations steps and still moving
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
// Factors and solves; on success applies the corrections to `geometry`, puts
// the factor into the solution's `inverse` and returns the largest station
// correction. Singular: sets the solution's singular station, returns nothing.
std::optional<double> SolveStep(NormalEquations normal, const UnknownNumbering& unknowns, StepGeometry& geometry,
                                ObservationSolution& solution);
// Turns the factor of the last step into the band of the inverse; a variance
// that is not finite or negative makes the solution singular.
void FinishSolution(const UnknownNumbering& unknowns, ObservationSolution& solution);

}  // namespace solver_steps

template <class Observation>
ObservationSolution SolveObservations(std::span<const Observation> observations, const SolverSetup& setup,
                                      ObservationSolution storage = {}) {
  using namespace solver_steps;
  const bool linear =
      std::all_of(observations.begin(), observations.end(), [](const Observation& o) { return IsLinear(o); });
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
  solution.iterations = 0;
  solution.converged = true;
  for (;;) {
    geometry.Refresh(linear ? LocalFrames::kNotNeeded : LocalFrames::kNeeded);
    NormalEquations normal = BeginStep(setup, solution);
    const Geometry at = geometry.View();
    for (const Observation& o : observations) AddEquations(normal, EquationsOf(o, at), setup.unknowns);
    ++solution.iterations;
    const std::optional<double> largest = SolveStep(std::move(normal), setup.unknowns, geometry, solution);
    if (!largest) return solution;
    if (linear || *largest < kConvergedCorrection) break;
    if (solution.iterations >= kMaxIterations) {
      solution.converged = false;
      break;
    }
  }
  solution.positions = std::move(geometry.positions);
  solution.extras = std::move(geometry.extras);
  FinishSolution(setup.unknowns, solution);
  return solution;
}

}  // namespace korval::netadj

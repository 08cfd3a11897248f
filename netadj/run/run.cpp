#include "netadj/run/run.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/residual_records.hpp"
#include "common/stop.hpp"
#include "geodesy/local_frame.hpp"
#include "netadj/model/approximate_positions.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/model/connectivity.hpp"
#include "netadj/analysis/control_check.hpp"
#include "common/fields.hpp"
#include "common/zone_names.hpp"
#include "netadj/outputs/adjust_json.hpp"
#include "netadj/outputs/elevations.hpp"
#include "netadj/outputs/ellipse_file.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/solution/solver_choice.hpp"
#include "netadj/solution/sparse_system.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/model/network.hpp"
#include "netadj/model/observation_list.hpp"
#include "netadj/run/observation_file.hpp"
#include "netadj/run/parameters.hpp"
#include "netadj/run/project_file.hpp"
#include "netadj/analysis/reliability.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/outputs/report.hpp"
#include "netadj/outputs/residual_file.hpp"
#include "netadj/model/side_shots.hpp"
#include "netadj/run/robust_dialogue.hpp"
#include "netadj/run/state_plane.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {

namespace {

constexpr std::string_view kBanner = "COMPUTER PROGRAM \"KORVAL THE VECTOR\" VER. 1.02 04-10-99";

// What one run holds from the reading of INFO.VEC to its end.
struct Adjustment {
  // A run begins with its session, its report and its parameters; the rest
  // is filled in step by step.
  Adjustment(Session& run_session, RecordFile& run_report, const Parameters& run_parameters)
      : session(run_session), report(run_report), parameters(run_parameters) {}

  Session& session;
  RecordFile& report;
  const Parameters& parameters;
  Network network;
  BandInfo band;
  // The storage of the normal equations, shared by the three components and
  // every pass.
  SolverWorkArea work;
  // Vectors carry correlations, or conventional observations join X, Y and Z:
  // the whole network is adjusted in one system. The last joint solution
  // keeps its storage and the band of its inverse.
  int correlated_vectors = 0;
  bool joint = false;
  SolverSetup setup;
  ObservationSolution solution;
  // The width of the report's counts and degrees of freedom.
  CountFields fields = CountFields::kStandard;
  // What the error ellipses need of each component's inverse.
  EllipseCofactors cofactors;
  // The adjusted positions of the last pass, for the state plane step.
  std::vector<StationPosition> positions;
  // The lines of INFO.VEC and INFO.OBS set aside, as the console named them.
  std::vector<std::string> set_aside;
  // The statistics and reliability of the last pass, for ADJUST.JSON.
  PassStatistics last_stats;
  PassReliability last_reliability;

  Console& console() { return session.console(); }
};

void WriteToBoth(RecordFile& report, Console& console, const Lines& lines) {
  WriteLines(report, lines);
  WriteLines(console, lines);
}

const std::string& NameOf(const Network& network, int station) {
  return network.stations[static_cast<size_t>(station)].name;
}


// Names every station without a path to held control, on the console and in
// the report, and stops; returns when every station is connected.
void CheckConnectionToControl(Adjustment& run) {
  const std::vector<int> cut_off = StationsWithoutControl(run.network, run.parameters.constraint);
  if (cut_off.empty()) return;
  WriteToBoth(run.report, run.console(), NoConnectionLines(run.network, cut_off));
  Stop(kCannotAdjust);
}

// The start of an adjustment with conventional observations: the
// approximate positions of every station and the orientation of every
// direction set, found from the observations, and the standard errors left
// to the defaults. A station that cannot be placed is named with the lines of
// INFO.OBS that reach it, and stops the run.
void PrepareConventional(Adjustment& run, const ObservationsRead& observations) {
  Network& network = run.network;
  const ApproximatePositions approximate = FindApproximatePositions(network, run.parameters.datum);
  if (!approximate.unplaced.empty() || !approximate.without_height.empty()) {
    for (const std::string& line : UnplacedStationLines(network, approximate)) {
      run.console().Say(line);
      run.report.WriteLine(line);
    }
    Stop(kCannotAdjust);
  }
  SettleDefaultErrors(network, observations.pending, approximate.positions, run.parameters.datum);
  network.orientations = approximate.orientations;
  run.setup = JointSetupOf(network, run.band.band, run.parameters.datum, approximate.positions,
                           approximate.orientations);
}

// Singular normal equations: the station concerned and what of it nothing
// fixes, on the console and in the report, and the stop with no station
// changed.
[[noreturn]] void StopSingular(Adjustment& run, int station, std::string_view component) {
  const std::string& name = NameOf(run.network, station);
  kSingularLine.Write(run.console(), name);
  kSingularLine.Write(run.report, name);
  const std::string line =
      std::string(kSingularComponentStart) + std::string(component) + std::string(kSingularComponentEnd);
  run.console().Say(line);
  run.report.WriteLine(line);
  Stop(kCannotAdjust);
}

// What of the station a singular joint solution leaves free: the orientation
// of a set, or the direction of the defect at the station's coordinates
// turned into north, east and up there.
std::string_view SingularComponent(const Adjustment& run) {
  const ObservationSolution& solution = run.solution;
  if (run.setup.unknowns.ExtraAt(*solution.singular_unknown) >= 0) return kSingularOrientation;
  const int station = *solution.singular_station;
  geodesy::Cartesian at{};
  if (static_cast<size_t>(station) < run.setup.positions.size()) at = run.setup.positions[static_cast<size_t>(station)];
  if (!(std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z) > 0)) {
    // Vectors alone are solved from zero: the control's position tells the frame well enough.
    for (const ControlPoint& c : run.network.control) at = {c.cx, c.cy, c.cz};
  }
  const geodesy::Geodetic place = geodesy::CartesianToGeodetic(at.x, at.y, at.z, run.parameters.datum);
  const Matrix3 frame = geodesy::LocalFrameRotation(place.latitude, place.longitude);
  std::array<double, kAxes> local{};
  for (size_t row = 0; row < kAxes; ++row) {
    for (size_t axis = 0; axis < kAxes; ++axis) local[row] += frame[row][axis] * solution.defect[axis];
  }
  const double north = std::fabs(local[0]), east = std::fabs(local[1]), up = std::fabs(local[2]);
  if (up >= std::hypot(north, east)) return kSingularHeight;
  if (north >= 3 * east) return kSingularNorth;
  if (east >= 3 * north) return kSingularEast;
  return kSingularHorizontal;
}

// The three component solutions of a pass. Singular normal equations name
// their station and component on the console and in the report, and stop the
// run with no station changed.
void AdjustComponents(Adjustment& run) {
  for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
    const ComponentSolution solution =
        SolveComponent(run.network, component, run.band.band, run.parameters.constraint, run.work);
    if (solution.singular_station) {
      StopSingular(run, *solution.singular_station, kSingularComponent[static_cast<size_t>(component)]);
    }
    ApplySolution(run.network, component, solution);
    run.cofactors.Keep(run.network, component, run.work.Inverse());
  }
}

// A joint solution that did not settle: said on the console and in the
// report in the place of the results, and the stop. Nothing is computed from
// its positions: no station list, no state plane listing, no elevations, no
// VECTOR.GEO, error ellipses or residuals.
[[noreturn]] void StopUnsettled(Adjustment& run) {
  const Lines lines = NotSettledBlock(run.network, run.solution, run.parameters.constraint);
  WriteToBoth(run.report, run.console(), lines);
  Stop(kCannotAdjust);
}

// The joint solution of a pass, when vectors carry correlations or
// conventional observations join X, Y and Z. Singular normal equations name
// their station and stop the run, as above; so does a solution that did not
// settle, with what moved and what closed worst.
void AdjustJointly(Adjustment& run) {
  // The storage of the last pass's inverse serves this one.
  run.solution.inverse = run.cofactors.ReleaseJointInverse();
  run.solution = SolveJoint(run.network, run.setup, run.parameters.constraint, std::move(run.solution));
  if (run.solution.singular_station) StopSingular(run, *run.solution.singular_station, SingularComponent(run));
  if (!run.solution.converged) StopUnsettled(run);
  ApplyJointSolution(run.network, run.solution, run.setup.unknowns);
  run.network.orientations = run.solution.extras;
  // A robust pass starts from the positions of this one.
  run.setup.positions = run.solution.positions;
  run.setup.extras = run.solution.extras;
  run.cofactors.KeepJoint(run.network, std::move(run.solution.inverse), run.setup.unknowns);
}

// True when a count of the report may pass five columns: the stations, the
// control points, the vectors, or the degrees of freedom (at most three for
// each vector and control point).
bool WideCountsNeeded(const Network& network) {
  const auto count = [](size_t n) { return static_cast<long long>(n); };
  const long long observations = 3 * (count(network.vectors.size()) + count(network.control.size()));
  return std::max({count(network.stations.size()), observations}) > kLargestStandardCount;
}

// The solver of a component adjustment of a network read without limits:
// the band while the measured rule finds it faster on the numbering found
// (`renumbered`), the sparse solver beyond, or the one `pick` names. The
// sparse solver, when chosen, is analysed here once for every component and
// pass, and the console names its ordering and its factor's size. Returns the
// terms the chosen solver stores.
long long ChooseComponentSolver(Adjustment& run, bool renumbered, SolverPick pick) {
  if (pick == SolverPick::kBand) return run.band.terms;
  auto system = std::make_unique<SparseSystem>(StationPattern(run.network));
  const SparseFactorFigures figures = system->cholesky.Figures();
  if (pick == SolverPick::kMeasured && renumbered &&
      BandSolverFaster(figures.unknowns, run.band.band, figures.factor_flops)) {
    return run.band.terms;
  }
  kSparseSolverLine.Write(run.console(), figures.factor_entries, figures.ordering);
  run.work.sparse = std::move(system);
  return figures.factor_entries;
}

// The residual lines of every observation, the network precision of the
// vectors and the statistical tests of one pass, and the control residuals
// when all control is used.
void WriteStatistics(Adjustment& run, const PassStatistics& stats, const PassReliability& reliability) {
  const Network& network = run.network;
  RecordFile& report = run.report;
  const bool conventional = !network.conventional.empty();
  WriteLines(report, ResultsHeading());
  if (conventional) WriteLines(report, IterationLines(run.solution));
  if (!conventional || !network.vectors.empty()) {
    WriteLines(report, VectorResidualHeading());
    for (size_t m = 0; m < network.vectors.size(); ++m) {
      const Vector& v = network.vectors[m];
      report.WriteLine(VectorResidualLine(NameOf(network, v.from), NameOf(network, v.to), stats.vectors[m]));
    }
  }
  if (conventional) WriteLines(report, ConventionalResidualSections(network, stats, reliability.conventional));

  std::string largest_from, largest_to;
  if (stats.precision.largest_vector >= 0) {
    const Vector& largest = network.vectors[static_cast<size_t>(stats.precision.largest_vector)];
    largest_from = NameOf(network, largest.from);
    largest_to = NameOf(network, largest.to);
  }
  if (!conventional || !network.vectors.empty()) {
    WriteToBoth(report, run.console(), PrecisionBlock(stats.precision, largest_from, largest_to));
  }
  if (conventional) WriteLines(report, ObservationCountBlock(network, stats, run.parameters.constraint));
  WriteToBoth(report, run.console(), UnitWeightBlock(stats.sigma0, stats.degrees_of_freedom, run.fields));
  WriteLines(report, ChiSquareBlock(stats.sigma0, stats.chi_square));
  WriteLines(report, MultiplierBlock(stats.degrees_of_freedom, stats.multiplier, run.fields));
  if (!run.set_aside.empty()) {
    kSetAsideCountLine.Write(run.console(), static_cast<int>(run.set_aside.size()));
    WriteLines(report, SetAsideBlock(run.set_aside));
  }

  if (run.parameters.constraint == Constraint::kMinimal) return;
  WriteLines(report, ControlResidualHeading(ControlFrameOf(network)));
  for (size_t k = 0; k < network.control.size(); ++k) {
    report.WriteLine(ControlResidualLine(NameOf(network, network.control[k].station), stats.control[k]));
  }
}

// The station list of a pass with its 95 % error estimates, and VECTOR.GEO
// rewritten with the same positions. Keeps the positions for the state plane
// step.
void WriteStations(Adjustment& run, const PassStatistics& stats) {
  WriteLines(run.report, StationHeading());
  RecordFile& positions =
      run.session.OpenOrStop("VECTOR.GEO", OpenMode::kUnknown, " VECTOR.GEO CANNOT BE OPENED - STOP");
  run.positions.clear();
  for (size_t index = 0; index < run.network.stations.size(); ++index) {
    const Station& s = run.network.stations[index];
    // X, Y and Z adjusted together are correlated: the estimates take the
    // station's whole covariance, as its error ellipse does.
    const StationEstimate estimate =
        run.joint
            ? EstimateStation(s, run.cofactors.Station(index), stats.sigma0, stats.multiplier, run.parameters.datum)
            : EstimateStation(s, stats.sigma0, stats.multiplier, run.parameters.datum);
    run.positions.push_back({s.name, estimate.latitude, -estimate.longitude});
    positions.WriteLine(PositionRecord(s.name, estimate));
    WriteLines(run.report, StationBlock(s.name, estimate));
  }
  // The side shots follow the stations, computed from their adjusted positions.
  const std::vector<geodesy::Cartesian> shots = SideShotPositions(run.network, run.parameters.datum);
  for (size_t k = 0; k < shots.size(); ++k) {
    const std::string& name = run.network.side_shots[k].name;
    const geodesy::Geodetic at = geodesy::CartesianToGeodetic(shots[k].x, shots[k].y, shots[k].z, run.parameters.datum);
    StationEstimate estimate;
    estimate.latitude = at.latitude;
    estimate.longitude = at.longitude;
    estimate.height = at.height;
    run.positions.push_back({name, estimate.latitude, -estimate.longitude});
    positions.WriteLine(PositionRecord(name, estimate));
    WriteLines(run.report, SideShotBlock(name, estimate));
  }
  positions.TruncateHere();
  run.session.Close(positions);
}

// A pass whose numbers are not all finite stops the run, on the console and in
// the report, before any of them is written: no position is ever printed as
// zeros or asterisks.
void StopOnNonFinite(Adjustment& run, const PassStatistics& stats) {
  std::string what;
  for (const Station& s : run.network.stations) {
    bool finite = true;
    for (const double value : {s.x, s.y, s.z, s.sx, s.sy, s.sz}) finite = finite && std::isfinite(value);
    if (!finite) {
      what = "A POSITION OF STATION " + s.name;
      break;
    }
  }
  if (what.empty() && !std::isfinite(stats.sigma0)) what = "THE STANDARD ERROR OF UNIT WEIGHT";
  if (what.empty()) return;
  const std::string line = " THE ADJUSTMENT GAVE NO FINITE NUMBER FOR " + what;
  run.console().Say(line);
  run.report.WriteLine(line);
  Stop(kCannotAdjust);
}

// The standardized residuals and reliability of the pass, in RESIDUAL.VEC.
// Redundancy numbers that do not add up to the degrees of freedom are named on
// the console too: the cofactors of the pass are not sound.
void WriteReliability(Adjustment& run, const PassStatistics& stats, const PassReliability& reliability) {
  WriteResidualFile(run.session, run.network, reliability, stats, run.parameters.datum);
  if (!RedundancyAddsUp(reliability, stats)) run.console().Say(kRedundancyFaultLine);
}

// One adjustment pass with the current weights: the three component
// solutions, the statistics and the station list.
void AdjustPass(Adjustment& run) {
  if (run.joint) {
    AdjustJointly(run);
  } else {
    AdjustComponents(run);
  }
  const PassStatistics stats = EvaluatePass(run.network, run.parameters.datum, run.parameters.constraint);
  StopOnNonFinite(run, stats);
  const PassReliability reliability =
      ComputeReliability(run.network, run.cofactors, run.parameters.datum, run.parameters.constraint);
  WriteStatistics(run, stats, reliability);
  WriteStations(run, stats);
  WriteErrorEllipses(run.session, run.network, run.cofactors, stats, run.parameters.datum);
  WriteReliability(run, stats, reliability);
  run.last_stats = stats;
  run.last_reliability = reliability;
}

// The elevation section asked for by the parameters, if any.
void WriteElevations(Adjustment& run) {
  const Parameters& parameters = run.parameters;
  if (parameters.elevation == Elevation::kGeoidFile) {
    RecordFile* geoid_out = run.session.Open("GEOID.OUT", OpenMode::kExisting);
    if (geoid_out == nullptr) {
      constexpr std::string_view kMissing = " GEOID.OUT NOT FOUND - NO ELEVATIONS COMPUTED";
      run.console().Say(kMissing);
      run.report.WriteLine(kMissing);
      Stop();
    }
    ReadGeoidHeights(*geoid_out, run.network);
    run.session.Close(geoid_out);
    WriteLines(run.console(), StationsWithoutGeoidHeight(run.network));
    WriteLines(run.report, GeoidElevationSection(run.network, parameters.datum));
  } else if (parameters.elevation == Elevation::kOneSeparation && parameters.separation != 0.0) {
    WriteLines(run.report, SeparationElevationSection(run.network, parameters.datum, parameters.separation));
  }
}

// ADJUST.JSON: the last pass at full precision, with the grid positions of
// the state plane step (`grid`, when it was made) and the elevations the
// parameters ask for.
void WriteAdjustJson(Adjustment& run, const std::optional<StatePlaneGrid>& grid) {
  const Parameters& parameters = run.parameters;
  JsonAdjustment result = JsonAdjustmentOf(run.network, run.last_stats, run.last_reliability, run.cofactors,
                                           parameters.constraint, parameters.datum);
  if (run.joint) {
    result.settled = run.solution.converged;
    result.iterations = run.solution.iterations;
  }
  if (grid) {
    std::string name = TrimRight(grid->zone_name);
    name.erase(0, name.find_first_not_of(' '));
    result.grid = JsonGrid{IsUtmPick(parameters.zone) ? "utm" : "zone", parameters.zone, name};
    for (size_t k = 0; k < result.stations.size() && k < grid->easting.size(); ++k) {
      result.stations[k].easting = grid->easting[k];
      result.stations[k].northing = grid->northing[k];
    }
  }
  // The elevations as the report's section gives them: the stations' (then
  // the side shots') geoid heights of GEOID.OUT, or the one separation.
  const size_t stations = run.network.stations.size();
  for (size_t k = 0; k < result.stations.size(); ++k) {
    JsonStation& station = result.stations[k];
    if (!station.ellipsoid_height) continue;
    if (parameters.elevation == Elevation::kGeoidFile) {
      const double n = k < stations ? run.network.stations[k].geoid_height
                                    : run.network.side_shots[k - stations].geoid_height;
      if (n != 0.0) station.elevation = *station.ellipsoid_height - n;
    } else if (parameters.elevation == Elevation::kOneSeparation && parameters.separation != 0.0) {
      station.elevation = *station.ellipsoid_height - parameters.separation;
    }
  }
  RecordFile& file = run.session.OpenOrStop(kAdjustJsonFileName, OpenMode::kUnknown,
                                            " " + std::string(kAdjustJsonFileName) + " CANNOT BE OPENED - STOP");
  for (const std::string& line : AdjustJsonLines(result)) file.WriteLine(line);
  file.TruncateHere();
  run.session.Close(file);
}

// The files that hold the adjustment's result together. Whenever a run saves
// one of them, the others come from the same run or are removed: no report of
// one run stands beside the positions, the error ellipses or the state plane
// listing of another.
std::vector<std::string> ResultFiles(const Parameters& parameters) {
  std::vector<std::string> files = {"OUT.VEC", "VECTOR.GEO", "ELLIPSE.VEC", "RESIDUAL.VEC",
                                    std::string(kAdjustJsonFileName)};
  if (parameters.state_plane == StatePlane::kMade) files.emplace_back("VECTOR.COR");
  return files;
}

}  // namespace

// The run in every step but the stop for want of memory.
void RunAdjustment(Session& session, const RunOptions& options) {
  Console& console = session.console();
  console.Say(kBanner);
  console.EmptyLine();

  // A folder without INFO.VEC is no project: it stops before the menu, with nothing written.
  RecordFile& info_vec = session.OpenOrStop("INFO.VEC", OpenMode::kExisting, " INFO.VEC NOT FOUND - STOP");
  RecordFile& temp_ppp = session.OpenOrStop("TEMP.PPP", OpenMode::kUnknown, " TEMP.PPP CANNOT BE OPENED - STOP");
  const Parameters parameters = SettleParameters(session, temp_ppp);
  session.KeepTogether(ResultFiles(parameters));
  RecordFile& report = session.OpenOrStop("OUT.VEC", OpenMode::kUnknown, " OUT.VEC CANNOT BE OPENED - STOP");

  Adjustment run(session, report, parameters);
  const bool large = options.size == NetworkSize::kLarge;
  run.network.size = options.size;
  run.network.stations.reserve(kMaxStations);
  run.network.control.reserve(kMaxControlPoints);
  run.network.vectors.reserve(kMaxVectors);
  const auto opening_lines = [&] {
    WriteLines(report, DatumLines(parameters.datum, run.fields));
    if (parameters.constraint == Constraint::kMinimal) WriteLines(report, MinimallyConstrainedLines());
  };
  // A network of any size is read before the report begins: its heading says
  // whether the counts need the wide fields.
  if (!large) opening_lines();
  run.set_aside = ReadProjectFile(session, info_vec, parameters.datum, run.network);
  session.Close(info_vec);
  if (large) {
    run.fields = WideCountsNeeded(run.network) ? CountFields::kWide : CountFields::kStandard;
    opening_lines();
  }
  CheckControlAgainstVectors(console, report, run.network, parameters.constraint);
  const ObservationsRead observations = ReadObservations(session, run.network);
  run.set_aside.insert(run.set_aside.end(), observations.set_aside.begin(), observations.set_aside.end());

  // A network of vectors without correlations beyond the band solver's sizes
  // goes to the sparse solver as read: renumbering it for a band would cost
  // more than its whole adjustment.
  const bool joint_network = CorrelatedVectorCount(run.network) > 0 || !run.network.conventional.empty();
  const bool renumbered = !large || joint_network || options.solver == SolverPick::kBand ||
                          run.network.stations.size() <= static_cast<size_t>(kMaxStations);
  if (renumbered) {
    run.band = RenumberStations(console, run.network, temp_ppp, report);
  } else {
    KeepStationOrder(console, run.network, temp_ppp, report);
  }
  WriteLines(report, StationsOfOneLine(run.network));
  WriteLines(report, observations.warnings);
  CheckConnectionToControl(run);
  // The terms the normal equations will store, refused before anything is
  // formed or placed when they are too many.
  // A large network of vectors alone may go to the sparse solver, which
  // chooses below and says what it stores.
  long long terms = StoredTerms(run.network, run.band);
  if (!(large && !AdjustedJointly(run.network)) && terms > StoredTermsLimit(run.network)) {
    kTooManyJointTermsLine.Write(console, terms, StoredTermsLimit(run.network));
    kTooManyJointTermsLine.Write(report, terms, StoredTermsLimit(run.network));
    Stop(kCannotAdjust);
  }
  if (observations.present) PrepareConventional(run, observations);
  run.correlated_vectors = CorrelatedVectorCount(run.network);
  run.joint = AdjustedJointly(run.network);
  if (run.joint && run.setup.unknowns.Stations() == 0) {
    run.setup = JointSetupOf(run.network, run.band.band, parameters.datum);
  }
  if (large && !run.joint) terms = ChooseComponentSolver(run, renumbered, options.solver);
  WriteToBoth(report, console,
              NetworkSizeBlock(static_cast<int>(run.network.control.size()),
                               static_cast<int>(run.network.stations.size()),
                               static_cast<int>(run.network.vectors.size()), terms, run.correlated_vectors,
                               AdjustedKindsOf(run.network), run.fields));
  if (observations.present) {
    WriteToBoth(report, console, ConventionalCountBlock(run.network, observations.parallel_geoid));
  }

  for (;;) {
    AdjustPass(run);
    if (parameters.robust == RobustPrompt::kNotAsked) break;
    if (!OfferRobustReweighting(console, report, run.network, parameters.constraint, parameters.datum)) break;
  }

  std::optional<StatePlaneGrid> grid;
  if (parameters.state_plane == StatePlane::kMade) {
    grid = StatePlaneListing(session, report, run.positions, parameters.datum, parameters.zone, parameters.units);
  }
  WriteElevations(run);
  WriteAdjustJson(run, grid);
}

void Run(Session& session) { RunWith(session, RunOptions{}); }

void RunLarge(Session& session) { RunWith(session, RunOptions{NetworkSize::kLarge, SolverPick::kMeasured}); }

void RunWith(Session& session, const RunOptions& options) {
  try {
    RunAdjustment(session, options);
  } catch (const std::bad_alloc&) {
    // Nothing of a run cut short by the memory is saved: the project stays as it was.
    session.console().Say(" NOT ENOUGH MEMORY FOR THE NETWORK - NOTHING SAVED - STOP");
    StopWithoutSaving();
  }
}

}  // namespace korval::netadj

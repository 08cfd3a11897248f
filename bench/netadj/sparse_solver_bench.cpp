// The normal-equation solvers alone, band against sparse, from the
// observations to the entries of the inverse the report needs: assembly,
// analysis (the sparse ordering), factorization, solution and the inverse
// (the band of it, or the selected inverse), on
//
//   maximal        the largest network the program takes (3,000 stations,
//                  700 control, 9,899 vectors, a jittered grid in the order
//                  of a field sweep), numbered as the run numbers it;
//   maximal-narrow, maximal-square: the same over 60 x 10 km and 60 x 60 km
//                  instead of 60 x 30 km, for narrower and wider bands;
//   national-N     networks of the spread of a national readjustment
//                  (tools/make_network.py --spread clustered: towns, scatter
//                  and gaps, 5.36 vectors per station, 1 % control), of
//                  3,000, 10,000, 30,000 and 80,000 stations; the band
//                  solver only up to 10,000, numbered as the run numbers
//                  them (its renumbering, with the limits of its terms
//                  lifted).
//
// Each network is solved as the run solves it: one component at a time
// (one unknown per station; three factorizations of one pattern, each with
// the inverse's entries of the stations and of the pairs of its vectors read
// out, as the ellipses take them) and jointly (X, Y, Z of every station in
// one system, correlated vectors' 3 x 3 weights).
//
// Counters: milliseconds of each part (assembly, analysis, factorization,
// solution, inverse; for the band the whole solution of FormNormalEquations
// and SolveNormalEquations or SolveJoint), the band's terms or the factor's
// entries and flops, and memory: the peak resident set of the process while
// the benchmark ran (the peak is reset before it) less what the process held
// before it ("solver_MiB"), and that peak itself ("peak_MiB"). The band
// solver's runs say which solver the rule of solver_choice.hpp picks
// ("rule_picks_band"). The pivot_shares runs measure the smallest pivot
// shares of sound and singular networks (pivot_check.hpp).
//
// The networks are written once into the temporary folder
// (korval-sparse-bench-NAME/INFO.VEC) and kept for later runs. Run:
//   build/bench/netadj/sparse_solver_bench --benchmark_filter=national-80000
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "common/project_records.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/dms.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/model/observation_list.hpp"
#include "netadj/solution/ordering.hpp"
#include "netadj/solution/solver_choice.hpp"
#include "netadj/solution/sparse_cholesky.hpp"
#include "netadj/solution/sparse_normal.hpp"
#include "netadj/solution/solver.hpp"

namespace korval::netadj {
namespace {

namespace fs = std::filesystem;

// ---- The networks ----

// Where the band solver is benchmarked.
enum class Band { kNone, kComponents, kBoth };

struct BenchNetwork {
  std::string name;
  std::string arguments;  // of tools/make_network.py
  Band band = Band::kNone;
};

const std::vector<BenchNetwork>& BenchNetworks() {
  static const std::vector<BenchNetwork> networks = {
      {"maximal", "--stations 3000 --control 700 --vectors 9899 --order sweep", Band::kBoth},
      {"maximal-narrow", "--stations 3000 --control 700 --vectors 9899 --order sweep --width-km 10", Band::kBoth},
      {"maximal-square", "--stations 3000 --control 700 --vectors 9899 --order sweep --width-km 60", Band::kBoth},
      {"national-3000", "--spread clustered --stations 3000", Band::kBoth},
      {"national-10000", "--spread clustered --stations 10000", Band::kComponents},
      {"national-30000", "--spread clustered --stations 30000", Band::kNone},
      {"national-80000", "--spread clustered --stations 80000", Band::kNone},
  };
  return networks;
}

fs::path NetworkFile(const BenchNetwork& which) {
  const fs::path folder = fs::temp_directory_path() / ("korval-sparse-bench-" + which.name);
  const fs::path file = folder / "INFO.VEC";
  if (!fs::exists(file)) {
    fs::create_directories(folder);
    const std::string command = "python3 '" KORVAL_SOURCE_DIR "/tools/make_network.py' " + which.arguments +
                                " --output '" + file.string() + ".part' && mv '" + file.string() + ".part' '" +
                                file.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("could not run " + command);
  }
  return file;
}

double Weight(double sigma) { return 1.0 / std::pow(std::max(sigma, 0.0001), 2); }

// INFO.VEC as the tools write it, read with the suite's record decoder and
// none of the program's limits.
Network ReadNetwork(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Network network;
  std::unordered_map<std::string, int> index;
  const auto station = [&](const std::string& name) {
    const auto [at, added] = index.emplace(name, static_cast<int>(network.stations.size()));
    if (added) network.stations.push_back(Station{name});
    return at->second;
  };
  std::string line;
  bool control = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (control) {
      const std::optional<ControlRecord> r = ReadControlRecord(line);
      if (!r) throw std::runtime_error("unreadable control record: " + line);
      const double latitude =
          geodesy::SignedDmsToRadians(r->south, static_cast<double>(r->latitude_degrees),
                                      static_cast<double>(r->latitude_minutes), r->latitude_seconds);
      const double longitude =
          geodesy::SignedDmsToRadians(true, static_cast<double>(r->longitude_degrees),
                                      static_cast<double>(r->longitude_minutes), r->longitude_seconds);
      const geodesy::Cartesian p = geodesy::GeodeticToCartesian(latitude, longitude, r->height, geodesy::kNad83);
      network.control.push_back({station(r->name), p.x, p.y, p.z, Weight(r->latitude_sd), Weight(r->longitude_sd),
                                 Weight(r->height_sd)});
      control = r->last_control_mark == 0;
      continue;
    }
    const std::optional<VectorRecord> r = ReadVectorRecord(line);
    if (!r) throw std::runtime_error("unreadable vector record: " + line);
    Vector v;
    v.from = station(r->from);
    v.to = station(r->to);
    v.dx = r->dx;
    v.dy = r->dy;
    v.dz = r->dz;
    v.wx = Weight(r->sx);
    v.wy = Weight(r->sy);
    v.wz = Weight(r->sz);
    v.correlations = ReadVectorCorrelations(line).correlations;
    network.vectors.push_back(v);
  }
  return network;
}

struct Loaded {
  Network network;
  BandInfo band;  // when numbered for the band solver
};

const Loaded& LoadedNetwork(const BenchNetwork& which) {
  static std::map<std::string, Loaded> loaded;
  auto at = loaded.find(which.name);
  if (at == loaded.end()) {
    Loaded l;
    l.network = ReadNetwork(NetworkFile(which));
    if (which.band != Band::kNone) l.band = OrderStations(l.network).band;
    at = loaded.emplace(which.name, std::move(l)).first;
  }
  return at->second;
}

// ---- Memory and time ----

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Resets the peak resident set of the process to what it holds now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class Parts {
 public:
  void Start() { start_ = Clock::now(); }
  void Stop(const char* part) {
    ms_[part] += std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  }
  void Report(benchmark::State& state) const {
    for (const auto& [part, ms] : ms_) state.counters[part + "_ms"] = ms / static_cast<double>(state.iterations());
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
  std::map<std::string, double> ms_;
};

// The normal matrix of a network's component or joint system, values and all.
SparseNormalMatrix NormalMatrixOf(const Network& network, bool joint) {
  const int stations = static_cast<int>(network.stations.size());
  if (!joint) {
    SparsePattern pattern(stations);
    for (const Vector& v : network.vectors) pattern.Join(std::vector<int>{UnknownOf(v.from), UnknownOf(v.to)});
    SparseNormalMatrix n(pattern);
    for (const ControlPoint& p : network.control) n.At(UnknownOf(p.station), UnknownOf(p.station)) += p.wx;
    for (const Vector& v : network.vectors) {
      const int f = UnknownOf(v.from), t = UnknownOf(v.to);
      n.At(f, f) += v.wx;
      n.At(t, t) += v.wx;
      n.At(std::min(f, t), std::max(f, t)) -= v.wx;
    }
    return n;
  }
  const std::vector<Observation> observations = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
  const UnknownNumbering unknowns(stations, {});
  const std::vector<geodesy::Cartesian> zero(network.stations.size());
  Geometry at;
  at.positions = zero;
  at.datum = geodesy::kNad83;
  SparsePattern pattern(unknowns.Count());
  for (const Observation& o : observations) pattern.Join(EquationsOf(o, at), unknowns);
  SparseNormalEquations e{SparseNormalMatrix(pattern), {}};
  e.Clear();
  for (const Observation& o : observations) AddEquations(e, EquationsOf(o, at), unknowns);
  return std::move(e.n);
}

// What the rule of solver_choice.hpp picks for the system: 1 the band solver.
double RulePicksBand(const Network& network, bool joint, int band) {
  const SparseNormalMatrix n = NormalMatrixOf(network, joint);
  const SparseCholesky analysis(n);
  return BandSolverFaster(n.unknowns(), band, analysis.Figures().factor_flops) ? 1 : 0;
}

// ---- The component solutions ----

double ComponentOf(Component c, double x, double y, double z) {
  return c == Component::kX ? x : c == Component::kY ? y : z;
}

// One pass of the three components, sparse: the pattern once, then for each
// component its values, factor, solution and inverse, and the entries the
// ellipses take (each station and each vector's pair).
void SparseComponents(benchmark::State& state, const BenchNetwork& which) {
  const Network& network = LoadedNetwork(which).network;
  const int n = static_cast<int>(network.stations.size());
  Parts parts;
  SparseFactorFigures figures;
  ResetPeak();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    parts.Start();
    SparsePattern pattern(n);
    for (const Vector& v : network.vectors) pattern.Join(std::vector<int>{UnknownOf(v.from), UnknownOf(v.to)});
    SparseNormalEquations e{SparseNormalMatrix(pattern), {}};
    parts.Stop("assembly");
    parts.Start();
    SparseCholesky cholesky(e.n);
    parts.Stop("analysis");
    double sum = 0;
    for (const Component c : {Component::kX, Component::kY, Component::kZ}) {
      parts.Start();
      e.Clear();
      for (const ControlPoint& p : network.control) {
        const int k = UnknownOf(p.station);
        const double w = ComponentOf(c, p.wx, p.wy, p.wz);
        e.n.At(k, k) += w;
        e.b[static_cast<size_t>(k)] += w * ComponentOf(c, p.cx, p.cy, p.cz);
      }
      for (const Vector& v : network.vectors) {
        const int f = UnknownOf(v.from), t = UnknownOf(v.to);
        const double w = ComponentOf(c, v.wx, v.wy, v.wz);
        const double l = ComponentOf(c, v.dx, v.dy, v.dz);
        e.n.At(f, f) += w;
        e.n.At(t, t) += w;
        e.n.At(std::min(f, t), std::max(f, t)) -= w;
        e.b[static_cast<size_t>(f)] -= w * l;
        e.b[static_cast<size_t>(t)] += w * l;
      }
      parts.Stop("assembly");
      parts.Start();
      if (cholesky.Factor(e.n)) state.SkipWithError("singular");
      parts.Stop("factor");
      parts.Start();
      const UnknownVector x = cholesky.Solve(e.b);
      parts.Stop("solve");
      parts.Start();
      cholesky.Invert();
      for (int s = 0; s < n; ++s) sum += cholesky.Inverse(UnknownOf(s), UnknownOf(s));
      for (const Vector& v : network.vectors) sum += cholesky.Inverse(UnknownOf(v.from), UnknownOf(v.to));
      parts.Stop("inverse");
      benchmark::DoNotOptimize(x.data());
    }
    benchmark::DoNotOptimize(sum);
    figures = cholesky.Figures();
  }
  parts.Report(state);
  state.counters["unknowns"] = n;
  state.counters["factor_entries"] = static_cast<double>(figures.factor_entries);
  state.counters["factor_Mflop"] = figures.factor_flops / 1e6;
  state.counters["solver_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
  state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM")) / 1024.0;
  state.SetLabel(figures.ordering);
}

// The same pass with the band solver, as the run makes it.
void BandComponents(benchmark::State& state, const BenchNetwork& which) {
  const Loaded& loaded = LoadedNetwork(which);
  Parts parts;
  ResetPeak();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    SolverWorkArea work;
    parts.Start();
    for (const Component c : {Component::kX, Component::kY, Component::kZ}) {
      benchmark::DoNotOptimize(SolveComponent(loaded.network, c, loaded.band.band, Constraint::kAllControl, work));
    }
    parts.Stop("solution");
  }
  parts.Report(state);
  state.counters["unknowns"] = static_cast<double>(loaded.network.stations.size());
  state.counters["rule_picks_band"] = RulePicksBand(loaded.network, false, loaded.band.band);
  state.counters["band"] = loaded.band.band;
  state.counters["band_terms"] = static_cast<double>(loaded.band.terms);
  state.counters["solver_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
  state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM")) / 1024.0;
}

// ---- The joint solutions ----

void SparseJoint(benchmark::State& state, const BenchNetwork& which) {
  const Network& network = LoadedNetwork(which).network;
  const std::vector<Observation> observations = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
  const UnknownNumbering unknowns(static_cast<int>(network.stations.size()), {});
  Parts parts;
  SparseFactorFigures figures;
  ResetPeak();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    parts.Start();
    // A linear system solved from positions of zero, as the solver does.
    const std::vector<geodesy::Cartesian> zero(network.stations.size());
    Geometry at;
    at.positions = zero;
    at.datum = geodesy::kNad83;
    SparsePattern pattern(unknowns.Count());
    for (const Observation& o : observations) pattern.Join(EquationsOf(o, at), unknowns);
    SparseNormalEquations e{SparseNormalMatrix(pattern), {}};
    e.Clear();
    for (const Observation& o : observations) AddEquations(e, EquationsOf(o, at), unknowns);
    parts.Stop("assembly");
    parts.Start();
    SparseCholesky cholesky(e.n);
    parts.Stop("analysis");
    parts.Start();
    if (cholesky.Factor(e.n)) state.SkipWithError("singular");
    parts.Stop("factor");
    parts.Start();
    const UnknownVector x = cholesky.Solve(std::move(e.b));
    parts.Stop("solve");
    parts.Start();
    cholesky.Invert();
    double sum = 0;
    for (const Vector& v : network.vectors) {
      for (int a = 0; a < kAxes; ++a) {
        for (int b = 0; b < kAxes; ++b) {
          sum += cholesky.Inverse(unknowns.OfStation(v.from, a), unknowns.OfStation(v.to, b)) +
                 cholesky.Inverse(unknowns.OfStation(v.from, a), unknowns.OfStation(v.from, b));
        }
      }
    }
    parts.Stop("inverse");
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(x.data());
    figures = cholesky.Figures();
  }
  parts.Report(state);
  state.counters["unknowns"] = unknowns.Count();
  state.counters["factor_entries"] = static_cast<double>(figures.factor_entries);
  state.counters["factor_Mflop"] = figures.factor_flops / 1e6;
  state.counters["solver_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
  state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM")) / 1024.0;
  state.SetLabel(figures.ordering);
}

void BandJoint(benchmark::State& state, const BenchNetwork& which) {
  const Loaded& loaded = LoadedNetwork(which);
  const SolverSetup setup = JointSetupOf(loaded.network, loaded.band.band, geodesy::kNad83);
  Parts parts;
  ResetPeak();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    parts.Start();
    const ObservationSolution solution = SolveJoint(loaded.network, setup, Constraint::kAllControl);
    parts.Stop("solution");
    if (solution.singular_station) state.SkipWithError("singular");
  }
  parts.Report(state);
  state.counters["unknowns"] = setup.unknowns.Count();
  state.counters["rule_picks_band"] = RulePicksBand(loaded.network, true, setup.band);
  state.counters["band"] = setup.band;
  state.counters["band_terms"] = static_cast<double>(TermsOf(setup.unknowns.Count(), setup.band));
  state.counters["solver_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
  state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM")) / 1024.0;
}

// ---- The pivots of sound and singular networks ----

// The smallest pivot share (pivot_check.hpp) met in the factorization of a
// network's component (X) or joint system, and whether the factorization
// called it singular.
std::pair<double, bool> SmallestShare(const Network& network, bool joint) {
  const SparseNormalMatrix n = NormalMatrixOf(network, joint);
  SparseCholesky cholesky(n);
  const bool singular = cholesky.Factor(n).has_value();
  return {cholesky.Figures().smallest_pivot_share, singular};
}

// The network as it is; with one vector in a hundred held (1e-5 m) and every
// other control point held loosely (999.9999 m); with only loose control;
// with one loose control point alone; without control (a datum defect). The
// counters give the smallest share of each; "judged" counts the networks the
// factorization judged as it should (the last one singular, the others not).
void PivotShares(benchmark::State& state, const BenchNetwork& which, bool joint) {
  const Network& original = LoadedNetwork(which).network;
  const double loose = Weight(999.9999);
  Network mixed = original;
  for (size_t k = 0; k < mixed.vectors.size(); k += 100) {
    mixed.vectors[k].wx = mixed.vectors[k].wy = mixed.vectors[k].wz = 1e10;
  }
  for (size_t k = 1; k < mixed.control.size(); k += 2) {
    mixed.control[k].wx = mixed.control[k].wy = mixed.control[k].wz = loose;
  }
  Network loose_datum = original;
  for (ControlPoint& p : loose_datum.control) p.wx = p.wy = p.wz = loose;
  Network one_loose = loose_datum;
  one_loose.control.resize(1);
  Network defect = original;
  defect.control.clear();
  for (auto _ : state) {
    int judged = 0;
    for (const auto& [name, network, singular] :
         {std::tuple<const char*, const Network*, bool>{"sound", &original, false}, {"held_and_loose", &mixed, false},
          {"loose_datum", &loose_datum, false}, {"one_loose_point", &one_loose, false}, {"defect", &defect, true}}) {
      const auto [share, found] = SmallestShare(*network, joint);
      state.counters[name] = share;
      judged += found == singular;
    }
    state.counters["judged"] = judged;
  }
}

}  // namespace
}  // namespace korval::netadj

int main(int argc, char** argv) {
  using namespace korval::netadj;
  for (const BenchNetwork& which : BenchNetworks()) {
    const int iterations = which.name == "national-80000" || which.name == "national-30000" ? 1 : 10;
    benchmark::RegisterBenchmark(("sparse_components/" + which.name).c_str(), SparseComponents, which)
        ->Unit(benchmark::kMillisecond)->Iterations(iterations);
    if (which.band != Band::kNone) {
      benchmark::RegisterBenchmark(("band_components/" + which.name).c_str(), BandComponents, which)
          ->Unit(benchmark::kMillisecond)->Iterations(which.name == "national-10000" ? 1 : iterations);
    }
    benchmark::RegisterBenchmark(("sparse_joint/" + which.name).c_str(), SparseJoint, which)
        ->Unit(benchmark::kMillisecond)->Iterations(iterations);
    if (which.band == Band::kBoth) {
      benchmark::RegisterBenchmark(("band_joint/" + which.name).c_str(), BandJoint, which)
          ->Unit(benchmark::kMillisecond)->Iterations(which.name == "national-3000" ? 1 : iterations);
    }
    benchmark::RegisterBenchmark(("pivot_shares_components/" + which.name).c_str(), PivotShares, which, false)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark(("pivot_shares_joint/" + which.name).c_str(), PivotShares, which, true)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

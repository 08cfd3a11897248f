// The whole adjustment run on the largest network the program takes (3,000
// stations, 700 control points, 9,899 vectors, records in the order of a
// field survey): once as tools/make_network.py writes it, adjusted one
// component at a time, and once with correlations on every vector, adjusted
// with X, Y and Z together. The joint run is to take at most ten times the
// time of the component run, and its memory is to stay within the band of
// the joint system (about nine times the storage of one component's band).
//
// Every iteration runs NETADJ's main procedure in a fresh project directory,
// from the banner to the closing line, one constrained pass on NAD 83.
//
// Reported counters: the normal-equation terms the report names, and the
// peak resident memory of the process (VmHWM) after the runs (the joint
// benchmark runs last, so its figure is the joint run's peak).
//
// The solutions alone, on 3,000 stations with the widest band the terms of
// one component allow (299, 899,701 terms; the joint system then has band
// 899 and 8,100,899 terms): the three component solutions of a pass against
// the joint one, each with the band of its inverse.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/netadj/bench_support.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/model/network.hpp"

namespace {

namespace fs = std::filesystem;

fs::path WorkFolder() { return korval::netadj::bench::WorkFolder("joint-bench"); }

const fs::path& Uncorrelated() { return korval::netadj::bench::MaximalNetworkFile(false); }
const fs::path& Correlated() { return korval::netadj::bench::MaximalNetworkFile(true); }

double TermsOfReport(const fs::path& report) {
  for (const std::string& line : korval::netadj::bench::ReadLines(report)) {
    const std::string key = "NUMBER OF REQUIRED TERMS FOR NORMAL EQUATIONS = ";
    const size_t at = line.find(key);
    if (at != std::string::npos) return std::stod(line.substr(at + key.size()));
  }
  return 0;
}

void WholeRun(benchmark::State& state, const fs::path& network) {
  int iteration = 0;
  double terms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path project = WorkFolder() / ("project-" + std::to_string(iteration++));
    fs::remove_all(project);
    fs::create_directories(project);
    fs::copy_file(network, project / "INFO.VEC");
    std::ofstream(project / "KORVAL.INF", std::ios::binary) << "   2   2   1   1   0   1   1         0.0001\r\n";
    korval::netadj::bench::TimedRun(state, project, "\n");
    terms = TermsOfReport(project / "OUT.VEC");
    fs::remove_all(project);
    state.ResumeTiming();
  }
  state.counters["terms"] = terms;
  state.counters["peak_rss_MiB"] = static_cast<double>(korval::netadj::bench::PeakResidentKiB()) / 1024.0;
}

void BM_MaximalNetworkByComponent(benchmark::State& state) { WholeRun(state, Uncorrelated()); }
void BM_MaximalNetworkJoint(benchmark::State& state) { WholeRun(state, Correlated()); }
// 3,000 stations in a chain with a tie from every station to the one 299
// places on (9,899 vectors in all), the first 700 held; every vector
// correlated.
const korval::netadj::Network& WidestBand() {
  static const korval::netadj::Network network = [] {
    using namespace korval::netadj;
    Network n;
    for (int s = 0; s < kMaxStations; ++s) {
      char name[16];
      std::snprintf(name, sizeof name, "S%-7d", s);
      n.stations.push_back(Station{name});
    }
    for (int c = 0; c < kMaxControlPoints; ++c) {
      ControlPoint point;
      point.station = c * (kMaxStations / kMaxControlPoints);
      point.cx = 1000.0 * point.station;
      point.wx = point.wy = point.wz = 1.0e4;
      n.control.push_back(point);
    }
    for (int s = 0; s + 1 < kMaxStations && static_cast<int>(n.vectors.size()) < kMaxVectors; ++s) {
      for (const int reach : {1, 299}) {
        if (s + reach >= kMaxStations || static_cast<int>(n.vectors.size()) >= kMaxVectors) continue;
        Vector v;
        v.from = s;
        v.to = s + reach;
        v.dx = 1000.0 * reach;
        v.dy = 0.5 * reach;
        v.dz = -0.25 * reach;
        v.wx = v.wy = v.wz = 1.0e4;
        v.correlations = korval::VectorCorrelations{-0.5, 0.4, -0.4};
        n.vectors.push_back(v);
      }
    }
    return n;
  }();
  return network;
}

void BM_WidestBandByComponent(benchmark::State& state) {
  using namespace korval::netadj;
  SolverWorkArea work;
  for (auto _ : state) {
    for (const Component c : {Component::kX, Component::kY, Component::kZ}) {
      const ComponentSolution solution = SolveComponent(WidestBand(), c, 299, Constraint::kAllControl, work);
      benchmark::DoNotOptimize(solution.sigma.data());
    }
  }
  state.counters["terms"] = static_cast<double>(TermsOf(kMaxStations, 299));
  state.counters["storage_MiB"] = static_cast<double>(work.BytesHeld()) / (1024.0 * 1024.0);
}

void BM_WidestBandJoint(benchmark::State& state) {
  using namespace korval::netadj;
  ObservationSolution solution;
  for (auto _ : state) {
    solution = SolveJoint(WidestBand(), 299, Constraint::kAllControl, std::move(solution));
    benchmark::DoNotOptimize(solution.positions.data());
  }
  state.counters["terms"] = static_cast<double>(JointTermsOf(kMaxStations, 299));
  state.counters["storage_MiB"] = static_cast<double>(solution.inverse.BytesHeld()) / (1024.0 * 1024.0);
}

BENCHMARK(BM_WidestBandByComponent)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WidestBandJoint)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MaximalNetworkByComponent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MaximalNetworkJoint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

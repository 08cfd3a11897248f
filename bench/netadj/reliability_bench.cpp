// What the standardized residuals, the reliability and the FGDC accuracies
// add to an adjustment pass of the largest network (3,000 stations, 700
// control points, 9,899 vectors, in the order of a field survey), adjusted
// one component at a time and, with correlations on every vector, with X, Y
// and Z together: the figures of every vector component from the kept
// cofactor blocks (no dense matrix), the lines of RESIDUAL.VEC, and the lines
// of ELLIPSE.VEC with its accuracy columns; beside them, the solutions of the
// pass they follow. The whole program against a build without them is timed
// from outside, as processes (for example with /usr/bin/time -v); the target
// is at most 1.15 times the run without them.
//
// Reported counters: the components, the lines of RESIDUAL.VEC and the peak
// resident memory of the process; for the whole run, its processor time,
// that of RESIDUAL.VEC's part, and the bound of the ratio of the two runs.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/netadj/bench_support.hpp"
#include "bench/netadj/ordering_bench_networks.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/outputs/ellipse_file.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/analysis/reliability.hpp"
#include "netadj/outputs/residual_file.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {
namespace {

// The swept network adjusted once as the run does, with its cofactors kept.
struct Adjusted {
  Network network;
  BandInfo band;
  EllipseCofactors cofactors;
  PassStatistics pass;
  // The joint solution, whose inverse the cofactors read.
  SolverSetup setup;
  ObservationSolution solution;
};

Adjusted MakeAdjusted(bool joint) {
  Adjusted a;
  a.network = bench::LoadGeneratedNetwork("sweep");
  a.band = bench::OrderAsTheRun(a.network);
  if (joint) {
    // VectorCorrelations of the size GPS baselines carry.
    for (Vector& v : a.network.vectors) v.correlations = VectorCorrelations{-0.5, 0.4, -0.4};
    a.setup = JointSetupOf(a.network, a.band.band, geodesy::kNad83);
    a.solution = SolveJoint(a.network, a.setup, Constraint::kAllControl);
    ApplyJointSolution(a.network, a.solution, a.setup.unknowns);
    a.cofactors.KeepJoint(a.network, a.solution.inverse, a.setup.unknowns);
  } else {
    SolverWorkArea work;
    for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
      ApplySolution(a.network, component,
                    SolveComponent(a.network, component, a.band.band, Constraint::kAllControl, work));
      a.cofactors.Keep(a.network, component, work.Inverse());
    }
  }
  a.pass = EvaluatePass(a.network, geodesy::kNad83, Constraint::kAllControl);
  return a;
}

Adjusted& Network(bool joint) {
  static Adjusted components = MakeAdjusted(false);
  static Adjusted together = MakeAdjusted(true);
  return joint ? together : components;
}

PassReliability Figures(const Adjusted& a) {
  return ComputeReliability(a.network, a.cofactors, geodesy::kNad83, Constraint::kAllControl);
}

// Arg 0: per component; 1: X, Y and Z together.
void BM_ReliabilityFigures(benchmark::State& state) {
  const Adjusted& a = Network(state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(Figures(a).RedundancySum());
  state.counters["components"] = static_cast<double>(3 * a.network.vectors.size());
}

void BM_ResidualFileLines(benchmark::State& state) {
  const Adjusted& a = Network(state.range(0) == 1);
  size_t lines = 0;
  for (auto _ : state) lines = ResidualFileLines(a.network, Figures(a), a.pass, geodesy::kNad83).size();
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["peak_rss_MiB"] = static_cast<double>(bench::PeakResidentKiB()) / 1024.0;
}

void BM_EllipseFileLinesWithAccuracies(benchmark::State& state) {
  const Adjusted& a = Network(state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(ErrorEllipseLines(a.network, a.cofactors, a.pass, geodesy::kNad83).size());
}

void BM_PassSolutions(benchmark::State& state) {
  Adjusted& a = Network(state.range(0) == 1);
  SolverWorkArea work;
  for (auto _ : state) {
    if (state.range(0) == 1) {
      benchmark::DoNotOptimize(SolveJoint(a.network, a.band.band, Constraint::kAllControl).inverse.BytesHeld());
    } else {
      for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
        benchmark::DoNotOptimize(SolveComponent(a.network, component, a.band.band, Constraint::kAllControl, work));
      }
    }
  }
}

// The whole run on the maximal network (one constrained pass on NAD 83, a
// fresh project each time, per component or, with correlations on every
// vector, X, Y and Z together) beside what RESIDUAL.VEC adds to it: its
// figures, its lines and its save, made again on the network adjusted once.
// Processor time of the process, as a surveyor's machine spends it. The
// ratio, the run against the run less RESIDUAL.VEC's part, is a bound from
// above: that part made again alone, after the run, costs more than inside
// it, where it finds the run's memory warm (the accuracy columns of
// ELLIPSE.VEC are inside the run; the whole program against the build before
// them is timed from outside).
void BM_WholeRunAgainstTheRunWithoutResiduals(benchmark::State& state) {
  namespace fs = std::filesystem;
  const bool joint = state.range(0) == 1;
  const Adjusted& a = Network(joint);
  const fs::path project = bench::WorkFolder("reliability-bench") / "project";
  double run = 0;
  double added = 0;
  const auto seconds = [](std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; };
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(project);
    fs::create_directories(project);
    fs::copy_file(bench::MaximalNetworkFile(joint), project / "INFO.VEC");
    std::ofstream(project / "KORVAL.INF", std::ios::binary) << "   2   2   1   1   0   1   1         0.0001\r\n";
    const std::clock_t run_start = std::clock();
    bench::TimedRun(state, project, "\n");
    run += seconds(run_start);
    const std::clock_t added_start = std::clock();
    std::unique_ptr<RecordFile> file = RecordFile::Open(project / "RESIDUAL.BEN", OpenMode::kUnknown);
    for (std::string& line : ResidualFileLines(a.network, Figures(a), a.pass, geodesy::kNad83)) {
      file->WriteLine(std::move(line));
    }
    if (!file->Save()) state.SkipWithError("the residuals could not be saved");
    added += seconds(added_start);
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["run_cpu_ms"] = 1000 * run / n;
  state.counters["residuals_cpu_ms"] = 1000 * added / n;
  state.counters["ratio_bound"] = run / (run - added);
  state.counters["peak_rss_MiB"] = static_cast<double>(bench::PeakResidentKiB()) / 1024.0;
}

BENCHMARK(BM_PassSolutions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReliabilityFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ResidualFileLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EllipseFileLinesWithAccuracies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WholeRunAgainstTheRunWithoutResiduals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace korval::netadj

BENCHMARK_MAIN();

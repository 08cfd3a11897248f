// What the error ellipses add to an adjustment pass of the largest network
// (3,000 stations, 700 control points, 9,899 vectors, in the order of a field
// survey): the cofactors kept from the band of the inverse of each component,
// and every station's and joined pair's ellipse computed, formatted and
// written to ELLIPSE.VEC on disk; beside it, the three component solutions of
// the pass it follows. run_bench times whole runs, which write ELLIPSE.VEC;
// the whole program against a build without the ellipses is timed from
// outside, as processes (for example with /usr/bin/time -v).
//
// Reported counters: the pairs, the lines of ELLIPSE.VEC, the bytes the kept
// cofactors hold against the bytes of the band storage, and the peak resident
// memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "bench/netadj/ordering_bench_networks.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/outputs/ellipse_file.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {
namespace {

namespace fs = std::filesystem;

// The swept network as the run numbers it, adjusted once so that its stations
// have positions, with its statistics and a work area holding the band of the
// inverse of its last component.
struct Adjusted {
  Network network;
  BandInfo band;
  SolverWorkArea work;
  PassStatistics pass;
};

Adjusted& SweptNetwork() {
  static Adjusted adjusted = [] {
    Adjusted result;
    result.network = bench::LoadGeneratedNetwork("sweep");
    result.band = bench::OrderAsTheRun(result.network);
    for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
      ApplySolution(result.network, component,
                    SolveComponent(result.network, component, result.band.band, Constraint::kAllControl, result.work));
    }
    result.pass = EvaluatePass(result.network, geodesy::kNad83, Constraint::kAllControl);
    return result;
  }();
  return adjusted;
}

fs::path WorkFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("korval-ellipse-bench-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

void BM_ThreeComponentSolutions(benchmark::State& state) {
  Adjusted& a = SweptNetwork();
  for (auto _ : state) {
    for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
      benchmark::DoNotOptimize(SolveComponent(a.network, component, a.band.band, Constraint::kAllControl, a.work));
    }
  }
  state.counters["band"] = a.band.band;
}

// The cofactors of three components kept from the band of the inverse, then
// ELLIPSE.VEC written through a session, as a pass does.
void BM_ErrorEllipses(benchmark::State& state) {
  Adjusted& a = SweptNetwork();
  EllipseCofactors cofactors;
  for (auto _ : state) {
    for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
      cofactors.Keep(a.network, component, a.work.Inverse());
    }
    std::istringstream in;
    std::ostringstream out;
    RunProgram(in, out, WorkFolder(), [&](Session& session) {
      WriteErrorEllipses(session, a.network, cofactors, a.pass, geodesy::kNad83);
    });
  }
  const size_t pairs = cofactors.pairs().size();
  const size_t stations = a.network.stations.size();
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["cofactors_MB"] = static_cast<double>((stations + pairs) * 3 * sizeof(double)) / 1e6;
  state.counters["band_storage_MB"] = static_cast<double>(a.work.BytesHeld()) / 1e6;
  std::error_code ignored;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(WorkFolder() / "ELLIPSE.VEC", ignored)) / 1e6;
}

// The ellipses computed (0), or computed and formatted (1), without the file.
void BM_EllipseParts(benchmark::State& state) {
  Adjusted& a = SweptNetwork();
  EllipseCofactors cofactors;
  for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
    cofactors.Keep(a.network, component, a.work.Inverse());
  }
  for (auto _ : state) {
    if (state.range(0) == 1) {
      benchmark::DoNotOptimize(ErrorEllipseLines(a.network, cofactors, a.pass, geodesy::kNad83).size());
    } else {
      benchmark::DoNotOptimize(
          ComputeNetworkEllipses(a.network, cofactors, a.pass.sigma0, a.pass.multiplier, geodesy::kNad83)
              .pairs.data());
    }
  }
}

BENCHMARK(BM_ThreeComponentSolutions)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ErrorEllipses)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EllipseParts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace korval::netadj

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(korval::netadj::WorkFolder(), ignored);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident set of the benchmark process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

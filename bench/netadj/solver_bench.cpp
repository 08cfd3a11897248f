// One component of the largest network: normal equations, factor, solution and
// the diagonal of the inverse, with the diagonal from the band of the inverse
// (the program's way) and from one triangular solve per row (the reference of
// the tests' support library).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>

#include "bench/netadj/ordering_bench_networks.hpp"
#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/band_solver.hpp"
#include "tests/support/netadj_reference/netadj_reference.hpp"

namespace korval::netadj {
namespace {

struct Ordered {
  Network network;
  BandInfo band;
};

// The swept network as the run numbers it.
const Ordered& SweptNetwork() {
  static const Ordered ordered = [] {
    Ordered result;
    result.network = bench::LoadGeneratedNetwork("sweep");
    result.band = bench::OrderAsTheRun(result.network);
    return result;
  }();
  return ordered;
}

// 3,000 stations with the widest band the terms allow (299): a chain with a
// tie from every station to the one 299 places on.
const Ordered& WidestBand() {
  static const Ordered ordered = [] {
    Ordered result;
    const Network& swept = SweptNetwork().network;
    result.network.stations = swept.stations;
    result.network.control = swept.control;
    for (int s = 0; s + 1 < 3000; ++s) {
      Vector v;
      v.from = s;
      v.to = s + 1;
      v.dx = 1.0;
      v.wx = v.wy = v.wz = 1e4;
      result.network.vectors.push_back(v);
      if (s + 299 < 3000 && result.network.vectors.size() < 9899) {
        v.to = s + 299;
        v.dx = 299.0;
        result.network.vectors.push_back(v);
      }
    }
    result.band.band = 299;
    result.band.terms = TermsOf(3000, 299);
    return result;
  }();
  return ordered;
}

// How the diagonal of the inverse is obtained: from the band of the inverse
// (the program's way) or by one triangular solve per row (the reference).
enum class DiagonalMethod { kBandOfInverse, kSolvePerRow };

// The reference's component: the same normal equations, factor and solution,
// and the diagonal of the inverse by one solve per row.
void SolveComponentBySolves(const Network& network, int band, NormalEquations& storage) {
  NormalEquations e = FormNormalEquations(network, Component::kX, band, Constraint::kAllControl, std::move(storage));
  BandFactor factor = FactorBand(std::move(e.n));
  e.b = SolveBand(factor.u, std::move(e.b));
  storage.n = reference::InverseDiagonalBySolves(std::move(factor.u));
  storage.b = std::move(e.b);
  benchmark::DoNotOptimize(storage.n.At(1, 1));
}

void Component(benchmark::State& state, const Ordered& (*source)(), DiagonalMethod method) {
  const Ordered& ordered = source();
  const Network& network = ordered.network;
  SolverWorkArea work;
  for (auto _ : state) {
    if (method == DiagonalMethod::kBandOfInverse) {
      benchmark::DoNotOptimize(SolveComponent(network, Component::kX, ordered.band.band, Constraint::kAllControl, work));
    } else {
      SolveComponentBySolves(network, ordered.band.band, work.equations);
    }
  }
  state.counters["band"] = ordered.band.band;
  state.counters["terms"] = static_cast<double>(ordered.band.terms);
  state.counters["work_area_MB"] = static_cast<double>(work.BytesHeld()) / 1e6;
}

// The parts of one solution, each timed on a copy of the system as the step
// before left it: 0 factor, 1 solution, 2 the band of the inverse, 3 the
// diagonal of the inverse by one solve per row.
void Parts(benchmark::State& state, const Ordered& (*source)(), int part) {
  const Ordered& ordered = source();
  const NormalEquations normal =
      FormNormalEquations(ordered.network, Component::kX, ordered.band.band, Constraint::kAllControl);
  const BandMatrix before = part > 0 ? FactorBand(normal.n).u : normal.n;
  BandMatrix matrix;
  UnknownVector b;
  for (auto _ : state) {
    state.PauseTiming();
    matrix = before;
    b = normal.b;
    state.ResumeTiming();
    if (part == 0) benchmark::DoNotOptimize(FactorBand(std::move(matrix)).singular);
    if (part == 1) benchmark::DoNotOptimize(SolveBand(matrix, std::move(b)).data());
    if (part == 2) benchmark::DoNotOptimize(InverseBand(std::move(matrix)).At(1, 1));
    if (part == 3) benchmark::DoNotOptimize(reference::InverseDiagonalBySolves(std::move(matrix)).At(1, 1));
  }
}

const Ordered& (*const kSwept)() = SweptNetwork;
const Ordered& (*const kWidest)() = WidestBand;

BENCHMARK_CAPTURE(Component, swept_band_of_inverse, kSwept, DiagonalMethod::kBandOfInverse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Component, swept_solve_per_row, kSwept, DiagonalMethod::kSolvePerRow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Component, widest_band_of_inverse, kWidest, DiagonalMethod::kBandOfInverse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Component, widest_solve_per_row, kWidest, DiagonalMethod::kSolvePerRow)
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(Parts, widest_factor, kWidest, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parts, widest_solve, kWidest, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parts, widest_diagonal_band_of_inverse, kWidest, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parts, widest_diagonal_solve_per_row, kWidest, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace korval::netadj

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident set of the benchmark process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

// Station renumbering of the largest network, records in random order and in
// the order of a field sweep: the program's bookkeeping against the literal
// one (every vector scanned per station, every position rescanned per move).
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/netadj/ordering_bench_networks.hpp"
#include "netadj/solution/ordering.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/solution/ordering_neighbours.hpp"
#include "netadj/solution/ordering_reduce.hpp"
#include "tests/support/netadj_reference/netadj_reference.hpp"

namespace korval::netadj {
namespace {

// The program's bookkeeping, or the literal one of the tests' support library.
enum class OrderingMethod { kFast, kLiteral };

// Both networks are loaded once, on the first call, through function-local statics. The loader
// generates INFO.VEC with make_network.py only when the temp folder lacks it. Any order string
// other than "random" selects the sweep network.
const Network& Generated(const std::string& order) {
  static const Network random_order = bench::LoadGeneratedNetwork("random");
  static const Network sweep_order = bench::LoadGeneratedNetwork("sweep");
  return order == "random" ? random_order : sweep_order;
}

// The renumbering counters are taken from the last iteration's BandInfo alone. Each iteration's
// result overwrites the previous one.
void OrderWholeNetwork(benchmark::State& state, const std::string& order, OrderingMethod method) {
  const Network& original = Generated(order);
  BandInfo info;
  for (auto _ : state) {
    state.PauseTiming();
    // RenumberStations takes the network by reference and renumbers it, so each iteration works on
    // a fresh copy, made outside the timing. Without the copy, later iterations would start from
    // an already renumbered network.
    Network network = original;
    std::istringstream in;
    std::ostringstream out;
    state.ResumeTiming();
    // The timed part includes setting up the session and opening its two scratch files, not only
    // the numbering pass.
    RunProgram(in, out, ".", [&](Session& session) {
      RecordFile* temp_ppp = session.OpenScratch();
      RecordFile* report = session.OpenScratch();
      // The method chooses only which numbering pass RenumberStations is given; the rest of the
      // renumbering is shared by both methods.
      info = RenumberStations(session.console(), network, *temp_ppp, *report,
                              method == OrderingMethod::kFast ? NumberingPass : reference::LiteralNumberingPass);
    });
  }
  state.counters["passes"] = info.passes;
  state.counters["band"] = info.band;
  // Reported as 1 when the renumbering set reverse_cuthill_mckee, otherwise 0.
  state.counters["fallback"] = info.reverse_cuthill_mckee ? 1 : 0;
  state.counters["terms"] = static_cast<double>(info.terms);
}

// One pass on the numbering as read: lists and band reduction alone.
void OnePass(benchmark::State& state, const std::string& order, OrderingMethod method) {
  // No copy is needed here, because the lists are built from the network as read and reduction
  // leaves it untouched.
  const Network& network = Generated(order);
  Reduction reduction;
  for (auto _ : state) {
    // Each iteration rebuilds the neighbour lists, so their construction is timed together with
    // the band reduction.
    NeighbourLists lists = method == OrderingMethod::kFast ? BuildNeighbourLists(network)
                                                           : reference::BuildNeighbourListsLiteral(network);
    reduction = method == OrderingMethod::kFast ? ReduceBand(lists) : reference::ReduceBandLiteral(lists);
    benchmark::DoNotOptimize(reduction.band);
  }
  state.counters["band"] = reduction.band;
  state.counters["moves"] = static_cast<double>(reduction.moves);
}

void NeighbourListsOnly(benchmark::State& state, OrderingMethod method) {
  // Only the random-order network is measured here.
  const Network& network = Generated("random");
  for (auto _ : state) {
    NeighbourLists lists = method == OrderingMethod::kFast ? BuildNeighbourLists(network)
                                                           : reference::BuildNeighbourListsLiteral(network);
    benchmark::DoNotOptimize(lists.entry.data());
  }
}

// The whole-network runs have fixed iteration counts, with a single iteration for each literal
// method.
BENCHMARK_CAPTURE(OrderWholeNetwork, random_fast, std::string("random"), OrderingMethod::kFast)
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(OrderWholeNetwork, random_literal, std::string("random"), OrderingMethod::kLiteral)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(OrderWholeNetwork, sweep_fast, std::string("sweep"), OrderingMethod::kFast)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OrderWholeNetwork, sweep_literal, std::string("sweep"), OrderingMethod::kLiteral)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
// No iteration count is given here, so the library chooses how many times to run each pass.
BENCHMARK_CAPTURE(OnePass, random_fast, std::string("random"), OrderingMethod::kFast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OnePass, random_literal, std::string("random"), OrderingMethod::kLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OnePass, sweep_fast, std::string("sweep"), OrderingMethod::kFast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OnePass, sweep_literal, std::string("sweep"), OrderingMethod::kLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NeighbourListsOnly, fast, OrderingMethod::kFast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NeighbourListsOnly, literal, OrderingMethod::kLiteral)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korval::netadj

BENCHMARK_MAIN();

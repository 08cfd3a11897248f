/*
 * Runs the automatic loop search in two phases and then writes its summary. In phase one,
 * TraceMeshes walks the meshes and calls back for each loop found and each ambiguous turn. In
 * phase two, each vector that the used flags still mark as untouched is tried with FindTriangle
 * and then SearchLoopThrough. Both phases evaluate loops with the same callback and share the
 * flags. Any vector still untouched after both phases is reported as not identified on any loop.
 * Loops beyond tolerance are gathered as console lines and shown only in the summary.
 */
#include "circuit/loop_search.hpp"

#include "circuit/adjacency.hpp"
#include "circuit/layouts.hpp"
#include "circuit/mesh_trace.hpp"
#include "circuit/short_loops.hpp"

namespace korval::circuit {

namespace {

// Phase 2 marks each pair of a loop on the first vector that joins it.
void MarkShortLoop(const Adjacency& adjacency, const LoopPath& loop, UsedFlags& flags) {
  for (size_t k = 0; k + 1 < loop.stations.size(); ++k) {
    const int a = loop.stations[k];
    if (const std::optional<int> entry = adjacency.FirstEntryTo(a, loop.stations[k + 1])) {
      // This sets only the A flag, and only of the first entry for each pair, so a parallel vector
      // joining the same two stations stays as it was.
      flags.a[adjacency.EntriesOf(a)[*entry].vector] = 1;
    }
  }
}

// The summary; on the console alone, each loop written to LOOP.VEC and where
// they are.
void WriteSummary(const Network& network, const Tolerance& tolerance, const UsedFlags& flags, int loops,
                  const std::vector<std::string>& named, Report& report) {
  report.ConsoleThenFile(kLoopsFoundLine, loops);
  // When every closure is shown, the count beyond tolerance and the named loops are left out. The
  // note about LOOP.VEC needs at least one loop.
  if (tolerance.ShowsAll()) {
    if (loops > 0) report.console().WriteLine(kEveryLoopInLoopVec);
  } else {
    report.ConsoleThenFile(kLoopsExceedLine, static_cast<int>(named.size()));
    for (const std::string& line : named) report.console().WriteLine(line);
    if (!named.empty()) report.console().WriteLine(kLoopsInLoopVec);
  }
  bool all_identified = true;
  for (size_t v = 0; v < network.vectors.size(); ++v) {
    if (!flags.Untouched(static_cast<int>(v))) continue;
    all_identified = false;
    const Vector& vector = network.vectors[v];
    report.ConsoleThenFile(kUnidentifiedVectorLine, network.NameOf(vector.from), network.NameOf(vector.to));
  }
  if (all_identified) {
    report.ConsoleThenFile(" ALL NON-SIDESHOT VECTORS HAVE BEEN IDENTIFIED ON LOOP CLOSURES");
    report.ConsoleThenFile(" ****************");
  }
}

}  // namespace

void FindLoops(const Network& network, const Tolerance& tolerance, RunTotals& totals, Report& report) {
  // Only the loop count is reset here; the length and closure totals keep whatever was added to
  // them before.
  totals.loops = 0;
  std::vector<std::string> named;  // the loops beyond tolerance, for the console
  const Adjacency adjacency(network);
  UsedFlags flags(network.vectors.size());
  // Both phases go through this callback, so every loop reaches the totals and the list of named
  // loops in the same way.
  const auto evaluate = [&](const LoopPath& loop) {
    if (const std::optional<ClosureFigures> figures = EvaluateFoundLoop(network, loop, tolerance, totals, report.file())) {
      named.push_back(NamedLoop(network, loop, *figures));
    }
  };

  MeshTraceEvents events;
  events.loop_found = evaluate;
  events.ambiguous_turn = [&](int station) { report.ToFile(kAmbiguousTurnLine, network.NameOf(station)); };
  TraceMeshes(network, adjacency, flags, events);

  const auto lost_way = [&](int path_length) {
    kWhyAmIHereLine.Write(report.console(), path_length);
    report.console().ReadLine();  // a pause for the user; the end of input does not hold it up
  };
  for (size_t v = 0; v < network.vectors.size(); ++v) {
    const int vector = static_cast<int>(v);
    // Vectors touched by the trace, or by a loop found earlier in this pass, are skipped.
    if (!flags.Untouched(vector)) continue;
    std::optional<LoopPath> loop = FindTriangle(network, adjacency, vector);
    if (!loop) loop = SearchLoopThrough(network, adjacency, vector, lost_way);
    if (!loop) continue;
    evaluate(*loop);
    // Marking right after evaluating keeps the later vectors of the same loop from starting a loop
    // of their own.
    MarkShortLoop(adjacency, *loop, flags);
  }

  WriteSummary(network, tolerance, flags, totals.loops, named, report);
}

}  // namespace korval::circuit

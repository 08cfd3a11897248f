/*
 * Computes the misclosure of a loop path and reports the loops found by the automatic search.
 * MiscloseLoop sums the signed components and the unsigned lengths of the loop's vectors.
 * EvaluateFoundLoop adds that result to the run totals, turns it into closure figures with the
 * automatic floor, and writes the loops the tolerance reports to the LOOP.VEC file. NamedLoop
 * builds the console line for such a loop from the same figures.
 */
#include "circuit/loop_closure.hpp"

#include <algorithm>
#include <string>

#include "circuit/layouts.hpp"

namespace korval::circuit {

namespace {

// Writes at most kLoopStationsPerLine names per line, so eleven stations give one line of eight
// and one of three. The closing repeat of the first station is written as well.
void WriteLoopStations(const Network& network, const LoopPath& loop, RecordFile& report) {
  const size_t count = loop.stations.size();
  for (size_t first = 0; first < count; first += kLoopStationsPerLine) {
    std::string names;
    const size_t end = std::min(count, first + kLoopStationsPerLine);
    for (size_t k = first; k < end; ++k) names += kLoopStationName.FormatLine(network.NameOf(loop.stations[k]));
    report.WriteLine(names);
  }
}

}  // namespace

Misclosure MiscloseLoop(const Network& network, const LoopPath& loop) {
  Misclosure result;
  for (size_t k = 0; k < loop.vectors.size(); ++k) {
    const Vector& vector = network.vectors[loop.vectors[k]];
    // A vector counts forwards only when its to-station is the next station walked. For A, B, C,
    // A, a vector stored C→B on the second step counts as -1, so stations must hold one more entry
    // than vectors.
    const double sign = vector.to == loop.stations[k + 1] ? 1.0 : -1.0;
    for (int c = 0; c < 3; ++c) result.sum[c] += sign * vector.d[c];
    result.length += Length(vector.d);
  }
  return result;
}

std::optional<ClosureFigures> EvaluateFoundLoop(const Network& network, const LoopPath& loop,
                                                const Tolerance& tolerance, RunTotals& totals, RecordFile& report) {
  const Misclosure misclosure = MiscloseLoop(network, loop);
  const double linear_closure = Length(misclosure.sum);
  // The totals take the linear closure before FiguresOf applies the floor, and they count every
  // loop, reported or not.
  totals.length += misclosure.length;
  totals.closure += linear_closure;
  ++totals.loops;
  const ClosureFigures figures = FiguresOf(linear_closure, misclosure.length, kAutomaticClosureFloor);
  if (!tolerance.Reports(figures.closure, figures.ppm)) return std::nullopt;
  WriteLoopStations(network, loop, report);
  kClosureLine.Write(report, figures.closure, figures.ppm, figures.OneIn());
  report.WriteLine(kRecordRule);
  return figures;
}

std::string NamedLoop(const Network& network, const LoopPath& loop, const ClosureFigures& figures) {
  std::string line(kNamedLoopOpening);
  // All stations go on one line, with no break at eight as in WriteLoopStations.
  for (const int station : loop.stations) line += kLoopStationName.FormatLine(network.NameOf(station));
  return line + kClosureLine.FormatLine(figures.closure, figures.ppm, figures.OneIn());
}

}  // namespace korval::circuit

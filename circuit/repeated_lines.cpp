/*
 * Compares and merges repeated measurements of the same line. CompareRepeatedLines walks the table
 * in order, and each vector not yet deleted gathers the later vectors of its line. Each newcomer
 * is compared with every earlier member, and sums weighted by 1/sigma are kept in the direction of
 * the first member. The first member then takes the mean, and the rest of the group is marked
 * deleted. WriteComparisonSummary reports the counts this produces. RemoveMergedVectors must
 * follow before the deleted vectors are dropped from the table.
 */
#include "circuit/repeated_lines.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "circuit/layouts.hpp"
#include "circuit/project_input.hpp"
#include "common/stop.hpp"

namespace korval::circuit {

namespace {

void WriteComparison(const Network& network, int earlier, int later, const ClosureFigures& figures,
                     RecordFile& file) {
  const Vector& k = network.vectors[earlier];
  const Vector& j = network.vectors[later];
  // Measurements are named by their 1-based place in the table.
  kObservationLine.Write(file, earlier + 1, network.NameOf(k.from), network.NameOf(k.to));
  kObservationLine.Write(file, later + 1, network.NameOf(j.from), network.NameOf(j.to));
  kClosureLine.Write(file, figures.closure, figures.ppm, figures.OneIn());
  file.WriteLine(kRecordRule);
}

// The console line of a comparison written to the report.
std::string NamedComparison(const Network& network, int earlier, int later, const ClosureFigures& figures) {
  const Vector& j = network.vectors[later];
  return kNamedComparisonLine.FormatLine(earlier + 1, later + 1, network.NameOf(j.from), network.NameOf(j.to)) +
         kClosureLine.FormatLine(figures.closure, figures.ppm, figures.OneIn());
}

// The closure of two measurements of one line: their difference when they
// run the same way, their sum when one is reversed.
ClosureFigures CompareMeasurements(const Vector& earlier, const Vector& later) {
  // Example: the earlier vector runs A to B with dx 10, and the later one runs B to A with dx
  // -10.003. Their from-stations differ, so the sign is +1, and 10 + (-10.003) gives a closure of
  // 0.003.
  const double sign = earlier.from == later.from ? -1.0 : 1.0;
  std::array<double, 3> closure{};
  for (int c = 0; c < 3; ++c) closure[c] = earlier.d[c] + sign * later.d[c];
  // The ppm is taken against the later measurement's length, with the closure raised to
  // kAutomaticClosureFloor.
  return FiguresOf(Length(closure), Length(later.d), kAutomaticClosureFloor);
}

}  // namespace

ComparisonCounts CompareRepeatedLines(Network& network, const Tolerance& tolerance, Report& report) {
  ComparisonCounts counts;
  std::vector<Vector>& vectors = network.vectors;
  const int count = static_cast<int>(vectors.size());
  std::vector<int> group;
  for (int i = 0; i < count; ++i) {
    if (vectors[i].deleted) continue;
    // Each group starts with vector i, the member that survives the merge.
    group.assign(1, i);
    std::array<double, 3> weighted_sum{};
    std::array<double, 3> weight_sum{};
    for (int c = 0; c < 3; ++c) {
      // The weights are 1/sigma, not squared. Example: 10.000 with sigma 0.01 and 10.004 with
      // sigma 0.02 give weights 100 and 50, so the mean is (1000 + 500.2) / 150 = 10.0013.
      weighted_sum[c] = vectors[i].d[c] / vectors[i].sigma[c];
      weight_sum[c] = 1.0 / vectors[i].sigma[c];
    }
    for (int j = i + 1; j < count; ++j) {
      if (vectors[j].deleted || !vectors[j].SameLineAs(vectors[i])) continue;
      // The check comes before the push, so a group never exceeds kMaxLineMeasurements.
      if (group.size() >= static_cast<size_t>(kMaxLineMeasurements)) {
        report.console().Say(" MORE THAN 50 MEASUREMENTS OF ONE LINE - STOP");
        Stop(kIncompleteDataClosing);
      }
      group.push_back(j);
      // A group of n members makes n(n-1)/2 comparisons in all, each counted in made.
      for (size_t m = 0; m + 1 < group.size(); ++m) {
        const ClosureFigures figures = CompareMeasurements(vectors[group[m]], vectors[j]);
        ++counts.made;
        if (tolerance.Reports(figures.closure, figures.ppm)) {
          ++counts.exceeding;
          WriteComparison(network, group[m], j, figures, report.file());
          counts.named.push_back(NamedComparison(network, group[m], j, figures));
        }
      }
      // A measurement taken in the reverse direction is turned to vector i's direction before it
      // is summed.
      const double sign = vectors[j].from == vectors[i].from ? 1.0 : -1.0;
      for (int c = 0; c < 3; ++c) {
        weighted_sum[c] += sign * vectors[j].d[c] / vectors[j].sigma[c];
        weight_sum[c] += 1.0 / vectors[j].sigma[c];
      }
    }
    // A line measured only once keeps its own values and sigmas.
    if (group.size() < 2) continue;
    const Vector& last = vectors[group.back()];
    // The merged sigma is the last member's sigma divided by √n, with a floor. Example: a last
    // sigma of 0.002 with n = 4 gives 0.001, and anything smaller is raised to
    // kMinimumMergedStandardError.
    const double root_n = std::sqrt(static_cast<double>(group.size()));
    for (int c = 0; c < 3; ++c) {
      vectors[i].d[c] = weighted_sum[c] / weight_sum[c];
      vectors[i].sigma[c] = std::max(last.sigma[c] / root_n, kMinimumMergedStandardError);
    }
    // Marking these members deleted makes the outer loop skip them, so each one joins only one
    // group.
    for (size_t m = 1; m < group.size(); ++m) vectors[group[m]].deleted = true;
  }
  return counts;
}

void WriteComparisonSummary(const ComparisonCounts& counts, const Tolerance& tolerance, Report& report) {
  Console& console = report.console();
  // When every closure is shown, only the count goes out. The named console lines are used only
  // when there is a tolerance.
  if (tolerance.ShowsAll()) {
    report.ConsoleThenFile(kComparisonsMadeLine, counts.made);
    if (counts.made > 0) console.WriteLine(kEveryComparisonInLoopVec);
  } else {
    report.ConsoleThenFile(kComparisonsExceedLine, counts.exceeding, counts.made);
    for (const std::string& line : counts.named) console.WriteLine(line);
    if (!counts.named.empty()) console.WriteLine(kComparisonsInLoopVec);
  }
  // The summary ends with the heading of the automatic loop closures, so it has to come before any
  // loop search output.
  report.ConsoleThenFile(" AUTOMATIC LOOP CLOSURES FOLLOW");
  report.ConsoleThenFile(kStarRule);
}

void RemoveMergedVectors(Network& network) {
  // erase_if keeps the surviving vectors in their table order.
  std::erase_if(network.vectors, [](const Vector& vector) { return vector.deleted; });
}

}  // namespace korval::circuit

/*
 * Tests the station renumbering that narrows the band of the normal equations. Order runs
 * RenumberStations inside a session on a copy of a network. It gathers the widths from the " BAND
 * IS " console lines, the returned BandInfo, the renumbered network and the OUT.VEC report. The
 * fast neighbour lists, band reduction and numbering pass are checked move for move against the
 * literal reference versions. Every renumbering must leave each vector and control point on the
 * same station names. Other tests cover the warnings, the stops and the terms limit, where the
 * moves give way to reverse Cuthill-McKee.
 */
#include "netadj/solution/ordering.hpp"
#include "netadj/run/renumbering.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "netadj/solution/ordering_neighbours.hpp"
#include "netadj/solution/ordering_rcm.hpp"
#include "netadj/solution/ordering_reduce.hpp"
#include "tests/netadj/ordering_test_networks.hpp"
#include "tests/support/netadj_reference/netadj_reference.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using testing::MakeGridNetwork;
using testing::MakeNetwork;
using testing::RecordOrder;
using reference::BuildNeighbourListsLiteral;
using reference::LiteralNumberingPass;
using reference::ReduceBandLiteral;
using ::korval::testing::RunWithAnswers;
using ::korval::testing::TempProject;

// Holds everything a test checks after one renumbering. `network` is the copy that
// RenumberStations changed, not the caller's network.
struct Ordered {
  ::korval::testing::RunResult run;
  BandInfo info;
  Network network;
  std::vector<int> band_lines;      // the widths printed
  std::vector<std::string> report;  // OUT.VEC
};

// Renumbers a copy, so the caller's network stays as built for the name comparisons. `pass` lets a
// test swap in the literal numbering pass. TEMP.PPP and OUT.VEC are opened as project files so
// that the report can be read back after the run.
Ordered Order(const Network& network, NumberingPassFunction pass = NumberingPass) {
  TempProject project;
  Ordered ordered;
  ordered.network = network;
  ordered.run = RunWithAnswers(
      project,
      [&](Session& session) {
        RecordFile* temp_ppp = session.Open("TEMP.PPP", OpenMode::kUnknown);
        RecordFile* report = session.Open("OUT.VEC", OpenMode::kUnknown);
        ordered.info = RenumberStations(session.console(), ordered.network, *temp_ppp, *report, pass);
      },
      {});
  for (const std::string& line : ordered.run.lines) {
    // A band wider than the three columns of its line is written as asterisks.
    if (line.rfind(" BAND IS ", 0) == 0) {
      // " BAND IS " is nine characters, so the width sits in columns 9 to 11: " BAND IS   3
      // STATIONS" gives "  3", which reads as 3. Asterisks become 1000, wider than any
      // three-column width, so a limit comparison still treats them as too wide.
      ordered.band_lines.push_back(line.substr(9, 3) == "***" ? 1000 : std::atoi(line.substr(9, 3).c_str()));
    }
  }
  ordered.report = project.Lines("OUT.VEC");
  return ordered;
}

int LargestSpan(const Network& network) {
  // The widest gap between the numbers of a vector's two ends, or 0 when there are no vectors.
  // After renumbering, the tests expect it to equal the band.
  int span = 0;
  for (const Vector& v : network.vectors) span = std::max(span, std::abs(v.from - v.to));
  return span;
}

// The network as names: every vector by the names of its ends, every control
// point by its station's name. Renumbering must not change it.
std::multiset<std::tuple<std::string, std::string, double>> VectorsByName(const Network& network) {
  // A multiset, so a repeated vector counts each time it occurs. The ends stay in from, to order,
  // and dx tells apart vectors between the same pair.
  std::multiset<std::tuple<std::string, std::string, double>> vectors;
  for (const Vector& v : network.vectors) {
    vectors.emplace(network.stations[static_cast<size_t>(v.from)].name, network.stations[static_cast<size_t>(v.to)].name,
                    v.dx);
  }
  return vectors;
}

std::vector<std::string> ControlByName(const Network& network) {
  // The names keep the order of the control list, so reordering the control points would also fail
  // the comparison.
  std::vector<std::string> names;
  for (const ControlPoint& c : network.control) names.push_back(network.stations[static_cast<size_t>(c.station)].name);
  return names;
}

TEST(OrderStations, ChainNumberedOutOfOrderEndsWithTwoBandLinesOfOne) {
  // Vectors 1-5, 5-2, 2-4, 4-3.
  const Network chain = MakeNetwork(5, 1, {{0, 4}, {4, 1}, {1, 3}, {3, 2}});
  const Ordered ordered = Order(chain);
  ASSERT_EQ(ordered.run.exit_status, 0);
  ASSERT_GE(ordered.band_lines.size(), 2u);
  EXPECT_EQ(ordered.band_lines[ordered.band_lines.size() - 1], 1);
  EXPECT_EQ(ordered.band_lines[ordered.band_lines.size() - 2], 1);
  // Chain ends S1 and S3 each lie on a single vector, so the run names them after the band lines.
  EXPECT_EQ(ordered.run.lines,
            (std::vector<std::string>{" BAND IS   3 STATIONS", " BAND IS   1 STATIONS", " BAND IS   1 STATIONS",
                                      " 2 STATIONS ARE REACHED BY ONE VECTOR ONLY (NOTHING CHECKS THEIR POSITIONS):",
                                      " S3       S1", "Stop - Program terminated."}));
  EXPECT_EQ(ordered.info.band, 1);
  // Terms are (stations − 1) × band + stations: 4 × 1 + 5 = 9.
  EXPECT_EQ(ordered.info.terms, 4 * 1 + 5);
  EXPECT_EQ(LargestSpan(ordered.network), 1);
  EXPECT_EQ(VectorsByName(ordered.network), VectorsByName(chain));
  EXPECT_EQ(ControlByName(ordered.network), ControlByName(chain));
}

// The first pass over the chain, followed by hand: four moves (up, down, up,
// down) and the first sweep ends at its n-th scan on band 3, the best it saw.
TEST(ReduceBand, FirstPassOverTheChainMakesTheMovesOfTheProcedure) {
  const Network chain = MakeNetwork(5, 1, {{0, 4}, {4, 1}, {1, 3}, {3, 2}});
  for (const bool literal : {false, true}) {
    // Both reductions start from the literal lists. `entry` holds the neighbours station by
    // station from index 1: S1 {5}, S2 {5, 4}, S3 {4}, S4 {2, 3}, S5 {1, 2}.
    NeighbourLists lists = BuildNeighbourListsLiteral(chain);
    EXPECT_EQ(std::vector<int>(lists.entry.begin() + 1, lists.entry.end()),
              (std::vector<int>{5, 5, 4, 4, 2, 3, 1, 2}));
    const Reduction reduction = literal ? ReduceBandLiteral(lists) : ReduceBand(lists);
    EXPECT_EQ(reduction.band, 3);
    EXPECT_EQ(reduction.moves, 4);
    // station_at is one-based and index 0 is unused. Positions 1 to 5 hold S3, S5, S4, S2 and S1,
    // whose vectors span 3, 2, 1 and 2, giving band 3.
    EXPECT_EQ(reduction.station_at, (std::vector<int>{0, 3, 5, 4, 2, 1}));
  }
}

TEST(OrderStations, BandsNeverIncreaseAndTheBandIsTheLargestSpan) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (const RecordOrder order : {RecordOrder::kRandom, RecordOrder::kSweep}) {
      // Six seeds give grids of 190 to 390 stations with 7 control points and 480 vectors, each in
      // random record order and in swept order.
      const Network network = MakeGridNetwork(150 + 40 * static_cast<int>(seed), 7, 480, order, seed).network;
      const Ordered ordered = Order(network);
      ASSERT_EQ(ordered.run.exit_status, 0);
      const std::vector<int>& bands = ordered.band_lines;
      ASSERT_GE(bands.size(), 2u);
      EXPECT_EQ(static_cast<int>(bands.size()), ordered.info.passes);
      // Each pass may only narrow the band; the last pass gains nothing, so its width repeats the
      // one before it.
      for (size_t k = 1; k < bands.size(); ++k) EXPECT_LE(bands[k], bands[k - 1]) << "seed " << seed;
      EXPECT_EQ(bands[bands.size() - 1], bands[bands.size() - 2]);
      EXPECT_EQ(ordered.info.band, bands.back());
      EXPECT_EQ(ordered.info.band, LargestSpan(ordered.network));
      // The terms follow from the final band by the same (n − 1) × band + n count.
      EXPECT_EQ(ordered.info.terms, TermsOf(static_cast<int>(network.stations.size()), ordered.info.band));
      EXPECT_EQ(VectorsByName(ordered.network), VectorsByName(network));
      EXPECT_EQ(ControlByName(ordered.network), ControlByName(network));
    }
  }
}

TEST(OrderStations, FastBookkeepingMakesTheLiteralMovesExactly) {
  for (unsigned seed = 11; seed <= 16; ++seed) {
    for (const RecordOrder order : {RecordOrder::kRandom, RecordOrder::kSweep}) {
      // The sizes cycle over five values, from 120 to 268 stations.
      const Network network = MakeGridNetwork(120 + 37 * static_cast<int>(seed % 5), 5, 400, order, seed).network;
      const Ordered fast = Order(network, NumberingPass);
      const Ordered literal = Order(network, LiteralNumberingPass);
      // The console, the report, the new order of the stations and every vector's ends must all
      // match the literal pass, not just the band.
      EXPECT_EQ(fast.run.lines, literal.run.lines);
      EXPECT_EQ(fast.report, literal.report);
      ASSERT_EQ(fast.network.stations.size(), literal.network.stations.size());
      for (size_t s = 0; s < fast.network.stations.size(); ++s) {
        ASSERT_EQ(fast.network.stations[s].name, literal.network.stations[s].name) << "seed " << seed;
      }
      for (size_t v = 0; v < fast.network.vectors.size(); ++v) {
        EXPECT_EQ(fast.network.vectors[v].from, literal.network.vectors[v].from);
        EXPECT_EQ(fast.network.vectors[v].to, literal.network.vectors[v].to);
      }
    }
  }
}

TEST(NeighbourLists, OneSweepEqualsTheStationByStationScan) {
  Network network = MakeGridNetwork(90, 3, 260, RecordOrder::kRandom, 5).network;
  // Repeated pairs in both directions enter once.
  network.vectors.push_back(network.vectors[3]);
  // This copy of vector 3, with its ends swapped, repeats a pair the other way round.
  std::swap(network.vectors.back().from, network.vectors.back().to);
  const NeighbourLists fast = BuildNeighbourLists(network);
  const NeighbourLists literal = BuildNeighbourListsLiteral(network);
  EXPECT_EQ(fast.offset, literal.offset);
  EXPECT_EQ(fast.count, literal.count);
  EXPECT_EQ(fast.entry, literal.entry);
  EXPECT_EQ(fast.neighbour, literal.neighbour);
  EXPECT_EQ(fast.back, literal.back);
  // Each back reference leads to the entry naming the station.
  for (int s = 1; s <= fast.stations; ++s) {
    // The lists are one-based. At(s, j) is the index of station s's j-th entry, and `back` at that
    // index is where s sits in its neighbour's list.
    for (int j = 1; j <= fast.count[s]; ++j) {
      const int v = fast.entry[static_cast<size_t>(fast.At(s, j))];
      EXPECT_EQ(fast.entry[static_cast<size_t>(fast.At(v, fast.back[static_cast<size_t>(fast.At(s, j))]))], s);
    }
  }
}

TEST(ReduceBand, ReturnedBandIsTheLargestSpanOfItsNumberingAndNeverWorseThanTheStart) {
  for (unsigned seed = 21; seed <= 30; ++seed) {
    const Network network = MakeGridNetwork(60 + 13 * static_cast<int>(seed % 7), 2, 170, RecordOrder::kRandom, seed).network;
    for (const bool literal : {false, true}) {
      NeighbourLists lists = BuildNeighbourLists(network);
      const Reduction reduction = literal ? ReduceBandLiteral(lists) : ReduceBand(lists);
      // station_at maps a one-based position to a one-based station; this turns it into a
      // zero-based position for each zero-based station, the form BandOfNumbering takes.
      std::vector<int> position(network.stations.size());
      for (size_t p = 1; p < reduction.station_at.size(); ++p) {
        position[static_cast<size_t>(reduction.station_at[p]) - 1] = static_cast<int>(p) - 1;
      }
      EXPECT_EQ(reduction.band, BandOfNumbering(network, position));
      // The largest span of the order read is the starting band, and the reduction must not end
      // any wider.
      EXPECT_LE(reduction.band, LargestSpan(network));
    }
  }
}

TEST(OrderStations, WarnsAboutSpursAndControlOutsideEveryVector) {
  // S1, S3, S4, S5 a loop; S6 a spur on S5; S2 a control point in no vector.
  const Network network = MakeNetwork(6, 2, {{0, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5}});
  const Ordered ordered = Order(network);
  ASSERT_EQ(ordered.run.exit_status, 0);
  // The report holds only the two warnings; sorting makes the check independent of which one is
  // written first.
  std::vector<std::string> warnings = ordered.report;
  std::sort(warnings.begin(), warnings.end());
  // S2, a control point in no vector, has 0 neighbours; the spur S6 has 1.
  EXPECT_EQ(warnings, (std::vector<std::string>{" WARNING *** STATION S2       CONNECTED TO ONLY 0 STATIONS",
                                                " WARNING *** STATION S6       CONNECTED TO ONLY 1 STATIONS"}));
}

TEST(OrderStations, WithoutControlStopsBeforeAnyBandLine) {
  const Network network = MakeNetwork(3, 0, {{0, 1}, {1, 2}});
  const Ordered ordered = Order(network);
  // Only the control message and the stop line appear, since without control the run ends before
  // any pass.
  ASSERT_EQ(ordered.run.lines.size(), 2u);
  EXPECT_EQ(ordered.run.lines[0], " *** INSUFFICIENT AMOUNT OF CONTROL TO PERFORM THE         ADJUSTMENT ***");
  EXPECT_EQ(ordered.run.lines[1], "Stop - Program terminated.");
}

TEST(OrderStations, NetworkWithoutVectorsHasBandZero) {
  const Ordered ordered = Order(MakeNetwork(3, 3, {}));
  ASSERT_EQ(ordered.run.exit_status, 0);
  // Without vectors every span is 0, so the terms are (3 − 1) × 0 + 3 = 3. Two widths are still
  // printed.
  EXPECT_EQ(ordered.info.band, 0);
  EXPECT_EQ(ordered.info.terms, 3);
  EXPECT_EQ(ordered.band_lines, (std::vector<int>{0, 0}));
}

// A hub with `spokes` spokes and a chain on the last spoke: 3,000 stations
// whose narrowest band is half the spokes, rounded up, which the moves find.
Network HubWithChain(int spokes) {
  std::vector<std::pair<int, int>> ends;
  // Stations 1 to `spokes` hang from station 0, and a chain runs from the last spoke up to station
  // 2999. Splitting the spokes either side of the hub gives half the spokes rounded up: 598 spokes
  // give 299, and 599 give 300.
  for (int s = 1; s <= spokes; ++s) ends.emplace_back(0, s);
  for (int s = spokes; s + 1 < 3000; ++s) ends.emplace_back(s, s + 1);
  return MakeNetwork(3000, 1, ends);
}

TEST(TermsLimit, ThreeThousandStationsFitWithBand299AndNotWith300) {
  const Ordered fits = Order(HubWithChain(598));
  EXPECT_EQ(fits.info.band, 299);
  // (3000 − 1) × 299 + 3000 = 899,701 terms fit within kMaxTerms.
  EXPECT_EQ(fits.info.terms, 899701);
  EXPECT_FALSE(fits.info.reverse_cuthill_mckee);
  EXPECT_EQ(fits.run.lines.back(), "Stop - Program terminated.");
  EXPECT_EQ(fits.band_lines, (std::vector<int>{299, 299}));

  // 2999 * 300 + 3000 = 902,700 terms; no numbering does better.
  const Ordered refused = Order(HubWithChain(599));
  // The first width is already 300 and the third is no narrower, so no numbering fits and the run
  // ends with the terms message.
  EXPECT_EQ(refused.band_lines[0], 300);
  ASSERT_EQ(refused.band_lines.size(), 3u);
  EXPECT_GE(refused.band_lines[2], 300);
  ASSERT_GE(refused.run.lines.size(), 2u);
  EXPECT_EQ(refused.run.lines[refused.run.lines.size() - 2], " NUMBER OF TERMS EXCEEDS THE PROGRAM LIMIT-STOP");
}

// The largest network of the program with its records in random order: the
// half-band moves settle far above what the network needs.
TEST(OrderStations, FallsBackToReverseCuthillMcKeeWhenTheMovesDoNotFit) {
  // The grid has 3,000 stations, 700 control points and 9,899 vectors in random record order.
  const Network network = MakeGridNetwork(3000, 700, 9899, RecordOrder::kRandom, 1).network;
  const Ordered ordered = Order(network);
  ASSERT_EQ(ordered.run.exit_status, 0) << ordered.run.console;
  EXPECT_TRUE(ordered.info.reverse_cuthill_mckee);
  const std::vector<int>& bands = ordered.band_lines;
  ASSERT_GE(bands.size(), 3u);
  // The moves' last two lines are equal and too wide; the fallback's follows.
  EXPECT_EQ(bands[bands.size() - 2], bands[bands.size() - 3]);
  EXPECT_GT(TermsOf(3000, bands[bands.size() - 2]), kMaxTerms);  // at least 300, maybe asterisks
  EXPECT_EQ(bands.back(), ordered.info.band);
  // The fallback's numbering fits within kMaxTerms and, like the moves' numbering, makes the band
  // equal the largest span.
  EXPECT_LE(ordered.info.terms, kMaxTerms);
  EXPECT_EQ(ordered.info.band, LargestSpan(ordered.network));
  EXPECT_EQ(VectorsByName(ordered.network), VectorsByName(network));
  EXPECT_EQ(ControlByName(ordered.network), ControlByName(network));
  EXPECT_EQ(ordered.run.lines.back(), "Stop - Program terminated.");
}

TEST(OrderStations, NetworkThatFitsNeverNeedsTheFallback) {
  // The same size in swept order lets the moves alone fit, so every width printed comes from a
  // pass.
  const Network network = MakeGridNetwork(3000, 700, 9899, RecordOrder::kSweep, 7).network;
  const Ordered ordered = Order(network);
  EXPECT_FALSE(ordered.info.reverse_cuthill_mckee);
  EXPECT_EQ(ordered.info.band, ordered.band_lines.back());
  EXPECT_EQ(static_cast<int>(ordered.band_lines.size()), ordered.info.passes);
}

TEST(OrderStations, StarThatNoNumberingFitsStillStopsWithTheTermsMessage) {
  // One station joined to all 2,999 others needs about half of them on each side of it, a band
  // near 1,500, far past what 3,000 stations may hold.
  std::vector<std::pair<int, int>> spokes;
  for (int s = 1; s < 3000; ++s) spokes.emplace_back(0, s);
  const Ordered ordered = Order(MakeNetwork(3000, 1, spokes));
  ASSERT_GE(ordered.run.lines.size(), 2u);
  EXPECT_EQ(ordered.run.lines[ordered.run.lines.size() - 2], " NUMBER OF TERMS EXCEEDS THE PROGRAM LIMIT-STOP");
  EXPECT_EQ(ordered.run.lines.back(), "Stop - Program terminated.");
  EXPECT_GE(ordered.band_lines.size(), 3u);
}

}  // namespace
}  // namespace korval::netadj

namespace korval::netadj {
namespace {

// The station-based bookkeeping must return the literal numbering on networks
// of every shape: grids in field order and in random order (where passes end
// after a second sweep), and sparse ones with spurs and stations far apart.
TEST(ReduceBand, StationBookkeepingReturnsTheLiteralNumbering) {
  // Counts the seeds on which the literal reduction made more moves than the station-based one,
  // the runs where the second sweep's shortcut mattered.
  int second_sweeps = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const RecordOrder order = seed % 2 ? RecordOrder::kRandom : RecordOrder::kSweep;
    // Each network has 20 to 199 stations, between the station count and three times it less one
    // vectors, and one to four control points.
    const int stations = 20 + static_cast<int>((seed * 37) % 180);
    const int vectors = stations + static_cast<int>((seed * 53) % (2 * stations));
    const Network network = MakeGridNetwork(stations, 1 + static_cast<int>(seed % 4), vectors, order, seed).network;
    // Each reduction works on its own lists, built alike, so neither sees what the other changes.
    NeighbourLists for_stations = BuildNeighbourLists(network);
    NeighbourLists for_literal = BuildNeighbourLists(network);
    const Reduction fast = ReduceBand(for_stations);
    const Reduction literal = ReduceBandLiteral(for_literal);
    EXPECT_EQ(fast.band, literal.band) << "seed " << seed;
    EXPECT_EQ(fast.station_at, literal.station_at) << "seed " << seed;
    if (literal.moves > fast.moves) ++second_sweeps;
  }
  EXPECT_GT(second_sweeps, 5);  // the shortcut of the second sweep was exercised
}

}  // namespace
}  // namespace korval::netadj

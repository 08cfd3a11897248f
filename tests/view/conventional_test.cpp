// The sights VIEW draws for the conventional observations of RESIDUAL.VEC,
// and how they join the network: a line per kind and pair of stations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/conventional.hpp"
#include "view/network.hpp"

namespace korval::view {
namespace {

std::string Name(std::string_view name) {
  std::string padded(name);
  padded.resize(8, ' ');
  return padded;
}

ResidualRow Row(std::string_view kind, std::string_view from, std::string_view to, int line, bool flagged = false) {
  ResidualRow row;
  row.kind = std::string(kind);
  row.from = Name(from);
  row.to = Name(to);
  row.source_line = line;
  row.checked = true;
  row.w = flagged ? -4.5 : 0.5;
  row.flag = flagged ? kFlaggedMark : ' ';
  return row;
}

// Each row's sights: an angle's back target only from the A, M or SS record
// of its own line that names its AT and TO.
TEST(ObservedSights, AnAngleDrawsItsBackSightOnlyWhereItsRecordNamesIt) {
  const ObservationFile observations = ReadObservationFile(
      "A T2-T1-T3 10-0-0\n"
      "D T1-T2 100\n"
      "A X1-Y1-T3 10-0-0\n"
      "M T5-T6-T7 10-0-0 100 90-0-0\n");
  struct Case {
    ResidualRow row;
    bool with_file;
    std::vector<std::string> targets;  // of the sights, in order
    size_t rank;
  };
  const size_t other = kKnownKinds;
  for (const Case& c : {Case{Row("ANG", "T2", "T3", 1, true), true, {"T3", "T1"}, 3},
                        Case{Row("ANG", "T2", "T3", 1), false, {"T3"}, 3},
                        Case{Row("ANG", "T2", "T3", 2), true, {"T3"}, 3},   // a D record's line
                        Case{Row("ANG", "T2", "T3", 3), true, {"T3"}, 3},   // another AT
                        Case{Row("ANG", "T2", "T3", 9), true, {"T3"}, 3},   // no such line
                        Case{Row("ANG", "T5", "T7", 4), true, {"T7", "T6"}, 3},
                        Case{Row("DIST", "T5", "T7", 4), true, {"T7"}, 1},
                        Case{Row("VEC", "T1", "T2", 0), true, {}, 0},
                        Case{Row("GRAV", "T1", "T2", 5), true, {"T2"}, other}}) {
    SCOPED_TRACE(c.row.kind + " line " + std::to_string(c.row.source_line));
    ResidualFile file;
    file.entries = {c.row};
    const std::vector<ObservedSight> sights = SightsOf(file, c.with_file ? &observations : nullptr);
    ASSERT_EQ(sights.size(), c.targets.size());
    for (size_t i = 0; i < sights.size(); ++i) {
      EXPECT_EQ(sights[i].to, Name(c.targets[i]));
      EXPECT_EQ(sights[i].from, c.row.from);
      EXPECT_EQ(sights[i].kind.rank, c.rank);
      EXPECT_EQ(sights[i].flagged, c.row.flagged());
      // The w goes with the observation's own sight only.
      EXPECT_EQ(sights[i].own, i == 0);
      EXPECT_EQ(sights[i].w.has_value(), i == 0);
    }
  }
}

// Sights of one kind between one pair make one line whichever end they start
// from; other kinds have lines of their own; a sight to a station without a
// position is counted out; a side shot is marked, with its ray.
TEST(ObservedSights, OneLinePerKindAndPairFlaggedByAnyOfItsSights) {
  ViewJob job;
  job.stations = {{Name("A"), 100.0, 100.0, 0}, {Name("B"), 200.0, 100.0, 1}};
  job.vectors = {{Name("A"), Name("B")}};
  std::vector<ListedStation> listed(2);
  listed[0].row.name = Name("C");
  listed[0].position = GridPosition{150.0, 200.0};
  listed[1].row.name = Name("P");
  listed[1].position = GridPosition{120.0, 150.0};
  const GridPositions listing = GridPositions::Of(listed);
  Network network = BuildNetwork(job, &listing);

  const KindOrder dir = KindOf("DIR"), dist = KindOf("DIST"), ang = KindOf("ANG");
  AddObservations(network, &listing,
                  {{dir, Name("A"), Name("B"), false, true, 0.5},
                   {dir, Name("B"), Name("A"), false, true, 0.7},
                   {dist, Name("A"), Name("B"), false, true, 0.1},
                   {ang, Name("A"), Name("C"), true, true, -4.25},
                   {ang, Name("A"), Name("B"), true, false, std::nullopt},
                   {ang, Name("C"), Name("A"), true, true, 6.5},
                   {dist, Name("A"), Name("Z"), false, true, 0.2}},
                  {{Name("P"), Name("A")}, {Name("Q"), Name("A")}});

  ASSERT_EQ(network.stations.size(), 4u);  // A, B, then C and P from the listing
  EXPECT_EQ(network.stations[2].name, Name("C"));
  EXPECT_TRUE(network.stations[3].side_shot);
  EXPECT_EQ(network.lines.size(), 1u);
  EXPECT_EQ(network.sights_left_out, 1u);
  struct Expected {
    KindOrder kind;
    size_t from, to, count, flagged;
    bool named;
    std::optional<double> largest_w;
  };
  const std::vector<Expected> expected = {{dir, 0, 1, 2, 0, false, std::nullopt},
                                          {dist, 0, 1, 1, 0, false, std::nullopt},
                                          {ang, 0, 2, 2, 2, true, 6.5},
                                          {ang, 0, 1, 1, 1, false, std::nullopt}};
  ASSERT_EQ(network.sights.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const SightLine& line = network.sights[i];
    EXPECT_EQ(line.kind, expected[i].kind);
    EXPECT_EQ(line.from, expected[i].from);
    EXPECT_EQ(line.to, expected[i].to);
    EXPECT_EQ(line.count, expected[i].count);
    EXPECT_EQ(line.flagged, expected[i].flagged);
    EXPECT_EQ(line.named, expected[i].named);
    EXPECT_EQ(line.largest_w, expected[i].largest_w);
  }
  ASSERT_EQ(network.side_shot_rays.size(), 1u);  // Q has no position
  EXPECT_EQ(network.side_shot_rays[0].from, 0u);
  EXPECT_EQ(network.side_shot_rays[0].to, 3u);
}

}  // namespace
}  // namespace korval::view

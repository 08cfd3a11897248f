// The rule of what places a station, as the programs that share it see it:
// small surveys by station numbers, each of which only one way can start.
#include "common/station_placement.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korval::placement {
namespace {

Sighting DirectionOf(int set, int at, int to) { return {SightingKind::kDirection, at, to, -1, set}; }
Sighting AzimuthOf(int from, int to) { return {SightingKind::kAzimuth, from, to, -1, -1}; }
Sighting AngleOf(int at, int back, int fore) { return {SightingKind::kAngle, at, fore, back, -1}; }
Line SlopeOf(int from, int to) { return {LineKind::kSlope, from, to}; }
Line ZenithOf(int from, int to) { return {LineKind::kZenith, from, to}; }
Line LevelOf(int from, int to) { return {LineKind::kLevel, from, to}; }

// Control 0 and 1 held firmly, 4 stations; `survey` adds the rest.
Survey Base() {
  Survey s;
  s.stations = 4;
  s.control = {{0, 0.01}, {1, 0.01}};
  return s;
}

struct Case {
  const char* what;
  Survey survey;
  std::vector<Rule> rules;   // [station]
  std::vector<int> without_height;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    // A set at 0 oriented by 1 shoots 2 with its distance and zenith.
    Survey s = Base();
    s.set_at = {0};
    s.sightings = {DirectionOf(0, 0, 1), DirectionOf(0, 0, 2)};
    s.lines = {SlopeOf(0, 2), ZenithOf(0, 2)};
    cases.push_back({"polar", s, {Rule::kControl, Rule::kControl, Rule::kPolar, Rule::kNone}, {}});
  }
  {
    // The set at 2 sees 0 and 1 with slope distances (and the reverse zenith of one).
    Survey s = Base();
    s.set_at = {2};
    s.sightings = {DirectionOf(0, 2, 0), DirectionOf(0, 2, 1)};
    s.lines = {SlopeOf(2, 0), SlopeOf(1, 2), ZenithOf(0, 2)};
    cases.push_back({"distance resection", s, {Rule::kControl, Rule::kControl, Rule::kDistanceResection, Rule::kNone}, {}});
  }
  {
    // One distance, the other target orients the setup.
    Survey s = Base();
    s.set_at = {2};
    s.sightings = {DirectionOf(0, 2, 0), DirectionOf(0, 2, 1)};
    s.lines = {SlopeOf(2, 0), ZenithOf(2, 0)};
    cases.push_back({"free station", s, {Rule::kControl, Rule::kControl, Rule::kFreeStation, Rule::kNone}, {}});
  }
  {
    // Angles from one backsight to two more placed stations: three directions.
    Survey s = Base();
    s.control.push_back({3, 0.01});
    s.sightings = {AngleOf(2, 0, 1), AngleOf(2, 0, 3)};
    s.lines = {LevelOf(0, 2)};
    cases.push_back({"resection", s, {Rule::kControl, Rule::kControl, Rule::kResection, Rule::kControl}, {}});
  }
  {
    // Two azimuths; then 3 by directions from 2 (oriented by 0) and from 0.
    Survey s = Base();
    s.set_at = {2, 0};
    s.sightings = {AzimuthOf(0, 2), AzimuthOf(1, 2), DirectionOf(0, 2, 0), DirectionOf(0, 2, 3),
                   DirectionOf(1, 0, 1), DirectionOf(1, 0, 3)};
    s.lines = {ZenithOf(0, 2), ZenithOf(3, 0)};
    cases.push_back(
        {"intersection", s, {Rule::kControl, Rule::kControl, Rule::kIntersection, Rule::kIntersection}, {}});
  }
  {
    // Three distances; 3 has two and a direction from an oriented set, but no height.
    Survey s = Base();
    s.stations = 5;
    s.control.push_back({4, 0.01});
    s.set_at = {0};
    s.sightings = {DirectionOf(0, 0, 1), DirectionOf(0, 0, 3)};
    s.lines = {SlopeOf(0, 2), SlopeOf(1, 2), SlopeOf(2, 4), LevelOf(2, 4), SlopeOf(3, 0), SlopeOf(1, 3)};
    cases.push_back({"trilateration",
                     s,
                     {Rule::kControl, Rule::kControl, Rule::kTrilateration, Rule::kTrilateration, Rule::kControl},
                     {3}});
  }
  {
    // Two distances alone leave the mirror: not placed. A loose control
    // record that a vector reaches is placed by the vector; one that
    // nothing reaches is a start of its own, last.
    Survey s = Base();
    s.stations = 6;
    s.control.push_back({4, 35.0});
    s.control.push_back({5, 999.9999});
    s.vectors = {{0, 4}};
    s.lines = {SlopeOf(0, 2), SlopeOf(1, 2)};
    cases.push_back({"mirror and loose control",
                     s,
                     {Rule::kControl, Rule::kControl, Rule::kNone, Rule::kNone, Rule::kVector, Rule::kLooseControl},
                     {}});
  }
  {
    // A set at a loose control record, oriented by nothing but the loose
    // record of its only target: the tighter loose record first, which then
    // orients the set and the shot places the other.
    Survey s;
    s.stations = 3;
    s.control = {{0, 0.01}, {1, 50.0}, {2, 20.0}};
    s.set_at = {0};
    s.sightings = {DirectionOf(0, 0, 2), DirectionOf(0, 0, 1)};
    s.lines = {SlopeOf(0, 1), ZenithOf(0, 1)};
    cases.push_back({"the tightest loose record first", s, {Rule::kControl, Rule::kPolar, Rule::kLooseControl}, {}});
  }
  return cases;
}

TEST(StationPlacement, EachWayPlacesWhatOnlyItCanStart) {
  for (const Case& c : Cases()) {
    Structural arithmetic;
    const Placement p = Place(c.survey, arithmetic);
    ASSERT_EQ(p.rule.size(), c.rules.size()) << c.what;
    for (size_t s = 0; s < c.rules.size(); ++s) {
      EXPECT_EQ(RuleName(p.rule[s]), RuleName(c.rules[s])) << c.what << ", station " << s;
    }
    EXPECT_EQ(p.without_height, c.without_height) << c.what;
  }
}

// The arithmetic refuses a figure: the rule tries the next way, and names
// what reaches a station it leaves.
class Refusing final : public Geometry {
 public:
  bool Place(const Attempt& a) override { return a.rule != Rule::kDistanceResection && a.rule != Rule::kIntersection; }
  void Orient(int, const std::vector<size_t>&) override {}
  bool OrientToward(int, size_t, size_t) override { return true; }
  bool Raise(int, int) override { return true; }
};

TEST(StationPlacement, AFigureTheNumbersRefuseGivesWayToTheNext) {
  Survey s = Base();
  s.set_at = {2};
  s.sightings = {DirectionOf(0, 2, 0), DirectionOf(0, 2, 1), AzimuthOf(0, 3), AzimuthOf(1, 3)};
  s.lines = {SlopeOf(2, 0), SlopeOf(2, 1), ZenithOf(2, 0)};
  Refusing arithmetic;
  const Placement p = Place(s, arithmetic);
  EXPECT_EQ(RuleName(p.rule[2]), RuleName(Rule::kFreeStation));
  EXPECT_EQ(p.unplaced, std::vector<int>{3});
  const Reach reach = ReachOf(s, p, 3);
  EXPECT_EQ(reach.rays, 2);
  EXPECT_EQ(reach.ranged, 0);
  EXPECT_TRUE(reach.joined);
}

}  // namespace
}  // namespace korval::placement

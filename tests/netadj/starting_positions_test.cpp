// The starting positions the observations give: for each way of placing a
// station, a network that only that way can start, its station placed where
// the exact observations put it; and the figures whose numbers do not place
// a station.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "netadj/model/approximate_positions.hpp"
#include "tests/netadj/plot_network.hpp"

namespace korval::netadj {
namespace {

using placement::Rule;
using plot::Plot;

struct Figure {
  const char* what;
  std::function<void(Plot&, int a, int b, int c, int s)> observe;
  Rule rule;  // what places s
};

// Control A, B and C (held firmly) about S, which the figure places; the
// positions are in metres east, north and up of the centre.
const Figure kFigures[] = {
    {"polar",
     [](Plot& p, int a, int b, int, int s) {
       const int set = p.Set(a);
       p.Direction(set, b);
       p.Shot(set, s);
     },
     Rule::kPolar},
    {"distance resection",
     [](Plot& p, int a, int b, int, int s) {
       const int set = p.Set(s);
       p.Shot(set, a);
       p.Direction(set, b);
       p.Distance(b, s);
     },
     Rule::kDistanceResection},
    {"free station",
     [](Plot& p, int a, int b, int, int s) {
       const int set = p.Set(s);
       p.Direction(set, b);
       p.Shot(set, a);
     },
     Rule::kFreeStation},
    {"resection by directions",
     [](Plot& p, int a, int b, int c, int s) {
       const int set = p.Set(s);
       for (const int t : {a, b, c}) p.Direction(set, t);
       p.Zenith(s, a);
     },
     Rule::kResection},
    {"resection by angles",
     [](Plot& p, int a, int b, int c, int s) {
       p.Angle(s, a, b);
       p.Angle(s, a, c);
       p.Level(a, s);
     },
     Rule::kResection},
    {"intersection",
     [](Plot& p, int a, int b, int c, int s) {
       const int at_a = p.Set(a);
       p.Direction(at_a, c);
       p.Direction(at_a, s);
       p.Azimuth(b, s);
       p.Angle(c, a, s);
       p.Zenith(b, s);
     },
     Rule::kIntersection},
    {"trilateration",
     [](Plot& p, int a, int b, int c, int s) {
       for (const int t : {a, b, c}) {
         p.Distance(t, s);
         p.Zenith(s, t);
       }
     },
     Rule::kTrilateration},
    {"trilateration, the mirror resolved by an azimuth",
     [](Plot& p, int a, int b, int c, int s) {
       p.Distance(a, s);
       p.Distance(s, b);
       p.Azimuth(c, s);
       p.Level(s, c);
     },
     Rule::kTrilateration},
};

TEST(StartingPositions, EachFigurePlacesItsStationWhereTheObservationsPutIt) {
  for (const Figure& figure : kFigures) {
    Plot p;
    const int a = p.Station("A", 0, 0, 0);
    const int b = p.Station("B", 410, 120, 6);
    const int c = p.Station("C", 180, -330, -4);
    const int s = p.Station("S", 200, -60, 11);
    for (const int control : {a, b, c}) p.Control(control, 0.005);
    figure.observe(p, a, b, c, s);
    const ApproximatePositions start = FindApproximatePositions(p.network, geodesy::kNad83);
    ASSERT_TRUE(start.unplaced.empty()) << figure.what;
    ASSERT_TRUE(start.without_height.empty()) << figure.what;
    EXPECT_EQ(placement::RuleName(start.placement.rule[static_cast<size_t>(s)]), placement::RuleName(figure.rule))
        << figure.what;
    // Exact observations: the plane of a figure and its horizontal lengths
    // leave centimetres over these 400 m.
    EXPECT_LT(p.OffsetOf(start.positions, static_cast<size_t>(s)), 0.02) << figure.what;
  }
}

// A control record held loosely, 80 m off, that the network reaches: placed
// where the network puts it, not at its record. Nothing orients the set at
// the firm station but the loose record: it does, last, and the rest follows.
TEST(StartingPositions, LooseControlIsAStartOnlyWhereTheNetworkGivesNone) {
  Plot p;
  const int a = p.Station("A", 0, 0, 0);
  const int b = p.Station("B", 410, 120, 6);
  const int l = p.Station("LOOSE", 260, 180, 11);
  const int far = p.Station("FAR", 900, -200, 3);
  p.Control(a, 0.005);
  p.Control(b, 0.005);
  p.Control(l, 50.0, 60, -50, 12);
  p.Control(far, 50.0, -40, 30, 0);
  const int set = p.Set(a);
  p.Direction(set, b);
  p.Shot(set, l);
  const ApproximatePositions start = FindApproximatePositions(p.network, geodesy::kNad83);
  ASSERT_TRUE(start.unplaced.empty());
  EXPECT_EQ(start.placement.rule[static_cast<size_t>(l)], Rule::kPolar);
  EXPECT_LT(p.OffsetOf(start.positions, static_cast<size_t>(l)), 0.01);
  EXPECT_EQ(start.placement.rule[static_cast<size_t>(far)], Rule::kLooseControl);
  EXPECT_NEAR(p.OffsetOf(start.positions, static_cast<size_t>(far)), 50.0, 0.01);
}

// Figures whose numbers place nothing: three targets on a circle through the
// setup (every point of it reads the same angles), two circles and nothing
// to tell their crossings apart, a station with no height.
TEST(StartingPositions, FiguresWithoutASinglePointLeaveTheStationNamed) {
  Plot p;
  const int a = p.Station("A", 0, 0, 0);
  const int b = p.Station("B", 400, 0, 0);
  const int c = p.Station("C", 0, 400, 0);
  const int s = p.Station("S", 400, 400, 5);  // on the circle through A, B and C
  const int m = p.Station("M", -150, 260, 2);
  const int h = p.Station("H", 120, -240, 2);
  for (const int control : {a, b, c}) p.Control(control, 0.005);
  const int set = p.Set(s);
  for (const int t : {a, b, c}) p.Direction(set, t);
  p.Zenith(s, a);
  p.Distance(a, m);
  p.Distance(c, m);
  p.Azimuth(a, h);
  p.Azimuth(b, h);
  const ApproximatePositions start = FindApproximatePositions(p.network, geodesy::kNad83);
  EXPECT_EQ(start.unplaced, (std::vector<int>{s, m}));
  ASSERT_EQ(start.reach.size(), 2u);
  EXPECT_EQ(start.reach[0].setup_targets, 3);
  EXPECT_EQ(start.reach[1].ranged, 2);
  EXPECT_EQ(start.without_height, std::vector<int>{h});
}

}  // namespace
}  // namespace korval::netadj

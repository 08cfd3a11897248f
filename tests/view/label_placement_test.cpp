// Placing names: never on an obstacle or outside the area, as few crossings as
// can be, and left out when nothing is free.
#include <gtest/gtest.h>

#include "view/geometry.hpp"
#include "view/label_placement.hpp"

namespace korval::view {
namespace {

TEST(Crosses, SegmentsThroughTouchingAndBesideABox) {
  const Box box{10.0, 10.0, 20.0, 15.0};
  EXPECT_TRUE(Crosses({{0.0, 12.0}, {30.0, 12.0}}, box));   // through
  EXPECT_TRUE(Crosses({{12.0, 11.0}, {13.0, 12.0}}, box));  // inside
  EXPECT_TRUE(Crosses({{5.0, 5.0}, {25.0, 20.0}}, box));    // diagonal through
  EXPECT_FALSE(Crosses({{0.0, 0.0}, {30.0, 9.0}}, box));    // above
  EXPECT_FALSE(Crosses({{0.0, 20.0}, {9.0, 0.0}}, box));    // beside the corner
  EXPECT_FALSE(Crosses({{15.0, 0.0}, {15.0, 9.9}}, box));   // upright, ends short
  EXPECT_TRUE(Crosses({{15.0, 0.0}, {15.0, 30.0}}, box));   // upright, through
}

TEST(LabelPlacer, TakesTheFirstFreePlaceAndThenBlocksIt) {
  LabelPlacer placer({0.0, 0.0, 100.0, 100.0});
  placer.AddObstacle({10.0, 10.0, 20.0, 20.0});
  const std::vector<Box> places = {{15.0, 15.0, 25.0, 18.0},    // on the obstacle
                                   {-5.0, 30.0, 5.0, 33.0},     // outside the area
                                   {30.0, 30.0, 40.0, 33.0},    // free
                                   {50.0, 50.0, 60.0, 53.0}};   // free, later
  EXPECT_EQ(placer.Place(places), 2u);
  // The same places again: the one taken is now an obstacle.
  EXPECT_EQ(placer.Place(places), 3u);
  EXPECT_EQ(placer.Place(places), std::nullopt);
  EXPECT_FALSE(placer.IsFree({35.0, 31.0, 36.0, 32.0}));
  EXPECT_TRUE(placer.IsFree({70.0, 70.0, 80.0, 80.0}));
}

TEST(LabelPlacer, PrefersThePlaceThatCrossesFewestLinesAndEllipses) {
  LabelPlacer placer({0.0, 0.0, 100.0, 100.0});
  placer.AddLine({{0.0, 11.0}, {100.0, 11.0}});
  placer.AddLine({{50.0, 0.0}, {50.0, 100.0}});   // long lines reach far cells
  placer.AddSoftArea({70.0, 40.0, 74.0, 44.0});
  const std::vector<Box> places = {{45.0, 10.0, 55.0, 13.0},  // two lines
                                   {20.0, 10.0, 30.0, 13.0},  // one line
                                   {68.0, 41.0, 78.0, 44.0},  // an ellipse
                                   {60.0, 60.0, 70.0, 63.0}};  // nothing
  EXPECT_EQ(placer.Place(places), 3u);
  EXPECT_EQ(placer.Place({places[0], places[1]}), 1u);
}

TEST(LabelPlacer, ManyNamesNeverOverlap) {
  // A dense grid of candidate places, much more than the area holds.
  LabelPlacer placer({0.0, 0.0, 60.0, 40.0});
  std::vector<Box> placed;
  for (int i = 0; i < 400; ++i) {
    const double x = (i * 37) % 55;
    const double y = (i * 53) % 37;
    std::vector<Box> places;
    for (const double dx : {0.0, 2.0, -2.0}) places.push_back({x + dx, y, x + dx + 8.0, y + 2.7});
    if (const auto chosen = placer.Place(places)) placed.push_back(places[*chosen]);
  }
  EXPECT_GT(placed.size(), 20u);
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_TRUE(Box({0.0, 0.0, 60.0, 40.0}).Contains(placed[i]));
    for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(placed[i].Overlaps(placed[j])) << i << " " << j;
  }
}

}  // namespace
}  // namespace korval::view

// Fitting the network onto the sheet and the length of the scale bar.
#include <gtest/gtest.h>

#include <cmath>

#include "view/page_fit.hpp"

namespace korval::view {
namespace {

// The expected lengths follow the rule that the bar is the largest of 1, 2 or 5 times a power of
// ten not above the room, so 999.9 gives 500 because 1000 is too long, and 4.99 gives 2 because 5
// is.
TEST(ScaleBar, LengthIsOneTwoOrFiveTimesAPowerOfTenNotAboveTheRoom) {
  EXPECT_DOUBLE_EQ(ScaleBarLength(1000.0), 1000.0);
  EXPECT_DOUBLE_EQ(ScaleBarLength(999.9), 500.0);
  EXPECT_DOUBLE_EQ(ScaleBarLength(4.99), 2.0);
  EXPECT_DOUBLE_EQ(ScaleBarLength(1.99), 1.0);
  // 0.05 has no exact double, so this case is compared within 1e-15.
  EXPECT_NEAR(ScaleBarLength(0.07), 0.05, 1e-15);
  EXPECT_DOUBLE_EQ(ScaleBarLength(1.0e5), 1.0e5);
  // Stepping the room by 1.37 from 0.001 to ten million covers ten decades. The length must not
  // exceed the room and must stay above room / 2.5, the widest ratio between neighbouring steps (2
  // to 5); the 1e-12 factors absorb rounding.
  for (double room = 0.001; room < 1.0e7; room *= 1.37) {
    const double length = ScaleBarLength(room);
    EXPECT_LE(length, room * (1 + 1e-12));
    EXPECT_GT(length, room / 2.5 * (1 - 1e-12));
  }
}

// Every orientation and panel place must split the frame exactly: drawing and panel both lie
// inside it, apart from each other, and their areas sum to the frame's, so no strip of the frame
// is left over.
TEST(Sheet, PanelAndDrawingShareTheFrameWithoutOverlapping) {
  for (const Page& page : {kLandscapeA4, kPortraitA4}) {
    for (const PanelPlace place : {PanelPlace::kRight, PanelPlace::kFoot}) {
      const Sheet sheet = MakeSheet(page, place);
      EXPECT_TRUE(sheet.frame.Contains(sheet.drawing));
      EXPECT_TRUE(sheet.frame.Contains(sheet.panel));
      EXPECT_FALSE(sheet.drawing.Overlaps(sheet.panel));
      EXPECT_TRUE(sheet.drawing.Contains(sheet.stations));
      EXPECT_NEAR(sheet.drawing.width() * sheet.drawing.height() + sheet.panel.width() * sheet.panel.height(),
                  sheet.frame.width() * sheet.frame.height(), 1e-6);
      EXPECT_GE(sheet.frame.left, 5.0);  // within what printers print
      EXPECT_LE(sheet.frame.right, page.width - 5.0);
    }
  }
}

TEST(PageFit, WideNetworkFillsALandscapeSheetWithTheLegendAtTheFoot) {
  // Bounds run min x, min y, max x, max y, so this network is 10000 wide and 1000 tall and its
  // width sets the scale.
  const PageFit fit = PageFit::Fit({1000.0, 5000.0, 11000.0, 6000.0});
  EXPECT_EQ(fit.page().width, kLandscapeA4.width);
  EXPECT_EQ(fit.sheet().panel_place, PanelPlace::kFoot);
  const Box& area = fit.sheet().stations;
  EXPECT_NEAR(fit.scale(), area.width() / 10000.0, 1e-12);
  EXPECT_NEAR(fit.PageX(1000.0), area.left, 1e-9);
  EXPECT_NEAR(fit.PageX(11000.0), area.right, 1e-9);
  // Page y grows downward, so the northern edge at 6000 lands above 5000.
  EXPECT_GT(fit.PageY(5000.0), fit.PageY(6000.0));
}

TEST(PageFit, SquareNetworkKeepsTheLegendBeside) {
  const PageFit fit = PageFit::Fit({0.0, 0.0, 1000.0, 1000.0});
  EXPECT_EQ(fit.page().width, kLandscapeA4.width);
  EXPECT_EQ(fit.sheet().panel_place, PanelPlace::kRight);
  EXPECT_NEAR(fit.PageY(0.0) - fit.PageY(1000.0), fit.sheet().stations.height(), 1e-9);
}

TEST(PageFit, TallNetworkTurnsTheSheet) {
  const PageFit fit = PageFit::Fit({0.0, 0.0, 100.0, 900.0});
  EXPECT_EQ(fit.page().width, kPortraitA4.width);
  EXPECT_NEAR(fit.PageY(0.0) - fit.PageY(900.0), fit.sheet().stations.height(), 1e-9);
}

TEST(PageFit, StationsOnOnePointOrOneLineGetAFiniteScaleInsideTheirArea) {
  for (const Bounds& bounds : {Bounds{7.0, 7.0, 7.0, 7.0}, Bounds{0.0, 5.0, 500.0, 5.0}, Bounds{3.0, 0.0, 3.0, 0.2}}) {
    const PageFit fit = PageFit::Fit(bounds);
    EXPECT_TRUE(std::isfinite(fit.scale()));
    EXPECT_GT(fit.scale(), 0.0);
    const Box& area = fit.sheet().stations;
    EXPECT_GE(fit.PageX(bounds.min_x), area.left - 1e-9);
    EXPECT_LE(fit.PageX(bounds.max_x), area.right + 1e-9);
    EXPECT_GE(fit.PageY(bounds.max_y), area.top - 1e-9);
    EXPECT_LE(fit.PageY(bounds.min_y), area.bottom + 1e-9);
  }
}

}  // namespace
}  // namespace korval::view

// TOLCHECK on reports made of the adjustment's own report lines, so that the
// columns the tolerance test reads are those the adjustment writes.
#include <gtest/gtest.h>

#include "common/fields.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/inverse.hpp"
#include "netadj/outputs/report.hpp"
#include "tests/support/project.hpp"
#include "tolcheck/run.hpp"

namespace korval::tolcheck {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// The report is assembled from NETADJ's own block writers in the order it writes them: the datum,
// the optional marker, the network size, the results and unit-weight headings, then one block per
// station, and a closing blank line.
netadj::Lines AdjustmentReport(bool minimally_constrained, const std::vector<std::pair<std::string, netadj::StationEstimate>>& stations) {
  netadj::Lines report = netadj::DatumLines(geodesy::kNad83);
  if (minimally_constrained) {
    const netadj::Lines marker = netadj::MinimallyConstrainedLines();
    report.insert(report.end(), marker.begin(), marker.end());
  }
  for (const netadj::Lines& block : {netadj::NetworkSizeBlock(1, 3, 3, 6), netadj::ResultsHeading(),
                                     netadj::UnitWeightBlock(1.02, 3), netadj::StationHeading()}) {
    report.insert(report.end(), block.begin(), block.end());
  }
  for (const auto& [name, estimate] : stations) {
    const netadj::Lines block = netadj::StationBlock(name, estimate);
    report.insert(report.end(), block.begin(), block.end());
  }
  report.push_back("");
  return report;
}

// A control record that puts CTRL1 at 40° N, 105° W and 1600 m, plus one vector from CTRL1 to
// NEW1.
const std::vector<std::string> kInfoVec = {
    " CTRL1    40  0  0.00000  0.0010 105  0  0.00000  0.0010   1600.0000  0.0020 1",
    " CTRL1   NEW1           100.0000 0.0050      200.0000 0.0050      300.0000 0.0050"};

// CTRL1 repeats the control position. The two new stations differ in which horizontal error is
// larger.
const std::vector<std::pair<std::string, netadj::StationEstimate>> kStations = {
    {"CTRL1", {40.0 * kDeg, -105.0 * kDeg, 1600.0, 0.001, 0.001, 0.002}},
    {"NEW1", {40.031 * kDeg, -105.017 * kDeg, 1612.0, 0.0123, 0.0456, 0.05}},
    {"NEW2", {39.987 * kDeg, -104.951 * kDeg, 1590.0, 0.0712, 0.0301, 0.05}},
};

TEST(TolcheckOnAdjustmentLines, StationsAreTestedAgainstTheControlOfTheReport) {
  testing::TempProject project;
  project.Write("INFO.VEC", kInfoVec);
  project.Write("OUT.VEC", AdjustmentReport(false, kStations));
  testing::RunWithAnswers(project, tolcheck::Run, {""});
  const auto listing = project.Lines("PT.VEC");
  // The listing rows used are indices 4 and 5, so at least six lines are needed.
  ASSERT_GE(listing.size(), 6u);
  // k starts at 1 because the control station CTRL1 gets no row; the row of station k is listing[3
  // + k].
  for (size_t k = 1; k < kStations.size(); ++k) {
    const auto& [name, e] = kStations[k];
    // The expected allowable is the distance from the control position plus 0.02 m at 10 ppm (d /
    // 100000). Longitudes are passed as positive west, so both signs are flipped.
    const double d = geodesy::GeodeticInverse(40.0 * kDeg, 105.0 * kDeg, e.latitude, -e.longitude).distance;
    const double allowable = d / 100000 + 0.02;
    const std::string& line = listing[3 + k];
    EXPECT_EQ(Columns(line, 2, 8), FormatText(name, 8));
    // The error printed is the larger of the station's north and east errors.
    EXPECT_EQ(Columns(line, 11, 10), FormatDecimal(std::max(e.north_error, e.east_error), 10, 4));
    EXPECT_EQ(Columns(line, 22, 10), FormatDecimal(allowable, 10, 4));
  }
  // NEW1's 0.0456 m, a few kilometres out, stays within its allowable. NEW2's 0.0712 m goes over
  // its own, so the status columns differ.
  EXPECT_EQ(Columns(listing[4], 32, 11), "    PASSED ");
  EXPECT_EQ(Columns(listing[5], 32, 14), " ** FAILED BY ");
}

TEST(TolcheckOnAdjustmentLines, TheMinimallyConstrainedMarkerOfTheAdjustmentIsRefused) {
  testing::TempProject project;
  project.Write("INFO.VEC", kInfoVec);
  project.Write("OUT.VEC", AdjustmentReport(true, kStations));
  testing::RunWithAnswers(project, tolcheck::Run, {""});
  // The marker turns the whole listing into these two lines; no station is tested.
  EXPECT_EQ(project.Lines("PT.VEC"), (std::vector<std::string>{" ERROR - NO POSITIONAL TOLERANCE ALLOWED FROM ",
                                                               " MINIMALLY CONSTRAINED ADJUSTMENTS - STOP"}));
}

}  // namespace
}  // namespace korval::tolcheck

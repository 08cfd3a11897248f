// TOLCHECK on the report that NETADJ writes for the bundled sample project.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/fields.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/inverse.hpp"
#include "tests/support/sample_project.hpp"
#include "tolcheck/run.hpp"

namespace korval::tolcheck {
namespace {

// Runs the bundled sample through the adjustment and then TOLCHECK, and checks the PT.VEC listing
// against values worked out here from the adjusted positions. AdjustedPositions reads those
// positions from VECTOR.GEO. The first test uses them to work out each non-control station's
// allowable from its geodetic distance to the nearest control. SampleEllipses builds an
// ELLIPSE.VEC from OUT.VEC and INFO.VEC in which one pair is set to fail by a known margin, and
// the second test checks the relative precision section against it. The control names are padded
// to the eight-column name field, so they compare equal to Columns(line, 41, 8).
const std::set<std::string> kControl = {"HORSETTH", "TIMNATH ", "LAPORTE ", "K 412   "};

struct Position {
  std::string name;
  double latitude, longitude;  // radians, north and west
};

// The adjusted positions of VECTOR.GEO: degrees in columns 1-3, minutes 5-6,
// seconds 8-15 of latitude and 17-19, 21-22, 24-31 of west longitude, the
// name in 41-48.
std::vector<Position> AdjustedPositions(const testing::TempProject& project) {
  std::vector<Position> positions;
  for (const std::string& line : project.Lines("VECTOR.GEO")) {
    // The lambda takes the first column of a degrees field. Minutes start 4 columns later and
    // seconds 7 later, with seconds read to five decimals. The sum is scaled from degrees to
    // radians, and every field is dereferenced as if it parsed.
    auto angle = [&](int first) {
      return (*ParseInteger(Columns(line, first, 3)) + *ParseInteger(Columns(line, first + 4, 2)) / 60.0 +
              *ParseDecimal(Columns(line, first + 7, 8), 5) / 3600.0) *
             geodesy::kPi / 180.0;
    };
    // Latitude starts at column 1 and west longitude at column 17.
    positions.push_back({Columns(line, 41, 8), angle(1), angle(17)});
  }
  return positions;
}

TEST(TolcheckOnTheSampleProject, EveryAdjustedStationIsTestedAgainstItsNearestControl) {
  testing::TempProject project;
  ASSERT_EQ(testing::AdjustSample(project).exit_status, 0);
  // The positional test alone, without the error ellipses of the adjustment.
  std::filesystem::remove(project.Path("ELLIPSE.VEC"));
  const testing::RunResult run = testing::RunWithAnswers(project, tolcheck::Run, {""});
  EXPECT_EQ(run.lines.back(), "END OF GPS POSITIONAL TOLERANCE ANALYIS");

  const std::vector<Position> positions = AdjustedPositions(project);
  // 16 positions: the four control stations of kControl plus 12 under test.
  ASSERT_EQ(positions.size(), 16u);
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  // Four heading lines, one record for each of the 12 stations under test, and four closing lines.
  ASSERT_EQ(listing.size(), 4u + 12u + 4u);
  EXPECT_EQ(listing[0], " KORVAL THE VECTOR POSITIONAL TOLERANCE TEST");
  // Station records start at index 4, in the order of VECTOR.GEO, so the loop steps through them
  // in step with positions.
  size_t line = 4;
  for (const Position& station : positions) {
    if (kControl.count(station.name) > 0) continue;
    // A sentinel larger than any distance, replaced by the first control's distance.
    double nearest = 1e30;
    for (const Position& control : positions) {
      if (kControl.count(control.name) == 0) continue;
      nearest = std::min(nearest, geodesy::GeodeticInverse(control.latitude, control.longitude, station.latitude,
                                                           station.longitude)
                                      .distance);
    }
    const std::string& record = listing.at(line++);
    EXPECT_EQ(Columns(record, 2, 8), station.name);
    // The allowable is the default 0.02 m constant plus distance / 100000, in columns 22-31 to
    // four decimals. For example, 3000 m gives 0.0300 + 0.02 = 0.0500.
    EXPECT_EQ(Columns(record, 22, 10), FormatDecimal(nearest / 100000 + 0.02, 10, 4)) << station.name;
    EXPECT_EQ(Columns(record, 32, 11), "    PASSED ");
  }
  // Index 18 is 4 heading lines plus 12 records plus 2.
  EXPECT_EQ(listing[18], " CONGRATULATIONS - ALL YOUR POINTS PASS POSITIONAL TOLERANCE");
}

// The value after `label` on the report line that holds it.
std::string ValueAfter(const std::vector<std::string>& report, std::string_view label) {
  // Returns the first space-delimited token after the label on the first line that holds it,
  // skipping leading spaces. Returns an empty string when no line holds the label.
  for (const std::string& line : report) {
    const size_t at = line.find(label);
    if (at == std::string::npos) continue;
    std::string value = line.substr(at + label.size());
    value.erase(0, value.find_first_not_of(' '));
    return value.substr(0, value.find(' '));
  }
  return {};
}

// An error ellipse file for the sample's adjustment: its stations in the
// order of VECTOR.GEO, its sigma0 and degrees of freedom, and the pairs of
// its first three vectors with their geodetic distances.
std::vector<std::string> SampleEllipses(const testing::TempProject& project, std::vector<double>& distances) {
  const std::vector<Position> positions = AdjustedPositions(project);
  const std::vector<std::string> report = project.Lines("OUT.VEC");
  const std::string sigma0 = ValueAfter(report, "STANDARD ERROR OF UNIT WEIGHT IS");
  // The token after the first " WITH " in the report is taken as the degrees of freedom.
  const std::string dof = ValueAfter(report, " WITH ");
  // sigma0 is right-justified in 10 columns and dof in 5, after the fixed heading text.
  std::vector<std::string> lines = {" ERROR ELLIPSES   NAD 83   SIGMA0 =" + std::string(10 - sigma0.size(), ' ') + sigma0 +
                                        "   DOF =" + std::string(5 - dof.size(), ' ') + dof + "   F = 2.50",
                                    "", " STATION ERROR ELLIPSES",
                                    " STATION      SEMI-MAJOR SEMI-MINOR AZIMUTH  95% MAJOR  95% MINOR 95% HEIGHT"};
  // Every station gets the same fixed station ellipse values.
  for (const Position& p : positions) lines.push_back(" " + p.name + "        0.0060    0.0040   12.50     0.0150     0.0100     0.0300");
  lines.insert(lines.end(), {"", " RELATIVE ERROR ELLIPSES",
                             " FROM     TO            DISTANCE  95% MAJOR  95% MINOR AZIMUTH 95% HEIGHT"});
  const std::vector<std::string> info = project.Lines("INFO.VEC");
  // Lines at indices 4 to 6 of INFO.VEC give the three pairs, with the from-name in columns 2-9
  // and the to-name in columns 11-18.
  for (size_t k = 4; k < 7; ++k) {
    // Dereferences the match, so each pair's ends must be among the adjusted positions.
    const auto at = [&](const std::string& name) {
      return *std::find_if(positions.begin(), positions.end(), [&](const Position& p) { return p.name == name; });
    };
    const Position from = at(Columns(info[k], 2, 8));
    const Position to = at(Columns(info[k], 11, 8));
    distances.push_back(geodesy::GeodeticInverse(from.latitude, from.longitude, to.latitude, to.longitude).distance);
    // The third pair's semi-major axis is 1 mm more than it may be.
    const double major = k < 6 ? 0.0200 : 0.0210 + distances.back() * 50e-6;
    lines.push_back(" " + from.name + " " + to.name + FormatDecimal(distances.back(), 14, 4) +
                    FormatDecimal(major, 11, 4) + "     0.0100   45.00     0.0250");
  }
  return lines;
}

TEST(TolcheckOnTheSampleProject, TheErrorEllipsesOfTheAdjustmentAreTestedAfterThePositionalTolerance) {
  testing::TempProject project;
  ASSERT_EQ(testing::AdjustSample(project).exit_status, 0);
  std::filesystem::remove(project.Path("ELLIPSE.VEC"));
  testing::RunWithAnswers(project, tolcheck::Run, {""});
  // The listing without ellipses; it must reappear unchanged as the opening lines of the next
  // listing.
  const std::vector<std::string> positional = project.Lines("PT.VEC");

  std::vector<double> distances;
  project.Write("ELLIPSE.VEC", SampleEllipses(project, distances));
  const testing::RunResult run = testing::RunWithAnswers(project, tolcheck::Run, {""});
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  // The positional part, then 5 heading lines, 3 pair records and 4 closing lines.
  ASSERT_EQ(listing.size(), positional.size() + 5 + 3 + 4);
  EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + static_cast<long>(positional.size())),
            positional);
  // The title is the second line after the positional part.
  EXPECT_EQ(listing[positional.size() + 1], " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST");
  for (size_t k = 0; k < 3; ++k) {
    const std::string& line = listing[positional.size() + 5 + k];
    // The allowable in columns 44-54 is 0.02 m plus 50e-6 of the pair's distance, computed from
    // the distances SampleEllipses recorded.
    EXPECT_EQ(Columns(line, 44, 11), FormatDecimal(0.02 + distances[k] * 50e-6, 11, 4));
    EXPECT_EQ(Columns(line, 55, 11), k < 2 ? "    PASSED " : " ** FAILED ");
  }
  // The third pair's record, at offset 7, shows the 1 mm excess in columns 69-75.
  EXPECT_EQ(Columns(listing[positional.size() + 7], 69, 7), " 0.0010");
  // The warning is the third line from the end of the console output.
  EXPECT_EQ(run.lines[run.lines.size() - 3], " ** WARNING **    1 OF    3 PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!");
}

TEST(TolcheckOnTheSampleProject, ASideShotIsNamedUntestedAndTheEllipsesStillBelong) {
  // A side shot is listed with the stations without error estimates, and
  // ELLIPSE.VEC has no ellipse for it: its zeros passed every tolerance, and
  // the relative test was dropped as for another adjustment's ellipses.
  testing::TempProject project;
  // One side shot observation, so that FH1 enters the adjustment as a side shot.
  project.Write("INFO.OBS", {"SS K_412-TIMNATH-FH1 45-10-00 12.004 91-02-10"});
  ASSERT_EQ(testing::AdjustSample(project).exit_status, 0);
  const testing::RunResult run = testing::RunWithAnswers(project, tolcheck::Run, {""});
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  EXPECT_NE(std::find(listing.begin(), listing.end(),
                      " FH1        SIDE SHOT: NOT ADJUSTED, NO ERROR ESTIMATE - NOT TESTED"),
            listing.end());
  EXPECT_NE(std::find(listing.begin(), listing.end(), " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST"),
            listing.end());
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(),
                      " SIDE SHOTS NOT TESTED (NOT ADJUSTED, NO ERROR ESTIMATE; PT.VEC NAMES THEM) =     1"),
            run.lines.end());
}

TEST(TolcheckOnTheSampleProject, AMinimallyConstrainedAdjustmentIsRefused) {
  testing::TempProject project;
  // With constraint 1 the adjustment is minimally constrained, as the heading checked next
  // confirms.
  ASSERT_EQ(testing::AdjustSample(project, /*constraint=*/1).exit_status, 0);
  ASSERT_EQ(project.Lines("OUT.VEC").at(3), " FOLLOWING ADJUSTMENT IS MINIMALLY CONSTRAINED");
  testing::RunWithAnswers(project, tolcheck::Run, {""});
  // The refusal is the whole listing: only these two lines.
  EXPECT_EQ(project.Lines("PT.VEC"), (std::vector<std::string>{" ERROR - NO POSITIONAL TOLERANCE ALLOWED FROM ",
                                                               " MINIMALLY CONSTRAINED ADJUSTMENTS - STOP"}));
}

}  // namespace
}  // namespace korval::tolcheck

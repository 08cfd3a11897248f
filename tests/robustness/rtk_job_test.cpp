// The usual RTK job, as a surveyor brings it in: radial vectors from one base
// in a data collector's raw file, imported with RAWIMP, the base held as
// control, adjusted with NETADJ, tested with TOLCHECK and drawn with LOOK and
// VIEW. Such a network has no redundancy (0 degrees of freedom): the report
// prints its error estimates as zeros and a chi-square verdict on nothing, so
// every figure beyond the report's own lines must come from the a priori
// errors, and say so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/a_priori_errors.hpp"
#include "common/ellipse_records.hpp"
#include "common/fields.hpp"
#include "common/record_file.hpp"
#include "tests/robustness/process_project.hpp"
#include "tests/robustness/rtk_job.hpp"

namespace korval {
namespace {

using testing::ProcessRun;
using testing::RunBuilt;
using testing::TempProject;

// The FGDC horizontal accuracy is r = a (1.960790 + 0.004071 q + 0.114276 q^2
// + 0.371625 q^3) of the 1-sigma semi-major axis a, q the ratio of the axes.
double OneSigmaMajorOfAccuracy(double accuracy, double q) {
  return accuracy / (1.960790 + 0.004071 * q + 0.114276 * q * q + 0.371625 * q * q * q);
}

TEST(RtkJobWithoutRedundancy, TolcheckAndViewTakeTheAprioriErrorsAndSaySo) {
  TempProject project;
  testing::WriteRtkJob(project);
  ASSERT_EQ(RunBuilt(project, "RAWIMP", {"0.01 1", "RTK", "BASE", ""}).status, 0);
  // NAD 83, all control used, state plane output in UTM zone 20 north.
  project.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 2, 220, 1, 3, 0.0));
  ASSERT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
  const std::string report = project.ReadRaw("OUT.VEC");
  ASSERT_NE(report.find("WITH     0 DEGREES OF FREEDOM"), std::string::npos);

  const std::unique_ptr<RecordFile> ellipse_file = RecordFile::Open(project.Path("ELLIPSE.VEC"), OpenMode::kExisting);
  ASSERT_NE(ellipse_file, nullptr);
  const EllipseFileReading ellipses = ReadEllipseFile(*ellipse_file);
  ASSERT_EQ(ellipses.status, EllipseFileStatus::kRead);
  ASSERT_EQ(ellipses.file.stations.size(), 6u);
  ASSERT_EQ(ellipses.file.pairs.size(), 5u);

  // TOLCHECK: the report's zeros would pass any tolerance. Each station is
  // tested with the larger of its a priori 95 % errors north and east, each
  // pair with its a priori 95 % relative axis, and the listing and the
  // console say so.
  const ProcessRun tolcheck = RunBuilt(project, "TOLCHECK", {""});
  EXPECT_EQ(tolcheck.status, 0) << tolcheck.out;
  EXPECT_TRUE(tolcheck.Says(AprioriErrorsLine())) << tolcheck.out;
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  ASSERT_FALSE(listing.empty());
  EXPECT_EQ(listing[0], AprioriErrorsLine());
  std::map<std::string, double> actual, relative;
  bool pairs = false;  // in the relative precision section
  for (const std::string& line : listing) {
    pairs |= line == " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST";
    if (line.find("PASSED") == std::string::npos && line.find("FAILED") == std::string::npos) continue;
    if (pairs) {
      relative[Columns(line, 2, 8) + Columns(line, 11, 8)] = *ParseDecimal(Columns(line, 33, 11), 4);
    } else {
      actual[Columns(line, 2, 8)] = *ParseDecimal(Columns(line, 11, 10), 4);
    }
  }
  ASSERT_EQ(actual.size(), 5u);
  ASSERT_EQ(relative.size(), 5u);
  for (const StationEllipseEntry& station : ellipses.file.stations) {
    if (station.name == "BASE    ") continue;
    SCOPED_TRACE(station.name);
    const double a = *station.major, b = *station.minor, t = *station.azimuth * M_PI / 180.0;
    const double north = std::sqrt(a * a * std::cos(t) * std::cos(t) + b * b * std::sin(t) * std::sin(t));
    const double east = std::sqrt(a * a * std::sin(t) * std::sin(t) + b * b * std::cos(t) * std::cos(t));
    EXPECT_NEAR(actual.at(station.name), kLargeSampleHorizontal95 * std::max(north, east), 0.00006);
    EXPECT_GT(actual.at(station.name), 0.01);
  }
  for (const RelativeEllipseEntry& pair : ellipses.file.pairs) {
    SCOPED_TRACE(pair.to);
    const double a = OneSigmaMajorOfAccuracy(*pair.local_horizontal, *pair.minor95 / *pair.major95);
    EXPECT_NEAR(relative.at(pair.from + pair.to), kLargeSampleHorizontal95 * a, 0.0002);
  }

  // VIEW: the title block and the page tell no chi-square test and the a
  // priori errors; the page's station errors are not the report's zeros.
  ASSERT_EQ(RunBuilt(project, "LOOK", {}).status, 0);
  const ProcessRun view = RunBuilt(project, "VIEW", {});
  EXPECT_EQ(view.status, 0) << view.out;
  EXPECT_TRUE(view.Says(AprioriErrorsLine())) << view.out;
  const std::string picture = project.ReadRaw("VECTOR.SVG");
  EXPECT_NE(picture.find("NO CHI-SQUARE TEST (0 DOF)"), std::string::npos);
  EXPECT_NE(picture.find("A PRIORI, 95 % = 2.4477 SIGMA"), std::string::npos);
  EXPECT_EQ(picture.find("CHI-SQUARE TEST FAILS"), std::string::npos);
  const std::string page = project.ReadRaw("REPORT.HTM");
  EXPECT_NE(page.find("no redundancy, no test"), std::string::npos);
  EXPECT_NE(page.find("id=\"a-priori\""), std::string::npos);
  // The station table's error north or east is the actual of TOLCHECK.
  char actual_of_5100[32];
  std::snprintf(actual_of_5100, sizeof actual_of_5100, "<td>%.4f</td>", actual.at("5100    "));
  EXPECT_NE(page.find(actual_of_5100), std::string::npos);

  // Without the error ellipses there are no errors to test: TOLCHECK says so
  // and ends early instead of passing every station on the report's zeros.
  std::filesystem::remove(project.Path("ELLIPSE.VEC"));
  const ProcessRun without = RunBuilt(project, "TOLCHECK", {""});
  EXPECT_EQ(without.status, 1);
  EXPECT_TRUE(without.Says(" ELLIPSE.VEC OF THIS ADJUSTMENT - NO POSITIONAL TOLERANCE TEST")) << without.out;
  EXPECT_FALSE(without.Says("CONGRATULATIONS")) << without.out;
}

}  // namespace
}  // namespace korval

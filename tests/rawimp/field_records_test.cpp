// RAWIMP on raw files of today's field software: GPS records, base positions
// with EL, signed longitudes, measured vectors with their covariance, bases
// named 0, names that collide, deleted points and long file names.
//
// The expected vectors were computed independently of the suite: positions
// turned into X, Y, Z by GeographicLib's CartConvert, and the correlations of
// the G2/G3 covariance plus the error model's term by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/project_records.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "rawimp/run.hpp"
#include "tests/support/project.hpp"

namespace korval::rawimp {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;
using testing::TestSource;

// The vectors of SEPT30JOB2024.rw5 (base 0 named BASE0) and EAST.rw5 with
// c = 0.01 m and p = 1 ppm.
const std::string kMeasured7001 =
    " BASE0    7001        -232.7399 0.0078      53.8529 0.0092     147.4010 0.0084 -0.168475  0.137404 -0.271112";
const std::string kPositions7002 =
    " BASE0    7002         390.4016 0.0060      89.2344 0.0060     -79.4007 0.0060";
const std::string kMeasured7003 =
    " BASE0    7003         386.7241 0.0096    -267.2121 0.0130    -399.2273 0.0195 -0.160103  0.324992 -0.327693";
const std::string kWithdrawn7003 =
    " BASE0    7003         386.7290 0.0116    -267.2140 0.0154    -399.2250 0.0253";
const std::string kPositions7004 =
    " BASE0    7004        -231.6932 0.0063     647.6907 0.0063     691.2025 0.0063";
const std::string kRefused7005 =
    " BASE0    7005          10.0000 0.0116      10.0000 0.0116      10.0000 0.0116";
const std::vector<std::string> kEastVectors = {
    " 3991     1              0.4861 0.0058      -0.7550 0.0058      -0.8257 0.0058",
    " 3991     LONGNAME    -138.9783 0.0059     112.1854 0.0059     108.8327 0.0059",
    " 3991     LONGNA~1    -138.9746 0.0059     112.1781 0.0059     108.8326 0.0059",
    " 3991     12           380.3195 0.0061     317.4601 0.0061    -392.5681 0.0061",
    " 12~1     20           -65.0631 0.0059     116.5005 0.0059      42.7074 0.0059",
};

void CopyFieldJobs(const TempProject& project) {
  project.CopyIn(TestSource("rawimp/fixtures/SEPT30JOB2024.rw5"), "SEPT30JOB2024.rw5");
  project.CopyIn(TestSource("rawimp/fixtures/EAST.rw5"), "EAST.rw5");
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(FieldRecords, JobOfTodaysFieldSoftwareGivesItsVectors) {
  TempProject project;
  CopyFieldJobs(project);
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "SEPT30JOB2024", "BASE0", ""});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(result.console));
  // G1 with G2 and G3: the measured vector, sqrt(variance + s^2) and the
  // correlations in columns 79-108. Without G records: the positions. G1, G2
  // and no G3: no correlation columns. A G1 from another base: the positions.
  // A G3 that is no covariance: the variances alone. The first shot of 7003
  // was deleted in the field.
  EXPECT_EQ(project.Lines("INFO.VEC"),
            (std::vector<std::string>{kMeasured7001, kPositions7002, kMeasured7003, kPositions7004, kRefused7005}));
  const auto& lines = result.lines;
  EXPECT_TRUE(Has(lines, " NO BASE STATION YET - POINT SETUP    SKIPPED"));
  EXPECT_TRUE(Has(lines, " 0        45 15  23.45679  66  3  12.34568    42.1234"));
  EXPECT_TRUE(Has(lines, kWithdrawn7003));  // shown as read, then withdrawn
  EXPECT_TRUE(Has(lines, " POINT 7003 DELETED IN THE FIELD: VECTOR BASE0 TO 7003 WITHDRAWN"));
  EXPECT_TRUE(Has(lines, " LINE 51: G1 OF POINT 7004 IS FROM BASE 5, NOT FROM 0 - POSITIONS USED"));
  EXPECT_TRUE(Has(lines, " LINE 58: G3 OF POINT 7005 IS NO VALID COVARIANCE - VARIANCES USED ALONE"));
  EXPECT_TRUE(Has(lines, " 5 VECTORS FROM 1 BASE ADDED TO INFO.VEC"));
  EXPECT_TRUE(Has(lines, " 1 VECTOR WITHDRAWN: POINTS DELETED IN THE FIELD"));
  for (const std::string& line : project.Lines("INFO.VEC")) {
    VectorRecord record;
    EXPECT_TRUE(ParseVectorRecord(line, record));
    EXPECT_NE(record.from, kEndMarkName);
  }
}

TEST(FieldRecords, EastLongitudesKeepTheirSign) {
  TempProject project;
  CopyFieldJobs(project);
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "EAST", ""});
  EXPECT_EQ(project.Lines("INFO.VEC"), kEastVectors);
  // The console shows the base with its west longitude, 0 to 360 degrees.
  EXPECT_TRUE(Has(result.lines, " 3991     47 25  58.82790 350 22  13.17320   452.5561"));
  // No correlations: records of exactly 78 columns.
  for (const std::string& line : project.Lines("INFO.VEC")) EXPECT_EQ(line.size(), 78u);
}

TEST(FieldRecords, NamesThatJoinDifferentPlacesAreNamedAndCounted) {
  TempProject project;
  CopyFieldJobs(project);
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "EAST", ""});
  // Two names that would become one are written apart, and so are a point
  // and a base of one name 298 m apart; the console says so.
  EXPECT_TRUE(Has(result.lines, " NAME LONGNAME0001 IS WRITTEN AS LONGNAME"));
  EXPECT_TRUE(Has(result.lines, " NAME LONGNAME0002 IS WRITTEN AS LONGNA~1"));
  EXPECT_TRUE(Has(result.lines, " NAME 12 STANDS FOR TWO POSITIONS 298.521 M APART: THE LATER IS WRITTEN AS 12~1"));
  EXPECT_TRUE(Has(result.lines, " 5 VECTORS FROM 2 BASES ADDED TO INFO.VEC"));
  EXPECT_TRUE(
      Has(result.lines, " 1 NAME CONFLICT: NAMES CUT TO 8 CHARACTERS OR POSITIONS MORE THAN 1 M APART"));
  // Shots of one point a few centimetres apart are no conflict.
  TempProject again;
  again.Write("TWICE.RW5", {"BP,PNB,LA45.1523,LN-66.0312,EL42.0,--", "GPS,PN9,LA45.1524,LN-66.0312,EL40.0,--",
                            "GPS,PN9,LA45.15240001,LN-66.0312,EL40.05,--"});
  const auto twice = RunWithAnswers(again, rawimp::Run, {"0.01 1", "TWICE", ""});
  EXPECT_EQ(twice.console.find("CONFLICT"), std::string::npos) << twice.console;
}

TEST(FieldRecords, BaseNamedZeroIsNamedOncePerBase) {
  TempProject project;
  project.Write("ZERO.RW5", {"BP,PN0,LA45.1523,LN-66.0312,EL42.0,--", "GPS,PN1,LA45.1524,LN-66.0312,EL40.0,--",
                             // The same base read again, then another base named 0.
                             "BP,PN0,LA45.1523,LN-66.0312,EL42.0,--", "GPS,PN2,LA45.1525,LN-66.0312,EL40.0,--",
                             "BP,PN0,LA45.1623,LN-66.0312,EL42.0,--", "GPS,PN3,LA45.1624,LN-66.0312,EL40.0,--"});
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "ZERO", "0", " ", "A", "B", ""});
  EXPECT_EQ(Count(result.lines, " ENTER ANOTHER NAME FOR THIS BASE"), 4u);  // 0 and a blank asked again
  EXPECT_EQ(Count(result.lines, " BASE 0 IS WRITTEN AS A"), 2u);
  EXPECT_EQ(Count(result.lines, " BASE 0 IS WRITTEN AS B"), 1u);
  const auto info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(Columns(info[0], 1, 18), " A        1       ");
  EXPECT_EQ(Columns(info[1], 1, 18), " A        2       ");
  EXPECT_EQ(Columns(info[2], 1, 18), " B        3       ");
  EXPECT_TRUE(Has(result.lines, " 3 VECTORS FROM 2 BASES ADDED TO INFO.VEC"));
}

TEST(FieldRecords, FileNamesAreTriedWholeThenCutThenAsTyped) {
  TempProject project;
  CopyFieldJobs(project);
  project.Write("TOTAL.STATION.rw5", {"JB,NMTOTAL", "OC,OP1,N 100,E 100,EL10", "SS,OP1,FP2,AR0,ZE90,SD10", "--end"});
  // The whole long name with ".rw5"; a name as typed with its extension; a
  // file without GPS records.
  const auto result = RunWithAnswers(project, rawimp::Run,
                                     {"0.01 1", "NOSUCHJOB", "SEPT30JOB2024", "BASE0", "EAST.rw5",
                                      "TOTAL.STATION", ""});
  const std::vector<std::string> tried = {" CANNOT OPEN NOSUCHJOB.RW5", " CANNOT OPEN NOSUCHJO.RW5",
                                          " CANNOT OPEN NOSUCHJOB.rw5", " CANNOT OPEN NOSUCHJO.rw5",
                                          " .RW5 NOT FOUND - TRY AGAIN"};
  const auto first = std::search(result.lines.begin(), result.lines.end(), tried.begin(), tried.end());
  EXPECT_NE(first, result.lines.end()) << result.console;
  EXPECT_TRUE(Has(result.lines, " NO GPS VECTORS FOUND IN TOTAL.STATION.rw5 (4 LINES READ)"));
  EXPECT_EQ(project.Lines("INFO.VEC").size(), 10u);
  EXPECT_TRUE(Has(result.lines, " 10 VECTORS FROM 3 BASES ADDED TO INFO.VEC"));
}

TEST(FieldRecords, TidyingAndAddingKeepTheColumnsAfter78) {
  TempProject project;
  CopyFieldJobs(project);
  const std::string control = " KRV1     45  9 14.12345  0.0001  66  3 12.34568  0.0001     42.1234  0.0001 1  held";
  project.Write("INFO.VEC", {control, "", kMeasured7001, "   ", kPositions7002});
  RunWithAnswers(project, rawimp::Run, {"0.01 1", "SEPT30JOB2024", "BASE0", ""});
  const auto info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 8u);
  EXPECT_EQ(info[0], control);
  EXPECT_EQ(info[1], kMeasured7001);
  EXPECT_EQ(info[2], kPositions7002);
  EXPECT_EQ(info[3], kMeasured7001);
}

// South of the equator with another field software's base record: a negative
// LA is south, a base with ET (and no EL) stands PA below it, names keep their
// blanks up to the comma, and a base without any height is named and none of
// its shots is taken from the base before it.
TEST(FieldRecords, SouthernJobWithPhaseCentreHeightsAndNamesWithBlanks) {
  TempProject project;
  project.Write("SOUTH.RW5", {
      "BP,PNBASE ONE,LA-37.331234567800,LN145.124567890000,ET100.5000,AG1.5000,PA0.0701,ATAPC,SRBASE,--",
      "GPS,PNPT 1,LA-37.332000000000,LN145.125000000000,EL98.000000,--",
      "BP,PNNOHEIGHT,LA-37.331234567800,LN145.124567890000,AG1.5000,PA0.0701,ATAPC,SRBASE,--",
      "GPS,PNPT 2,LA-37.333000000000,LN145.126000000000,EL97.000000,--",
  });
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "SOUTH", ""});
  EXPECT_EQ(result.exit_status, 0);
  const double degree = geodesy::kPi / 180.0;
  const auto base = geodesy::GeodeticToCartesian(-(37 + 33 / 60.0 + 12.345678 / 3600) * degree,
                                                 (145 + 12 / 60.0 + 45.6789 / 3600) * degree, 100.5 - 0.0701,
                                                 geodesy::kNad83);
  const auto point = geodesy::GeodeticToCartesian(-(37 + 33 / 60.0 + 20.0 / 3600) * degree,
                                                  (145 + 12 / 60.0 + 50.0 / 3600) * degree, 98.0, geodesy::kNad83);
  const std::vector<std::string> info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 1u);
  VectorRecord record;
  ASSERT_TRUE(ParseVectorRecord(info[0], record));
  EXPECT_EQ(record.from, "BASE ONE");
  EXPECT_EQ(record.to, "PT 1    ");
  EXPECT_NEAR(record.dx, point.x - base.x, 0.00006);
  EXPECT_NEAR(record.dy, point.y - base.y, 0.00006);
  EXPECT_NEAR(record.dz, point.z - base.z, 0.00006);
  EXPECT_TRUE(Has(result.lines, " BASE ONE-37 33  12.34568 214 47  14.32110   100.4299"));
  EXPECT_TRUE(Has(result.lines, " LINE 3 IS A BASE WITHOUT A HEIGHT (NO HT, EL OR ET) - ITS VECTORS SKIPPED: "
                                "BP,PNNOHEIGHT,LA-37.331234567800,LN145.124567890000,AG1.5000,PA0.0701,ATAPC,SRBASE,--"));
  EXPECT_TRUE(Has(result.lines, " POINT PT 2 SKIPPED: ITS BASE (LINE 3 OF SOUTH.RW5) IS UNUSABLE"));
}

}  // namespace
}  // namespace korval::rawimp

// RAWIMP run as a user runs it, on raw files that once gave a silent wrong
// answer: names that joined two places, bases that could not be read, field
// values that no receiver writes, a job without control, and a file with
// nothing to import.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "tests/support/project.hpp"
#include "tests/robustness/process_project.hpp"

namespace korval::testing {
namespace {

const std::string kBaseB1 = "BP,PNB1,LA45.152345678900,LN-66.031234567800,EL42.1234,AG1.8500,PA0.0701,ATAPC,SRBASE,--";
const std::string kPoint7001 = "GPS,PN7001,LA45.153012345678,LN-66.032109876543,EL45.678900,--IP FOUND";
const std::string kG1 = "G1,BPB1,PN7001,DX-232.73990,DY53.85290,DZ147.40100";
const std::string kG2 = "G2,VX0.00002500,VY0.00004900,VZ0.00003600";
const std::string kG3 = "G3,XY-0.00001200,XZ0.00000900,YZ-0.00002100";
const std::string kPoint7002 = "GPS,PN7002,LA45.151987654321,LN-66.025432109876,EL39.876500,--CP";

bool Has(const ProcessRun& run, const std::string& line) {
  return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

// A console line that begins with `start` and ends with `end`.
bool HasLine(const ProcessRun& run, const std::string& start, const std::string& end) {
  return std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& line) {
    return line.size() >= start.size() + end.size() && line.compare(0, start.size(), start) == 0 &&
           line.compare(line.size() - end.size(), end.size(), end) == 0;
  });
}

std::vector<std::string> FromNames(const std::vector<std::string>& info) {
  std::vector<std::string> names;
  for (const std::string& line : info) names.push_back(Columns(line, 2, 8) + " " + Columns(line, 11, 8));
  return names;
}

// Bases named 0 at two places, both named B0 by the user, and a base and a
// point of one number 1.1 km apart: every place is a station of its own.
TEST(RawimpProcess, EveryPositionHasANameOfItsOwn) {
  TempProject project;
  project.Write("JOB.RW5", {
                               "BP,PN0,LA45.150000000000,LN-66.030000000000,EL42.0000,--",
                               "GPS,PN1,LA45.150500000000,LN-66.030000000000,EL40.000000,--",
                               "BP,PN0,LA45.160000000000,LN-66.030000000000,EL42.0000,--",
                               "GPS,PN2,LA45.160500000000,LN-66.030000000000,EL40.000000,--",
                               "BP,PN0,LA45.150000000000,LN-66.030000000000,EL42.0000,--",
                               "GPS,PN3,LA45.151000000000,LN-66.030000000000,EL40.000000,--",
                               "BP,PN12,LA45.170000000000,LN-66.030000000000,EL42.0000,--",
                               "GPS,PN4,LA45.170500000000,LN-66.030000000000,EL40.000000,--",
                               "GPS,PN12,LA45.173500000000,LN-66.030000000000,EL40.000000,--",
                           });
  const ProcessRun run = RunBuilt(project, "RAWIMP", {"0.01 1", "JOB", "B0", "B0", ""});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(FromNames(project.Lines("INFO.VEC")),
            (std::vector<std::string>{"B0       1       ", "B0~1     2       ", "B0       3       ",
                                      "12       4       ", "12       12~1    "}));
  EXPECT_TRUE(HasLine(run, " NAME B0 STANDS FOR TWO POSITIONS ", " M APART: THE LATER IS WRITTEN AS B0~1")) << run.out;
  EXPECT_TRUE(HasLine(run, " NAME 12 STANDS FOR TWO POSITIONS ", " M APART: THE LATER IS WRITTEN AS 12~1")) << run.out;
  EXPECT_TRUE(Has(run, " 2 NAME CONFLICTS: NAMES CUT TO 8 CHARACTERS OR POSITIONS MORE THAN 1 M APART"));
}

// A base position record that gives no base is named, and the shots after it
// are skipped with its line rather than taken from the base before it.
TEST(RawimpProcess, UnusableBasesAreNamedAndTheirShotsSkipped) {
  TempProject project;
  const std::string zero = "BP,PNB,LA0.0,LN-66.040000000000,EL42.0000,--";
  const std::string south_of_the_pole = "BP,PNC,LA-95.000000000000,LN-66.040000000000,EL42.0000,--";
  project.Write("JOB.RW5", {
                               "BP,PNA,LA45.150000000000,LN-66.030000000000,EL42.0000,--",
                               "GPS,PN1,LA45.150500000000,LN-66.030000000000,EL40.000000,--",
                               zero,
                               "GPS,PN2,LA45.151000000000,LN-66.030000000000,EL40.000000,--",
                               south_of_the_pole,
                               "GPS,PN3,LA45.151500000000,LN-66.030000000000,EL40.000000,--",
                               "BP,PND,LA45.152000000000,LN-66.030000000000,EL42.0000,--",
                               "GPS,PN4,LA45.152500000000,LN-66.030000000000,EL40.000000,--",
                           });
  const ProcessRun run = RunBuilt(project, "RAWIMP", {"0.01 1", "JOB", ""});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(FromNames(project.Lines("INFO.VEC")), (std::vector<std::string>{"A        1       ", "D        4       "}));
  EXPECT_TRUE(Has(run, " LINE 3 IS A BASE WITHOUT A LATITUDE (LA0.0) - ITS VECTORS SKIPPED: " + zero)) << run.out;
  EXPECT_TRUE(Has(run, " POINT 2 SKIPPED: ITS BASE (LINE 3 OF JOB.RW5) IS UNUSABLE"));
  EXPECT_TRUE(Has(run, " LINE 5 IS A BASE WHOSE LATITUDE IS BEYOND 90 DEGREES (LA-95.000000000000) - ITS VECTORS "
                       "SKIPPED: " + south_of_the_pole));
  EXPECT_TRUE(Has(run, " POINT 3 SKIPPED: ITS BASE (LINE 5 OF JOB.RW5) IS UNUSABLE"));
  EXPECT_EQ(run.out.find("NO BASE STATION YET"), std::string::npos);
}

// Each record holding a value no receiver writes is named with its line and
// what was done instead, and the vector written is the one that says.
TEST(RawimpProcess, FieldValuesThatCannotBeUsedAreNamedWithWhatWasDone) {
  // The vector of 7001 as measured, as measured but weighted by the error
  // model or the variances alone, and as the difference of the positions
  // (turned into X, Y, Z by GeographicLib's CartConvert).
  const std::string measured = " B1       7001        -232.7399 0.0078      53.8529 0.0092     147.4010 0.0084";
  const std::string correlated = measured + " -0.168475  0.137404 -0.271112";
  const std::string error_model = " B1       7001        -232.7399 0.0059      53.8529 0.0059     147.4010 0.0059";
  const std::string positions = " B1       7001        -232.7387 0.0059      53.8540 0.0059     147.3999 0.0059";
  const std::string nan_latitude = "GPS,PN7001,LAnan,LN-66.032109876543,EL45.678900,--IP FOUND";
  const std::string hex_latitude = "GPS,PN7001,LA0x1p5,LN-66.032109876543,EL45.678900,--IP FOUND";
  const std::string infinite_longitude = "GPS,PN7001,LA45.153012345678,LNinf,EL45.678900,--IP FOUND";
  const struct {
    std::vector<std::string> raw;
    std::string says;
    std::string written;  // the vector of 7001; empty when it is skipped
  } cases[] = {
      {{kBaseB1, kPoint7001, kG1, kG2, kG3}, "", correlated},
      {{kBaseB1, nan_latitude, kG1, kG2, kG3},
       " LINE 2 IS A POINT WHOSE LATITUDE CANNOT BE READ (LAnan) - ITS MEASURED VECTOR (G1) USED: " + nan_latitude,
       correlated},
      {{kBaseB1, hex_latitude, kG1},
       " LINE 2 IS A POINT WHOSE LATITUDE CANNOT BE READ (LA0x1p5) - ITS MEASURED VECTOR (G1) USED: " + hex_latitude,
       error_model},
      {{kBaseB1, infinite_longitude},
       " LINE 2 IS A POINT WHOSE LONGITUDE CANNOT BE READ (LNinf) - SKIPPED: " + infinite_longitude, ""},
      {{kBaseB1, kPoint7001, "G1,BPB1,PN7001,DXnan,DY53.85290,DZ147.40100", kG2, kG3},
       " LINE 3: G1 OF POINT 7001 CANNOT BE READ (DXnan) - POSITIONS USED, WEIGHTED BY THE ERROR MODEL", positions},
      {{kBaseB1, kPoint7001, kG1, "G2,VX-0.00002500,VY0.00004900,VZ0.00003600", kG3},
       " LINE 4: G2 OF POINT 7001 HOLDS A NEGATIVE VARIANCE (VX-0.00002500) - ERROR MODEL USED ALONE, NO CORRELATIONS",
       error_model},
      {{kBaseB1, kPoint7001, kG1, "G2,VX0.00002500,VYnan,VZ0.00003600"},
       " LINE 4: G2 OF POINT 7001 CANNOT BE READ (VYnan) - ERROR MODEL USED ALONE, NO CORRELATIONS", error_model},
      {{kBaseB1, kPoint7001, kG1, kG2, "G3,XY1e300,XZ0.00000900,YZ-0.00002100"},
       " LINE 5: G3 OF POINT 7001 IS NO VALID COVARIANCE - VARIANCES USED ALONE", measured},
      {{kBaseB1, kPoint7001, kG1, kG2, "G3,XYnan,XZ0.00000900,YZ-0.00002100"},
       " LINE 5: G3 OF POINT 7001 CANNOT BE READ (XYnan) - VARIANCES USED ALONE", measured},
      {{kBaseB1, kPoint7001, kG1, kG3}, " LINE 4: G3 OF POINT 7001 FOLLOWS NO G2 - ERROR MODEL USED ALONE", error_model},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw[1] + " " + c.raw.back());
    TempProject project;
    std::vector<std::string> raw = c.raw;
    raw.push_back(kPoint7002);  // a sound shot, so that the file always imports something
    project.Write("JOB.RW5", raw);
    const ProcessRun run = RunBuilt(project, "RAWIMP", {"0.01 1", "JOB", ""});
    EXPECT_EQ(run.status, 0) << run.out;
    if (!c.says.empty()) {
      EXPECT_TRUE(Has(run, c.says)) << run.out;
    }
    const std::vector<std::string> info = project.Lines("INFO.VEC");
    ASSERT_EQ(info.size(), c.written.empty() ? 1u : 2u) << run.out;
    if (!c.written.empty()) {
      EXPECT_EQ(info[0], c.written);
    }
  }
}

// RAWIMP writes vectors only: it offers the bases without a control record as
// control, in INFO.VEC's columns, and writes them when the user says so (a
// script of answers that ends before the question keeps INFO.VEC as ever).
TEST(RawimpProcess, BasesWithoutControlAreOfferedAsControlRecords) {
  const std::string record = " B1       45 15 23.45679  0.0001  66  3 12.34568  0.0001     42.1234  0.0001 ";
  TempProject scripted;
  scripted.Write("JOB.RW5", {kBaseB1, kPoint7001, kPoint7002});
  const ProcessRun old_script = RunBuilt(scripted, "RAWIMP", {"0.01 1", "JOB", ""});
  EXPECT_EQ(old_script.status, 0);
  EXPECT_TRUE(Has(old_script, " THE ADJUSTMENT NEEDS A CONTROL RECORD IN EACH PART OF THE NETWORK; INFO.VEC HAS NONE "
                              "FOR 1 BASE OF THESE VECTORS"))
      << old_script.out;
  EXPECT_TRUE(Has(old_script, record + "1"));
  EXPECT_EQ(scripted.Lines("INFO.VEC").size(), 2u);

  // Written into a new project, it makes one that the adjustment adjusts.
  TempProject project;
  project.Write("JOB.RW5", {kBaseB1, kPoint7001, kPoint7002});
  const ProcessRun run = RunBuilt(project, "RAWIMP", {"0.01 1", "JOB", "", "Y"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run, " 1 CONTROL RECORD WRITTEN TO INFO.VEC"));
  const std::vector<std::string> info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0], record + "1");
  project.Write("KORVAL.INF", ParameterFile(2, 1, 1, 1, 0, 1, 1, 0.0001));
  const ProcessRun adjusted = RunBuilt(project, "NETADJ", {""});
  EXPECT_EQ(adjusted.status, 0) << adjusted.out;
  EXPECT_TRUE(project.Exists("OUT.VEC"));

  // In a project with control, the base goes in front of its last control
  // record, and a base that is a control station already is not offered.
  TempProject controlled;
  const std::string control = " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1";
  controlled.Write("INFO.VEC", {control});
  controlled.Write("JOB.RW5", {"BP,PNKRV1,LA40.0512345670,LN-105.1403210980,HT1650.1234,--",
                               "GPS,PN101,LA40.0530000000,LN-105.1330000000,EL1633.500000,--", kBaseB1, kPoint7001});
  const ProcessRun inserted = RunBuilt(controlled, "RAWIMP", {"0.01 1", "JOB", "", "y"});
  EXPECT_TRUE(Has(inserted, " THE ADJUSTMENT NEEDS A CONTROL RECORD IN EACH PART OF THE NETWORK; INFO.VEC HAS NONE "
                            "FOR 1 BASE OF THESE VECTORS"))
      << inserted.out;
  const std::vector<std::string> with_control = controlled.Lines("INFO.VEC");
  ASSERT_EQ(with_control.size(), 4u);
  EXPECT_EQ(with_control[0], record + "0");
  EXPECT_EQ(with_control[1], control);
}

// A job of GPS points and total-station setups on them, imported and adjusted
// with no coordinate typed: the setups occupy and backsight GPS points, so the
// adjustment places and orients them, and the faces, traverse shot and checks
// give it the degrees of freedom the GPS side shots alone lack.
TEST(RawimpProcess, GpsAndTotalStationJobAdjustsInOneRun) {
  TempProject project;
  project.CopyIn(TestSource("rawimp/fixtures/TSJOB.RW5"), "TSJOB.RW5");
  const ProcessRun run = RunBuilt(project, "RAWIMP", {"0.01 1", "TSJOB", "", "Y"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Has(run, " 2 SETUPS (2 DIRECTION SETS: 1 BACKSIGHT, 7 SHOTS) AND 1 SIDE SHOT ADDED TO INFO.OBS")) << run.out;
  EXPECT_TRUE(Has(run, " 2 OF THESE SHOTS ARE SIDE SHOTS TO POINTS THAT OTHER RECORDS REACH, ADJUSTED AS CHECKS"));
  EXPECT_FALSE(run.Says("SETUP AT")) << run.out;  // every setup placed
  EXPECT_EQ(project.Lines("INFO.OBS").back(), "SS P3-P1-S2 349-36-09 85.5664 89-56-05 1.6020/1.3000  # line 21");
  project.Write("KORVAL.INF", ParameterFile(2, 1, 1, 1, 0, 1, 1, 0.0001));
  const ProcessRun adjusted = RunBuilt(project, "NETADJ", {""});
  EXPECT_EQ(adjusted.status, 0) << adjusted.out;
  EXPECT_FALSE(adjusted.Says(" OF INFO.OBS (")) << adjusted.out;  // no line of it noted
  const std::vector<std::string> report = project.Lines("OUT.VEC");
  const auto dof = std::find_if(report.begin(), report.end(),
                                [](const std::string& line) { return line.find("DEGREES OF FREEDOM") != std::string::npos; });
  ASSERT_NE(dof, report.end());
  EXPECT_EQ(WithoutBlanks(*dof), "WITH17DEGREESOFFREEDOM");
}

// A file with nothing to import says what it held, leaves INFO.VEC as it
// was, and ends with status 1.
TEST(RawimpProcess, NothingImportedEndsWithStatusOne) {
  TempProject project;
  project.Write("TS.RW5", {"JB,NMTS", "OC,OP1,N 100,E 100,EL10", "SS,OP1,FP2,AR0,ZE90,SD10"});
  const ProcessRun run = RunBuilt(project, "RAWIMP", {"0.01 1", "TS", ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run, " NO GPS VECTORS FOUND IN TS.RW5 (3 LINES READ)"));
  EXPECT_TRUE(Has(run, " NOTHING IMPORTED - INFO.VEC IS AS IT WAS"));
  EXPECT_FALSE(project.Exists("INFO.VEC"));
  // An INFO.VEC with blank lines is not even tidied.
  project.WriteRaw("INFO.VEC", " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1\n\n");
  EXPECT_EQ(RunBuilt(project, "RAWIMP", {"0.01 1", "TS", ""}).status, 1);
  EXPECT_EQ(project.ReadRaw("INFO.VEC"),
            " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1\n\n");
}

}  // namespace
}  // namespace korval::testing

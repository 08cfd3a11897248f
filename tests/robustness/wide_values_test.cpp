// Values too wide for their columns, or that no survey holds, typed or read
// from outside files: each is named on the console and refused where it
// enters, and never written as asterisks into a file the suite reads again.
#include <gtest/gtest.h>

#include "tests/robustness/process_project.hpp"

namespace korval {
namespace {

using testing::ProcessRun;
using testing::RunBuilt;
using testing::TempProject;

TEST(WideValues, AreRefusedWhereTheyEnterAndNeverWrittenAsAsterisks) {
  const struct {
    std::string program;
    std::string input_name;
    std::vector<std::string> input;
    std::vector<std::string> answers;
    std::string written;                // the file the suite reads again
    std::vector<std::string> says;      // what the console names
  } cases[] = {
      {"RAWIMP",
       "J.RW5",
       {"BP,PNB1,LA45.152345678900,LN-66.031234567800,EL42.1234,AG1.8500,PA0.0701,ATAPC,SRBASE,--",
        "GPS,PN7001,LA45.153012345678,LN-66.032109876543,EL45.678900,--IP FOUND",
        "G1,BPB1,PN7001,DX1e308,DY53.85290,DZ147.40100",
        "GPS,PN7002,LA45.153012345678,LN-66.032109876543,EL45.678900,--IP FOUND",
        "G1,BPB1,PN7002,DX-232.73990,DY53.85290,DZ147.40100", "G2,VX1e308,VY0.00004900,VZ0.00003600",
        "GPS,PN7003,LA45.153012345678,LN-66.032109876543,EL45.678900,--IP FOUND"},
       {"0.01 1", "J", ""},
       "INFO.VEC",
       {" LINE 3 OF J.RW5: POINT 7001 SKIPPED: DELTA X 1.0000E+308 M IS BEYOND THE EARTH'S DIAMETER",
        " LINE 6 OF J.RW5: POINT 7002 SKIPPED: STANDARD DEVIATION OF DELTA X 1.0000E+154 M IS BEYOND THE EARTH'S "
        "DIAMETER",
        " 1 VECTOR FROM 1 BASE ADDED TO INFO.VEC"}},
      {"BASEIMP",
       "GEO.TXT",
       {" POINT NUMBER/INFO.: KRV1         ANTENNA HEIGHT [M]....:  1.602",
        " POINT NUMBER/INFO.: 101          ANTENNA HEIGHT [M]....:  1.800",
        " DELTAX,DELTAY,DELTAZ:                1.0E30           143.979           405.984",
        " SIGMAS (X,Y,Z)..[MM]:                   3.2               4.1               3.6",
        // A sound baseline after it, so that the import is not one of nothing.
        " POINT NUMBER/INFO.: 101          ANTENNA HEIGHT [M]....:  1.800",
        " POINT NUMBER/INFO.: 102          ANTENNA HEIGHT [M]....:  1.750",
        " DELTAX,DELTAY,DELTAZ:               410.609           194.334           361.275",
        " SIGMAS (X,Y,Z)..[MM]:                   2.8               3.9               3.1"},
       {"INFO.VEC", "1", "GEO.TXT", ""},
       "INFO.VEC",
       {" BASELINE KRV1 TO 101 SKIPPED: DELTA X 1.0000E+30 M IS BEYOND THE EARTH'S DIAMETER"}},
      {"NETADJ",
       "INFO.VEC",
       {},
       {"8", "1e308", "-16.9", ""},
       "KORVAL.INF",
       {" A GEOID SEPARATION LIES WITHIN 1000 M OF THE ELLIPSOID"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TempProject project;
    project.CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
    if (!c.input.empty()) project.Write(c.input_name, c.input);
    const ProcessRun run = RunBuilt(project, c.program, c.answers);
    EXPECT_EQ(run.status, 0) << run.out;
    for (const std::string& line : c.says) EXPECT_TRUE(run.Says(line + "\r\n")) << line << "\n" << run.out;
    // A field of asterisks; a single one sets a line of the sample aside.
    EXPECT_EQ(project.ReadRaw(c.written).find("**"), std::string::npos) << project.ReadRaw(c.written);
  }
}

}  // namespace
}  // namespace korval

// PTEXPORT run as a process of its own: the CSV and the GeoJSON say what
// each point is in the adjustment (control, adjusted, side shot) and carry
// its 95 % errors where it has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/adjustment_report.hpp"
#include "tests/ptexport/export_project.hpp"

namespace korval::ptexport {
namespace {

using testing::TempProject;

// The control record of INFO.VEC of a station (its position is not read).
std::string ControlRecord(const std::string& name, char mark) {
  std::string record = " " + name;
  record.resize(9, ' ');
  return record + " 40  0  0.00000  0.0050 105  0  0.00000  0.0050   1500.0000  0.0100 " + mark;
}

// A report whose first pass names STATION1 among its control residuals and
// lists STATION1, P2 and the side shot SS3, with `dof` degrees of freedom.
testing::Lines Report(bool minimally_constrained, int dof) {
  testing::ReportBlock control = test::Block("STATION1", 40, 0, 1.0, 105, 0, 1.0, 1500.0);
  testing::ReportBlock adjusted = test::Block("P2", 40, 0, 2.0, 105, 0, 2.0, 1510.0);
  adjusted.north_error = 0.0123;
  adjusted.east_error = 0.0234;
  adjusted.height_error = 0.0345;
  testing::Lines lines = testing::ReportOpening(minimally_constrained);
  testing::Lines pass = testing::ReportPass({control, adjusted});
  std::replace(pass.begin(), pass.end(), kDegreesOfFreedomLine.FormatLine(3), kDegreesOfFreedomLine.FormatLine(dof));
  testing::Append(lines, pass);
  testing::Lines shot = kStationBlock.Format(testing::RowOf(test::Block("SS3", 40, 0, 3.0, 105, 0, 3.0, 1490.0)));
  shot.back() = std::string(kSideShotLine);
  testing::Append(lines, shot);
  return lines;
}

TEST(PtexportStationRoles, EachPointSaysWhatItIsAndHowWellItIsKnown) {
  const std::string kNoErrors = " NO REDUNDANCY IN THE ADJUSTMENT (0 DEGREES OF FREEDOM): NO ERROR ESTIMATES EXPORTED";
  const struct {
    const char* what;
    bool minimally_constrained;
    int dof;
    std::vector<std::string> csv;  // the role and errors of STATION1, P2, SS3
    std::string geojson_p2;        // P2's feature from its role on
  } cases[] = {
      {"constrained", false, 3,
       {"CONTROL,0.0100,0.0100,0.0200", "ADJUSTED,0.0123,0.0234,0.0345", "SIDE SHOT,,,"},
       R"("ROLE": "ADJUSTED", "ERR95_N_M": 0.0123, "ERR95_E_M": 0.0234, "ERR95_HGT_M": 0.0345}},)"},
      // The station held is the first control station of INFO.VEC.
      {"minimally constrained", true, 3,
       {"ADJUSTED,0.0100,0.0100,0.0200", "CONTROL,0.0123,0.0234,0.0345", "SIDE SHOT,,,"},
       R"("ROLE": "CONTROL", "ERR95_N_M": 0.0123, "ERR95_E_M": 0.0234, "ERR95_HGT_M": 0.0345}},)"},
      // Without redundancy the report's errors are zeros, not errors.
      {"no redundancy", false, 0, {"CONTROL,,,", "ADJUSTED,,,", "SIDE SHOT,,,"}, R"("ROLE": "ADJUSTED"}},)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempProject project;
    project.Write("OUT.VEC", Report(c.minimally_constrained, c.dof));
    project.Write("INFO.VEC", {ControlRecord("P2", '0'), ControlRecord("STATION1", '1')});

    const test::ProcessRun csv = test::RunPtexport(project, {"E.CSV", "1", "1", "1", "17"});
    ASSERT_EQ(csv.status, 0) << csv.console;
    const std::vector<std::string> lines = project.Lines("E.CSV");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].ends_with(",GEOID_HGT_M,ROLE,ERR95_N_M,ERR95_E_M,ERR95_HGT_M")) << lines[0];
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(lines[k + 1].ends_with("," + c.csv[k])) << lines[k + 1];
    EXPECT_EQ(std::count(csv.lines.begin(), csv.lines.end(), kNoErrors), c.dof == 0 ? 1 : 0) << csv.console;

    const test::ProcessRun geojson = test::RunPtexport(project, {"E.GEOJSON", "1", "1", "1", "18"});
    ASSERT_EQ(geojson.status, 0) << geojson.console;
    const std::vector<std::string> features = project.Lines("E.GEOJSON");
    ASSERT_EQ(features.size(), 5u);
    EXPECT_TRUE(features[2].ends_with(c.geojson_p2)) << features[2];
    EXPECT_TRUE(features[3].ends_with(R"("ROLE": "SIDE SHOT")" +
                                      std::string(c.dof == 0 ? "}}" : R"(, "ERR95_N_M": null, "ERR95_E_M": null, )"
                                                                      R"("ERR95_HGT_M": null}})")))
        << features[3];
  }
}

}  // namespace
}  // namespace korval::ptexport

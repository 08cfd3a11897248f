// A project adjusted without state plane output has no VECTOR.COR: LOOK and
// VIEW, run as processes of their own as a user runs them, place its
// stations from VECTOR.GEO on a plane around the network's centre and draw it
// with the adjustment's results. The plane itself is held against the
// geodetic inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/adjusted_positions.hpp"
#include "common/fields.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/local_plane.hpp"
#include "tests/robustness/process_project.hpp"
#include "tests/view/picture_checks.hpp"

namespace korval::view {
namespace {

using testing::ProcessRun;
using testing::RunBuilt;
using testing::TempProject;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The sample project with state plane output off (the fourth number of
// KORVAL.INF), adjusted.
void AdjustWithoutStatePlane(const TempProject& project) {
  project.CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
  project.Write("KORVAL.INF", {"   2   2   1   1  60   2   3       -16.9000"});
  ASSERT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
  ASSERT_TRUE(project.Exists("VECTOR.GEO"));
  ASSERT_FALSE(project.Exists("VECTOR.COR"));
}

TEST(LocalPlane, LookAndViewDrawAProjectAdjustedWithoutStatePlaneOutput) {
  TempProject project;
  AdjustWithoutStatePlane(project);

  const ProcessRun look = RunBuilt(project, "LOOK", {});
  EXPECT_EQ(look.status, 0) << look.out;
  EXPECT_EQ(look.lines, (std::vector<std::string>{
                            " NO VECTOR.COR (NO STATE PLANE OUTPUT: ITEM 4 OF NETADJ'S MENU) - STATIONS PLACED FROM "
                            "VECTOR.GEO ON A PLANE AROUND THE NETWORK'S CENTRE",
                            " TYPE VIEW AND PRESS ENTER - SELECT PROJECT VECTOR"}));
  // The control stations on the plane lie as far apart as on the ellipsoid
  // (3 decimals of a metre in the job, a few parts in a million of the plane).
  std::map<std::string, std::pair<double, double>> placed;
  for (const std::string& line : project.Lines("VECTOR.LSA")) {
    if (Columns(line, 56, 1) == " " || line.size() != 56) continue;
    placed[TrimRight(Columns(line, 2, 8))] = {std::stod(Columns(line, 10, 25)), std::stod(Columns(line, 35, 17))};
  }
  ASSERT_EQ(placed.size(), 4u);
  auto file = RecordFile::Open(project.Path("VECTOR.GEO"), OpenMode::kExisting);
  std::map<std::string, ListedPosition> adjusted;
  for (const ListedPosition& p : ReadAdjustedPositions(*file).positions) adjusted[TrimRight(p.record.name)] = p;
  for (const auto& [a, at_a] : placed) {
    for (const auto& [b, at_b] : placed) {
      if (a >= b) continue;
      const double on_plane = std::hypot(at_a.first - at_b.first, at_a.second - at_b.second);
      const auto radians = [](double degrees) { return geodesy::DegreesToRadians(degrees); };
      const double geodesic = geodesy::GeodeticInverse(radians(adjusted[a].Latitude()), radians(adjusted[a].WestLongitude()),
                                                       radians(adjusted[b].Latitude()), radians(adjusted[b].WestLongitude()))
                                  .distance;
      EXPECT_NEAR(on_plane, geodesic, 0.002 + 5e-6 * geodesic) << a << " - " << b;
    }
  }

  const ProcessRun view = RunBuilt(project, "VIEW", {});
  EXPECT_EQ(view.status, 0) << view.out;
  EXPECT_EQ(view.lines.at(0),
            " NO VECTOR.COR - STATIONS PLACED FROM VECTOR.GEO ON A PLANE AROUND THE NETWORK'S CENTRE");
  EXPECT_FALSE(view.Says("DOES NOT BELONG")) << view.out;
  EXPECT_FALSE(view.Says("LEFT OUT")) << view.out;
  // Every vector and station of the sample, with the results of its report.
  const auto svg = checks::ParsePicture(project.ReadRaw("VECTOR.SVG"));
  EXPECT_EQ(checks::VectorLines(*svg).size(), 38u);
  EXPECT_EQ(checks::MarkerPositions(*svg).size(), 16u);
  const std::string title = checks::AllText(*svg->FindById("title-block"));
  for (const std::string entry : {"NAD 83", "NONE: LOCAL PLANE", "SIGMA0 0.946, 78 DOF", "16 STATIONS, 4 CONTROL",
                                  "ON A4, PLANE m"}) {
    EXPECT_TRUE(Has(title, entry)) << entry << " in " << title;
  }
  const std::string legend = checks::AllText(*svg->FindById("legend"));
  EXPECT_TRUE(Has(legend, "95 % ERROR ELLIPSE")) << legend;
  EXPECT_TRUE(Has(legend, "|NORTH|")) << legend;
  const std::string page = project.ReadRaw("REPORT.HTM");
  EXPECT_TRUE(Has(page, "no state plane output: drawn on a plane around the network"));
  EXPECT_FALSE(Has(page, "id=\"no-results\""));

  // Without VECTOR.GEO either, LOOK names what is missing and what makes it.
  std::filesystem::remove(project.Path("VECTOR.GEO"));
  const ProcessRun bare = RunBuilt(project, "LOOK", {});
  EXPECT_EQ(bare.status, 1);
  EXPECT_EQ(bare.lines, (std::vector<std::string>{
                            " ERROR - VECTOR.COR NOT FOUND, NOR VECTOR.GEO TO PLACE THE STATIONS - RUN NETADJ",
                            " (NETADJ WRITES VECTOR.COR WITH STATE PLANE OUTPUT: ITEM 4 OF ITS MENU, THE 4TH NUMBER "
                            "OF KORVAL.INF)",
                            "Stop - Program terminated."}));
}

// North on the plane is north at the centre: a point east of it (north of the
// equator) sees its meridian lean towards the centre's, by about the
// difference of longitude times the sine of the latitude.
TEST(LocalPlane, NorthAtTheCentreAndTheConvergenceOfItsMeridians) {
  const double degree = geodesy::DegreesToRadians(1.0);
  for (const double latitude : {40.0 * degree, -33.0 * degree}) {
    std::vector<geodesy::Geodetic> corners;
    for (const double north : {-0.1, 0.1}) {
      for (const double east : {-0.1, 0.1}) corners.push_back({latitude + north * degree, (east - 105.0) * degree, 0});
    }
    const geodesy::LocalPlane plane = geodesy::LocalPlane::AroundCentreOf(corners, geodesy::kNad83);
    EXPECT_NEAR(plane.centre().latitude, latitude, 1e-6);
    EXPECT_NEAR(plane.centre().longitude, -105.0 * degree, 1e-9);
    // The plane's origin is the centre (a few metres from the middle of the
    // corners' latitudes: a degree of longitude is shorter to the pole).
    const geodesy::PlanePoint centre = plane.Project(plane.centre().latitude, plane.centre().longitude);
    EXPECT_NEAR(centre.x, 0.0, 1e-6);
    EXPECT_NEAR(centre.y, 0.0, 1e-6);
    const geodesy::PlanePoint north = plane.Project(latitude + 0.01 * degree, -105.0 * degree);
    EXPECT_NEAR(north.x, 0.0, 1e-6);
    EXPECT_NEAR(north.y - plane.Project(latitude, -105.0 * degree).y, 1111.0, 2.0);
    EXPECT_NEAR(plane.Convergence(latitude, -105.0 * degree), 0.0, 1e-9);
    EXPECT_NEAR(plane.Convergence(latitude, -104.9 * degree), 0.1 * degree * std::sin(latitude), 2e-6);
  }
}

}  // namespace
}  // namespace korval::view

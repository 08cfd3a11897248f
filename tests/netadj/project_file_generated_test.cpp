// The network generator of tools/ against the program's own reader and solver:
// its records must read without a complaint, and its control positions and
// vectors must describe one consistent network.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "geodesy/ellipsoid.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/model/connectivity.hpp"
#include "netadj/solution/ordering.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/run/project_file.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using ::korval::testing::RunWithAnswers;
using ::korval::testing::TempProject;

// The test is skipped in no case: without python3 the ASSERT below fails at once, since
// std::system returns 0 only when the command ran and exited with status 0.
TEST(ProjectFileGenerated, GeneratedNetworkReadsOrdersAndAdjustsOntoItsControl) {
  ASSERT_EQ(std::system("python3 --version > /dev/null 2>&1"), 0)
      << "python3 is missing (tools/bootstrap.sh --tests installs it)";
  // Both orderings of the generated records are read and adjusted. The same counts and tolerance
  // must hold for each, and `order` is streamed into the failure messages to tell which one
  // failed.
  for (const std::string order : {"random", "sweep"}) {
    TempProject project;
    // KORVAL_SOURCE_DIR is joined to the literal by string-literal concatenation. The script path
    // and the output path are single-quoted for the shell, and the fixed seed makes the network
    // the same on every run.
    const std::string command = "python3 '" KORVAL_SOURCE_DIR "/tools/make_network.py' --stations 300 --control 40 "
                                "--vectors 950 --seed 5 --order " + order + " --output '" +
                                project.Path("INFO.VEC").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(::korval::testing::AllLinesEndWithCrLf(project.ReadRaw("INFO.VEC")));

    Network network;
    const auto run = RunWithAnswers(
        project,
        [&](Session& session) {
          RecordFile* info_vec = session.Open("INFO.VEC", OpenMode::kExisting);
          RecordFile* temp_ppp = session.OpenScratch();
          RecordFile* report = session.Open("OUT.VEC", OpenMode::kUnknown);
          ReadProjectFile(session, *info_vec, geodesy::kNad83, network);
          // Renumbering writes to the scratch file and the report, and returns the band width that
          // each SolveComponent call below needs.
          const BandInfo band = RenumberStations(session.console(), network, *temp_ppp, *report);
          // An ASSERT inside the lambda returns only from the lambda, so this assertion guards the
          // solve that follows: a station with no route to control would leave that component
          // singular.
          ASSERT_TRUE(StationsWithoutControl(network, Constraint::kAllControl).empty());
          SolverWorkArea work;
          // The three coordinate components are solved one after another with the same band and
          // work area. Each solution is applied to the stations before the next component is
          // solved.
          for (const Component c : {Component::kX, Component::kY, Component::kZ}) {
            const ComponentSolution solution = SolveComponent(network, c, band.band, Constraint::kAllControl, work);
            ASSERT_FALSE(solution.singular_station);
            ApplySolution(network, c, solution);
          }
        },
        {});
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console.find("LINE IGNORED"), std::string::npos) << order;
    EXPECT_EQ(network.stations.size(), 300u);
    EXPECT_EQ(network.control.size(), 40u);
    EXPECT_EQ(network.vectors.size(), 950u);
    // Vectors carry 5 mm + 1 ppm of noise: the adjusted control stations stay
    // within a few centimetres of their control positions.
    for (const ControlPoint& point : network.control) {
      // ControlPoint::station is an index into network.stations. The distance is the 3-D gap
      // between the adjusted station and its given control position.
      const Station& station = network.stations[static_cast<size_t>(point.station)];
      EXPECT_LT(std::hypot(station.x - point.cx, station.y - point.cy, station.z - point.cz), 0.05) << order;
    }
  }
}

}  // namespace
}  // namespace korval::netadj

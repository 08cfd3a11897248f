// GEOIDHT as a surveyor runs it: grids named on the command line or typed,
// the stations of VECTOR.GEO or INFO.VEC, GEOID.OUT written whole or not at
// all, and the elevations NETADJ computes from it.
#include "geoidht/run.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "common/fields.hpp"
#include "common/program_main.hpp"
#include "geoidht/geoid_grid.hpp"
#include "netadj/run/run.hpp"
#include "tests/geoidht/grid_files.hpp"
#include "tests/support/project.hpp"
#include "tests/support/sample_project.hpp"

namespace korval::geoidht {
namespace {

using korval::testing::RunResult;
using korval::testing::RunWithAnswers;
using korval::testing::TempProject;
using testing::GridBytes;
using testing::TestGrid;

RunResult RunGeoidht(const TempProject& project, const std::vector<std::string>& grids,
                     const std::vector<std::string>& answers = {}) {
  return RunWithAnswers(project, [&](Session& s) { geoidht::Run(s, grids); }, answers);
}

bool Says(const RunResult& run, std::string_view text) { return run.console.find(text) != std::string::npos; }

// A grid of 1' spacing whose nodes all hold `value`.
std::string FlatGrid(double south, double west, int rows, int columns, float value) {
  TestGrid grid{{south, west, 1.0 / 60, 1.0 / 60, rows, columns, 1}, {}};
  grid.nodes.assign(static_cast<size_t>(rows) * columns, value);
  return GridBytes(grid, ByteOrder::kLittleEndian);
}

// Three grids: two overlapping ones over Hawaii, the first with a no-data
// node, and one across the equator south of Hawaii.
void WriteGrids(const TempProject& p) {
  TestGrid hawaii{{18, 199, 1.0 / 60, 1.0 / 60, 61, 61, 1}, std::vector<float>(61 * 61, 10.0f)};
  hawaii.Node(45, 44) = kNoDataValue;
  p.WriteRaw("g2012bh0.bin", GridBytes(hawaii, ByteOrder::kBigEndian));
  p.WriteRaw("overlap.bin", FlatGrid(18.5, 199.5, 61, 61, 20.0f));
  p.WriteRaw("equator.bin", FlatGrid(-1, 189, 121, 61, 30.0f));
}

const std::vector<std::string> kVectorGeo = {
    " 18 45  0.00000 160 15  0.00000         BOTH",     // on both Hawaii grids: the first named
    " 18 45 30.00000 160 15 30.00000         HOLE",     // beside the no-data node: the second
    " 19 15  0.00000 159 45  0.00000         ONLYB",    // on the second only
    " 30  0  0.00000 150  0  0.00000         FAR",      // on none
    " -0 30  0.00000 170 30  0.00000         SOUTH",    // half a degree south of the equator
};

TEST(GeoidHeightRunTest, FirstGridThatGivesAHeightServesEachStation) {
  TempProject project;
  WriteGrids(project);
  project.Write("VECTOR.GEO", kVectorGeo);
  const RunResult run = RunGeoidht(project, {"g2012bh0.bin", "overlap.bin", "equator.bin"});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  EXPECT_EQ(project.Lines("GEOID.OUT"), (std::vector<std::string>{
                                            " 18 45  0.00000 160 15  0.00000   10.000BOTH    ",
                                            " 18 45 30.00000 160 15 30.00000   20.000HOLE    ",
                                            " 19 15  0.00000 159 45  0.00000   20.000ONLYB   ",
                                            " -0 30  0.00000 170 30  0.00000   30.000SOUTH   ",
                                        }));
  EXPECT_TRUE(Says(run, " GRID  1 g2012bh0.bin: GEOID12B, HAWAII\r\n"));
  EXPECT_TRUE(Says(run, " GRID  2 overlap.bin: MODEL NOT KNOWN FROM THE FILE NAME\r\n"));
  EXPECT_TRUE(Says(run, " STATION FAR      OUTSIDE EVERY GRID - NO GEOID HEIGHT\r\n"));
  EXPECT_TRUE(Says(run, " GEOID.OUT WRITTEN:     4 OF     5 STATIONS"));
  EXPECT_TRUE(korval::testing::AllLinesEndWithCrLf(run.console));
}

// Every run that cannot give the heights it was asked for says why and
// leaves GEOID.OUT as it was.
TEST(GeoidHeightRunTest, RefusalsWriteNothing) {
  const struct {
    const char* what;
    std::vector<std::string> vector_geo;  // none: no VECTOR.GEO
    std::vector<std::string> grids;       // none: asked for
    std::vector<std::string> answers;
    const char* says;
  } cases[] = {
      {"a grid cut short, typed", kVectorGeo, {}, {"g2012bh0.bin", " cut.bin ", ""},
       " GRID FILE cut.bin REFUSED: IT HOLDS 14927 BYTES WHERE ITS HEADER (61 ROWS OF 61 NODES) CALLS FOR 14928: THE "
       "FILE IS CUT SHORT"},
      {"a missing grid", kVectorGeo, {"g2012bh0.bin", "g2018u0.bin"}, {}, "g2018u0.bin REFUSED: THERE IS NO SUCH FILE"},
      {"no grid typed", kVectorGeo, {}, {""}, " NO GEOID GRID NAMED"},
      {"no station on the grids", {kVectorGeo[3]}, {"g2012bh0.bin"}, {}, " NO STATION LIES ON THE GRIDS GIVEN"},
      {"an unreadable position", {kVectorGeo[0], " 18 45  0.0x000 160 15  0.00000         BAD"}, {"g2012bh0.bin"}, {},
       " LINE 2 OF VECTOR.GEO (COLUMNS 8-15 CANNOT BE READ AS A NUMBER):  18 45  0.0x000"},
      {"minutes of 60", {" 18 60  0.00000 160 15  0.00000         BAD"}, {"g2012bh0.bin"}, {},
       " LINE 1 OF VECTOR.GEO (MINUTES OUTSIDE 0 TO 59)"},
      {"no station file", {}, {"g2012bh0.bin"}, {}, " NEITHER VECTOR.GEO NOR INFO.VEC FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempProject project;
    WriteGrids(project);
    const std::string whole = FlatGrid(18, 199, 61, 61, 1.0f);
    project.WriteRaw("cut.bin", whole.substr(0, whole.size() - 1));
    if (!c.vector_geo.empty()) project.Write("VECTOR.GEO", c.vector_geo);
    project.WriteRaw("GEOID.OUT", "OLD\r\n");
    const RunResult run = RunGeoidht(project, c.grids, c.answers);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(Says(run, c.says)) << run.console;
    EXPECT_TRUE(Says(run, " GEOID.OUT NOT WRITTEN - THE PROJECT IS AS IT WAS\r\n")) << run.console;
    EXPECT_EQ(project.ReadRaw("GEOID.OUT"), "OLD\r\n");
  }
}

// The grids piped to the built program as a script pipes them, without an
// empty line after the last (`echo g2012bh0.bin | GEOIDHT`): the end of the
// input ends the list, and the heights are written.
TEST(GeoidHeightRunTest, EndOfInputEndsTheListOfGrids) {
  TempProject project;
  WriteGrids(project);
  project.Write("VECTOR.GEO", {kVectorGeo[0]});
  const std::string command = "cd '" + project.dir().string() + "' && echo g2012bh0.bin | '" +
                              (std::filesystem::path(KORVAL_BIN_DIR) / "GEOIDHT").string() + "' > console.txt 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << project.ReadRaw("console.txt");
  EXPECT_EQ(project.Lines("GEOID.OUT"),
            std::vector<std::string>{" 18 45  0.00000 160 15  0.00000   10.000BOTH    "});
}

// The command line hands every grid named to the run, in order; options
// stay options.
TEST(GeoidHeightRunTest, GridsNamedOnTheCommandLine) {
  std::vector<std::string> handed;
  const FileNamesBody body = [&](Session&, const std::vector<std::string>& names) { handed = names; };
  auto run = [&](std::vector<const char*> argv, std::string& out, std::string& error) {
    std::istringstream in;
    std::ostringstream o, e;
    const int status = RunMain(static_cast<int>(argv.size()), argv.data(), {"GEOIDHT", "", "", ""}, "[GRID FILE ...]",
                               body, in, o, e);
    out = o.str();
    error = e.str();
    return status;
  };
  std::string out, error;
  EXPECT_EQ(run({"GEOIDHT", "g2018u1.bin", "/grids/g2018u2.bin"}, out, error), 0);
  EXPECT_EQ(handed, (std::vector<std::string>{"g2018u1.bin", "/grids/g2018u2.bin"}));
  EXPECT_EQ(run({"GEOIDHT", "--help"}, out, error), 0);
  EXPECT_NE(out.find(" USAGE: GEOIDHT [GRID FILE ...]  (IN THE PROJECT DIRECTORY"), std::string::npos) << out;
  EXPECT_EQ(run({"GEOIDHT", "--nonsense"}, out, error), 2);
  EXPECT_NE(error.find("UNKNOWN ARGUMENT \"--nonsense\""), std::string::npos) << error;
}

// The road from ellipsoid heights to elevations on the sample project: the
// control stations before any adjustment, the adjusted stations after it,
// and NETADJ's elevations h - N from GEOID.OUT for every station.
TEST(GeoidHeightRunTest, SampleProjectElevationsFromAGrid) {
  TempProject project;
  project.CopyIn(korval::testing::SampleFolder() / "INFO.VEC", "INFO.VEC");
  // Around Fort Collins: 40.3 to 40.8 N, 105.3 to 104.8 W.
  const TestGrid grid = testing::MadeUpGrid(40.3, 254.7, 1.0 / 60, 31, 31);
  project.WriteRaw("colorado.bin", GridBytes(grid, ByteOrder::kBigEndian));
  auto geoidht = [&] { return RunGeoidht(project, {"colorado.bin"}); };

  const RunResult before = geoidht();
  ASSERT_EQ(before.exit_status, 0) << before.console;
  EXPECT_TRUE(Says(before, " NO VECTOR.GEO YET - GEOID HEIGHTS FOR THE     4 CONTROL STATIONS OF INFO.VEC"));
  EXPECT_EQ(project.Lines("GEOID.OUT").size(), 4u);

  ASSERT_EQ(korval::testing::AdjustSample(project).exit_status, 0);
  const RunResult after = geoidht();
  ASSERT_EQ(after.exit_status, 0) << after.console;
  EXPECT_TRUE(Says(after, " GEOID HEIGHTS FOR THE    16 ADJUSTED STATIONS OF VECTOR.GEO"));
  std::map<std::string, double> n;
  for (const std::string& line : project.Lines("GEOID.OUT")) n[Columns(line, 41, 8)] = std::stod(Columns(line, 32, 9));
  ASSERT_EQ(n.size(), 16u);

  // Item 7 (columns 26-28 of KORVAL.INF) = 2: elevations from GEOID.OUT.
  std::vector<std::string> parameters = project.Lines("KORVAL.INF");
  parameters[0].replace(25, 3, "  2");
  project.Write("KORVAL.INF", parameters);
  std::ifstream answers(korval::testing::SampleFolder() / "answers.txt", std::ios::binary);
  std::ostringstream typed;
  typed << answers.rdbuf();
  ASSERT_EQ(korval::testing::RunWithInput(project, netadj::Run, typed.str()).exit_status, 0);
  const std::vector<std::string> report = project.Lines("OUT.VEC");
  std::map<std::string, double> h;  // the last station list's ellipsoidal heights
  for (size_t k = 0; k < report.size(); ++k) {
    if (report[k].starts_with(" STATION            LATITUDE")) {
      h.clear();
      for (size_t j = k + 2; j + 1 < report.size() && !TrimRight(report[j]).empty(); j += 2) {
        h[Columns(report[j], 2, 8)] = std::stod(Columns(report[j], 61, 12));
      }
    }
  }
  ASSERT_EQ(h.size(), 16u);
  size_t elevations = 0;
  const auto section = std::find(report.begin(), report.end(), " GPS DERIVED ELEVATIONS USING INDIVIDUAL GEOID HEIGHTS");
  ASSERT_NE(section, report.end());
  for (auto line = section + 2; line != report.end() && !TrimRight(*line).empty(); ++line) {
    const std::string name = Columns(*line, 2, 8);
    ++elevations;
    EXPECT_DOUBLE_EQ(std::stod(Columns(*line, 15, 9)), n.at(name)) << *line;
    EXPECT_NEAR(std::stod(Columns(*line, 29, 10)), h.at(name) - n.at(name), 0.00006) << *line;
  }
  EXPECT_EQ(elevations, 16u);
}

}  // namespace
}  // namespace korval::geoidht

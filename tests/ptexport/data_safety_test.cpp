// PTEXPORT run as a process of its own in a project directory: it never
// writes over a project file, replaces another file only when the user says
// so, keeps the whole typed name, takes grid coordinates only from the listing
// of the report it reads, writes mountain heights in feet whole, and exports
// stations at every west longitude from 0 to 360 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "tests/ptexport/export_project.hpp"

namespace korval::ptexport {
namespace {

namespace fs = std::filesystem;
using test::Block;
using test::GridLine;
using test::OutVec;
using test::ProcessRun;
using test::RunPtexport;
using test::VectorCor;
using testing::TempProject;

constexpr const char* kNameQuestion = " WHAT DO YOU WANT YOUR COORDINATE FILE NAME TO BE?";

size_t Count(const std::vector<std::string>& lines, std::string_view line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool Holds(const std::vector<std::string>& lines, std::string_view line) { return Count(lines, line) > 0; }

std::vector<std::string> Records(const TempProject& project, std::string_view name = "COORD.TXT") {
  std::vector<std::string> lines = project.Lines(name);
  if (lines.size() < 2) return {};
  return std::vector<std::string>(lines.begin() + 2, lines.end());
}

// A number as printf writes it in at least `width` columns: what a field
// widened to fit its value holds.
std::string Whole(double value, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

const std::vector<std::string> kProjectFiles = {
    "INFO.VEC",  "KORVAL.INF", "OUT.VEC",   "VECTOR.GEO", "VECTOR.COR", "GEOID.OUT",   "TEMP.PPP",
    "TABLE.DAT", "ZONE.DAT",   "NAD27.CON", "NAD83.CON",  "LOOP.VEC",   "POS.TOL",     "PT.VEC",
    "VECTOR.LSA", "TEMP.JOB",  "REPORT",    "OPUS.VEC",   "ELLIPSE.VEC", "REPORT.HTM", "VECTOR.SVG",
};

TEST(PtexportProjectFiles, EveryProjectFileIsRefusedUnderEveryNameAndLeftAsItWas) {
  TempProject project;
  for (const std::string& name : kProjectFiles) project.WriteRaw(name, "THE PROJECT'S OWN " + name + "\r\n");
  fs::create_directory(project.Path("SUB"));
  fs::create_symlink("INFO.VEC", project.Path("LINK.TXT"));
  fs::create_hard_link(project.Path("OUT.VEC"), project.Path("HARD.TXT"));
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::directory_iterator(project.dir())) {
    if (entry.is_regular_file()) before[entry.path().filename().string()] = project.ReadRaw(entry.path().filename().string());
  }

  // Each typed name and the project file it names. Names are compared
  // ignoring case: on a case-insensitive file system info.vec is INFO.VEC.
  std::vector<std::pair<std::string, std::string>> refused;
  for (const std::string& name : kProjectFiles) refused.emplace_back(name, name);
  std::string lower = "info.vec";
  refused.insert(refused.end(), {{lower, "INFO.VEC"},
                                 {"Korval.Inf", "KORVAL.INF"},
                                 {"report.htm", "REPORT.HTM"},
                                 {"./VECTOR.COR", "VECTOR.COR"},
                                 {"SUB/../POS.TOL", "POS.TOL"},
                                 {"SUB/OUT.VEC", "OUT.VEC"},  // any folder may be a project
                                 {project.Path("GEOID.OUT").string(), "GEOID.OUT"},
                                 {"INFO.VEC.", "INFO.VEC"},
                                 {"LINK.TXT", "INFO.VEC"},
                                 {"HARD.TXT", "OUT.VEC"}});
  std::vector<std::string> answers;
  for (const auto& [typed, file] : refused) answers.push_back(typed);
  answers.push_back("   KORVAL.INF   ");  // blanks around a name are no part of it
  answers.insert(answers.end(), {"COORD.TXT", "1", "1", "1", "3"});

  const ProcessRun run = RunPtexport(project, answers);
  EXPECT_EQ(run.status, 0) << run.console;
  for (const auto& [typed, file] : refused) {
    EXPECT_TRUE(Holds(run.lines, " " + typed + " NAMES THE PROJECT FILE " + file + " - CHOOSE ANOTHER NAME")) << typed;
  }
  EXPECT_TRUE(Holds(run.lines, " KORVAL.INF NAMES THE PROJECT FILE KORVAL.INF - CHOOSE ANOTHER NAME"));
  EXPECT_EQ(Count(run.lines, kNameQuestion), refused.size() + 2);
  for (const auto& [name, content] : before) EXPECT_EQ(project.ReadRaw(name), content) << name;
  EXPECT_FALSE(project.Exists("SUB/OUT.VEC"));
  ASSERT_TRUE(project.Exists("COORD.TXT"));
  EXPECT_EQ(project.Lines("COORD.TXT").at(0), "STATION     LATITUDE       LONGITUDE     ELL. HGT.");
}

TEST(PtexportProjectFiles, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  TempProject project;
  project.Write("VECTOR.COR", VectorCor({{"S1", 1000.0, 2000.0}}));
  project.WriteRaw("COORD.TXT", "THE SURVEYOR'S OWN LIST\r\n");

  // Enter, N and a refused answer keep the file and ask for the name again;
  // another letter repeats the question; Y replaces the file.
  ProcessRun run = RunPtexport(project, {"COORD.TXT", "", "COORD.TXT", "n", "COORD.TXT", "x", "Y", "1", "1", "1", "8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Count(run.lines, kNameQuestion), 3u);
  EXPECT_EQ(Count(run.lines, " COORD.TXT EXISTS - REPLACE IT? <N>"), 4u);
  EXPECT_EQ(Records(project), std::vector<std::string>{"S1           2000.0000     1000.0000"});

  // An answer of No and then the end of the input: the file stays byte for
  // byte, and the run ends with status 1.
  const std::string written = project.ReadRaw("COORD.TXT");
  run = RunPtexport(project, {"COORD.TXT", "N"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(project.ReadRaw("COORD.TXT"), written);

  // Input that ends inside the menus leaves an existing file as it was and
  // no new one behind.
  run = RunPtexport(project, {"COORD.TXT", "Y", "1", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(project.ReadRaw("COORD.TXT"), written);
  run = RunPtexport(project, {"NEW.TXT", "1", "1", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(project.Exists("NEW.TXT"));

  // A folder of that name cannot be written: said, and asked again.
  fs::create_directory(project.Path("FOLDER"));
  run = RunPtexport(project, {"FOLDER", "NEW.TXT", "1", "1", "1", "8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Holds(run.lines, " FOLDER CANNOT BE WRITTEN - CHOOSE ANOTHER NAME"));
  EXPECT_EQ(Records(project, "NEW.TXT"), std::vector<std::string>{"S1           2000.0000     1000.0000"});
}

TEST(PtexportProjectFiles, TheWholeTypedNameIsKept) {
  TempProject project;
  project.Write("VECTOR.COR", VectorCor({{"S1", 1000.0, 2000.0}}));
  const ProcessRun run = RunPtexport(project, {"leadville_coords.csv", "2", "1", "1", "8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(project.Exists("leadville_coords.csv"));
  EXPECT_FALSE(project.Exists("leadville_co"));
  EXPECT_EQ(Records(project, "leadville_coords.csv"), std::vector<std::string>{"S1      ,    2000.0000,    1000.0000"});
}

// The sample project adjusted by the built NETADJ with the sample's answers.
void AdjustSample(const TempProject& project) {
  const fs::path sample = fs::path(KORVAL_SOURCE_DIR) / "examples" / "sample";
  project.CopyIn(sample / "INFO.VEC", "INFO.VEC");
  if (!project.Exists("KORVAL.INF")) project.CopyIn(sample / "KORVAL.INF", "KORVAL.INF");
  std::ifstream in(sample / "answers.txt", std::ios::binary);
  std::ostringstream answers;
  answers << in.rdbuf();
  const ProcessRun run = test::RunBuilt(project, "NETADJ", answers.str());
  ASSERT_EQ(run.status, 0) << run.console;
}

constexpr const char* kStale = " VECTOR.COR IS NOT THE LISTING OF OUT.VEC - STATE PLANE COORDINATES LEFT OUT";

TEST(PtexportStaleListing, GridCoordinatesOfAnEarlierRunAreLeftOut) {
  TempProject project;
  AdjustSample(project);
  const std::vector<std::string> grid = project.Lines("VECTOR.COR");
  ASSERT_EQ(grid.size(), 16u);

  // The listing of the same run is taken.
  ProcessRun run = RunPtexport(project, {"COORD.TXT", "1", "1", "1", "8"});
  EXPECT_FALSE(Holds(run.lines, kStale));
  std::vector<std::string> records = Records(project);
  ASSERT_EQ(records.size(), 16u);
  for (size_t k = 0; k < records.size(); ++k) EXPECT_EQ(Columns(records[k], 10, 13), Columns(grid[k], 34, 13));

  // A run without state plane output leaves the old VECTOR.COR beside the
  // new report: its grid values are left out.
  project.WriteRaw("KORVAL.INF", "   2   2   1   1   0   1   3       -16.9000\r\n");
  AdjustSample(project);
  ASSERT_EQ(project.Lines("VECTOR.COR"), grid);
  run = RunPtexport(project, {"COORD.TXT", "Y", "1", "1", "1", "8"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.lines.at(1), kStale);
  records = Records(project);
  ASSERT_EQ(records.size(), 16u);
  for (const std::string& record : records) EXPECT_EQ(record.substr(8), " -1000000.0000 -1000000.0000") << record;
}

TEST(PtexportStaleListing, TheListingMustBeTheReportsLineForLine) {
  const std::vector<GridLine> grid = {{"A", 943117.4849, 441329.6818, 0.99991234, '-', 0, 12, 3.4},
                                      {"B", 958072.1803, 437651.8359, 0.99990111, '+', 0, 1, 59.9}};
  const testing::Lines blocks = OutVec({Block("A", 40, 0, 0.0, 105, 0, 0.0, 1600.0),
                                        Block("B", 40, 1, 0.0, 104, 59, 0.0, 1610.0)});
  const std::string taken = "A          441329.6818   943117.4849";
  const std::string left_out = "A        -1000000.0000 -1000000.0000";
  struct Case {
    const char* what;
    testing::Lines report;
    std::vector<std::string> listing;
    bool crlf;
    bool taken;
  };
  testing::Lines with_listing = blocks;
  testing::Append(with_listing, test::StatePlaneSection(grid));
  testing::Lines with_feet = blocks;
  testing::Append(with_feet, test::StatePlaneSection(grid, /*feet_lines=*/true));
  testing::Append(with_feet, test::SeparationSection(-16.9, {{"A", 0, 1616.9}, {"B", 0, 1626.9}},
                                                     test::SeparationShape::kFeetInOwnColumns));
  std::vector<std::string> other_zone = VectorCor(grid);
  other_zone[1][40] = other_zone[1][40] == '9' ? '8' : '9';
  std::vector<std::string> padded = VectorCor(grid);
  padded[0] += "   ";
  padded.push_back("");
  const std::vector<Case> cases = {
      {"the run's own listing", with_listing, VectorCor(grid), true, true},
      {"feet lines in the report, LF endings and blanks after a line in the listing", with_feet, padded, false, true},
      {"a report without a listing", blocks, VectorCor(grid), true, false},
      {"one figure differs", with_listing, other_zone, true, false},
      {"a station more in the listing", with_listing, VectorCor({grid[0], grid[1], {"C", 1.0, 2.0}}), true, false},
      {"a station less in the listing", with_listing, VectorCor({grid[0]}), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProject project;
    project.Write("OUT.VEC", c.report);
    project.Write("VECTOR.COR", c.listing, c.crlf);
    const ProcessRun run = RunPtexport(project, {"COORD.TXT", "1", "1", "1", "8"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Holds(run.lines, kStale), !c.taken);
    ASSERT_FALSE(Records(project).empty());
    EXPECT_EQ(Records(project)[0], c.taken ? taken : left_out);
  }

  // Without any OUT.VEC the listing is taken as it is.
  TempProject alone;
  alone.Write("VECTOR.COR", VectorCor(grid));
  const ProcessRun run = RunPtexport(alone, {"COORD.TXT", "1", "1", "1", "8"});
  EXPECT_FALSE(Holds(run.lines, kStale));
  EXPECT_EQ(Records(alone), (std::vector<std::string>{taken, "B          437651.8359   958072.1803"}));
}

// Stations at 3,500 m and 9,000 m above the geoid, with an assumed geoid
// height of -16.9 m, in both shapes of the elevation section.
TEST(PtexportMountainHeights, FeetBeyondTheirFieldAreWrittenWholeInTheDelimitedLayouts) {
  constexpr double kFeet = 3937.0 / 1200.0;
  const double heights[] = {3483.1, 8983.1};        // ellipsoid heights, metres
  const double elevations[] = {3500.0, 9000.0};     // metres
  for (const test::SeparationShape shape :
       {test::SeparationShape::kFeetAfterMetres, test::SeparationShape::kFeetInOwnColumns}) {
    SCOPED_TRACE(shape == test::SeparationShape::kFeetAfterMetres ? "feet after the metres" : "feet in own columns");
    TempProject project;
    project.Write("OUT.VEC", OutVec({Block("PEAK3500", 39, 7, 3.12345, 106, 26, 42.5, heights[0]),
                                     Block("PEAK9000", 39, 7, 4.0, 106, 26, 43.0, heights[1])},
                                    test::SeparationSection(-16.9, {{"PEAK3500", 0, 3500.0}, {"PEAK9000", 0, 9000.0}},
                                                            shape)));

    // Layout 4 in U.S. survey feet, comma delimited, four decimals: the
    // heights need 10 columns of their 9, each is written whole after its comma.
    ProcessRun run = RunPtexport(project, {"COORD.TXT", "2", "2", "1", "4"});
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> records = Records(project);
    ASSERT_EQ(records.size(), 2u);
    const std::string position[] = {"PEAK3500,39, 7, 3.12345,106,26,42.50000", "PEAK9000,39, 7, 4.00000,106,26,43.00000"};
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(records[k], position[k] + "," + Whole(heights[k] * kFeet, 9, 4) + "," +
                                Whole(elevations[k] * kFeet, 9, 4) + "," + Whole(-16.9 * kFeet, 9, 4));
      EXPECT_EQ(records[k].find('*'), std::string::npos);
    }
    EXPECT_EQ(records[1], "PEAK9000,39, 7, 4.00000,106,26,43.00000,29472.0539,29527.5000, -55.4461");

    // Read back as a GIS would: split at the commas.
    std::vector<std::string> fields;
    std::stringstream split(records[0]);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_NEAR(*ParseDecimal(fields[8], 4), 3500.0 * kFeet, 0.00005);

    // Layout 10, space delimited, three decimals: the values are raised by
    // 0.0005 as every three-decimal record is, and still written whole.
    run = RunPtexport(project, {"COORD.TXT", "Y", "1", "2", "2", "10"});
    records = Records(project);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], "PEAK9000 -1000000.000  -1000000.000  " + Whole(heights[1] * kFeet + 0.0005, 8, 3) + "  " +
                              Whole(elevations[1] * kFeet + 0.0005, 8, 3) + "  " +
                              Whole(-16.9 * kFeet + 0.0005, 8, 3));

    // In metres the layout is as it always was.
    run = RunPtexport(project, {"COORD.TXT", "Y", "1", "1", "1", "4"});
    EXPECT_EQ(Records(project)[1], "PEAK9000 39  7  4.00000 106 26 43.00000 8983.1000 9000.0000  -16.9000");

    // Layout 16 keeps its fixed columns: a height of 10,000 ft and more, or a
    // longitude of 100 degrees and more, does not fit them. The stations are
    // named, the run ends early, and the coordinate file of the last export
    // stays as it was.
    const std::string before = project.ReadRaw("COORD.TXT");
    run = RunPtexport(project, {"COORD.TXT", "Y", "1", "2", "1", "16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Holds(run.lines, "   PEAK9000 ELLIPSOID HEIGHT, LONGITUDE")) << run.console;
    EXPECT_TRUE(Holds(run.lines, " 2 OF 2 STATIONS DO NOT FIT LAYOUT 16 - LAYOUT 1 TAKES THEM")) << run.console;
    EXPECT_EQ(project.ReadRaw("COORD.TXT"), before);
  }
}

TEST(PtexportWestLongitudes, StationsFromZeroUpTo360DegreesWestAreExported) {
  TempProject project;
  project.Write("OUT.VEC", OutVec({Block("NET343A", 40, 0, 0.0, 343, 0, 0.0, 100.0),     // 17 E
                                   Block("NET343B", 40, 1, 0.0, 343, 1, 0.0, 110.0),
                                   Block("HILO", 19, 43, 30.12345, 155, 5, 24.5, 20.0),  // Hawaii
                                   Block("NOME", 64, 30, 0.0, 165, 24, 0.0, 30.0),       // western Alaska
                                   Block("ATTU", 52, 50, 0.0, 187, 3, 0.0, 40.0),        // 172 57 E, zone 10
                                   Block("NEARLY0", 40, 0, 0.0, 360, 0, 0.0, 50.0),      // carried to 360
                                   Block("BEYOND", 40, 0, 0.0, 360, 0, 1.0, 60.0),
                                   Block("GREENW", 51, 28, 40.0, 0, 0, 5.0, 70.0)}));
  ProcessRun run = RunPtexport(project, {"COORD.TXT", "1", "1", "1", "3"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> expected = {
      "NET343A  40  0  0.00000 343  0  0.00000  100.0000", "NET343B  40  1  0.00000 343  1  0.00000  110.0000",
      "HILO     19 43 30.12345 155  5 24.50000   20.0000", "NOME     64 30  0.00000 165 24  0.00000   30.0000",
      "ATTU     52 50  0.00000 187  3  0.00000   40.0000", "NEARLY0  40  0  0.00000 360  0  0.00000   50.0000",
      "GREENW   51 28 40.00000   0  0  5.00000   70.0000",
  };
  EXPECT_EQ(Records(project), expected);

  // For a GIS: east longitudes, from -180 to 180 degrees.
  run = RunPtexport(project, {"COORD.CSV", "1", "1", "1", "17"});
  const std::vector<std::string> lines = project.Lines("COORD.CSV");
  ASSERT_EQ(lines.size(), 8u);
  const std::vector<std::string> positions = {
      "\"NET343A\",40.000000000,17.000000000",   "\"NET343B\",40.016666667,16.983333333",
      "\"HILO\",19.725034292,-155.090138889",    "\"NOME\",64.500000000,-165.400000000",
      "\"ATTU\",52.833333333,172.950000000",     "\"NEARLY0\",40.000000000,0.000000000",
      "\"GREENW\",51.477777778,-0.001388889",
  };
  for (size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(lines[k + 1].substr(0, positions[k].size()), positions[k]);
}

}  // namespace
}  // namespace korval::ptexport

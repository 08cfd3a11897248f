// What typing INFO.OBS by hand catches, run by run: the combined example
// (GNSS control, a traverse read on both faces, a level run and side shots)
// adjusted as it stands and with one mistake or hostile value at a time, and
// the README's INFO.OBS examples adjusted as typed. Each case checks the
// console, OUT.VEC and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/record_file.hpp"
#include "common/report_reader.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/local_frame.hpp"
#include "netadj/run/check.hpp"
#include "netadj/run/run.hpp"
#include "tests/netadj/end_to_end_support.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;
using testing::RunWithAnswers;
using testing::TempProject;

using Lines = std::vector<std::string>;

const fs::path kCombined = fs::path(KORVAL_SOURCE_DIR) / "examples" / "combined";

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The figure after `label` on the report's first line that holds it.
std::optional<double> FigureAfter(const Lines& report, const std::string& label) {
  const std::vector<double> figures = e2e::FiguresAfter(report, label);
  if (figures.empty()) return std::nullopt;
  return figures.front();
}

// The lines of a file of the combined example, without their ends.
Lines ExampleLines(const std::string& name) {
  std::ifstream file(kCombined / name, std::ios::binary);
  Lines lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The combined example in `project`, its INFO.OBS and INFO.VEC changed by `edit`.
void WriteCombined(const TempProject& project, const std::function<void(Lines& obs, Lines& vec)>& edit = {}) {
  for (const char* name : {"KORVAL.INF", "GEOID.OUT"}) project.CopyIn(kCombined / name, name);
  Lines obs = ExampleLines("INFO.OBS");
  Lines vec = ExampleLines("INFO.VEC");
  if (edit) edit(obs, vec);
  project.Write("INFO.VEC", vec);
  project.Write("INFO.OBS", obs);
}

struct Adjusted {
  RunResult run;
  Lines report;
  std::string report_text;
};

Adjusted Adjust(const TempProject& project) {
  Adjusted a;
  a.run = RunWithAnswers(project, Run, {""});
  if (project.Exists("OUT.VEC")) a.report = project.Lines("OUT.VEC");
  a.report_text = Joined(a.report);
  return a;
}

// The line of INFO.OBS that begins with `start`, from 1.
int LineOf(const Lines& obs, const std::string& start) {
  for (size_t k = 0; k < obs.size(); ++k) {
    if (obs[k].rfind(start, 0) == 0) return static_cast<int>(k) + 1;
  }
  ADD_FAILURE() << "no line " << start;
  return 0;
}

struct Case {
  const char* name;
  std::function<void(Lines& obs, Lines& vec)> edit;
  int status;
  int dof;                  // -1: not checked
  Lines console;            // parts of the console
  Lines report;             // parts of OUT.VEC
  Lines not_in_report = {}; // parts OUT.VEC must not hold
};

TEST(FirstTraverse, EachMistakeIsCaughtAtItsLine) {
  const auto append = [](Lines added) {
    return [added](Lines& obs, Lines&) { obs.insert(obs.end(), added.begin(), added.end()); };
  };
  const auto replace = [](std::string start, std::string by) {
    return [start, by](Lines& obs, Lines&) {
      const auto found =
          std::find_if(obs.begin(), obs.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
      ASSERT_NE(found, obs.end()) << start;
      *found = by;
    };
  };
  const Case cases[] = {
      // Both faces of every pointing are kept: 88 observations, 62 DOF, the
      // turn said once; the exact chi-square bounds of 62 DOF.
      {"as it stands", {}, 0, 62,
       {" LINE 9 OF INFO.OBS (10 READINGS ON THE REVERSE FACE (ZENITH ANGLE OVER 180 DEGREES) TURNED TO THE "
        "DIRECT FACE"},
       {" GPS, TOTAL STATION AND LEVELING NETWORK ADJUSTMENT", " NUMBER OF MEASUREMENTS =     6",
        "  0.824 <  1.057 <  1.175", " PASSES AT THE 5 % SIGNIFICANCE LEVEL", " FH1      "},
       {"LINES SET ASIDE", "*****"}},
      // A missing DE: the next DB closes the set, which keeps its directions.
      {"missing DE",
       [](Lines& obs, Lines&) { obs.erase(obs.begin() + LineOf(obs, "DB T2") - 2); }, 0, 62,
       {" LINE 17 OF INFO.OBS (DB INSIDE AN OPEN SET: THE SET AT T1 OF LINE 12 HAS NO DE AND ENDS HERE): DB T2"},
       {},
       {"LINES SET ASIDE"}},
      // Lines set aside, of INFO.VEC and INFO.OBS, listed after the statistics.
      {"lines set aside",
       [](Lines& obs, Lines& vec) {
         obs.push_back("V T1-T2 0");
         vec[5][0] = '*';  // the vector CP1-G2
       },
       0, 59, {" LINES SET ASIDE, NOT IN THE ADJUSTMENT =     2"},
       {" LINES SET ASIDE, NOT IN THE ADJUSTMENT =     2\n LINE 6 OF INFO.VEC (SET ASIDE IN COLUMN 1): *CP1      G2",
        " LINE 44 OF INFO.OBS (ZENITH ANGLE NOT BETWEEN 0 AND 180 DEGREES (OR 180 AND 360 ON THE REVERSE FACE)): V "
        "T1-T2 0\n"}},
      // A run length typed as kilometres.
      {"run length in kilometres", replace("L G1-T1", "L G1-T1 1.9077 0.3621"), 0, 62,
       {" LINE 40 OF INFO.OBS (RUN LENGTH 0.3621 M GIVES THE DEFAULT STANDARD ERROR 0.00004 M: RUN LENGTHS ARE READ "
        "IN METRES (OR THE UNIT OF .UNITS), NOT IN KILOMETRES - 1 RUN SHORTER THAN 10 M"},
       {}},
      // A misspelt target of a DM: a station that one line reaches.
      {"misspelt target", replace("DM T2 217", "DM T2X 217-43-31.3 380.1387 89-36-48.9 1.548/1.800"), 0, 59,
       {" STATION T2X IS REACHED BY INFO.OBS LINE 14 ONLY (NOTHING CHECKS ITS POSITION)"},
       {" STATION T2X IS REACHED BY INFO.OBS LINE 14 ONLY (NOTHING CHECKS ITS POSITION)"}},
      // A misspelt target of a DN: it cannot be placed or connected.
      {"misspelt direction", append({"DB T3", "DN T2 0-00-00", "DN T9X 12-00-00", "DE"}), 1, -1,
       {" *** STATION T9X      HAS NO CONNECTION TO CONTROL (INFO.OBS LINE 46)"},
       {" *** STATION T9X      HAS NO CONNECTION TO CONTROL (INFO.OBS LINE 46)"}},
      // A set of one pointing.
      {"one pointing", append({"DB T1", "DN T2 0-00-00", "DE"}), 0, 62,
       {" DIRECTION SET AT T1 (INFO.OBS LINE 44) HOLDS ONE POINTING: ITS ORIENTATION TAKES UP THE DIRECTION, WHICH "
        "NOTHING CHECKS"},
       {" DIRECTION SET AT T1 (INFO.OBS LINE 44) HOLDS ONE POINTING"}},
      // Values no instrument gives, each named and set aside.
      {"hostile values",
       append({"D T1-T2 1e30", "D T1-T2 380.14 1e-320", "A T2-T1-T3 181 0.5 1.5/6371000", ".REFRACTION 1e300",
               ".ERRORS 2 1e200", "L T1-T2 2.3 1e-320"}),
       0, 62,
       {"(SLOPE DISTANCE BEYOND 99999.9999 M): D T1-T2 1e30",
        "(STANDARD ERROR OF THE SLOPE DISTANCE OUTSIDE 0.000001 TO 9999.9999 M): D T1-T2 380.14 1e-320",
        "(HI/HT BEYOND 100 M): A T2-T1-T3 181 0.5 1.5/6371000", "(.REFRACTION OUTSIDE -1 TO 1): .REFRACTION 1e300",
        "(DISTANCE CONSTANT ERROR OF .ERRORS OUTSIDE 0.000001 TO 9999.9999 M): .ERRORS 2 1e200",
        "(RUN LENGTH GIVES A DEFAULT STANDARD ERROR OUTSIDE 0.000001 TO 9999.9999 M): L T1-T2 2.3 1e-320"},
       {" LINES SET ASIDE, NOT IN THE ADJUSTMENT =     6", "  0.824 <  1.057 <  1.175"}},
      // Two records that contradict each other: flagged, never asterisks.
      {"contradiction", append({"D T1-T2 99999"}), 0, 63,
       {"STANDARD ERROR OF UNIT WEIGHT IS  62748.739"},
       {" T1                T2            99999.0000 -99615.156    0.2000 -4.98E5*     44", " < 62749. < "},
       {"UNIT WEIGHT IS  *", "< *"}},
      // A side shot from a side shot's point, in either order.
      {"side shot of a side shot", append({"SS T2-T1-X1 10-00-00 20.000 90-00-00", "SS X1-T2-X2 30-00-00 15.000 90-00-00"}),
       0, 62,
       {" LINE 44 OF INFO.OBS: THE SIDE SHOT TO X1 PLACES A POINT THAT OTHER SIDE SHOTS ARE MEASURED FROM - ADJUSTED "
        "AS AN M RECORD"},
       {" X2       "}},
      {"side shot of a side shot, swapped",
       append({"SS X1-T2-X2 30-00-00 15.000 90-00-00", "SS T2-T1-X1 10-00-00 20.000 90-00-00"}), 0, 62,
       {" LINE 45 OF INFO.OBS: THE SIDE SHOT TO X1 PLACES A POINT THAT OTHER SIDE SHOTS ARE MEASURED FROM - ADJUSTED "
        "AS AN M RECORD"},
       {" X2       "}},
  };
  std::vector<std::string> side_shot_lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProject project;
    WriteCombined(project, c.edit);
    const Adjusted a = Adjust(project);
    EXPECT_EQ(a.run.exit_status, c.status) << a.run.console;
    for (const std::string& part : c.console) EXPECT_TRUE(Holds(a.run.console, part)) << part << "\n" << a.run.console;
    for (const std::string& part : c.report) EXPECT_TRUE(Holds(a.report_text, part)) << part << "\n" << a.report_text;
    for (const std::string& part : c.not_in_report) EXPECT_FALSE(Holds(a.report_text, part)) << part;
    if (c.dof >= 0) {
      EXPECT_EQ(FigureAfter(a.report, "      WITH "), c.dof);
    }
    if (std::string(c.name).starts_with("side shot")) {
      const auto x2 = std::find_if(a.report.begin(), a.report.end(),
                                   [](const std::string& line) { return line.rfind(" X2       ", 0) == 0; });
      ASSERT_NE(x2, a.report.end());
      side_shot_lines.push_back(*x2);
    }
    // --check says what the adjustment says of every line, and whether it adjusts.
    const RunResult check = RunWithAnswers(project, RunCheck, {});
    EXPECT_EQ(check.exit_status, c.status) << check.console;
    for (const std::string& part : c.console) {
      if (part.find("LINE") != std::string::npos && part.find("SET ASIDE") == std::string::npos) {
        EXPECT_TRUE(Holds(check.console, part)) << part << "\n" << check.console;
      }
    }
    if (c.status == 0) {
      EXPECT_TRUE(Holds(check.console, " THE PROJECT CAN BE ADJUSTED")) << check.console;
    }
  }
  // The side shot of a side shot is placed alike in either order.
  ASSERT_EQ(side_shot_lines.size(), 2u);
  EXPECT_EQ(side_shot_lines[0], side_shot_lines[1]);
}

// The set-aside count reaches VIEW's page through the report's reader.
TEST(FirstTraverse, TheReportCountsTheLinesSetAside) {
  TempProject project;
  WriteCombined(project, [](Lines& obs, Lines&) { obs.push_back("D T1-T2 -5"); });
  ASSERT_EQ(Adjust(project).run.exit_status, 0);
  RecordFile* report = nullptr;
  RunWithAnswers(project, [&](Session& session) {
    report = session.Open("OUT.VEC", OpenMode::kExisting);
    ASSERT_NE(report, nullptr);
    const AdjustmentReport read = ReadAdjustmentReport(*report);
    ASSERT_NE(read.LastPass(), nullptr);
    EXPECT_EQ(read.LastPass()->set_aside, 1);
    EXPECT_EQ(read.network_title, "GPS, TOTAL STATION AND LEVELING NETWORK ADJUSTMENT");
  }, {});
}

// A control record of a point `east`, `north` and `up` metres from K 412.
std::string ControlNear(const std::string& name, double east, double north, double up) {
  const double lat0 = (40 + 28 / 60.0 + 24.27030 / 3600) * geodesy::kPi / 180;
  const double lon0 = -(105 + 5 / 60.0 + 12.49125 / 3600) * geodesy::kPi / 180;
  const geodesy::Cartesian origin = geodesy::GeodeticToCartesian(lat0, lon0, 1531.3783, geodesy::kNad83);
  const geodesy::Matrix3 turn = geodesy::LocalFrameRotation(lat0, lon0);
  const std::array<double, 3> local = {north, east, up};
  double xyz[3] = {origin.x, origin.y, origin.z};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t k = 0; k < 3; ++k) xyz[i] += turn[k][i] * local[k];
  }
  const geodesy::Geodetic p = geodesy::CartesianToGeodetic(xyz[0], xyz[1], xyz[2], geodesy::kNad83);
  return e2e::ControlRecord({name, p.latitude * 180 / geodesy::kPi, -p.longitude * 180 / geodesy::kPi, p.height},
                            0.005, 0.005, 0.01, false);
}

// The code blocks of README.md's section `heading` that hold INFO.OBS records.
std::vector<Lines> ReadmeBlocks(const std::string& heading) {
  std::ifstream readme(fs::path(KORVAL_SOURCE_DIR) / "README.md");
  std::vector<Lines> blocks;
  bool in_section = false, in_block = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("#", 0) == 0 && !in_block) in_section = line.find(heading) != std::string::npos;
    if (!in_section) continue;
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block;
      if (in_block) blocks.emplace_back();
      continue;
    }
    if (in_block) blocks.back().push_back(line);
  }
  return blocks;
}

// The README's INFO.OBS examples as typed, on control of their own: the
// traverse of the INFO.OBS section (total station and a level run, no vector)
// and the records RAWIMP writes from a raw file.
TEST(FirstTraverse, TheReadmeExamplesAdjustAsTyped) {
  const std::vector<Lines> format = ReadmeBlocks("Total station and leveling with GPS: INFO.OBS");
  ASSERT_FALSE(format.empty());
  const std::vector<Lines> rawimp = ReadmeBlocks("RAWIMP: the total-station records of a raw file");
  ASSERT_EQ(rawimp.size(), 2u);  // the raw records, the INFO.OBS written
  struct Example {
    const char* name;
    Lines obs;
    Lines control;
    std::string heading;
  };
  const Example examples[] = {
      {"the format's traverse", format.front(),
       {ControlNear("K 412", 0, 0, 0), ControlNear("T1", 0, 500, 0.5), ControlNear("BM 5107", 1480, -150, -3.1)},
       " TOTAL STATION AND LEVELING NETWORK ADJUSTMENT"},
      {"RAWIMP's records", rawimp[1], {ControlNear("I1", 0, 0, 0), ControlNear("CP5", -80, 60, 1.2)},
       " TOTAL STATION NETWORK ADJUSTMENT"},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    TempProject project;
    Lines vec = example.control;
    vec.back()[77] = '1';  // the last control record
    project.Write("INFO.VEC", vec);
    project.Write("INFO.OBS", example.obs);
    project.Write("KORVAL.INF", {e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0)});
    const Adjusted a = Adjust(project);
    EXPECT_EQ(a.run.exit_status, 0) << a.run.console;
    EXPECT_FALSE(Holds(a.run.console, "IGNORED")) << a.run.console;
    EXPECT_TRUE(Holds(a.report_text, example.heading + "\n")) << a.report_text;
    EXPECT_FALSE(Holds(a.report_text, "NUMBER OF MEASUREMENTS")) << a.report_text;
    EXPECT_FALSE(Holds(a.report_text, "NETWORK PPM PRECISION")) << a.report_text;
    EXPECT_TRUE(Holds(a.report_text, "SIDE SHOT: NOT ADJUSTED")) << a.report_text;
    EXPECT_TRUE(FigureAfter(a.report, "STANDARD ERROR OF UNIT WEIGHT IS").has_value());
  }
}

// ADJUST.JSON parses as strict JSON (no NaN) and holds the run's own degrees
// of freedom, sigma0, stations and observation rows.
TEST(FirstTraverse, AdjustJsonReadsBackAsTheReportSays) {
  TempProject project;
  WriteCombined(project);
  const Adjusted a = Adjust(project);
  ASSERT_EQ(a.run.exit_status, 0) << a.run.console;
  const fs::path figures = project.Path("figures.txt");
  const std::string command =
      "python3 -c \"import json,sys\n"
      "def bad(c): raise ValueError(c)\n"
      "j = json.load(open(sys.argv[1], encoding='utf-8'), parse_constant=bad)\n"
      "s = j['statistics']\n"
      "rows = len(j['observations']) + s['observations'].get('control', 0)\n"
      "unknowns = 3 * s['unknowns']['stations'] + s['unknowns']['orientations']\n"
      "print(s['dof'], s['sigma0'], len(j['stations']), rows - sum(s['observations'].values()), rows - unknowns - s['dof'])\" " +
      project.Path("ADJUST.JSON").string() + " > " + figures.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(figures);
  int dof = 0, stations = 0, uncounted = 0, unbalanced = 0;
  double sigma0 = 0;
  ASSERT_TRUE(in >> dof >> sigma0 >> stations >> uncounted >> unbalanced);
  EXPECT_EQ(dof, FigureAfter(a.report, "      WITH "));
  const std::optional<double> printed = FigureAfter(a.report, "STANDARD ERROR OF UNIT WEIGHT IS");
  ASSERT_TRUE(printed.has_value());
  EXPECT_NEAR(sigma0, *printed, 0.0005);
  EXPECT_EQ(stations, 10);  // 7 adjusted, 3 side shots
  EXPECT_EQ(uncounted, 0);
  EXPECT_EQ(unbalanced, 0);
}

// An empty INFO.VEC is named as such.
TEST(FirstTraverse, AnEmptyProjectFileIsNamed) {
  TempProject project;
  project.WriteRaw("INFO.VEC", "");
  project.Write("INFO.OBS", {"D A-B 10"});
  const RunResult run = RunWithAnswers(project, netadj::Run, {""});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(Holds(run.console, " INFO.VEC IS EMPTY: IT HOLDS NO CONTROL RECORD")) << run.console;
  EXPECT_FALSE(Holds(run.console, "UNEXPECTED END TO DATA")) << run.console;
}

}  // namespace
}  // namespace korval::netadj

// NETADJ run as a user runs it, on the mistakes a newcomer or a real field
// file makes: each is named where the user sees it, and none leaves a wrong
// answer behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/ellipse_records.hpp"
#include "common/fields.hpp"
#include "netadj/analysis/control_check.hpp"
#include "netadj/run/state_plane.hpp"
#include "netadj/state_plane/zone_constants.hpp"
#include "tests/robustness/process_project.hpp"

namespace korval::testing {
namespace {

constexpr double kLatitude = 39.5;     // degrees north
constexpr double kLongitude = 98.0;    // degrees west

// A letter and a number: P1, S2.
std::string Numbered(char letter, int number) {
  std::string name(1, letter);
  name += std::to_string(number);
  return name;
}

// A base and `rovers` points a few hundred metres around it, named P1, P2, ...
std::vector<Mark> RadialMarks(int rovers) {
  std::vector<Mark> marks = {{"BASE", kLatitude, kLongitude, 500.0}};
  for (int k = 1; k <= rovers; ++k) {
    marks.push_back({Numbered('P', k), kLatitude + 0.003 * k, kLongitude + 0.002 * (k % 3), 500.0 + k});
  }
  return marks;
}

// The vectors from the base to every rover.
std::vector<std::pair<int, int>> FromBase(int rovers) {
  std::vector<std::pair<int, int>> pairs;
  for (int k = 1; k <= rovers; ++k) pairs.emplace_back(0, k);
  return pairs;
}

// A braced network of `count` marks: a chain with a brace to the mark after
// next, so that every mark is reached by two vectors or more.
std::vector<std::pair<int, int>> Braced(int count) {
  std::vector<std::pair<int, int>> pairs;
  for (int k = 0; k + 1 < count; ++k) pairs.emplace_back(k, k + 1);
  for (int k = 0; k + 2 < count; ++k) pairs.emplace_back(k, k + 2);
  return pairs;
}

// The constants of a zone as the programs are delivered with them.
netadj::ZoneConstants DeliveredZone(geodesy::Datum datum, int zone) {
  const std::string name(netadj::ZoneConstantFile(datum));
  auto file = RecordFile::Open(SourceFile("data/" + name), OpenMode::kExisting);
  EXPECT_TRUE(file) << name;
  const auto record = file ? netadj::ReadZoneRecord(*file, datum, zone) : std::nullopt;
  const auto constants = record ? netadj::MakeZoneConstants(datum, zone, *record) : std::nullopt;
  EXPECT_TRUE(constants) << name << " zone " << zone;
  return constants ? *constants : netadj::ZoneConstants{netadj::Nad83TransverseMercatorZone{}};
}

bool Has(const ProcessRun& run, const std::string& line) {
  for (const std::string& l : run.lines) {
    if (l == line) return true;
  }
  return false;
}

// Without redundancy the ellipses take the a priori errors with the
// large-sample 95 % factors, say so on their line 2, and the report's own
// lines (F = 20, the chi-square test) stay.
TEST(FieldMistakes, ARadialJobWithoutRedundancyGivesEllipsesAtTheLargeSampleFactors) {
  TempProject project;
  project.Write("INFO.VEC", NetworkInfoVec(RadialMarks(4), 1, FromBase(4)));
  project.Write("KORVAL.INF", ParameterFile(2, 1, 1, 1, 0, 1, 1, 0.0001));
  const ProcessRun run = RunBuilt(project, "NETADJ", {""});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Has(run, "      WITH     0 DEGREES OF FREEDOM")) << run.out;
  const std::vector<std::string> report = project.Lines("OUT.VEC");
  EXPECT_NE(std::find(report.begin(), report.end(), " FAILS AT THE 5 % SIGNIFICANCE LEVEL"), report.end());

  const std::vector<std::string> lines = project.Lines("ELLIPSE.VEC");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1],
            " NO REDUNDANCY: ELLIPSES AND ACCURACIES AT THE A PRIORI SCALE, SIGMA0 = 1, 95% FACTORS 2.4477 "
            "HORIZONTAL, 1.96 HEIGHT");
  const EllipseFileReading reading =
      ReadEllipseFile(*RecordFile::Open(project.Path("ELLIPSE.VEC"), OpenMode::kExisting));
  ASSERT_EQ(reading.status, EllipseFileStatus::kRead);
  EXPECT_TRUE(reading.file.large_sample_factors);
  EXPECT_EQ(reading.file.multiplier, 20.0);  // the pass's own F, as the report says
  ASSERT_EQ(reading.file.stations.size(), 5u);
  for (const StationEllipseRow& e : reading.file.stations) {
    EXPECT_NEAR(*e.major95, kLargeSampleHorizontal95 * *e.major, 0.00015) << e.name;
    EXPECT_NEAR(*e.minor95, kLargeSampleHorizontal95 * *e.minor, 0.00015) << e.name;
    // The 95 % height and the vertical accuracy: both 1.96 times the height error.
    EXPECT_EQ(*e.height95, *e.network_vertical) << e.name;
  }
  ASSERT_EQ(reading.file.pairs.size(), 4u);
  for (const RelativeEllipseRow& e : reading.file.pairs) {
    EXPECT_GT(*e.major95, 0.001);
    EXPECT_LT(*e.major95, 0.1);  // not 20 times the a priori errors
    EXPECT_EQ(*e.height95, *e.local_vertical) << e.to;
  }
}

// A network adjusted in a zone far from it in longitude (the sample's
// Colorado network in Kansas North) is noted, as one far in scale is; the
// zone of its own is not.
TEST(FieldMistakes, ANetworkOutsideItsZonesAreaIsNoted) {
  const std::string note = " THE NETWORK LIES OUTSIDE THIS ZONE - ITS CENTRE LIES IN UTM ZONE 13 NORTH (PICK # 213)";
  for (const int zone : {67, 60}) {  // Kansas North, Colorado North
    TempProject project;
    project.CopyIn(SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
    project.Write("KORVAL.INF", ParameterFile(2, 2, 1, 2, zone, 1, 1, 0.0001));
    const ProcessRun run = RunBuilt(project, "NETADJ", {""});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> report = project.Lines("OUT.VEC");
    const bool noted = std::find(report.begin(), report.end(), note) != report.end();
    EXPECT_EQ(Has(run, note), zone == 67) << zone << run.out;
    EXPECT_EQ(noted, zone == 67) << zone;
  }
}

// No position of any zone's own area (the points that PROJ projected over the
// area of use of each zone on either datum) is taken for outside it.
TEST(FieldMistakes, NoPointOfAZonesOwnAreaIsOutsideIt) {
  std::ifstream csv(SourceFile("tests/netadj/fixtures/state_plane_proj.csv"));
  ASSERT_TRUE(csv) << "the state plane fixture";
  std::string row;
  std::getline(csv, row);  // heading
  int points = 0;
  std::map<std::pair<geodesy::Datum, int>, netadj::ZoneConstants> zones;
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  while (std::getline(csv, row)) {
    std::istringstream fields(row);
    std::string datum, pick, latitude, longitude;
    std::getline(fields, datum, ',');
    std::getline(fields, pick, ',');
    std::getline(fields, latitude, ',');
    std::getline(fields, longitude, ',');
    const geodesy::Datum d = datum == "1" ? geodesy::Datum::kNad27 : geodesy::Datum::kNad83;
    const int zone = std::stoi(pick);
    const auto [at_zone, added] = zones.try_emplace({d, zone}, netadj::Nad83TransverseMercatorZone{});
    if (added) at_zone->second = DeliveredZone(d, zone);
    const netadj::ZoneConstants& constants = at_zone->second;
    const netadj::GridPosition at =
        netadj::Project(constants, std::stod(latitude) * kRadiansPerDegree, std::stod(longitude) * kRadiansPerDegree);
    EXPECT_FALSE(netadj::OutsideZoneArea(constants, d, at)) << row;
    ++points;
  }
  EXPECT_GT(points, 4000);
}

// When the last control record cannot be read, the run names it as the
// last control, not the record before it.
TEST(FieldMistakes, AnUnreadableLastControlRecordIsNamedAsTheLastControl) {
  TempProject project;
  std::vector<std::string> info = NetworkInfoVec(RadialMarks(4), 2, Braced(5));
  info[1][22] = 'x';  // a letter among the latitude's seconds
  project.Write("INFO.VEC", info);
  const ProcessRun run = RunBuilt(project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run, " THE CONTROL SECTION RAN INTO 7 VECTOR RECORDS: ITS LAST CONTROL RECORD (1 IN COLUMN 78) "
                       "WAS IGNORED"))
      << run.out;
  EXPECT_TRUE(Has(run, " LINE 2 OF INFO.VEC (THE LAST CONTROL RECORD, IGNORED: COLUMNS 17-24 CANNOT BE READ AS A "
                       "NUMBER): " + info[1]))
      << run.out;
  EXPECT_FALSE(run.Says("PUT 1 IN ITS COLUMN 78")) << run.out;
  EXPECT_TRUE(Has(run, " UNEXPECTED END TO DATA"));
}

// A folder without INFO.VEC stops before the menu and writes nothing.
TEST(FieldMistakes, AFolderWithoutAProjectFileStopsBeforeTheMenuAndWritesNothing) {
  TempProject project;
  const Snapshot empty = TakeSnapshot(project);
  const ProcessRun run = RunBuilt(project, "NETADJ", {"", "", ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run, " INFO.VEC NOT FOUND - STOP")) << run.out;
  EXPECT_FALSE(run.Says("KORVAL PARAMETERS")) << run.out;
  EXPECT_TRUE(Differences(empty, TakeSnapshot(project)).empty());
}

// A station reached by one vector is said on the console, with the
// station whose name differs from it only in case.
TEST(FieldMistakes, AStationOfOneVectorIsNamedWithItsNameInAnotherCase) {
  TempProject project;
  std::vector<std::string> info = NetworkInfoVec(RadialMarks(4), 1, Braced(5));
  // The last vector, P2 to P4, typed with p4.
  info.back().replace(10, 8, "p4      ");
  project.Write("INFO.VEC", info);
  const ProcessRun run = RunBuilt(project, "NETADJ", {""});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto heading = std::find(run.lines.begin(), run.lines.end(),
                                 " 2 STATIONS ARE REACHED BY ONE VECTOR ONLY (NOTHING CHECKS THEIR POSITIONS):");
  ASSERT_NE(heading, run.lines.end()) << run.out;
  ASSERT_LT(heading + 2, run.lines.end());
  EXPECT_TRUE(heading[1] == " P4       p4" || heading[1] == " p4       P4") << heading[1];
  EXPECT_TRUE(heading[2] == " STATIONS P4 AND p4 DIFFER ONLY IN CASE: NAMES ARE CASE-SENSITIVE" ||
              heading[2] == " STATIONS p4 AND P4 DIFFER ONLY IN CASE: NAMES ARE CASE-SENSITIVE")
      << heading[2];
  EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                          [](const std::string& l) { return l.find("DIFFER ONLY IN CASE") != std::string::npos; }),
            1);
}

// The stations GEOID.OUT gives no geoid height are named on the console.
TEST(FieldMistakes, StationsWithoutAGeoidHeightAreNamed) {
  TempProject project;
  project.Write("INFO.VEC", NetworkInfoVec(RadialMarks(3), 1, Braced(4)));
  project.Write("KORVAL.INF", ParameterFile(2, 1, 1, 1, 0, 1, 2, 0.0001));
  project.Write("GEOID.OUT", {std::string(31, ' ') + "  -28.000BASE    ", std::string(31, ' ') + "  -28.100P1      ",
                              std::string(31, ' ') + "    0.000P2      "});
  const ProcessRun run = RunBuilt(project, "NETADJ", {""});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto heading =
      std::find(run.lines.begin(), run.lines.end(), " 2 STATIONS HAVE NO GEOID HEIGHT IN GEOID.OUT - NO ELEVATION:");
  ASSERT_NE(heading, run.lines.end()) << run.out;
  ASSERT_LT(heading + 1, run.lines.end());
  EXPECT_TRUE(heading[1] == " P2       P3" || heading[1] == " P3       P2") << heading[1];
}

// KORVAL.INF values the run does not take as they stand are named with
// the value taken instead, before the menu shows it.
TEST(FieldMistakes, StoredParametersOutOfRangeAreNamed) {
  TempProject project;
  project.Write("INFO.VEC", NetworkInfoVec(RadialMarks(3), 1, Braced(4)));
  project.Write("KORVAL.INF", {"   7   1   1   2  -3   9   1   1E308"});
  const ProcessRun run = RunBuilt(project, "NETADJ", {"5", "67", "67", ""});
  ASSERT_EQ(run.status, 0) << run.out;
  for (const char* note : {" PARAMETER (1) OF KORVAL.INF IS 7, NOT 1 OR 2 - TAKEN AS 2",
                           " PARAMETER (5) OF KORVAL.INF IS -3, NO ZONE PICK # - TAKEN AS 1",
                           " PARAMETER (6) OF KORVAL.INF IS 9, NOT 1 TO 4 - TAKEN AS 1",
                           " PARAMETER (8) OF KORVAL.INF IS 1E+308, NO GEOID SEPARATION - TAKEN AS 0.0001"}) {
    EXPECT_TRUE(Has(run, note)) << note << run.out;
  }
  EXPECT_EQ(project.Lines("KORVAL.INF")[0], "   2   1   1   2  67   1   1         0.0001");
}

// The control station that disagrees with more of the others than any other
// is named; two that disagree with each other alone are both named.
TEST(FieldMistakes, TheControlThatDisagreesWithMostOthersIsNamed) {
  // Four stations 1 km apart in X, joined in a chain; control at the first
  // `control` of them, the one at `off` (if any) moved by `by` metres in Z.
  const auto network = [](int control, int off, double by) {
    netadj::Network n;
    for (int s = 0; s < 4; ++s) n.stations.push_back({Numbered('S', s)});
    for (int s = 0; s + 1 < 4; ++s) n.vectors.push_back({s, s + 1, 1000.0, 0.0, 0.0, 1e4, 1e4, 1e4, {}});
    for (int k = 0; k < control; ++k) {
      netadj::ControlPoint c;
      c.station = k;
      c.cx = 6.3e6 + 1000.0 * k;
      c.cz = k == off ? by : 0.0;
      n.control.push_back(c);
    }
    return n;
  };
  struct Case {
    int control, off;
    double by;
    std::vector<int> named;
  };
  const Case cases[] = {
      {3, 1, 5000.0, {1}},     // the middle one of three, 5 km off
      {4, 3, -2000.0, {3}},    // the last of four
      {3, 1, 900.0, {}},       // within a kilometre: left to the adjustment
      {2, 1, 8.7e6, {0, 1}},   // two alone: either may be wrong
      {1, 0, 8.7e6, {}},       // one alone disagrees with nothing
  };
  for (const Case& c : cases) {
    std::vector<int> named;
    for (const netadj::ControlDisagreement& d : netadj::ControlDisagreements(network(c.control, c.off, c.by))) {
      named.push_back(d.control);
      EXPECT_NEAR(d.distance, std::fabs(c.by), 1e-6);
    }
    EXPECT_EQ(named, c.named) << c.control << " " << c.by;
  }
}

// A control latitude turned south in a northern network is named before
// the adjustment, which stops with status 1 and prints no asterisks.
TEST(FieldMistakes, AControlTurnedSouthIsNamedAndStopsTheRun) {
  TempProject project;
  std::vector<std::string> info = NetworkInfoVec(RadialMarks(4), 3, Braced(5));
  info[1][9] = '-';  // P1's latitude turned south by column 10
  project.Write("INFO.VEC", info);
  project.Write("KORVAL.INF", ParameterFile(2, 2, 1, 1, 0, 1, 1, 0.0001));
  const ProcessRun run = RunBuilt(project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1) << run.out;
  const std::string named = " CONTROL STATION P1 LIES ";
  EXPECT_TRUE(run.Says(named)) << run.out;
  EXPECT_FALSE(run.Says("CONTROL STATION BASE LIES")) << run.out;
  EXPECT_FALSE(run.Says("CONTROL STATION P2 LIES")) << run.out;
  const std::string report = project.ReadRaw("OUT.VEC");
  EXPECT_NE(report.find(named), std::string::npos);
  EXPECT_EQ(report.find('*'), std::string::npos) << report;
  EXPECT_EQ(report.find("STANDARD ERROR OF UNIT WEIGHT"), std::string::npos);

  // Minimally constrained, only the first control station is held: nothing
  // disagrees with it, and the network is adjusted.
  project.Write("KORVAL.INF", ParameterFile(2, 1, 1, 1, 0, 1, 1, 0.0001));
  EXPECT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
}

}  // namespace
}  // namespace korval::testing

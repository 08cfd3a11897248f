// Networks where the suite's fixed columns are tested hardest, adjusted by
// NETADJ and read back by TOLCHECK and PTEXPORT, all as processes in a
// project directory: east of Greenwich (typed as 343 degrees west), across
// 180 degrees in Alaska zone 10, and on mountains of 3,500 m and 9,000 m,
// whose elevations in feet need every column they have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

#include "common/ellipse_records.hpp"
#include "common/fields.hpp"
#include "geodesy/inverse.hpp"
#include "tests/robustness/process_project.hpp"

namespace korval {
namespace {

using testing::Mark;
using testing::ProcessRun;
using testing::RunBuilt;
using testing::TempProject;

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr double kUsFeetPerMetre = 3937.0 / 1200.0;

const std::vector<std::pair<int, int>> kPairs = {{0, 3}, {3, 1}, {1, 4}, {4, 2}, {2, 5}, {5, 0},
                                                 {3, 4}, {4, 5}, {5, 3}, {0, 1}, {1, 2}};

double ParsedNumber(const std::string& text) {
  const std::string trimmed = TrimRight(text.substr(std::min(text.find_first_not_of(' '), text.size())));
  return trimmed.empty() ? NAN : std::stod(trimmed);
}

// The adjusted station list of OUT.VEC (its last pass) as marks, in
// degrees west.
std::vector<Mark> StationList(const std::vector<std::string>& report) {
  std::vector<Mark> marks;
  for (size_t k = 0; k < report.size(); ++k) {
    if (Columns(report[k], 2, 7) != "STATION" || Columns(report[k], 21, 8) != "LATITUDE") continue;
    marks.clear();
    for (size_t b = k + 2; b + 1 < report.size() && !TrimRight(report[b]).empty(); b += 2) {
      const std::string& line = report[b];
      Mark m;
      m.name = TrimRight(Columns(line, 2, 8));
      m.latitude = ParsedNumber(Columns(line, 17, 3).find('-') == std::string::npos ? "1" : "-1") *
                   (std::fabs(ParsedNumber(Columns(line, 17, 3))) + ParsedNumber(Columns(line, 22, 2)) / 60.0 +
                    ParsedNumber(Columns(line, 26, 8)) / 3600.0);
      m.longitude = ParsedNumber(Columns(line, 39, 3)) + ParsedNumber(Columns(line, 44, 2)) / 60.0 +
                    ParsedNumber(Columns(line, 48, 8)) / 3600.0;
      m.height = ParsedNumber(Columns(line, 61, 12));
      marks.push_back(m);
    }
  }
  return marks;
}

const Mark& Named(const std::vector<Mark>& marks, const std::string& name) {
  for (const Mark& m : marks) {
    if (m.name == name) return m;
  }
  ADD_FAILURE() << name << " not found";
  return marks.front();
}

double Distance(const Mark& a, const Mark& b) {
  return geodesy::GeodeticInverse(a.latitude * kRadiansPerDegree, -a.longitude * kRadiansPerDegree,
                                  b.latitude * kRadiansPerDegree, -b.longitude * kRadiansPerDegree)
      .distance;
}

std::vector<std::string> Split(const std::string& line, char delimiter) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, delimiter);) fields.push_back(field);
  return fields;
}

// Every adjusted mark is where it was surveyed (within 5 mm), its longitude
// written as it was typed.
void ExpectAt(const std::vector<Mark>& adjusted, const std::vector<Mark>& surveyed) {
  ASSERT_EQ(adjusted.size(), surveyed.size());
  for (const Mark& s : surveyed) {
    const Mark& a = Named(adjusted, s.name);
    EXPECT_NEAR(a.longitude, s.longitude, 1e-7) << s.name;
    EXPECT_NEAR(a.latitude, s.latitude, 1e-7) << s.name;
    EXPECT_NEAR(a.height, s.height, 0.005) << s.name;
  }
}

TEST(FarPlaces, EastOfGreenwichTypedAs343WestComesBackAs343West) {
  const std::vector<Mark> marks = {{"CTL1", 46.50, 343.00, 400}, {"CTL2", 46.52, 343.03, 420},
                                   {"CTL3", 46.48, 343.05, 410}, {"P1", 46.51, 343.02, 405},
                                   {"P2", 46.49, 343.04, 415},   {"P3", 46.53, 342.99, 402}};
  TempProject project;
  project.Write("INFO.VEC", testing::NetworkInfoVec(marks, 3, kPairs));
  project.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 1, 0, 1, 1, 0));
  const ProcessRun adjusted = RunBuilt(project, "NETADJ", {""});
  ASSERT_EQ(adjusted.status, 0) << adjusted.out;

  const std::vector<std::string> report = project.Lines("OUT.VEC");
  ExpectAt(StationList(report), marks);
  for (const std::string& line : project.Lines("VECTOR.GEO")) {
    const double west = ParsedNumber(Columns(line, 17, 3)) + ParsedNumber(Columns(line, 21, 2)) / 60.0 +
                        ParsedNumber(Columns(line, 24, 8)) / 3600.0;
    EXPECT_NEAR(west, Named(marks, TrimRight(Columns(line, 41, 8))).longitude, 1e-7) << line;
  }

  // TOLCHECK measures each station from its nearest control station.
  const ProcessRun tested = RunBuilt(project, "TOLCHECK", {"Y", "0.02", "100000"});
  ASSERT_EQ(tested.status, 0) << tested.out;
  const std::vector<Mark> adjusted_marks = StationList(report);
  int listed = 0;
  for (const std::string& line : project.Lines("PT.VEC")) {
    // The positional test only: the relative test that follows lists pairs.
    if (line.find("RELATIVE POSITIONAL PRECISION TEST") != std::string::npos) break;
    const std::string name = TrimRight(Columns(line, 2, 8));
    if (name != "P1" && name != "P2" && name != "P3") continue;
    ++listed;
    const Mark& station = Named(adjusted_marks, name);
    double nearest = 1e30;
    for (const char* control : {"CTL1", "CTL2", "CTL3"}) {
      nearest = std::min(nearest, Distance(station, Named(adjusted_marks, control)));
    }
    const std::vector<std::string> fields = Split(TrimRight(line.substr(9)), ' ');
    std::vector<std::string> values;
    for (const std::string& f : fields) {
      if (!f.empty()) values.push_back(f);
    }
    ASSERT_GE(values.size(), 3u) << line;
    EXPECT_NEAR(std::stod(values[1]), 0.02 + nearest / 100000.0, 0.00006) << line;
    EXPECT_EQ(values[2], "PASSED") << line;
  }
  EXPECT_EQ(listed, 3);

  // PTEXPORT: degrees west as typed in a fixed layout, east positive in CSV.
  const ProcessRun fixed = RunBuilt(project, "PTEXPORT", {"FIXED.TXT", "1", "1", "1", "1"});
  ASSERT_EQ(fixed.status, 0) << fixed.out;
  const std::vector<std::string> exported = project.Lines("FIXED.TXT");
  ASSERT_EQ(exported.size(), 2 + marks.size());
  for (size_t k = 2; k < exported.size(); ++k) {
    std::vector<std::string> values;
    for (const std::string& f : Split(exported[k], ' ')) {
      if (!f.empty()) values.push_back(f);
    }
    ASSERT_GE(values.size(), 8u) << exported[k];
    const double west = std::stod(values[4]) + std::stod(values[5]) / 60.0 + std::stod(values[6]) / 3600.0;
    EXPECT_NEAR(west, Named(marks, values[0]).longitude, 1e-7) << exported[k];
  }
  const ProcessRun csv = RunBuilt(project, "PTEXPORT", {"GIS.csv", "1", "1", "1", "17"});
  ASSERT_EQ(csv.status, 0) << csv.out;
  const std::vector<std::string> rows = project.Lines("GIS.csv");
  ASSERT_EQ(rows.size(), 1 + marks.size());
  for (size_t k = 1; k < rows.size(); ++k) {
    const std::vector<std::string> fields = Split(rows[k], ',');
    const std::string name = fields.at(0).substr(1, fields.at(0).size() - 2);
    EXPECT_NEAR(std::stod(fields.at(2)), 360.0 - Named(marks, name).longitude, 1e-7) << rows[k];
  }
}

TEST(FarPlaces, AcrossTheAntimeridianInAlaskaZoneTen) {
  // 179.95 to 180.10 degrees west: the western stations are in the eastern
  // hemisphere, and the zone's meridian is 176 degrees west.
  const std::vector<Mark> marks = {{"CTL1", 52.00, 179.95, 50}, {"CTL2", 52.02, 180.05, 60},
                                   {"CTL3", 51.98, 180.10, 55}, {"P1", 52.01, 180.00, 52},
                                   {"P2", 51.99, 179.90, 58},   {"P3", 52.03, 180.02, 51}};
  TempProject project;
  project.Write("INFO.VEC", testing::NetworkInfoVec(marks, 3, kPairs));
  project.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 2, 50, 1, 1, 0));
  const ProcessRun adjusted = RunBuilt(project, "NETADJ", {""});
  ASSERT_EQ(adjusted.status, 0) << adjusted.out;
  ExpectAt(StationList(project.Lines("OUT.VEC")), marks);

  // The state plane step takes each longitude near the zone's meridian: the
  // grid distances are the ellipsoidal ones times the scale.
  std::map<std::string, std::pair<double, double>> grid;
  for (const std::string& line : project.Lines("VECTOR.COR")) {
    grid[TrimRight(Columns(line, 2, 8))] = {ParsedNumber(Columns(line, 10, 23)), ParsedNumber(Columns(line, 33, 14))};
  }
  ASSERT_EQ(grid.size(), marks.size());
  for (const auto& [from, to] : kPairs) {
    const Mark& a = marks[static_cast<size_t>(from)];
    const Mark& b = marks[static_cast<size_t>(to)];
    const double dx = grid[a.name].first - grid[b.name].first;
    const double dy = grid[a.name].second - grid[b.name].second;
    EXPECT_NEAR(std::hypot(dx, dy) / Distance(a, b), 1.0, 1e-3) << a.name << " " << b.name;
  }
  // The export takes the listing as the report's own.
  const ProcessRun exported = RunBuilt(project, "PTEXPORT", {"AK.TXT", "2", "1", "1", "1"});
  ASSERT_EQ(exported.status, 0) << exported.out;
  for (const std::string& row : project.Lines("AK.TXT")) EXPECT_EQ(row.find("-1000000"), std::string::npos) << row;
}

TEST(FarPlaces, ElevationsOfMountainsInFeetHaveTheirOwnColumns) {
  // Ellipsoidal heights of 3,500 m and 9,000 m; with the separation -20 m
  // the elevations come to 3,520 m (11,548.5 ft) and 9,020 m (29,593.3 ft).
  const std::vector<Mark> marks = {{"CTL1", 39.10, 106.45, 3500}, {"CTL2", 39.12, 106.48, 3600},
                                   {"CTL3", 39.08, 106.50, 9000}, {"P1", 39.11, 106.47, 3550},
                                   {"P2", 39.09, 106.49, 8990},   {"P3", 39.13, 106.44, 3520}};
  TempProject project;
  project.Write("INFO.VEC", testing::NetworkInfoVec(marks, 3, kPairs));
  project.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 1, 0, 1, 3, -20.0));
  const ProcessRun adjusted = RunBuilt(project, "NETADJ", {""});
  ASSERT_EQ(adjusted.status, 0) << adjusted.out;

  const std::vector<std::string> report = project.Lines("OUT.VEC");
  const std::vector<Mark> stations = StationList(report);
  size_t heading = 0;
  while (heading < report.size() && report[heading] != " STATION                 ELEVATION (M.) ELEVATION (FT.)") {
    ++heading;
  }
  ASSERT_LT(heading, report.size());
  std::map<std::string, double> feet_in_report;
  for (size_t k = heading + 1; k < report.size(); ++k) {
    const std::string& line = report[k];
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), 52u);
    EXPECT_EQ(line.find('*'), std::string::npos);
    EXPECT_EQ(Columns(line, 39, 4), "    ");
    const Mark& station = Named(stations, TrimRight(Columns(line, 2, 8)));
    const double metres = ParsedNumber(Columns(line, 29, 10));
    const double feet = ParsedNumber(Columns(line, 43, 10));
    EXPECT_NEAR(metres, station.height + 20.0, 0.00005);
    EXPECT_NEAR(feet, metres * kUsFeetPerMetre, 0.0005);
    feet_in_report[station.name] = feet;
  }
  EXPECT_GT(feet_in_report.at("CTL3"), 29593.0);
  EXPECT_LT(feet_in_report.at("CTL1"), 11549.0);

  // PTEXPORT reads the section and writes the feet, comma delimited.
  const ProcessRun exported = RunBuilt(project, "PTEXPORT", {"FEET.TXT", "2", "2", "1", "1"});
  ASSERT_EQ(exported.status, 0) << exported.out;
  const std::vector<std::string> rows = project.Lines("FEET.TXT");
  ASSERT_EQ(rows.size(), 2 + marks.size());
  for (size_t k = 2; k < rows.size(); ++k) {
    const std::vector<std::string> fields = Split(rows[k], ',');
    // Name, latitude and longitude (three fields each), height, northing,
    // easting, elevation, geoid height.
    ASSERT_EQ(fields.size(), 12u) << rows[k];
    const std::string name = TrimRight(fields[0]);
    EXPECT_NEAR(ParsedNumber(fields[10]), feet_in_report.at(name), 0.0006) << rows[k];
  }
}

// The same network on both sides of the equator (latitudes negated, so every
// delta Z too): every result is the mirror image of the other's, sigma0 and
// all sizes equal, through NETADJ (in UTM zone 2 north and south), CIRCUIT,
// TOLCHECK, PTEXPORT and VIEW.
TEST(FarPlaces, NetworkAndItsMirrorImageInTheEquator) {
  const std::vector<Mark> north = {{"CTL1", 14.30, 170.70, 10}, {"CTL2", 14.33, 170.64, 60},
                                   {"CTL3", 14.27, 170.61, 25}, {"P1", 14.31, 170.66, 32},
                                   {"P2", 14.28, 170.72, 48},   {"P3", 14.35, 170.69, 5}};
  std::vector<Mark> south = north;
  for (Mark& m : south) m.latitude = -m.latitude;
  TempProject projects[2];
  for (int side = 0; side < 2; ++side) {
    const TempProject& project = projects[side];
    // Correlated vectors, so that the ellipses lean; Z's correlations change
    // sign with Z.
    std::vector<std::string> info = testing::NetworkInfoVec(side == 0 ? north : south, 2, kPairs);
    for (size_t k = 2; k < info.size(); ++k) {
      info[k] += side == 0 ? " -0.300000  0.200000 -0.100000" : " -0.300000 -0.200000  0.100000";
    }
    project.Write("INFO.VEC", info);
    // UTM zone 2 of the network's own hemisphere.
    project.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 2, side == 0 ? 202 : 302, 1, 1, 0));
    const ProcessRun adjusted = RunBuilt(project, "NETADJ", {""});
    ASSERT_EQ(adjusted.status, 0) << adjusted.out;
    EXPECT_EQ(adjusted.out.find("OUTSIDE THIS ZONE"), std::string::npos);
    ExpectAt(StationList(project.Lines("OUT.VEC")), side == 0 ? north : south);
    ASSERT_EQ(RunBuilt(project, "CIRCUIT", {".02 10", ""}).status, 0);
    ASSERT_EQ(RunBuilt(project, "LOOK", {}).status, 0);
    const ProcessRun viewed = RunBuilt(project, "VIEW", {});
    ASSERT_EQ(viewed.status, 0) << viewed.out;
    ASSERT_EQ(RunBuilt(project, "TOLCHECK", {"Y", "0.02", "100000"}).status, 0);
    for (const char* layout : {"4", "17", "18"}) {
      const std::string file = std::string("EXPORT") + layout;
      const ProcessRun exported = RunBuilt(project, "PTEXPORT", {file, "1", "1", "1", layout});
      ASSERT_EQ(exported.status, 0) << exported.out;
    }
  }
  const TempProject& n = projects[0];
  const TempProject& s = projects[1];
  // Sizes alike, signs apart: the report, the positions, the ellipses.
  auto unsigned_lines = [](std::vector<std::string> lines) {
    for (std::string& line : lines) std::replace(line.begin(), line.end(), '-', ' ');
    return lines;
  };
  // The grid: eastings alike, northings from the south false northing,
  // convergences of the other sign; the report names the zone of each.
  std::vector<std::string> grid_n = n.Lines("VECTOR.COR");
  const std::vector<std::string> grid_s = s.Lines("VECTOR.COR");
  ASSERT_EQ(grid_s.size(), north.size());
  for (size_t k = 0; k < grid_s.size(); ++k) {
    EXPECT_EQ(Columns(grid_s[k], 1, 32) + Columns(grid_s[k], 47, 15) + Columns(grid_s[k], 63, 12),
              Columns(grid_n[k], 1, 32) + Columns(grid_n[k], 47, 15) + Columns(grid_n[k], 63, 12));
    EXPECT_NEAR(ParsedNumber(Columns(grid_s[k], 33, 14)), 1e7 - ParsedNumber(Columns(grid_n[k], 33, 14)), 0.00011);
    EXPECT_EQ(Columns(grid_s[k], 62, 1) + Columns(grid_n[k], 62, 1) == "+-" ||
                  Columns(grid_s[k], 62, 1) + Columns(grid_n[k], 62, 1) == "-+",
              true)
        << grid_s[k];
  }
  auto without_grid = [&](std::vector<std::string> lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
      if (std::find(grid_n.begin(), grid_n.end(), TrimRight(line)) != grid_n.end()) continue;
      if (std::find(grid_s.begin(), grid_s.end(), TrimRight(line)) != grid_s.end()) continue;
      if (line.find(" UTM ZONE 2 ") != std::string::npos) continue;
      kept.push_back(line);
    }
    return kept;
  };
  EXPECT_EQ(unsigned_lines(without_grid(s.Lines("OUT.VEC"))), unsigned_lines(without_grid(n.Lines("OUT.VEC"))));
  EXPECT_EQ(unsigned_lines(s.Lines("VECTOR.GEO")), unsigned_lines(n.Lines("VECTOR.GEO")));
  // The loop search follows the picture's turns, which the mirror reverses:
  // it may find other loops, but every vector on one of them.
  for (const TempProject* project : {&n, &s}) {
    EXPECT_NE(project->ReadRaw("LOOP.VEC").find("ALL NON-SIDESHOT VECTORS HAVE BEEN IDENTIFIED ON LOOP CLOSURES"),
              std::string::npos);
  }
  // A zone that is not the network's (a US zone, or UTM of the other
  // hemisphere) is named with the UTM zone of the network's centre.
  for (const int zone : {60, 202}) {
    s.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 2, zone, 1, 1, 0));
    const ProcessRun other = RunBuilt(s, "NETADJ", {""});
    ASSERT_EQ(other.status, 0) << other.out;
    const std::string note = " THE NETWORK LIES OUTSIDE THIS ZONE - ITS CENTRE LIES IN UTM ZONE 2 SOUTH (PICK # 302)";
    EXPECT_NE(other.out.find(note), std::string::npos) << zone;
    EXPECT_NE(s.ReadRaw("OUT.VEC").find(note), std::string::npos) << zone;
  }
  // The picture's report lists the south latitudes with their sign.
  EXPECT_NE(s.ReadRaw("REPORT.HTM").find("<td>-14 18 00.00000</td>"), std::string::npos);
  // The fixed layout: the south latitude's sign takes a column of its own.
  std::vector<std::string> fixed = n.Lines("EXPORT4");
  for (size_t k = 2; k < fixed.size(); ++k) fixed[k].insert(fixed[k].begin() + 9, '-');
  EXPECT_EQ(s.Lines("EXPORT4"), fixed);
  EXPECT_EQ(s.Lines("PT.VEC"), n.Lines("PT.VEC"));
  const std::vector<std::string> geo_n = n.Lines("VECTOR.GEO");
  const std::vector<std::string> geo_s = s.Lines("VECTOR.GEO");
  for (size_t k = 0; k < geo_n.size(); ++k) {
    std::string mirrored = geo_n[k];
    mirrored[0] = '-';
    EXPECT_EQ(geo_s[k], mirrored);
  }
  // The ellipses turn the other way: an azimuth A becomes 180 - A.
  auto ellipses = [](const TempProject& project) {
    auto file = RecordFile::Open(project.Path("ELLIPSE.VEC"), OpenMode::kExisting);
    EllipseFileReading reading = ReadEllipseFile(*file);
    EXPECT_EQ(reading.status, EllipseFileStatus::kRead);
    std::vector<double> azimuths;
    for (const auto& e : reading.file.stations) azimuths.push_back(e.azimuth.value_or(NAN));
    for (const auto& e : reading.file.pairs) azimuths.push_back(e.azimuth.value_or(NAN));
    return azimuths;
  };
  const std::vector<double> azimuths_n = ellipses(n);
  const std::vector<double> azimuths_s = ellipses(s);
  ASSERT_EQ(azimuths_s.size(), azimuths_n.size());
  int turned = 0;
  for (size_t k = 0; k < azimuths_n.size(); ++k) {
    EXPECT_NEAR(std::fmod(azimuths_n[k] + azimuths_s[k], 180.0), 0.0, 0.011) << k;
    turned += azimuths_n[k] > 0.5 && azimuths_n[k] < 179.5 ? 1 : 0;
  }
  EXPECT_GT(turned, 0);
  // CSV and GeoJSON: the latitude negated, the northing from the south false
  // northing, all else alike.
  const std::vector<std::string> csv_n = n.Lines("EXPORT17");
  const std::vector<std::string> csv_s = s.Lines("EXPORT17");
  ASSERT_EQ(csv_s.size(), csv_n.size());
  for (size_t k = 1; k < csv_n.size(); ++k) {
    std::vector<std::string> fields_n = Split(csv_n[k], ',');
    const std::vector<std::string> fields_s = Split(csv_s[k], ',');
    ASSERT_EQ(fields_s.size(), fields_n.size());
    EXPECT_EQ(fields_s[1], "-" + fields_n[1]);
    EXPECT_NEAR(std::stod(fields_s[4]), 1e7 - std::stod(fields_n[4]), 0.00011);
    fields_n[1] = fields_s[1];
    fields_n[4] = fields_s[4];
    EXPECT_EQ(fields_s, fields_n);
  }
  auto geojson = [](std::vector<std::string> lines) {
    for (std::string& line : lines) {
      line = std::regex_replace(line, std::regex("\"NORTHING_M\": [0-9.]+"), "");
      line = std::regex_replace(line, std::regex(", -14[.]"), ", 14.");
    }
    return lines;
  };
  EXPECT_EQ(geojson(s.Lines("EXPORT18")), geojson(n.Lines("EXPORT18")));
  EXPECT_NE(s.Lines("EXPORT18"), n.Lines("EXPORT18"));
}

}  // namespace
}  // namespace korval

// Whole runs of the adjustment and the ELLIPSE.VEC they leave, read by column
// and checked against the dense computation of the tests: both constraint
// modes and both datums, circles, a pair joined twice, robust passes, and the
// file of an earlier run when a run stops early.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/ellipse_records.hpp"
#include "common/fields.hpp"
#include "geodesy/inverse.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/model/network.hpp"
#include "netadj/run/run.hpp"
#include "tests/netadj/dense_ellipses.hpp"
#include "tests/netadj/end_to_end_support.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using korval::testing::RunResult;
using korval::testing::TempProject;

constexpr double kAxisTolerance = 0.0001;    // metres: a tenth of a millimetre
constexpr double kAzimuthTolerance = 0.1;    // degrees, where the axes differ by more than 1 %

// ---- ELLIPSE.VEC by column --------------------------------------------------

struct FileStation {
  std::string name;
  double major = 0, minor = 0, azimuth = 0, major95 = 0, minor95 = 0, height95 = 0;
};
struct FilePair {
  std::string from, to;
  double distance = 0, major95 = 0, minor95 = 0, azimuth = 0, height95 = 0;
};
struct EllipseFile {
  std::vector<std::string> lines;
  std::vector<FileStation> stations;
  std::vector<FilePair> pairs;
};

double Number(const std::string& line, int first, int width, int decimals) {
  const auto value = ParseDecimal(Columns(line, first, width), decimals);
  EXPECT_TRUE(value.has_value()) << line;
  return value.value_or(-1);
}

// The data lines after a section title and its heading, up to an empty line.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& title) {
  const auto at = std::find(lines.begin(), lines.end(), title);
  if (at == lines.end() || at + 1 == lines.end()) return {};
  std::vector<std::string> data;
  for (auto line = at + 2; line != lines.end() && !line->empty(); ++line) data.push_back(*line);
  return data;
}

EllipseFile ReadEllipseFile(const TempProject& project) {
  EllipseFile file;
  file.lines = project.Lines("ELLIPSE.VEC");
  for (const std::string& l : Section(file.lines, " STATION ERROR ELLIPSES")) {
    file.stations.push_back({Columns(l, 2, 8), Number(l, 14, 10, 4), Number(l, 24, 10, 4), Number(l, 34, 8, 2),
                             Number(l, 42, 11, 4), Number(l, 53, 11, 4), Number(l, 64, 11, 4)});
  }
  for (const std::string& l : Section(file.lines, " RELATIVE ERROR ELLIPSES")) {
    file.pairs.push_back({Columns(l, 2, 8), Columns(l, 11, 8), Number(l, 19, 14, 4), Number(l, 33, 11, 4),
                          Number(l, 44, 11, 4), Number(l, 55, 8, 2), Number(l, 63, 11, 4)});
  }
  return file;
}

// ---- Projects ---------------------------------------------------------------

enum class Deviations { kVaried, kEqual };

// A project of `stations` stations near 39.7 N 105.0 W, the first `control`
// of them control, a chain through all stations and `extra` vectors between
// random pairs, with the first chain vector observed again the other way
// round. Varied deviations differ between X, Y and Z and from vector to
// vector; equal ones are 8 mm on every component of every vector and 5 mm on
// every control coordinate.
std::vector<std::string> MakeInfoVec(int stations, int control, int extra, geodesy::Datum datum, unsigned seed,
                                     Deviations deviations = Deviations::kVaried) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> spread(-0.06, 0.06);
  std::uniform_real_distribution<double> sd(0.003, 0.015);
  std::normal_distribution<double> noise(0.0, 1.0);
  const bool varied = deviations == Deviations::kVaried;
  std::vector<e2e::TruePoint> points;
  std::vector<std::array<double, 3>> xyz;
  for (int i = 0; i < stations; ++i) {
    std::string name = std::to_string(200 + 3 * i);
    name.insert(name.begin(), 'E');
    points.push_back({name, 39.7 + spread(rng), 105.0 + spread(rng), 1600 + 50 * spread(rng)});
    const geodesy::Cartesian c = geodesy::GeodeticToCartesian(
        points.back().latitude * geodesy::kPi / 180, -points.back().longitude_west * geodesy::kPi / 180,
        points.back().height, datum);
    xyz.push_back({c.x, c.y, c.z});
  }
  std::vector<std::string> lines;
  for (int k = 0; k < control; ++k) {
    lines.push_back(varied ? e2e::ControlRecord(points[k], sd(rng), sd(rng), sd(rng), k == control - 1)
                           : e2e::ControlRecord(points[k], 0.005, 0.005, 0.005, k == control - 1));
  }
  const auto add = [&](int i, int j) {
    const std::array<double, 3> s = varied ? std::array<double, 3>{sd(rng), sd(rng), sd(rng)}
                                           : std::array<double, 3>{0.008, 0.008, 0.008};
    std::array<double, 3> d{};
    for (size_t c = 0; c < 3; ++c) d[c] = xyz[j][c] - xyz[i][c] + s[c] * noise(rng);
    lines.push_back(e2e::VectorRecord(points[i].name, points[j].name, d, s));
  };
  std::vector<int> order(static_cast<size_t>(stations));
  for (int i = 0; i < stations; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  for (size_t i = 0; i + 1 < order.size(); ++i) add(order[i], order[i + 1]);
  add(order[1], order[0]);
  std::uniform_int_distribution<int> pick(0, stations - 1);
  for (int e = 0; e < extra; ++e) {
    const int i = pick(rng);
    int j = pick(rng);
    while (j == i) j = pick(rng);
    add(i, j);
  }
  return lines;
}

struct Adjusted {
  RunResult result;
  std::vector<std::string> report;
  EllipseFile ellipses;
};

Adjusted Adjust(const TempProject& project, const std::vector<std::string>& info_vec, const std::string& korval_inf,
                const std::vector<std::string>& answers = {""}) {
  project.Write("INFO.VEC", info_vec);
  project.Write("KORVAL.INF", {korval_inf});
  Adjusted run;
  run.result = korval::testing::RunWithAnswers(project, korval::netadj::Run, answers);
  run.report = project.Lines("OUT.VEC");
  if (project.Exists("ELLIPSE.VEC")) run.ellipses = ReadEllipseFile(project);
  return run;
}

std::string KorvalInf(Constraint constraint, geodesy::Datum datum, bool robust = false) {
  return e2e::KorvalInf(static_cast<int>(constraint), robust ? 2 : 1, 1, 0, 1, 1, 0.0001, static_cast<int>(datum));
}

// The last value after `key` on the report's lines.
double LastFigure(const std::vector<std::string>& report, const std::string& key) {
  const std::vector<double> figures = e2e::FiguresAfter(report, key);
  EXPECT_FALSE(figures.empty()) << key;
  return figures.empty() ? -1 : figures.back();
}

struct Departures {
  double axis = 0;
  double azimuth = 0;
};

void CheckAzimuth(Departures& d, double shown, const dense::ScannedEllipse& want, const std::string& what) {
  if (want.major <= want.minor * 1.01) return;
  const double departure = std::fabs(dense::AzimuthDifference(shown, want.azimuth));
  EXPECT_LE(departure, kAzimuthTolerance) << what;
  d.azimuth = std::max(d.azimuth, departure);
}

void CheckAxis(Departures& d, double shown, double want, const std::string& what) {
  EXPECT_NEAR(shown, want, kAxisTolerance) << what;
  d.axis = std::max(d.axis, std::fabs(shown - want));
}

// Every line of the file against the dense adjustment of the same data: the
// heading against the report's last pass, the stations in the order of the
// report's last station list, each joined pair once.
Departures ExpectFileMatchesDense(const Adjusted& run, const e2e::DenseAdjustment& dense) {
  const EllipseFile& file = run.ellipses;
  EXPECT_FALSE(file.lines.empty());
  if (file.lines.empty()) return {};
  const double sigma0 = LastFigure(run.report, "STANDARD ERROR OF UNIT WEIGHT IS");
  const double f = LastFigure(run.report, " D.F. IS ");
  const std::string& heading = file.lines[0];
  EXPECT_EQ(Columns(heading, 1, 22), " ERROR ELLIPSES   NAD ");
  EXPECT_EQ(Columns(heading, 23, 2), dense.datum() == geodesy::kNad83 ? "83" : "27");
  EXPECT_EQ(Columns(heading, 36, 10), FormatDecimal(sigma0, 10, 3));
  EXPECT_EQ(Number(heading, 54, 5, 0), dense.dof());
  EXPECT_EQ(Number(heading, 65, 5, 2), f);
  EXPECT_NEAR(sigma0, dense.sigma0(), 0.00051);

  const auto lists = e2e::StationLists(run.report);
  EXPECT_FALSE(lists.empty());
  if (lists.empty()) return {};
  EXPECT_EQ(file.stations.size(), lists.back().size());
  Departures departures;
  for (size_t k = 0; k < file.stations.size() && k < lists.back().size(); ++k) {
    const FileStation& s = file.stations[k];
    EXPECT_EQ(s.name, lists.back()[k].name);
    const size_t i = dense.Index(s.name);
    EXPECT_LT(i, dense.names().size()) << s.name;
    if (i >= dense.names().size()) continue;
    const dense::ScannedEllipse want = dense::EllipseByScan(dense.StationCovariance(i), dense.Position(i), dense.datum());
    CheckAxis(departures, s.major, want.major, s.name);
    CheckAxis(departures, s.minor, want.minor, s.name);
    CheckAxis(departures, s.major95, f * want.major, s.name);
    CheckAxis(departures, s.minor95, f * want.minor, s.name);
    CheckAxis(departures, s.height95, f * want.height, s.name);
    CheckAzimuth(departures, s.azimuth, want, s.name);
    EXPECT_LT(s.azimuth, 180.0);
    // The ellipse agrees with the report's 95 % estimates of the station.
    EXPECT_LE(lists.back()[k].north, s.major95 + 0.0002) << s.name;
    EXPECT_NEAR(lists.back()[k].up, s.height95, 0.0002) << s.name;
  }

  std::set<std::pair<std::string, std::string>> seen;
  for (const FilePair& p : file.pairs) {
    const std::string what = p.from + " " + p.to;
    EXPECT_TRUE(seen.insert(std::minmax(p.from, p.to)).second) << what << " listed twice";
    const size_t i = dense.Index(p.from), j = dense.Index(p.to);
    EXPECT_TRUE(i < dense.names().size() && j < dense.names().size()) << what;
    if (i >= dense.names().size() || j >= dense.names().size()) continue;
    const dense::ScannedEllipse want =
        dense::EllipseByScan(dense.DifferenceCovariance(i, j), dense.MidPoint(i, j), dense.datum());
    CheckAxis(departures, p.major95, f * want.major, what);
    CheckAxis(departures, p.minor95, f * want.minor, what);
    CheckAxis(departures, p.height95, f * want.height, what);
    CheckAzimuth(departures, p.azimuth, want, what);
    const geodesy::Geodetic a = dense.Position(i), b = dense.Position(j);
    const double distance = geodesy::GeodeticInverse(a.latitude, a.longitude, b.latitude, b.longitude).distance;
    EXPECT_NEAR(p.distance, distance, 0.00006) << what;
  }
  return departures;
}

// The distinct pairs of the vector records of an INFO.VEC, in order of first appearance.
std::vector<std::pair<std::string, std::string>> PairsOf(const std::vector<std::string>& info_vec) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::set<std::pair<std::string, std::string>> seen;
  bool vectors = false;
  for (const std::string& r : info_vec) {
    if (!vectors) {
      vectors = Columns(r, 78, 1) == "1";
      continue;
    }
    const std::string from = Columns(r, 2, 8), to = Columns(r, 11, 8);
    if (seen.insert(std::minmax(from, to)).second) pairs.emplace_back(from, to);
  }
  return pairs;
}

TEST(EllipseFile, AgreesWithTheDenseComputationInBothModesAndDatums) {
  unsigned seed = 3;
  Departures largest;
  for (const geodesy::Datum datum : {geodesy::kNad83, geodesy::kNad27}) {
    for (const Constraint constraint : {Constraint::kAllControl, Constraint::kMinimal}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(constraint)) + " NAD" + (datum == geodesy::kNad83 ? "83" : "27"));
      TempProject project;
      const std::vector<std::string> info = MakeInfoVec(14, 3, 16, datum, seed++);
      const Adjusted run = Adjust(project, info, KorvalInf(constraint, datum));
      ASSERT_EQ(run.result.exit_status, 0) << run.result.console;
      EXPECT_TRUE(korval::testing::AllLinesEndWithCrLf(project.ReadRaw("ELLIPSE.VEC")));

      e2e::DenseAdjustment dense(info, datum);
      dense.Solve(constraint == Constraint::kMinimal);
      const Departures d = ExpectFileMatchesDense(run, dense);
      largest.axis = std::max(largest.axis, d.axis);
      largest.azimuth = std::max(largest.azimuth, d.azimuth);

      // Each pair once, as its first vector runs (the first chain vector is
      // observed twice, once each way).
      const auto pairs = PairsOf(info);
      ASSERT_EQ(run.ellipses.pairs.size(), pairs.size());
      for (size_t p = 0; p < pairs.size(); ++p) {
        EXPECT_EQ(run.ellipses.pairs[p].from, pairs[p].first);
        EXPECT_EQ(run.ellipses.pairs[p].to, pairs[p].second);
      }
    }
  }
  RecordProperty("largest_axis_departure_m", ::testing::PrintToString(largest.axis));
  RecordProperty("largest_azimuth_departure_deg", ::testing::PrintToString(largest.azimuth));
}

// The FGDC accuracies after the ellipse columns follow the ellipses: a
// station's network accuracy from its 1-sigma axes and height, a pair's
// relative accuracy from its 95 % axes over F, a station's local accuracy the
// mean of its pairs'. Without redundancy the file takes sigma0 = 1, says so on
// line 2, and its ellipses are not zeros.
TEST(EllipseFile, AccuraciesFollowTheEllipsesAndStandWithoutRedundancy) {
  TempProject project;
  const std::vector<std::string> info = MakeInfoVec(10, 2, 8, geodesy::kNad83, 29);
  const Adjusted run = Adjust(project, info, KorvalInf(Constraint::kAllControl, geodesy::kNad83));
  ASSERT_EQ(run.result.exit_status, 0) << run.result.console;
  const double f = LastFigure(run.report, " D.F. IS ");
  const auto radius = [](double major, double minor) {
    HorizontalEllipse one_sigma;
    one_sigma.major = major;
    one_sigma.minor = minor;
    return HorizontalAccuracy95(one_sigma);
  };
  std::map<std::string, std::array<double, 3>> local;  // sums of horizontal, vertical, and the count
  for (const std::string& l : Section(run.ellipses.lines, " RELATIVE ERROR ELLIPSES")) {
    const double horizontal = Number(l, 74, 11, 4), vertical = Number(l, 85, 11, 4);
    EXPECT_NEAR(horizontal, radius(Number(l, 33, 11, 4) / f, Number(l, 44, 11, 4) / f), 0.0002) << l;
    EXPECT_NEAR(vertical, 1.96 * Number(l, 63, 11, 4) / f, 0.0001) << l;
    for (const std::string& name : {Columns(l, 2, 8), Columns(l, 11, 8)}) {
      local[name][0] += horizontal;
      local[name][1] += vertical;
      local[name][2] += 1;
    }
  }
  const std::vector<std::string> stations = Section(run.ellipses.lines, " STATION ERROR ELLIPSES");
  ASSERT_EQ(stations.size(), 10u);
  for (const std::string& l : stations) {
    const std::array<double, 3>& pairs = local[Columns(l, 2, 8)];
    ASSERT_GT(pairs[2], 0) << l;
    EXPECT_NEAR(Number(l, 75, 11, 4), radius(Number(l, 14, 10, 4), Number(l, 24, 10, 4)), 0.0002) << l;
    EXPECT_NEAR(Number(l, 86, 11, 4), 1.96 * Number(l, 64, 11, 4) / f, 0.0001) << l;
    EXPECT_NEAR(Number(l, 97, 11, 4), pairs[0] / pairs[2], 0.0001) << l;
    EXPECT_NEAR(Number(l, 108, 11, 4), pairs[1] / pairs[2], 0.0001) << l;
  }
  EXPECT_FALSE(kLargeSampleFactorsLine.Matches(run.ellipses.lines[1]));

  // Two stations and one vector, minimally constrained: no redundancy.
  TempProject alone;
  std::vector<std::string> two = MakeInfoVec(2, 1, 0, geodesy::kNad83, 31);
  two.pop_back();  // the chain's vector observed again
  const Adjusted bare = Adjust(alone, two, KorvalInf(Constraint::kMinimal, geodesy::kNad83));
  ASSERT_EQ(bare.result.exit_status, 0) << bare.result.console;
  ASSERT_GE(bare.ellipses.lines.size(), 2u);
  EXPECT_EQ(Number(bare.ellipses.lines[0], 54, 5, 0), 0);
  EXPECT_EQ(bare.ellipses.lines[1], kLargeSampleFactorsLine.FormatLine(kLargeSampleHorizontal95, kLargeSampleVertical95));
  ASSERT_EQ(bare.ellipses.pairs.size(), 1u);
  EXPECT_GT(bare.ellipses.pairs[0].major95, 0.001);
  EXPECT_GT(Number(Section(bare.ellipses.lines, " RELATIVE ERROR ELLIPSES")[0], 74, 11, 4), 0.001);
}

TEST(EllipseFile, EqualDeviationsGiveCirclesWithAzimuthZero) {
  TempProject project;
  const std::vector<std::string> info = MakeInfoVec(9, 2, 8, geodesy::kNad83, 17, Deviations::kEqual);
  const Adjusted run = Adjust(project, info, KorvalInf(Constraint::kAllControl, geodesy::kNad83));
  ASSERT_EQ(run.result.exit_status, 0) << run.result.console;
  e2e::DenseAdjustment dense(info, geodesy::kNad83);
  dense.Solve(false);
  ExpectFileMatchesDense(run, dense);
  ASSERT_EQ(run.ellipses.stations.size(), 9u);
  for (const FileStation& s : run.ellipses.stations) {
    EXPECT_EQ(s.major, s.minor) << s.name;
    EXPECT_EQ(s.major95, s.minor95) << s.name;
    EXPECT_EQ(s.azimuth, 0.0) << s.name;
  }
  for (const FilePair& p : run.ellipses.pairs) {
    EXPECT_EQ(p.major95, p.minor95) << p.from << p.to;
    EXPECT_EQ(p.azimuth, 0.0) << p.from << p.to;
  }
}

TEST(EllipseFile, HoldsTheLastOfSeveralRobustPasses) {
  TempProject project;
  const std::vector<std::string> info = MakeInfoVec(12, 3, 14, geodesy::kNad83, 29);
  // Vectors and control re-weighted once, then no more.
  const Adjusted run =
      Adjust(project, info, KorvalInf(Constraint::kAllControl, geodesy::kNad83, true), {"", "Y", "Y", "N", "N"});
  ASSERT_EQ(run.result.exit_status, 0) << run.result.console;
  ASSERT_EQ(e2e::StationLists(run.report).size(), 2u);

  e2e::DenseAdjustment dense(info, geodesy::kNad83);
  dense.Solve(false);
  const double first_sigma0 = dense.sigma0();
  dense.ReweightVectors();
  dense.ReweightControl();
  dense.Solve(false);
  ASSERT_NE(FormatDecimal(first_sigma0, 10, 3), FormatDecimal(dense.sigma0(), 10, 3));
  ExpectFileMatchesDense(run, dense);
}

TEST(EllipseFile, ARunThatEndsAtTheRobustQuestionLeavesTheEllipsesOfItsPass) {
  TempProject project;
  const std::vector<std::string> info = MakeInfoVec(8, 2, 6, geodesy::kNad83, 31);
  const Adjusted run = Adjust(project, info, KorvalInf(Constraint::kAllControl, geodesy::kNad83, true), {""});
  EXPECT_EQ(run.result.exit_status, 1);
  ASSERT_EQ(e2e::StationLists(run.report).size(), 1u);
  e2e::DenseAdjustment dense(info, geodesy::kNad83);
  dense.Solve(false);
  ExpectFileMatchesDense(run, dense);
}

const std::vector<std::string> kStaleEllipses = {
    " ERROR ELLIPSES   NAD 83   SIGMA0 =     0.946   DOF =   78   F = 2.50", "", " STATION ERROR ELLIPSES"};

TEST(EllipseFile, ARunThatStopsBeforeItsFirstPassRemovesTheEllipsesOfTheOldReport) {
  // A pair of stations without a path to control stops the run after the
  // report has been begun afresh.
  TempProject project;
  project.Write("ELLIPSE.VEC", kStaleEllipses);
  project.Write("RESIDUAL.VEC", kStaleEllipses);
  std::vector<std::string> info = MakeInfoVec(6, 2, 3, geodesy::kNad83, 37);
  info.push_back(e2e::VectorRecord("LOST1", "LOST2", {10, 20, 30}, {0.01, 0.01, 0.01}));
  const Adjusted run = Adjust(project, info, KorvalInf(Constraint::kAllControl, geodesy::kNad83));
  EXPECT_EQ(run.result.lines.back(), std::string(kCannotAdjust));
  EXPECT_FALSE(project.Exists("ELLIPSE.VEC"));
  EXPECT_FALSE(project.Exists("RESIDUAL.VEC"));
  EXPECT_EQ(e2e::StationLists(run.report).size(), 0u);
}

TEST(EllipseFile, ARunThatStopsBeforeTheReportIsBegunLeavesReportAndEllipsesAsTheyWere) {
  // Without INFO.VEC the run stops before it writes a line of OUT.VEC: the old
  // report and the ellipses that belong to it stay together.
  TempProject project;
  project.Write("OUT.VEC", {"", " ANALYSIS IS PERFORMED ON THE NAD 83 DATUM "});
  project.Write("ELLIPSE.VEC", kStaleEllipses);
  project.Write("KORVAL.INF", {KorvalInf(Constraint::kAllControl, geodesy::kNad83)});
  const RunResult result = korval::testing::RunWithAnswers(project, korval::netadj::Run, {""});
  EXPECT_NE(result.console.find("INFO.VEC NOT FOUND"), std::string::npos) << result.console;
  EXPECT_EQ(project.Lines("OUT.VEC").size(), 2u);
  EXPECT_EQ(project.Lines("ELLIPSE.VEC"), kStaleEllipses);
}

}  // namespace
}  // namespace korval::netadj

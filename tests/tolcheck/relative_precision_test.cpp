// TOLCHECK's relative positional precision test: the pairs of ELLIPSE.VEC
// against a constant plus parts per million of their distance, on reports
// made of the adjustment's own report lines and error ellipse files written
// in the columns of their layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/ellipse_records.hpp"
#include "common/fields.hpp"
#include "netadj/outputs/report.hpp"
#include "tests/support/project.hpp"
#include "tolcheck/layouts.hpp"
#include "tolcheck/run.hpp"

namespace korval::tolcheck {
namespace {

using testing::RunResult;
using testing::TempProject;

// Converts degrees to the radians that StationEstimate holds.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// The last console line of a completed run; tests compare run.lines.back() with it.
constexpr std::string_view kClosing = "END OF GPS POSITIONAL TOLERANCE ANALYIS";
// The console line that says the relative test was skipped, right after the line giving the
// reason.
constexpr std::string_view kNoRelativeTest = " SO NO RELATIVE POSITIONAL PRECISION TEST";

using Stations = std::vector<std::pair<std::string, netadj::StationEstimate>>;

// One adjustment pass: its statistics and its station list.
struct Pass {
  // These defaults are what EllipseVec writes into its heading. The tests change one of them to
  // make ELLIPSE.VEC disagree with the report.
  double sigma0 = 1.02;
  int degrees_of_freedom = 9;
  Stations stations;
};

// CTRL1 matches the control record of kInfoVec. NEW1, NEW2 and NEW3 are the unknowns whose pairs
// the relative test reads.
const Stations kStations = {
    {"CTRL1", {40.0 * kDeg, -105.0 * kDeg, 1600.0, 0.001, 0.001, 0.002}},
    {"NEW1", {40.031 * kDeg, -105.017 * kDeg, 1612.0, 0.0123, 0.0156, 0.05}},
    {"NEW2", {39.987 * kDeg, -104.951 * kDeg, 1590.0, 0.0212, 0.0301, 0.05}},
    {"NEW3", {40.012 * kDeg, -104.990 * kDeg, 1601.0, 0.0112, 0.0101, 0.04}},
};

const std::vector<std::string> kInfoVec = {
    " CTRL1    40  0  0.00000  0.0010 105  0  0.00000  0.0010   1600.0000  0.0020 1",
    " CTRL1   NEW1           100.0000 0.0050      200.0000 0.0050      300.0000 0.0050"};

// An adjustment report of one or more passes (robust re-weighting between
// them), with an elevation section after the last, in NETADJ's own lines.
netadj::Lines AdjustmentReport(const std::vector<Pass>& passes, bool minimally_constrained = false) {
  // A reweighting notice goes before every pass but the first. Only the last pass's stations get
  // elevation lines, written as height + 16.9 m and that value times 3.28.
  netadj::Lines report = netadj::DatumLines(geodesy::Datum::kNad83);
  const auto append = [&report](const netadj::Lines& lines) { report.insert(report.end(), lines.begin(), lines.end()); };
  if (minimally_constrained) append(netadj::MinimallyConstrainedLines());
  append(netadj::NetworkSizeBlock(1, 4, 5, 10));
  for (size_t k = 0; k < passes.size(); ++k) {
    if (k > 0) append(netadj::VectorsReweightedLines());
    append(netadj::ResultsHeading());
    append(netadj::UnitWeightBlock(passes[k].sigma0, passes[k].degrees_of_freedom));
    append(netadj::MultiplierBlock(passes[k].degrees_of_freedom, 2.26));
    append(netadj::StationHeading());
    for (const auto& [name, estimate] : passes[k].stations) append(netadj::StationBlock(name, estimate));
  }
  append(netadj::SeparationElevationHeading(-16.9));
  for (const auto& [name, estimate] : passes.back().stations) {
    report.push_back(netadj::SeparationElevationLine(name, estimate.height + 16.9, (estimate.height + 16.9) * 3.28));
  }
  return report;
}

struct PairEllipse {
  std::string from, to;
  double distance = 0;  // metres
  // The value the test compares with the allowable of its pair.
  double major = 0;     // 95 % relative semi-major axis, metres
};

// ELLIPSE.VEC written through the layouts the adjustment writes it with: the
// heading line, the station ellipses and the relative ellipses.
std::vector<std::string> EllipseVec(const Pass& pass, const std::vector<PairEllipse>& pairs, int datum = 83) {
  // The heading carries the datum, sigma0, the degrees of freedom and the factor 2.26. The check
  // that ELLIPSE.VEC belongs to the report works from these and from the station names.
  std::vector<std::string> lines = {kEllipseHeadingLine.FormatLine(datum, pass.sigma0, pass.degrees_of_freedom, 2.26),
                                    "", std::string(kStationEllipseTitle), std::string(kStationEllipseHeading)};
  for (const auto& [name, e] : pass.stations) {
    // Standard axes are the 95 % values divided by 2.26; the major comes from the east error and
    // the minor from the north. The azimuth is fixed, since the tests never read it.
    lines.push_back(kStationEllipseLine.FormatLine({.name = name,
                                                    .major = e.east_error / 2.26,
                                                    .minor = e.north_error / 2.26,
                                                    .azimuth = 87.25,
                                                    .major95 = e.east_error,
                                                    .minor95 = e.north_error,
                                                    .height95 = e.height_error}));
  }
  lines.insert(lines.end(), {"", std::string(kRelativeEllipseTitle), std::string(kRelativeEllipseHeading)});
  for (const PairEllipse& p : pairs) {
    // The minor axis, azimuth and height are fixed, so only the distance and the 95 % major decide
    // a pair.
    lines.push_back(kRelativeEllipseLine.FormatLine({.from = p.from,
                                                     .to = p.to,
                                                     .distance = p.distance,
                                                     .major95 = p.major,
                                                     .minor95 = p.major * 0.6,
                                                     .azimuth = 123.45,
                                                     .height95 = 0.0312}));
  }
  return lines;
}

const Pass kPass{1.02, 9, kStations};

// 0.02 m + 50 ppm: 0.0700 m at 1000 m, 0.1200 m at 2000 m.
const std::vector<PairEllipse> kOnePassingOneFailing = {
    {"CTRL1", "NEW1", 1000.0, 0.0700},
    {"NEW1", "NEW2", 2000.0, 0.1234},
};

// One empty answer takes the dialogue's defaults.
RunResult RunTolcheck(const TempProject& project, const std::vector<std::string>& answers = {""}) {
  return testing::RunWithAnswers(project, tolcheck::Run, answers);
}

bool Contains(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A project with the report of `passes`, and ELLIPSE.VEC when given.
void WriteProject(const TempProject& project, const std::vector<Pass>& passes,
                  const std::vector<std::string>& ellipse_vec = {}) {
  project.Write("INFO.VEC", kInfoVec);
  project.Write("OUT.VEC", AdjustmentReport(passes));
  if (!ellipse_vec.empty()) project.Write("ELLIPSE.VEC", ellipse_vec);
}

// The listing of the same project without ELLIPSE.VEC: the positional
// tolerance test alone.
std::vector<std::string> ListingWithoutEllipses(const std::vector<Pass>& passes,
                                                const std::vector<std::string>& answers = {""}) {
  // The same project written without ELLIPSE.VEC. Its PT.VEC is the baseline that a listing with
  // ellipses must start with, or equal when the ellipses are refused.
  TempProject project;
  WriteProject(project, passes);
  RunTolcheck(project, answers);
  return project.Lines("PT.VEC");
}

TEST(RelativePrecisionFiles, TheErrorEllipseHeadingStandsInItsColumns) {
  EXPECT_EQ(EllipseVec(kPass, {})[0], " ERROR ELLIPSES   NAD 83   SIGMA0 =     1.020   DOF =    9   F = 2.26");
}

TEST(RelativePrecision, APairPassesAtItsAllowableAndOneFailsByAKnownAmount) {
  TempProject project;
  WriteProject(project, {kPass}, EllipseVec(kPass, kOnePassingOneFailing));
  const RunResult run = RunTolcheck(project);
  // The relative test adds to the listing but does not change the exit status.
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.lines.back(), kClosing);

  // The positional tolerance test first, exactly as without ELLIPSE.VEC.
  const std::vector<std::string> before = ListingWithoutEllipses({kPass});
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  ASSERT_GT(listing.size(), before.size());
  // The positional part must match the baseline line for line; the relative section only follows
  // it.
  EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + static_cast<long>(before.size())), before);

  const std::vector<std::string> section(listing.begin() + static_cast<long>(before.size()), listing.end());
  // 1000 m gives 0.02 + 0.05 = 0.0700, equal to the major, so it passes at equality. 2000 m gives
  // 0.1200 against 0.1234, failing by 0.0034.
  const std::vector<std::string> expected = {
      "",
      " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST",
      " CONSTANT =     0.0200 METERS",
      " PROPORTIONAL =     50.0000 PPM",
      " FROM     TO            DISTANCE  95% MAJOR  ALLOWABLE    STATUS",
      " CTRL1    NEW1         1000.0000     0.0700     0.0700    PASSED ",
      " NEW1     NEW2         2000.0000     0.1234     0.1200 ** FAILED BY  0.0034 METERS **",
      "",
      "",
      " ** WARNING **    1 OF    2 PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!",
      ""};
  EXPECT_EQ(section, expected);
  // The relative warning also appears on the console.
  EXPECT_TRUE(Contains(run.lines, " ** WARNING **    1 OF    2 PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!"));
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(project.ReadRaw("PT.VEC")));
}

TEST(RelativePrecision, PairsAreJudgedAtThePrintedTenthOfAMillimetre) {
  TempProject project;
  // 999.9990 m: allowable 0.06999995 m, printed 0.0700.
  WriteProject(project, {kPass},
               EllipseVec(kPass, {{"CTRL1", "NEW1", 999.999, 0.0700}, {"NEW1", "NEW2", 999.999, 0.0701},
                                  {"NEW2", "NEW3", 0.0, 0.0200}}));
  const RunResult run = RunTolcheck(project);
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  ASSERT_GE(listing.size(), 8u);
  // The listing ends with four lines after the pairs, two blanks, the verdict and a blank, so the
  // three pairs sit at size-7 to size-5. A 0.0700 major passes against 0.06999995 because the
  // comparison uses the printed value.
  EXPECT_EQ(listing[listing.size() - 7], " CTRL1    NEW1          999.9990     0.0700     0.0700    PASSED ");
  EXPECT_EQ(listing[listing.size() - 6],
            " NEW1     NEW2          999.9990     0.0701     0.0700 ** FAILED BY  0.0001 METERS **");
  // At zero distance the allowable is the constant alone, 0.0200, and a major equal to it passes.
  EXPECT_EQ(listing[listing.size() - 5], " NEW2     NEW3            0.0000     0.0200     0.0200    PASSED ");
}

TEST(RelativePrecision, AllPairsPassingEarnTheCongratulations) {
  TempProject project;
  WriteProject(project, {kPass}, EllipseVec(kPass, {{"CTRL1", "NEW1", 1000.0, 0.0150}, {"NEW3", "NEW2", 4321.5, 0.05}}));
  const RunResult run = RunTolcheck(project);
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  ASSERT_GE(listing.size(), 2u);
  // The verdict is the second-to-last line, followed by one blank line.
  EXPECT_EQ(listing[listing.size() - 2], " CONGRATULATIONS - ALL PAIRS PASS RELATIVE POSITIONAL PRECISION");
  // The console verdict follows the positional one.
  ASSERT_GE(run.lines.size(), 3u);
  // Two console lines follow the verdict, the last of them kClosing.
  EXPECT_EQ(run.lines[run.lines.size() - 3], " CONGRATULATIONS - ALL PAIRS PASS RELATIVE POSITIONAL PRECISION");
}

TEST(RelativePrecision, PairsAreTestedAlsoWhenEveryStationIsControl) {
  TempProject project;
  // Every station of the report is a control station of INFO.VEC.
  std::vector<std::string> info;
  // Each control record is a copy of kInfoVec's with its name replaced. No vector record is
  // written.
  for (size_t k = 0; k < kStations.size(); ++k) {
    std::string record = kInfoVec[0];
    record.replace(1, 8, FormatText(kStations[k].first, 8));
    // Column 78 holds '1' only on the last record, as in kInfoVec's single control record.
    record[77] = k + 1 == kStations.size() ? '1' : '0';
    info.push_back(record);
  }
  project.Write("INFO.VEC", info);
  project.Write("OUT.VEC", AdjustmentReport({kPass}));
  project.Write("ELLIPSE.VEC", EllipseVec(kPass, kOnePassingOneFailing));
  RunTolcheck(project);
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  ASSERT_GE(listing.size(), 3u);
  // The positional test stops at its first line, and the relative title follows one line later.
  EXPECT_EQ(listing[0], " NO UNKNOWN STATIONS (ALL CONTROL) SO NO POS. TOL. ANALYSIS");
  EXPECT_EQ(listing[2], " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST");
  EXPECT_EQ(listing.back(), "");
  EXPECT_EQ(listing[listing.size() - 2], " ** WARNING **    1 OF    2 PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!");
}

// ELLIPSE.VEC of another adjustment, or of another pass of this one: the
// console says why, and PT.VEC holds the positional tolerance test alone.
TEST(RelativePrecision, EllipsesOfAnotherAdjustmentAreNotTested) {
  // Each variant changes one thing: the station order, the station count, a name, sigma0, the DOF,
  // or (in the last case) the datum.
  Pass reordered = kPass;
  std::swap(reordered.stations[1], reordered.stations[2]);
  Pass fewer = kPass;
  fewer.stations.pop_back();
  Pass renamed = kPass;
  renamed.stations[3].first = "NEW3A";
  Pass other_sigma0 = kPass;
  other_sigma0.sigma0 = 1.021;
  Pass other_dof = kPass;
  other_dof.degrees_of_freedom = 8;
  struct Case {
    std::vector<std::string> ellipse_vec;
    std::string why;
  };
  // A major of 0.5 m would fail, so a relative section would be visible if the refusal let one
  // through.
  const std::vector<PairEllipse> pairs = {{"CTRL1", "NEW1", 1000.0, 0.5}};
  const std::vector<Case> cases = {
      {EllipseVec(reordered, pairs), " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS STATIONS DIFFER"},
      {EllipseVec(fewer, pairs), " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS STATIONS DIFFER"},
      {EllipseVec(renamed, pairs), " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS STATIONS DIFFER"},
      {EllipseVec(other_sigma0, pairs), " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS SIGMA0 OR DOF DIFFER"},
      {EllipseVec(other_dof, pairs), " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS SIGMA0 OR DOF DIFFER"},
      {EllipseVec(kPass, pairs, 27), " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS DATUM DIFFERS"},
  };
  const std::vector<std::string> alone = ListingWithoutEllipses({kPass});
  for (const Case& c : cases) {
    TempProject project;
    WriteProject(project, {kPass}, c.ellipse_vec);
    const RunResult run = RunTolcheck(project);
    EXPECT_EQ(run.exit_status, 0);
    // A refused file leaves PT.VEC exactly as the baseline.
    EXPECT_EQ(project.Lines("PT.VEC"), alone) << c.why;
    ASSERT_GE(run.lines.size(), 3u);
    // The console gives the reason, then kNoRelativeTest, then the closing line.
    EXPECT_EQ(run.lines[run.lines.size() - 3], c.why);
    EXPECT_EQ(run.lines[run.lines.size() - 2], kNoRelativeTest);
    // ELLIPSE.VEC is read but never rewritten.
    EXPECT_EQ(project.Lines("ELLIPSE.VEC"), c.ellipse_vec);
  }
}

// After robust re-weighting the report holds one station list per pass, and
// ELLIPSE.VEC belongs to the last: the ellipses of the first pass are stale.
TEST(RelativePrecision, TheEllipsesBelongToTheLastPassOfTheReport) {
  Pass first = kPass;
  Pass last = kPass;
  // A sigma0 different from the first pass lets the match tell the two passes apart.
  last.sigma0 = 0.874;
  last.degrees_of_freedom = 9;
  {
    TempProject project;
    WriteProject(project, {first, last}, EllipseVec(last, kOnePassingOneFailing));
    RunTolcheck(project);
    EXPECT_TRUE(Contains(project.Lines("PT.VEC"), " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST"));
  }
  {
    TempProject project;
    WriteProject(project, {first, last}, EllipseVec(first, kOnePassingOneFailing));
    const RunResult run = RunTolcheck(project);
    EXPECT_TRUE(Contains(run.lines, " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS SIGMA0 OR DOF DIFFER"));
    EXPECT_FALSE(Contains(project.Lines("PT.VEC"), " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST"));
  }
  {
    // Same statistics, but the last pass lost a station (its block could not
    // be read): the station lists differ.
    TempProject project;
    Pass shorter = last;
    shorter.stations.pop_back();
    // The ellipses come from `last`, whose statistics equal `shorter`'s, so only the station
    // comparison can refuse them.
    WriteProject(project, {first, shorter}, EllipseVec(last, kOnePassingOneFailing));
    const RunResult run = RunTolcheck(project);
    EXPECT_TRUE(Contains(run.lines, " ELLIPSE.VEC IS NOT FROM THE ADJUSTMENT IN OUT.VEC: ITS STATIONS DIFFER"));
  }
}

TEST(RelativePrecision, AnErrorEllipseFileThatCannotBeReadIsNamedWithItsLine) {
  const std::vector<std::string> good = EllipseVec(kPass, kOnePassingOneFailing);
  const size_t first_pair = good.size() - 2;  // line 12 of the file
  struct Case {
    std::vector<std::string> ellipse_vec;
    std::vector<std::string> said;
  };
  std::vector<Case> cases;
  {
    std::vector<std::string> lines = good;
    // Columns 33-43 of the pair line are overwritten with asterisks.
    lines[first_pair].replace(32, 11, "***********");  // a semi-major axis too wide for its field
    cases.push_back({lines, {" ELLIPSE.VEC LINE     12 CANNOT BE READ:", lines[first_pair]}});
  }
  {
    std::vector<std::string> lines = good;
    lines[first_pair].replace(10, 8, "ELSEWHRE");  // a station that is not in the file
    cases.push_back({lines, {" ELLIPSE.VEC LINE     12 CANNOT BE READ:", lines[first_pair]}});
  }
  {
    std::vector<std::string> lines = good;
    lines[first_pair].resize(54);  // cut short: no azimuth and height, not zeros
    cases.push_back({lines, {" ELLIPSE.VEC LINE     12 CANNOT BE READ:", lines[first_pair]}});
  }
  {
    std::vector<std::string> lines = good;
    // The line is padded to 73 characters before the two extra fields are added, so they land at
    // fixed columns.
    lines[first_pair].resize(73, ' ');
    lines[first_pair] += "    -0.0100     0.0100";  // a negative relative accuracy
    cases.push_back({lines, {" ELLIPSE.VEC LINE     12 CANNOT BE READ:", lines[first_pair]}});
  }
  {
    std::vector<std::string> lines = good;
    lines[0].replace(1, 5, "OTHER");  // not the heading of an error ellipse file
    cases.push_back({lines, {" ELLIPSE.VEC LINE      1 CANNOT BE READ:", lines[0]}});
  }
  // Cut before the relative title: the station part is complete but no relative section exists.
  cases.push_back({std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(first_pair) - 2),
                   {" ELLIPSE.VEC HAS NO RELATIVE ERROR ELLIPSES"}});
  // Cut after the relative heading: the section exists but holds no pairs, and that reads the
  // same.
  cases.push_back({std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(first_pair)),
                   {" ELLIPSE.VEC HAS NO RELATIVE ERROR ELLIPSES"}});
  cases.push_back({{good[0]}, {" ELLIPSE.VEC HAS NO STATION ERROR ELLIPSES"}});
  // Confirms the cuts above fall where they are meant to.
  ASSERT_EQ(good[first_pair - 2], " RELATIVE ERROR ELLIPSES");

  const std::vector<std::string> alone = ListingWithoutEllipses({kPass});
  for (const Case& c : cases) {
    TempProject project;
    WriteProject(project, {kPass}, c.ellipse_vec);
    const RunResult run = RunTolcheck(project);
    EXPECT_EQ(run.exit_status, 0);
    std::vector<std::string> said = c.said;
    said.emplace_back(kNoRelativeTest);
    said.emplace_back(kClosing);
    ASSERT_GE(run.lines.size(), said.size());
    // Only the console's last lines are compared: the message, the skip line and the closing.
    EXPECT_EQ(std::vector<std::string>(run.lines.end() - static_cast<long>(said.size()), run.lines.end()), said);
    EXPECT_EQ(project.Lines("PT.VEC"), alone);
  }
}

TEST(RelativePrecision, TheSectionsEndAtABlankLineAndLfEndingsRead) {
  std::vector<std::string> lines = EllipseVec(kPass, kOnePassingOneFailing);
  // A line of spaces ends the relative section, so the line after it is never read as a pair and
  // causes no error.
  lines.insert(lines.end(), {"   ", " NOT A PAIR LINE AT ALL: THE SECTION HAS ENDED"});
  TempProject project;
  WriteProject(project, {kPass});
  // LF-only endings must read like CR LF: both pairs are still tested.
  project.Write("ELLIPSE.VEC", lines, /*crlf=*/false);
  RunTolcheck(project);
  EXPECT_TRUE(Contains(project.Lines("PT.VEC"),
                       " ** WARNING **    1 OF    2 PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!"));
}

TEST(RelativePrecision, AMinimallyConstrainedAdjustmentIsRefusedBeforeEitherTest) {
  TempProject project;
  project.Write("INFO.VEC", kInfoVec);
  project.Write("OUT.VEC", AdjustmentReport({kPass}, /*minimally_constrained=*/true));
  project.Write("ELLIPSE.VEC", EllipseVec(kPass, kOnePassingOneFailing));
  const RunResult run = RunTolcheck(project);
  EXPECT_EQ(project.Lines("PT.VEC"), (std::vector<std::string>{" ERROR - NO POSITIONAL TOLERANCE ALLOWED FROM ",
                                                               " MINIMALLY CONSTRAINED ADJUSTMENTS - STOP"}));
  // The refusal comes before the relative test, so its warning never reaches the console.
  EXPECT_FALSE(Contains(run.lines, " ** WARNING **    1 OF    2 PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!"));
}

// ---- POS.TOL and the dialogue ----

std::vector<std::string> RelativeSettings(const std::vector<std::string>& listing) {
  // Returns the two lines after the relative title, the constant and the ppm, or nothing when the
  // title is missing or too near the end.
  const auto title = std::find(listing.begin(), listing.end(), " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST");
  if (title == listing.end() || listing.end() - title < 3) return {};
  return {*(title + 1), *(title + 2)};
}

TEST(RelativePrecisionTolerance, TheSecondRecordOfPosTolSetsTheValuesAndIsKept) {
  TempProject project;
  WriteProject(project, {kPass}, EllipseVec(kPass, kOnePassingOneFailing));
  // The first record belongs to the positional test. The second gives 0.01 m and 100 ppm for the
  // relative test.
  project.Write("POS.TOL", {" 0.0300     200000.", " 0.0100    100.0000"});
  RunTolcheck(project);
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  EXPECT_EQ(RelativeSettings(listing),
            (std::vector<std::string>{" CONSTANT =     0.0100 METERS", " PROPORTIONAL =    100.0000 PPM"}));
  // 0.01 + 100 ppm of 2000 m = 0.2100: the pair that failed at 2 cm + 50 ppm passes.
  EXPECT_TRUE(Contains(listing, " NEW1     NEW2         2000.0000     0.1234     0.2100    PASSED "));
  // The run leaves POS.TOL as written.
  EXPECT_EQ(project.Lines("POS.TOL"), (std::vector<std::string>{" 0.0300     200000.", " 0.0100    100.0000"}));
}

TEST(RelativePrecisionTolerance, TheSecondRecordIsReadTolerantly) {
  struct Case {
    std::string second_record;
    std::vector<std::string> settings;  // as the listing prints them
    std::string stored;                 // as POS.TOL keeps them
  };
  const auto settings = [](std::string_view constant, std::string_view ppm) {
    return std::vector<std::string>{" CONSTANT = " + std::string(constant) + " METERS",
                                    " PROPORTIONAL = " + std::string(ppm) + " PPM"};
  };
  // Commas or spaces separate the two values, and trailing text is ignored. A missing or
  // unreadable ppm takes 50. A negative constant, values too wide for their fields, or a pair that
  // allows next to nothing fall back to 0.02 m and 50 ppm. POS.TOL stores what was used, in its
  // fixed layout.
  const std::vector<Case> cases = {
      {"0.01,100", settings("    0.0100", "   100.0000"), " 0.0100    100.0000"},
      {"  .015   75  relative precision", settings("    0.0150", "    75.0000"), " 0.0150     75.0000"},
      {"0.01", settings("    0.0100", "    50.0000"), " 0.0100     50.0000"},       // the ppm left out
      {"0.01 abc", settings("    0.0100", "    50.0000"), " 0.0100     50.0000"},   // the ppm unreadable
      {"-0.01 60", settings("    0.0200", "    60.0000"), " 0.0200     60.0000"},   // a negative constant
      {"10 1000000", settings("    0.0200", "    50.0000"), " 0.0200     50.0000"}, // both beyond their fields
      // Nothing allowed would fail every pair: that is no tolerance.
      {"0 0", settings("    0.0200", "    50.0000"), " 0.0200     50.0000"},
      {"0.00001,0.00004", settings("    0.0200", "    50.0000"), " 0.0200     50.0000"},
      {"abc", settings("    0.0200", "    50.0000"), " 0.0200     50.0000"},
      {"", settings("    0.0200", "    50.0000"), " 0.0200     50.0000"},
  };
  for (const Case& c : cases) {
    TempProject project;
    WriteProject(project, {kPass}, EllipseVec(kPass, kOnePassingOneFailing));
    project.Write("POS.TOL", {" 0.0300     200000.", c.second_record}, /*crlf=*/false);
    const RunResult run = RunTolcheck(project);
    EXPECT_EQ(RelativeSettings(project.Lines("PT.VEC")), c.settings) << c.second_record;
    // The tolerance in force is shown after the positional one; a record that
    // allows nothing is named.
    EXPECT_TRUE(Contains(run.lines, " RELATIVE PRECISION TOLERANCE = " + c.settings[0].substr(15, 7) + " METERS + " +
                                        c.settings[1].substr(16, 11) + " PPM (LINE 2 OF POS.TOL)"))
        << c.second_record;
    // kNothingAllowed appears only for the two records that allow next to nothing.
    EXPECT_EQ(Contains(run.lines, kNothingAllowed), c.second_record.starts_with("0 0") ||
                                                        c.second_record.starts_with("0.00001"))
        << c.second_record;
    EXPECT_EQ(project.Lines("POS.TOL"), (std::vector<std::string>{" 0.0300     200000.", c.stored})) << c.second_record;
  }
}

// Answers written for the dialogue as it always was: the same questions, the
// same positional tolerance test, every answer used and none missing, with
// and without ELLIPSE.VEC and the second record of POS.TOL.
TEST(RelativePrecisionTolerance, AnswersPipedToTheDialogueWorkUnchanged) {
  const std::vector<std::vector<std::string>> scripts = {
      {""}, {"N"}, {"n"}, {"Y", "0.02", "50000"}, {"x", "y", "10", "0", "abc", "0.005", "9", "20000"}};
  for (const std::vector<std::string>& answers : scripts) {
    TempProject plain;
    WriteProject(plain, {kPass});
    // The baseline project has no ELLIPSE.VEC and only the first POS.TOL record.
    plain.Write("POS.TOL", {" 0.0300     200000."});
    RunResult before = RunTolcheck(plain, answers);

    TempProject project;
    WriteProject(project, {kPass}, EllipseVec(kPass, kOnePassingOneFailing));
    project.Write("POS.TOL", {" 0.0300     200000.", " 0.0100     60.0000"});
    RunResult after = RunTolcheck(project, answers);

    EXPECT_EQ(after.exit_status, 0) << answers[0];
    // The relative precision shown after the dialogue is that of each POS.TOL.
    const auto shown_at = [](std::vector<std::string>& lines) {
      return std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with(" RELATIVE PRECISION TOLERANCE =");
      });
    };
    const auto shown_before = shown_at(before.lines), shown_after = shown_at(after.lines);
    ASSERT_NE(shown_before, before.lines.end());
    ASSERT_NE(shown_after, after.lines.end());
    // The tolerance line stands at the same place in both runs. Copying the baseline's text over
    // it lets the rest be compared line for line.
    EXPECT_EQ(shown_before - before.lines.begin(), shown_after - after.lines.begin());
    *shown_after = *shown_before;
    ASSERT_GE(after.lines.size(), before.lines.size());
    // Everything up to the closing line as before; the relative verdict after it.
    EXPECT_EQ(std::vector<std::string>(after.lines.begin(), after.lines.begin() + static_cast<long>(before.lines.size()) - 1),
              std::vector<std::string>(before.lines.begin(), before.lines.end() - 1));
    EXPECT_EQ(after.lines.back(), kClosing);
    const std::vector<std::string> listing = project.Lines("PT.VEC");
    const std::vector<std::string> plain_listing = plain.Lines("PT.VEC");
    EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + static_cast<long>(plain_listing.size())),
              plain_listing);
    // The first record as the dialogue settled it, the second as it was.
    const std::vector<std::string> stored = project.Lines("POS.TOL");
    ASSERT_EQ(stored.size(), 2u);
    // The first record is whatever the dialogue settled on, matched against the baseline run. The
    // second record is kept exactly as written.
    EXPECT_EQ(stored[0], plain.Lines("POS.TOL").at(0));
    EXPECT_EQ(stored[1], " 0.0100     60.0000");
  }
}

}  // namespace
}  // namespace korval::tolcheck

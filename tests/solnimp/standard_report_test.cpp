// SOLNIMP on standard OPUS and OPUS-RS solution reports: the solved station
// becomes a control station with the report's NAD 83 position to its last
// digit; report names and failures; the merge keeps what INFO.VEC holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/project_records.hpp"
#include "solnimp/project_merge.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "solnimp/run.hpp"
#include "solnimp/solution_records.hpp"
#include "solnimp/standard_report.hpp"
#include "tests/support/project.hpp"

namespace korval::solnimp {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;
using testing::TestSource;

// The control record of the fixture's station: the NAD 83 column as printed.
const std::string kKrvx = " KRVX     40 10 30.12345  0.0060 105  9 59.01235  0.0040   1580.1230  0.0190 1";

// Reads the fixture through a scratch project so tests can edit its lines before writing them into
// their own project.
std::vector<std::string> Fixture() {
  TempProject scratch;
  scratch.CopyIn(TestSource("solnimp/fixtures/krvx096k.txt"), "R.txt");
  return scratch.Lines("R.txt");
}

// The fixture with each line that holds `from` changed to hold `to`.
std::vector<std::string> Changed(std::vector<std::string> lines, const std::string& from, const std::string& to) {
  // Only the first occurrence on each line is replaced; lines without `from` are kept as they are.
  for (std::string& line : lines) {
    const size_t at = line.find(from);
    if (at != std::string::npos) line.replace(at, from.size(), to);
  }
  return lines;
}

// Matches a whole line, not a substring.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(StandardReport, SolvedStationBecomesControlWithTheReportsPosition) {
  TempProject project;
  project.CopyIn(TestSource("solnimp/fixtures/krvx096k.txt"), "krvx096k.txt");
  // The name is given in lower case without extension; a later test shows .TXT is tried before
  // .txt; the blanks keep the default error estimates and the RINEX name KRVX.
  const auto result = RunWithAnswers(project, solnimp::Run, {"krvx096k", "", ""});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(result.console));
  // With no reference positions the only record is the solved station's control record, marked
  // last, and a new INFO.VEC holds just that.
  EXPECT_EQ(project.Lines("OPUS.VEC"), std::vector<std::string>{kKrvx});
  EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{kKrvx});
  const auto& lines = result.lines;
  EXPECT_TRUE(Has(lines, " NGS OPUS SOLUTION REPORT: NO REFERENCE STATION POSITIONS, SO NO VECTORS"));
  EXPECT_TRUE(Has(lines, " THE SOLVED STATION BECOMES A CONTROL STATION IN NAD_83(2011) EPOCH 2010.0000"));
  EXPECT_TRUE(Has(lines, " ITS STANDARD DEVIATIONS ARE THE REPORT'S PEAK-TO-PEAK ACCURACIES"));
  // The name question names the service of the report.
  EXPECT_TRUE(Has(lines, " UNKNOWN STATION NAME IN OPUS IS KRVX    "));
  EXPECT_TRUE(Has(lines, " CONTROL RECORD ADDED TO INFO.VEC:"));
}

TEST(StandardReport, RapidStaticReportWithItsOwnFrameNameAndLfEndings) {
  // The four edits turn the fixture into an OPUS-RS report with 1-sigma accuracies, another frame
  // name and a latitude accuracy of zero.
  std::vector<std::string> report = Changed(Fixture(), "NGS OPUS SOLUTION REPORT", "NGS OPUS-RS SOLUTION REPORT");
  report = Changed(report, "peak-to-peak values", "1-sigma RMS values");
  report = Changed(report, "NAD_83(2011)(EPOCH:2010.0000)", "NAD_83(PA11)(EPOCH:2010.0000)");
  report = Changed(report, "30.12345      0.006(m)", "30.12345      0.000(m)");  // raised to 0.0001
  TempProject project;
  project.Write("RS.TXT", report, false);
  // Bench42Long is cut to Bench42L, and the zero latitude accuracy is written as 0.0001.
  const auto result = RunWithAnswers(project, solnimp::Run, {"RS", "", "Bench42Long"});
  EXPECT_TRUE(Has(result.lines, " THE SOLVED STATION BECOMES A CONTROL STATION IN NAD_83(PA11) EPOCH 2010.0000"));
  EXPECT_TRUE(Has(result.lines, " ITS STANDARD DEVIATIONS ARE THE REPORT'S 1-SIGMA ACCURACIES"));
  EXPECT_TRUE(Has(result.lines, " UNKNOWN STATION NAME IN OPUS-RS IS KRVX    "));
  EXPECT_EQ(project.Lines("INFO.VEC"),
            std::vector<std::string>{" Bench42L 40 10 30.12345  0.0001 105  9 59.01235  0.0040   1580.1230  0.0190 1"});
}

TEST(StandardReport, StationWithoutRinexNameIsNamedByTheUser) {
  std::vector<std::string> report = Fixture();
  // Without the RINEX FILE line the report gives no station name, so the question shows eight
  // blanks.
  report.erase(std::remove_if(report.begin(), report.end(),
                              [](const std::string& line) { return line.rfind("RINEX FILE:", 0) == 0; }),
               report.end());
  TempProject project;
  project.Write("R.TXT", report);
  // The second blank is the first name answer and is refused for want of a name, so the question
  // comes twice before KRV9 is taken.
  const auto result = RunWithAnswers(project, solnimp::Run, {"R", "", "", "KRV9"});
  EXPECT_EQ(std::count(result.lines.begin(), result.lines.end(), " UNKNOWN STATION NAME IN OPUS IS         "), 2);
  // Columns from 9 on are unchanged; only the name differs.
  EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{" KRV9    " + kKrvx.substr(9)});
}

TEST(StandardReport, WestLongitudesRunTo360Degrees) {
  // 142 11 42.11041 east and 217 48 17.88959 west add to 360 degrees; both lines change so the
  // report stays consistent, and the record keeps the west value above 180.
  std::vector<std::string> report = Changed(Fixture(), "254 50  0.98765", "142 11 42.11041");
  report = Changed(report, "105  9 59.01235", "217 48 17.88959");
  TempProject project;
  project.Write("EAST.TXT", report);
  RunWithAnswers(project, solnimp::Run, {"EAST", "", ""});
  EXPECT_EQ(project.Lines("INFO.VEC"),
            std::vector<std::string>{" KRVX     40 10 30.12345  0.0060 217 48 17.88959  0.0040   1580.1230  0.0190 1"});

  // Without a W LON line the west longitude is 360 degrees less the E LON.
  std::vector<std::string> east_only = report;
  // Every line holding "W LON:" is dropped, so the reader must subtract E LON from 360 and land on
  // the same record.
  east_only.erase(std::remove_if(east_only.begin(), east_only.end(),
                                 [](const std::string& line) { return line.find("W LON:") != std::string::npos; }),
                  east_only.end());
  TempProject other;
  other.Write("EAST.TXT", east_only);
  RunWithAnswers(other, solnimp::Run, {"EAST", "", ""});
  EXPECT_EQ(other.Lines("INFO.VEC"), project.Lines("INFO.VEC"));
}

// Stations south of the equator, in the shapes of the HIKB and STHL reports
// (an east longitude beyond 180 west, and one just east of Greenwich), and one
// of less than a degree south: the latitude keeps its sign in column 10,
// before the degrees (a blank between them when the degrees are one digit).
TEST(StandardReport, StationsSouthOfTheEquatorKeepTheirSign) {
  struct Case {
    std::string latitude, west, record;
  };
  // An integer degree of -0 is just 0, so the last case checks that the sign is carried apart from
  // the degrees and printed as "- 0".
  const std::vector<Case> cases = {
      {"LAT:  -37 33 39.78155", "W LON:  181 41 47.84467",
       " KRVX    -37 33 39.78155  0.0060 181 41 47.84467  0.0040   1580.1230  0.0190 1"},
      {"LAT:  -15 56 33.12668", "W LON:    5 40  2.52440",
       " KRVX    -15 56 33.12668  0.0060   5 40  2.52440  0.0040   1580.1230  0.0190 1"},
      {"LAT:   -0 10 30.12345", "W LON:  105  9 59.01235",
       " KRVX    - 0 10 30.12345  0.0060 105  9 59.01235  0.0040   1580.1230  0.0190 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    const std::vector<std::string> report = Changed(
        Changed(Fixture(), "LAT:   40 10 30.12345", c.latitude), "W LON:  105  9 59.01235", c.west);
    TempProject project;
    project.Write("SOUTH.TXT", report);
    RunWithAnswers(project, solnimp::Run, {"SOUTH", "", ""});
    EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{c.record});
    // Reading the written record back checks that the south flag survives its columns, including
    // the "- 0" case.
    const std::optional<ControlRecord> read = ReadControlRecord(c.record);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->south);
  }
}

// A reference station of an extended report south of the equator and east of
// Greenwich: its latitude keeps its sign, its longitude is 360 less the east
// one (once written with negative degrees, a record no program reads).
TEST(StandardReport, ReferenceStationSouthAndEastKeepsItsPlace) {
  // Radians per degree.
  const double degree = geodesy::kPi / 180.0;
  // A NAD 83 point at 37.5 degrees south, 145.25 degrees east and 100 m high, turned into the X,
  // Y, Z a reference station carries.
  const geodesy::Cartesian xyz = geodesy::GeodeticToCartesian(-37.5 * degree, 145.25 * degree, 100.0, geodesy::kNad83);
  const ControlRecord record = ReferenceControlRecord(SolutionStation{"MOBS    ", xyz.x, xyz.y, xyz.z}, true);
  const std::string line = FormatControlRecord(record);
  // 145.25 east becomes 360 - 145.25 = 214.75 west, printed 214 45 0; the latitude keeps -37 30.
  EXPECT_EQ(line.substr(0, 48), " MOBS    -37 30  0.00000  0.0001 214 45  0.00000");
  ASSERT_TRUE(ReadControlRecord(line));
}

TEST(StandardReport, KnownStationKeepsItsRecordAndNewOneJoinsTheControl) {
  // A KRVX record already in INFO.VEC, marked as the last control record, with one vector after
  // it.
  const std::string own = " KRVX     40 10 30.10000  0.0100 105  9 59.00000  0.0100   1580.0000  0.0100 1";
  const std::string vector = " KRVX     P1            10.0000 0.0050      20.0000 0.0050      30.0000 0.0050";
  TempProject project;
  project.CopyIn(TestSource("solnimp/fixtures/krvx096k.txt"), "R.TXT");
  project.Write("INFO.VEC", {own, vector});
  // With a blank name answer the report's KRVX matches the existing record, which stays as it was;
  // OPUS.VEC still gets the report's record.
  const auto known = RunWithAnswers(project, solnimp::Run, {"R", "", ""});
  EXPECT_TRUE(Has(known.lines, " STATION KRVX     IS IN INFO.VEC ALREADY - ITS RECORD THERE IS KEPT"));
  EXPECT_EQ(project.Lines("INFO.VEC"), (std::vector<std::string>{own, vector}));
  EXPECT_EQ(project.Lines("OPUS.VEC"), std::vector<std::string>{kKrvx});

  // Renamed NEW1, the station is new: the old mark in column 78 becomes 0, the new record follows
  // it marked 1, and the vector stays after the control records.
  RunWithAnswers(project, solnimp::Run, {"R", "", "NEW1"});
  const auto info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0], own.substr(0, 77) + "0");
  EXPECT_EQ(info[1], " NEW1    " + kKrvx.substr(9));
  EXPECT_EQ(info[2], vector);
}

TEST(StandardReport, ReportNamesTriedAndFilesWithoutSolution) {
  TempProject project;
  std::filesystem::create_directory(project.Path("reports"));
  project.CopyIn(TestSource("solnimp/fixtures/krvx096k.txt"), "reports/krvx.opus");
  project.Write("NOTES.TXT", {"NGS OPUS SOLUTION REPORT", "but nothing after its title"});
  const auto result =
      RunWithAnswers(project, solnimp::Run, {"missing", "NOTES", "", "reports/krvx", "reports/krvx.opus", "", ""});
  const std::vector<std::string> missing = {" CANNOT OPEN missing.TXT", " CANNOT OPEN missing.txt",
                                            " FILE NOT FOUND, TRY AGAIN"};
  EXPECT_NE(std::search(result.lines.begin(), result.lines.end(), missing.begin(), missing.end()),
            result.lines.end());
  const std::vector<std::string> empty = {" NO SOLUTION FOUND IN NOTES.TXT", " FILE NOT FOUND, TRY AGAIN"};
  EXPECT_NE(std::search(result.lines.begin(), result.lines.end(), empty.begin(), empty.end()), result.lines.end());
  EXPECT_TRUE(Has(result.lines, " CANNOT OPEN reports/krvx.txt"));
  EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{kKrvx});
}

TEST(StandardReport, ValuesBeyondTheFieldsOfAControlRecordAreNoSolution) {
  TempProject project;
  // A height accuracy of 1234.567 m is too wide for its control-record field, so BIG.TXT is
  // refused like a report without a solution and the dialogue restarts, after which R succeeds.
  project.Write("BIG.TXT", Changed(Fixture(), "0.019(m)   ", "1234.567(m)   "));
  project.CopyIn(TestSource("solnimp/fixtures/krvx096k.txt"), "R.TXT");
  const auto result = RunWithAnswers(project, solnimp::Run, {"BIG", "", "R", "", ""});
  const std::vector<std::string> refused = {" THE STATION'S VALUES DO NOT FIT A CONTROL RECORD OF INFO.VEC: A VALUE IS TOO "
                                            "WIDE FOR ITS COLUMNS",
                                            " NO SOLUTION FOUND IN BIG.TXT", " FILE NOT FOUND, TRY AGAIN"};
  EXPECT_NE(std::search(result.lines.begin(), result.lines.end(), refused.begin(), refused.end()),
            result.lines.end());
  EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{kKrvx});
}

TEST(StandardReport, UnreadableLinesAreNoSolution) {
  // Each edit breaks one thing: a minutes value of 61, a letter inside the height, a missing REF
  // FRAME label, a negative accuracy, a missing report title.
  EXPECT_FALSE(ReadStandardReport(Changed(Fixture(), "40 10 30.12345", "40 61 30.12345")));
  EXPECT_FALSE(ReadStandardReport(Changed(Fixture(), "1580.123(m)", "1580.1x3(m)")));
  EXPECT_FALSE(ReadStandardReport(Changed(Fixture(), " REF FRAME:", " FRAME:")));
  EXPECT_FALSE(ReadStandardReport(Changed(Fixture(), "0.019(m)", "-0.019(m)")));
  EXPECT_FALSE(ReadStandardReport(Changed(Fixture(), "NGS OPUS SOLUTION REPORT", "A SOLUTION REPORT")));
  // The untouched fixture reads, with the name padded to eight and the epoch kept as text.
  const auto read = ReadStandardReport(Fixture());
  ASSERT_TRUE(read);
  EXPECT_EQ(StationNameOf(*read), "KRVX    ");
  EXPECT_EQ(read->epoch, "2010.0000");
}

// Correlation columns after column 78 are part of a record: the merge keeps
// them, and the records it writes itself gain none.
TEST(StandardReport, MergeKeepsColumnsAfter78) {
  // A vector line with three correlation values after column 78.
  const std::string correlated =
      " KRVX     7001        -232.7399 0.0078      53.8529 0.0092     147.4010 0.0084 -0.168475  0.137404 -0.271112";
  // A control record marked last, with text after column 78.
  const std::string control = " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1 held 2011";
  ControlRecord added;
  added.name = "KRVX";
  added.last_control_mark = 1;
  VectorRecord vector;
  vector.from = "KRV1";
  vector.to = "KRVX";
  // The new control record goes right after the existing control records and before the existing
  // vectors, and the new vector goes last.
  const auto merged = MergeIntoProject({control, correlated}, {added}, {vector});
  ASSERT_EQ(merged.size(), 4u);
  // Only column 78, the last-control mark, changes from 1 to 0; the trailing text stays.
  EXPECT_EQ(merged[0], control.substr(0, 77) + "0 held 2011");
  // Records built by the merge are exactly 78 characters long.
  EXPECT_EQ(merged[1].size(), 78u);
  EXPECT_EQ(merged[2], correlated);
  EXPECT_EQ(merged[3].size(), 78u);
}

}  // namespace
}  // namespace korval::solnimp

// Reading the adjustment report and the error ellipse file, whether they
// belong to the drawing, and joining them to the network's lines and stations.
// The fixtures under data/ are whole runs of the adjustment on the sample
// project (sample), on the sample with its set-aside blunder put back
// (blunder), and on the latter with one robust re-weighting (robust); their
// ELLIPSE.VEC files were written by data/make_ellipse_file.py.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/ellipse_records.hpp"
#include "common/report_reader.hpp"
#include "common/fields.hpp"
#include "common/residual_records.hpp"
#include "tests/support/project.hpp"
#include "view/belonging.hpp"
#include "view/html_report.hpp"

namespace korval::view {
namespace {

using testing::TempProject;
using testing::TestSource;

// Opens a file of a fixture run under view/data/<project>/; a failed open fails the test and names
// the project and file.
std::unique_ptr<RecordFile> Fixture(const std::string& project, const std::string& file) {
  auto opened = RecordFile::Open(TestSource("view/data/" + project + "/" + file), OpenMode::kExisting);
  EXPECT_NE(opened, nullptr) << project << "/" << file;
  return opened;
}

// Report, Ellipses and Listing each open one file of a fixture run: OUT.VEC, ELLIPSE.VEC and
// VECTOR.COR.
AdjustmentReport Report(const std::string& project) { return ReadAdjustmentReport(*Fixture(project, "OUT.VEC")); }

EllipseFileReading Ellipses(const std::string& project) { return ReadEllipseFile(*Fixture(project, "ELLIPSE.VEC")); }

std::vector<std::string> Listing(const std::string& project) { return Fixture(project, "VECTOR.COR")->lines(); }

// Names sit in fixed 8-character fields, so "A" becomes "A" followed by seven spaces; resize also
// cuts a longer name to 8.
std::string Padded(std::string_view name) {
  std::string padded(name);
  padded.resize(8, ' ');
  return padded;
}

// The sample run has one pass, 38 residuals and 16 stations. Names keep their field padding
// ("DRAKE   "), each figure is an optional number, and sigma0 is also kept as its field text
// "0.946", the form the belonging checks below are given.
TEST(AdjustmentReportReader, SampleReportGivesItsFiguresResidualsStationsAndListing) {
  const AdjustmentReport report = Report("sample");
  EXPECT_EQ(report.datum, 83);
  EXPECT_FALSE(report.minimally_constrained);
  EXPECT_EQ(report.control_count, 4);
  EXPECT_EQ(report.station_count, 16);
  EXPECT_EQ(report.vector_count, 38);
  ASSERT_EQ(report.passes.size(), 1u);
  const ReportPass& pass = *report.LastPass();
  ASSERT_EQ(pass.residuals.size(), 38u);
  const ReportResidual& first = pass.residuals.front();
  EXPECT_EQ(first.from, "DRAKE   ");
  EXPECT_EQ(first.to, "HORSETTH");
  EXPECT_DOUBLE_EQ(*first.horizontal, -0.0091);
  EXPECT_DOUBLE_EQ(*first.vertical, 0.0130);
  EXPECT_DOUBLE_EQ(*first.three_d, -0.0158);
  EXPECT_DOUBLE_EQ(*first.error_estimate, 0.0177);
  EXPECT_DOUBLE_EQ(*first.snooping, 0.9);
  EXPECT_DOUBLE_EQ(*first.ppm, 3.2);
  EXPECT_DOUBLE_EQ(*first.length, 4902.960);
  EXPECT_EQ(pass.residuals.back().from, "K 412   ");
  for (const ReportResidual& residual : pass.residuals) EXPECT_FALSE(residual.flagged);
  // dof, the chi-square bounds and the verdict come from the pass's statistics: 0.946 lies between
  // 0.748 and 1.208, and the pass passes.
  EXPECT_DOUBLE_EQ(*pass.sigma0, 0.946);
  EXPECT_EQ(pass.sigma0_field, "0.946");
  EXPECT_EQ(pass.dof, 78);
  EXPECT_DOUBLE_EQ(*pass.chi_low, 0.748);
  EXPECT_DOUBLE_EQ(*pass.chi_high, 1.208);
  EXPECT_EQ(pass.passes, true);
  EXPECT_DOUBLE_EQ(*pass.multiplier, 2.50);
  EXPECT_DOUBLE_EQ(*pass.ppm_precision, 2.33);
  ASSERT_EQ(pass.stations.size(), 16u);
  EXPECT_EQ(pass.stations.front().position.name, "HORSETTH");
  EXPECT_DOUBLE_EQ(pass.stations.front().position.north_error, 0.0143);
  EXPECT_DOUBLE_EQ(*pass.stations.front().height_error, 0.0132);
  EXPECT_EQ(pass.stations.back().position.name, "MULBERRY");
  EXPECT_DOUBLE_EQ(*pass.stations.back().height_error, 0.0192);

  // The first station line of the state plane section is the listing's first line verbatim.
  ASSERT_TRUE(report.state_plane.has_value());
  EXPECT_EQ(report.state_plane->datum, 83);
  EXPECT_EQ(report.state_plane->zone, "COLORADO NORTH");
  EXPECT_FALSE(report.state_plane->feet);
  // The survey foot lines under each station line are no station lines.
  ASSERT_EQ(report.state_plane->station_lines.size(), 16u);
  EXPECT_EQ(report.state_plane->station_lines.front(), Listing("sample").front());
}

// Each flagged row is keyed by its padded from and to names and the first four characters of
// std::to_string of its snooping number. 3.0 gives "3.000000" and so "3.00", and 10.9 gives
// "10.9". KECHTER-TRILBY appears twice, each time with its own value.
TEST(AdjustmentReportReader, EveryPassIsReadAndTheLastOneStands) {
  const AdjustmentReport blunder = Report("blunder");
  ASSERT_EQ(blunder.passes.size(), 1u);
  std::vector<std::string> flagged;
  for (const ReportResidual& r : blunder.LastPass()->residuals) {
    if (r.flagged) flagged.push_back(r.from + r.to + " " + std::to_string(*r.snooping).substr(0, 4));
  }
  EXPECT_EQ(flagged, (std::vector<std::string>{"HARMONY KECHTER  3.00", "TRILBY  HARMONY  3.10",
                                               "KECHTER TRILBY   5.00", "KECHTER TRILBY   10.9"}));
  EXPECT_EQ(blunder.LastPass()->passes, false);

  // The robust run has two passes, and LastPass is the second: sigma0 goes from 3.015 to 0.982 and
  // no row is flagged, while both passes list all 16 stations.
  const AdjustmentReport robust = Report("robust");
  ASSERT_EQ(robust.passes.size(), 2u);
  EXPECT_EQ(robust.passes[0].sigma0_field, "3.015");
  EXPECT_EQ(robust.LastPass()->sigma0_field, "0.982");
  EXPECT_EQ(robust.passes[0].stations.size(), 16u);
  EXPECT_EQ(robust.LastPass()->stations.size(), 16u);
  EXPECT_EQ(robust.LastPass()->residuals.size(), 39u);
  for (const ReportResidual& r : robust.LastPass()->residuals) EXPECT_FALSE(r.flagged);
  // The elevation section after the listing is no station list.
  ASSERT_TRUE(robust.state_plane.has_value());
  EXPECT_EQ(robust.state_plane->station_lines.size(), 16u);
}

// The A-B row's asterisks cover the SNOOP and PPM columns. Both values are missing and the row is
// flagged, yet its 3-D residual and its length of 10.000 still read. The C-D row's "0.00X0" ends
// the list, so D-A after it is not read either, leaving two residuals.
TEST(AdjustmentReportReader, AsterisksCostTheirValueOnlyAndADamagedLineEndsTheList) {
  TempProject project;
  project.Write("OUT.VEC",
                {" RESULTS OF ADJUSTMENT", "", "", " VECTOR RESIDUALS",
                 "                      HORZ.    VERT.     3-D    3-D ERR. SNOOP",
                 " FROM     TO           RES.     RES.     RES.     EST.     #    PPM  3-D LENGTH",
                 " A        B          1.2345   0.1000   1.2385   0.0050 *************     10.000",
                 " B        C          0.0010   0.0010   0.0014   0.0050   0.3   1.4   1000.000",
                 " C        D          0.00X0   0.0010   0.0014   0.0050   0.3   1.4   1000.000",
                 " D        A          0.0010   0.0010   0.0014   0.0050   0.3   1.4   1000.000", ""},
                false);
  // Opened directly, since Fixture only reaches files under view/data.
  const AdjustmentReport report = ReadAdjustmentReport(*RecordFile::Open(project.Path("OUT.VEC"), OpenMode::kExisting));
  ASSERT_EQ(report.passes.size(), 1u);
  const auto& residuals = report.passes[0].residuals;
  ASSERT_EQ(residuals.size(), 2u);
  EXPECT_TRUE(residuals[0].flagged);
  EXPECT_FALSE(residuals[0].snooping.has_value());
  EXPECT_FALSE(residuals[0].ppm.has_value());
  EXPECT_DOUBLE_EQ(*residuals[0].three_d, 1.2385);
  EXPECT_DOUBLE_EQ(*residuals[0].length, 10.0);
  EXPECT_FALSE(residuals[1].flagged);
}

// The sample's ELLIPSE.VEC has heading figures equal to the report's (sigma0 field "0.946", DOF
// 78, F 2.50), 16 station rows with 1-sigma axes, azimuth and 95% figures, and 34 relative pairs.
TEST(EllipseFileReader, ReadsHeadingStationsAndPairs) {
  const EllipseFileReading reading = Ellipses("sample");
  ASSERT_EQ(reading.status, EllipseFileStatus::kRead);
  const EllipseFile& file = reading.file;
  EXPECT_EQ(file.datum, 83);
  EXPECT_EQ(file.sigma0_field, "0.946");
  EXPECT_EQ(file.degrees_of_freedom, 78);
  EXPECT_DOUBLE_EQ(*file.multiplier, 2.50);
  ASSERT_EQ(file.stations.size(), 16u);
  const StationEllipseRow& first = file.stations.front();
  EXPECT_EQ(first.name, "HORSETTH");
  EXPECT_DOUBLE_EQ(*first.major, 0.0057);
  EXPECT_DOUBLE_EQ(*first.minor, 0.0038);
  EXPECT_DOUBLE_EQ(*first.azimuth, 179.90);
  EXPECT_DOUBLE_EQ(*first.major95, 0.0143);
  EXPECT_DOUBLE_EQ(*first.minor95, 0.0095);
  EXPECT_DOUBLE_EQ(*first.height95, 0.0132);
  // Written before the accuracy columns: read without them.
  EXPECT_FALSE(first.network_horizontal || first.local_vertical || file.pairs.front().local_horizontal);
  // The file has no a priori scale line, so the flag stays false.
  EXPECT_FALSE(file.a_priori_scale);
  ASSERT_EQ(file.pairs.size(), 34u);
  EXPECT_EQ(file.pairs.front().from, "DRAKE   ");
  EXPECT_EQ(file.pairs.front().to, "HORSETTH");
  EXPECT_DOUBLE_EQ(*file.pairs.front().distance, 4897.4862);
  EXPECT_DOUBLE_EQ(*file.pairs.front().azimuth, 179.73);
}

// A small ELLIPSE.VEC with its lines as written (LF endings).
std::vector<std::string> SmallEllipseFile() {
  return {" ERROR ELLIPSES   NAD 27   SIGMA0 =     1.234   DOF =   12   F = 2.77",
          "",
          " STATION ERROR ELLIPSES",
          " STATION      SEMI-MAJOR SEMI-MINOR AZIMUTH  95% MAJOR  95% MINOR 95% HEIGHT",
          " A               0.0100    0.0050   45.00     0.0277     0.0139     0.0300",
          " B               0.0200    0.0100  135.50**********     0.0277     0.0500",
          "",
          " RELATIVE ERROR ELLIPSES",
          " FROM     TO            DISTANCE  95% MAJOR  95% MINOR AZIMUTH 95% HEIGHT",
          " A        B            1000.0000     0.0300     0.0200   90.00     0.0400"};
}

// The same with the FGDC accuracy columns, station A joined to B, station C
// to nothing, and the a priori scale of a run without redundancy.
std::vector<std::string> SmallEllipseFileWithAccuracies() {
  // SIGMA0 0.000 and DOF 0 with F 20.00 come with the a priori scale line. A carries all four
  // accuracy columns, C only the two network ones, and the pair row two local ones after its 95%
  // height.
  return {" ERROR ELLIPSES   NAD 83   SIGMA0 =     0.000   DOF =    0   F =20.00",
          std::string(kAprioriScaleLine),
          "",
          " STATION ERROR ELLIPSES",
          std::string(kStationEllipseHeading),
          " A               0.0100    0.0050   45.00     0.2000     0.1000     0.3000     0.0211     0.0294     0.0400     0.0588",
          " C               0.0200    0.0100  135.50     0.4000     0.2000     0.5000     0.0422     0.0490",
          "",
          " RELATIVE ERROR ELLIPSES",
          std::string(kRelativeEllipseHeading),
          " A        C            1000.0000     0.6000     0.4000   90.00     0.8000     0.0400     0.0588"};
}

// The asterisk field reads as missing while the 0.0277 beside it still reads, and the row keeps
// its 1-based line number, 6.
TEST(EllipseFileReader, AValueTooWideIsMissingButTheFileStandsAndLfEndingsRead) {
  TempProject project;
  project.Write("ELLIPSE.VEC", SmallEllipseFile(), false);
  const EllipseFileReading reading = ReadEllipseFile(*RecordFile::Open(project.Path("ELLIPSE.VEC"), OpenMode::kExisting));
  ASSERT_EQ(reading.status, EllipseFileStatus::kRead);
  EXPECT_EQ(reading.file.datum, 27);
  ASSERT_EQ(reading.file.stations.size(), 2u);
  EXPECT_FALSE(reading.file.stations[1].major95.has_value());
  EXPECT_DOUBLE_EQ(*reading.file.stations[1].minor95, 0.0277);
  EXPECT_EQ(reading.file.stations[1].line, 6u);
  ASSERT_EQ(reading.file.pairs.size(), 1u);
  EXPECT_DOUBLE_EQ(*reading.file.pairs[0].height95, 0.0400);

  // Rewritten with Write's default arguments.
  project.Write("ELLIPSE.VEC", SmallEllipseFileWithAccuracies());
  const EllipseFileReading accurate =
      ReadEllipseFile(*RecordFile::Open(project.Path("ELLIPSE.VEC"), OpenMode::kExisting));
  ASSERT_EQ(accurate.status, EllipseFileStatus::kRead);
  EXPECT_TRUE(accurate.file.a_priori_scale);
  ASSERT_EQ(accurate.file.stations.size(), 2u);
  // A's four accuracy figures read in column order; C has only two, so its local ones stay empty.
  const StationEllipseRow& a = accurate.file.stations[0];
  EXPECT_DOUBLE_EQ(*a.height95, 0.3000);
  EXPECT_DOUBLE_EQ(*a.network_horizontal, 0.0211);
  EXPECT_DOUBLE_EQ(*a.network_vertical, 0.0294);
  EXPECT_DOUBLE_EQ(*a.local_horizontal, 0.0400);
  EXPECT_DOUBLE_EQ(*a.local_vertical, 0.0588);
  EXPECT_DOUBLE_EQ(*accurate.file.stations[1].network_vertical, 0.0490);
  EXPECT_FALSE(accurate.file.stations[1].local_horizontal.has_value());
  ASSERT_EQ(accurate.file.pairs.size(), 1u);
  EXPECT_DOUBLE_EQ(*accurate.file.pairs[0].local_vertical, 0.0588);
}

TEST(EllipseFileReader, DamagedFilesAreRefusedWithTheLineThatFailed) {
  struct Case {
    size_t line;         // 1-based line to replace
    std::string text;    // its new text
    size_t fault_line;   // expected
  };
  const std::vector<Case> cases = {
      {1, " ERROR ELLIPSES   NAD 27   SIGMA0 =     1.234   DOF =   1x   F = 2.77", 1},
      {1, " ELLIPSES", 1},
      {5, " A               0.0100    0.0050   45.00     0.0277", 5},  // cut short
      {6, " B               0.0200    0.0100  135.50     0.0$00     0.0277     0.0500", 6},
      {10, " A        B            1000.0000     0.0300     0.0200   9O.00     0.0400", 10},
      {3, " STATION ELLIPSES", 10},  // no station section
      // An accuracy column that is no number.
      {5, " A               0.0100    0.0050   45.00     0.0277     0.0139     0.0300     0.0$11", 5},
      {10, " A        B            1000.0000     0.0300     0.0200   90.00     0.0400     0.04O0", 10},
  };
  for (const Case& test : cases) {
    std::vector<std::string> lines = SmallEllipseFile();
    // line is 1-based.
    lines[test.line - 1] = test.text;
    // Each case gets a fresh project, so no case reads another's file.
    TempProject project;
    project.Write("ELLIPSE.VEC", lines);
    const EllipseFileReading reading =
        ReadEllipseFile(*RecordFile::Open(project.Path("ELLIPSE.VEC"), OpenMode::kExisting));
    EXPECT_NE(reading.status, EllipseFileStatus::kRead) << test.text;
    EXPECT_EQ(reading.line_number, test.fault_line) << test.text;
  }
}

// A small RESIDUAL.VEC as NETADJ writes it: a checked, a flagged and an
// unchecked component, and a direction of INFO.OBS.
std::vector<std::string> SmallResidualFile() {
  const ResidualRow checked{.vector = 1, .from = "DRAKE   ", .to = "HORSETTH", .component = 'N', .residual = 0.0012,
                            .sd = 0.0111, .redundancy = 0.605, .checked = true, .w = -0.38, .mdb = 0.0555};
  const ResidualRow flagged{.vector = 1, .from = "DRAKE   ", .to = "HORSETTH", .component = 'E', .residual = 0.0490,
                            .sd = 0.0089, .redundancy = 0.620, .checked = true, .w = 5.28, .mdb = 0.0467,
                            .flag = kFlaggedMark};
  const ResidualRow unchecked{.vector = 2, .from = "DRAKE   ", .to = "SPUR    ", .component = 'U', .residual = 0.0,
                              .sd = 0.0111, .redundancy = 0.0};
  const ResidualRow direction{.from = "DRAKE   ", .to = "SPUR    ", .component = ' ', .kind = "DIR", .unit = "SEC",
                              .source_line = 12, .residual = -1.25, .sd = 2.0, .redundancy = 0.5, .checked = true,
                              .w = -0.88, .mdb = 11.7};
  return {kResidualHeadingLine.FormatLine(83, 0.946, 78),
          std::string(kResidualFramesLine),
          kResidualCountsLine.FormatLine(1, 0.01, 1),
          kRedundancyPartsLine.FormatLine(73.349194, 4.650806),
          kRedundancySumLine.FormatLine(78.0, 78),
          "",
          std::string(kResidualColumnHeading),
          FormatResidualLine(checked),
          FormatResidualLine(flagged),
          FormatResidualLine(unchecked),
          FormatResidualLine(direction)};
}

TEST(ResidualFileReader, ReadsTheFiguresAndRefusesADamagedLineByItsNumber) {
  TempProject project;
  project.Write("RESIDUAL.VEC", SmallResidualFile(), false);
  const ResidualFileReading reading =
      ReadResidualFile(*RecordFile::Open(project.Path("RESIDUAL.VEC"), OpenMode::kExisting));
  ASSERT_EQ(reading.status, ResidualFileStatus::kRead);
  const ResidualFile& file = reading.file;
  EXPECT_EQ(file.datum, 83);
  EXPECT_EQ(file.sigma0_field, "0.946");
  EXPECT_EQ(file.degrees_of_freedom, 78);
  EXPECT_EQ(file.flagged_count, 1);
  EXPECT_DOUBLE_EQ(*file.redundancy_sum, 78.0);
  ASSERT_EQ(file.entries.size(), 4u);
  EXPECT_DOUBLE_EQ(*file.entries[0].w, -0.38);
  EXPECT_DOUBLE_EQ(*file.entries[0].mdb, 0.0555);
  EXPECT_FALSE(file.entries[0].flagged());
  EXPECT_TRUE(file.entries[1].flagged());
  EXPECT_EQ(file.entries[1].component, 'E');
  EXPECT_FALSE(file.entries[2].checked);
  EXPECT_FALSE(file.entries[2].w.has_value());
  EXPECT_EQ(file.entries[2].to, "SPUR    ");
  EXPECT_EQ(file.entries[2].line, 10u);
  // A conventional observation's row: its kind, unit and line of INFO.OBS.
  EXPECT_FALSE(file.entries[3].IsVector());
  EXPECT_EQ(file.entries[3].kind, "DIR");
  EXPECT_EQ(file.entries[3].unit, "SEC");
  EXPECT_EQ(file.entries[3].source_line, 12);
  EXPECT_DOUBLE_EQ(*file.entries[3].w, -0.88);
  EXPECT_EQ(file.entries[3].from, "DRAKE   ");
  // A file of an earlier version, without kinds and units, reads as vectors.
  std::vector<std::string> earlier = SmallResidualFile();
  earlier.pop_back();
  earlier[6] = std::string(kVectorResidualColumnHeading);
  for (size_t i = 7; i < earlier.size(); ++i) earlier[i] = TrimRight(earlier[i].substr(0, 70));
  project.Write("RESIDUAL.VEC", earlier, false);
  const ResidualFileReading old =
      ReadResidualFile(*RecordFile::Open(project.Path("RESIDUAL.VEC"), OpenMode::kExisting));
  ASSERT_EQ(old.status, ResidualFileStatus::kRead);
  ASSERT_EQ(old.file.entries.size(), 3u);
  EXPECT_TRUE(old.file.entries[2].IsVector());
  // w still reads from the shortened rows, so its column lies within the first 70 characters.
  EXPECT_DOUBLE_EQ(*old.file.entries[1].w, 5.28);

  // Each damaged line must give its status. A wrong first heading, an X put at index 24 of the
  // first row and the second row cut to 45 characters are each kBadLine at their own line. A
  // missing column heading gives kNoColumns, and its line is not checked.
  struct Case {
    size_t line;  // from 1
    std::string text;
    ResidualFileStatus status;
  };
  for (const Case& c : {Case{1, " STANDARDIZED RESIDUALS", ResidualFileStatus::kBadLine},
                        Case{7, " VEC. FROM", ResidualFileStatus::kNoColumns},
                        Case{8, SmallResidualFile()[7].replace(24, 1, "X"), ResidualFileStatus::kBadLine},
                        Case{9, SmallResidualFile()[8].substr(0, 45), ResidualFileStatus::kBadLine}}) {
    std::vector<std::string> lines = SmallResidualFile();
    lines[c.line - 1] = c.text;
    project.Write("RESIDUAL.VEC", lines);
    const ResidualFileReading damaged =
        ReadResidualFile(*RecordFile::Open(project.Path("RESIDUAL.VEC"), OpenMode::kExisting));
    EXPECT_EQ(damaged.status, c.status) << c.text;
    if (c.status == ResidualFileStatus::kBadLine) {
      EXPECT_EQ(damaged.line_number, c.line) << c.text;
    }
  }

  // It belongs to the report whose last pass has its sigma0, its degrees of
  // freedom and a third of its vector rows as vectors.
  ReportPass pass;
  pass.sigma0_field = "0.946";
  pass.dof = 78;
  // One report residual stands for three vector rows, one each for N, E and U. The file holds
  // exactly three, plus the direction row, which is not counted.
  pass.residuals.resize(1);
  ResidualFile three = file;
  EXPECT_TRUE(ResidualsBelongToReport(three, pass));
  // Removing the U row leaves two vector rows for one residual, so the file no longer belongs.
  three.entries.erase(three.entries.begin() + 2);
  EXPECT_FALSE(ResidualsBelongToReport(three, pass));
  // A DOF of 77 breaks the match even with every row in place.
  pass.dof = 77;
  EXPECT_FALSE(ResidualsBelongToReport(file, pass));
}

// The one row struct of the file reads back as NETADJ wrote it: every member,
// a w too wide for its decimals read from its E notation, a value without a
// number read as nothing, and a flag or a "NO CHECK" mark kept.
TEST(ResidualFileReader, ReadsEveryRowBackAsWritten) {
  // The three rows cover the edges: a w of 12345678, too wide for its decimals; an unchecked row
  // with no residual; and a distance row with no mdb.
  const std::vector<ResidualRow> rows = {
      {.vector = 3, .from = "DRAKE   ", .to = "HORSETTH", .component = 'U', .residual = -0.0123, .sd = 0.0100,
       .redundancy = 0.25, .checked = true, .w = 12345678.0, .mdb = 0.08, .flag = kFlaggedMark},
      {.vector = 4, .from = "SPUR    ", .to = "DRAKE   ", .component = 'N', .residual = std::nullopt, .sd = 0.0090,
       .redundancy = 0.001},
      {.from = "SPUR    ", .to = "HORSETTH", .component = ' ', .kind = "DIST", .unit = "M", .source_line = 7,
       .residual = 0.004, .sd = 0.003, .redundancy = 0.4, .checked = true, .w = 2.1, .mdb = std::nullopt}};
  std::vector<std::string> lines = SmallResidualFile();
  lines.resize(7);
  for (const ResidualRow& row : rows) lines.push_back(FormatResidualLine(row));
  TempProject project;
  project.Write("RESIDUAL.VEC", lines, false);
  const ResidualFileReading reading =
      ReadResidualFile(*RecordFile::Open(project.Path("RESIDUAL.VEC"), OpenMode::kExisting));
  ASSERT_EQ(reading.status, ResidualFileStatus::kRead);
  ASSERT_EQ(reading.file.entries.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // Any failure below shows the written line it came from.
    SCOPED_TRACE(lines[7 + i]);
    const ResidualRow& read = reading.file.entries[i];
    ResidualRow expected = rows[i];
    expected.line = 8 + i;
    // 12345678 is written with four decimals of mantissa and reads back as 1.2346e7.
    if (i == 0) expected.w = 1.2346e7;  // too wide for its decimals: written in E notation
    EXPECT_EQ(read.line, expected.line);
    EXPECT_EQ(read.vector, expected.vector);
    EXPECT_EQ(read.from, expected.from);
    EXPECT_EQ(read.to, expected.to);
    EXPECT_EQ(read.component, expected.component);
    EXPECT_EQ(read.kind, expected.kind);
    EXPECT_EQ(read.unit, expected.unit);
    EXPECT_EQ(read.source_line, expected.source_line);
    EXPECT_EQ(read.residual, expected.residual);
    EXPECT_EQ(read.sd, expected.sd);
    EXPECT_EQ(read.redundancy, expected.redundancy);
    EXPECT_EQ(read.checked, expected.checked);
    EXPECT_EQ(read.w, expected.w);
    EXPECT_EQ(read.mdb, expected.mdb);
    EXPECT_EQ(read.flagged(), expected.flagged());
  }
}

// The report matches its own run's listing. It fails on the blunder run's listing, on a listing
// one line short, and when it has no state plane section, while a trailing empty line is ignored.
TEST(Belonging, TheReportBelongsToTheListingOfItsOwnRunOnly) {
  EXPECT_TRUE(ReportBelongsToListing(Report("sample"), Listing("sample")));
  EXPECT_TRUE(ReportBelongsToListing(Report("robust"), Listing("robust")));
  // The blunder moved the adjusted stations: another run's listing.
  EXPECT_FALSE(ReportBelongsToListing(Report("sample"), Listing("blunder")));
  std::vector<std::string> shorter = Listing("sample");
  shorter.pop_back();
  EXPECT_FALSE(ReportBelongsToListing(Report("sample"), shorter));
  std::vector<std::string> with_empty_end = Listing("sample");
  with_empty_end.push_back("");
  EXPECT_TRUE(ReportBelongsToListing(Report("sample"), with_empty_end));
  AdjustmentReport without_state_plane = Report("sample");
  without_state_plane.state_plane.reset();
  EXPECT_FALSE(ReportBelongsToListing(without_state_plane, Listing("sample")));
}

// The ellipse file must match the last pass of its report. The robust run's first pass, a DOF
// changed to 77, two station rows swapped and the last station row dropped each break the match,
// so the order and count of stations matter.
TEST(Belonging, EllipsesBelongToTheReportOfTheirLastPassOnly) {
  EXPECT_TRUE(EllipsesBelongToReport(Ellipses("sample").file, *Report("sample").LastPass()));
  EXPECT_TRUE(EllipsesBelongToReport(Ellipses("robust").file, *Report("robust").LastPass()));
  // Same stations, other sigma0 and DOF.
  EXPECT_FALSE(EllipsesBelongToReport(Ellipses("blunder").file, *Report("sample").LastPass()));
  // The ellipses of the robust run's last pass are not those of its first pass.
  EXPECT_FALSE(EllipsesBelongToReport(Ellipses("robust").file, Report("robust").passes.front()));

  EllipseFile changed = Ellipses("sample").file;
  changed.degrees_of_freedom = 77;
  EXPECT_FALSE(EllipsesBelongToReport(changed, *Report("sample").LastPass()));
  changed = Ellipses("sample").file;
  std::swap(changed.stations[3], changed.stations[4]);
  EXPECT_FALSE(EllipsesBelongToReport(changed, *Report("sample").LastPass()));
  changed = Ellipses("sample").file;
  changed.stations.pop_back();
  EXPECT_FALSE(EllipsesBelongToReport(changed, *Report("sample").LastPass()));
}

// Stations are indexed A 0, B 1, C 2, and each line is a pair of these indices.
Network ThreeStations() {
  Network network;
  network.stations = {{Padded("A"), 0.0, 0.0, true}, {Padded("B"), 100.0, 0.0, false}, {Padded("C"), 0.0, 100.0, false}};
  // A-B twice and B-A once, then C-A, which the report does not hold.
  network.lines = {{0, 1}, {1, 0}, {0, 1}, {2, 0}};
  return network;
}

TEST(Belonging, RepeatedLinesKeepTheirOwnResiduals) {
  ReportPass pass;
  // Builds a report row with padded names, as they appear in the report.
  const auto residual = [](std::string_view from, std::string_view to, double snooping, bool flagged) {
    ReportResidual r;
    r.from = Padded(from);
    r.to = Padded(to);
    r.snooping = snooping;
    r.flagged = flagged;
    return r;
  };
  // In report order the rows are A-B 0.5, B-C 0.1, A-B 4.2 flagged, and B-A 0.7.
  pass.residuals = {residual("A", "B", 0.5, false), residual("B", "C", 0.1, false), residual("A", "B", 4.2, true),
                    residual("B", "A", 0.7, false)};
  // There is one entry per network line, in line order. The first A-B takes the first A-B row, B-A
  // takes the B-A row, the second A-B takes the flagged row not yet used, and C-A gets nothing,
  // since B-C is another pair.
  const std::vector<const ReportResidual*> matched = MatchResiduals(ThreeStations(), pass);
  ASSERT_EQ(matched.size(), 4u);
  EXPECT_EQ(matched[0], &pass.residuals[0]);
  EXPECT_EQ(matched[1], &pass.residuals[3]);
  EXPECT_EQ(matched[2], &pass.residuals[2]);
  EXPECT_EQ(matched[3], nullptr);
}

TEST(Belonging, EllipsesAndConvergenceGoToTheirStationsByName) {
  const Network network = ThreeStations();
  EllipseFile file;
  // The file lists C before A and has no B.
  file.stations = {{5, Padded("C"), 1.0, 0.5, 10.0, 2.0, 1.0, 3.0, {}, {}, {}, {}},
                   {6, Padded("A"), 1.0, 0.5, 20.0, 2.0, 1.0, 3.0, {}, {}, {}, {}}};
  const auto ellipses = MatchEllipses(network, file);
  // Results follow the network's station order: A, then B with none, then C.
  ASSERT_EQ(ellipses.size(), 3u);
  EXPECT_EQ(ellipses[0], &file.stations[1]);
  EXPECT_EQ(ellipses[1], nullptr);
  EXPECT_EQ(ellipses[2], &file.stations[0]);

  const auto listing = RecordFile::Scratch();
  // Each grid listing line holds a name, two coordinates, a scale factor, and the convergence as a
  // sign then degrees, minutes and seconds; A appears twice.
  for (const std::string_view line : {" A                   943117.4849   441329.6818  0.99997161   +  0-13-  8.7",
                                      " C                   943117.4849   441329.6818  0.99997161   -  1- 2- 30.0",
                                      " A                   943117.4849   441329.6818  0.99997161   -  5- 0-  0.0"}) {
    listing->WriteLine(line);
  }
  const std::vector<double> convergence = ConvergenceOf(network, ReadGridListing(*listing));
  ASSERT_EQ(convergence.size(), 3u);
  // "+  0-13-  8.7" is 13/60 + 8.7/3600, about 0.2190 degrees, and A's later "- 5- 0- 0.0" line is
  // ignored.
  EXPECT_NEAR(convergence[0], 13.0 / 60.0 + 8.7 / 3600.0, 1e-12);  // the first line of a name counts
  // B has no listing line and gets 0.
  EXPECT_EQ(convergence[1], 0.0);
  // The sign applies to the whole value, so "-  1- 2- 30.0" is -(1 + 2/60 + 30/3600), about
  // -1.0417.
  EXPECT_NEAR(convergence[2], -(1.0 + 2.0 / 60.0 + 30.0 / 3600.0), 1e-12);
}

// Six half-unit bins cover 0 to 3, and a seventh holds flagged rows. 0.0 and 0.49 fall in the
// first bin, 0.5 in the second, and 2.99 and the unflagged 3.0 in the sixth. The three flagged
// rows, one of them without a number, fill the last.
TEST(SnoopingHistogram, HalfUnitBinsAndFlaggedVectorsInTheLast) {
  std::vector<ReportResidual> residuals(7);
  const double numbers[] = {0.0, 0.49, 0.5, 2.99, 3.0, 12.0, 0.0};
  for (size_t i = 0; i < residuals.size(); ++i) residuals[i].snooping = numbers[i];
  residuals[4].flagged = true;
  residuals[5].flagged = true;
  residuals[6].snooping.reset();  // asterisks: too large to be written
  residuals[6].flagged = true;
  // Written 3.0 but not flagged: below 3.0 before rounding.
  residuals.push_back(residuals[3]);
  residuals.back().snooping = 3.0;
  EXPECT_EQ(SnoopingHistogram(residuals), (std::vector<size_t>{2, 1, 0, 0, 0, 2, 3}));
}

}  // namespace
}  // namespace korval::view

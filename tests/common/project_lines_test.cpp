// The correlation columns of a vector record and the notes that name a line of
// INFO.VEC: what is read as correlations, what is refused and why, and the
// columns that a reader names for a line it cannot read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/project_records.hpp"
#include "tests/support/project.hpp"

namespace korval {
namespace {

// A vector record with fixed components and standard deviations all under 1 m, so
// LargeSigmaReasons finds nothing; tests change single fields from here.
VectorRecord Vector(const std::string& from, const std::string& to) {
  VectorRecord v;
  v.from = from;
  v.to = to;
  v.dx = 1234.5678;
  v.dy = -234.5678;
  v.dz = 34.5678;
  v.sx = 0.0031;
  v.sy = 0.0042;
  v.sz = 0.0053;
  return v;
}

// The record with no correlations, exactly 78 columns wide; each correlation test appends to it.
const std::string kRecord = FormatVectorRecord(Vector("A", "B"));

// Each correlation is written in a 10-column field with six decimals, so the three fields fill
// columns 79-88, 89-98 and 99-108 (78 + 3 × 10 = 108).
TEST(VectorCorrelations, WrittenInColumnsSeventyNineToOneHundredEight) {
  const std::string line = FormatVectorRecord(Vector("A", "B"), {-0.168475, 0.137404, -0.271112});
  ASSERT_EQ(kRecord.size(), 78u);
  EXPECT_EQ(line, kRecord + " -0.168475  0.137404 -0.271112");
  EXPECT_EQ(line.size(), 108u);
  const CorrelationColumns read = ReadVectorCorrelations(line);
  ASSERT_TRUE(read.correlations.has_value());
  EXPECT_DOUBLE_EQ(read.correlations->xy, -0.168475);
  EXPECT_DOUBLE_EQ(read.correlations->xz, 0.137404);
  EXPECT_DOUBLE_EQ(read.correlations->yz, -0.271112);
  EXPECT_TRUE(read.refusal.empty());
}

// Blank or missing correlation columns mean no correlations and no refusal, unlike the three
// written zeros of the next test.
TEST(VectorCorrelations, NothingOrBlanksAfterColumnSeventyEightIsUncorrelated) {
  // Nothing, the blanks of a line padded to 80 columns, blanks to column 108
  // and beyond.
  for (const std::string& line : {kRecord, kRecord + "  ", kRecord + std::string(30, ' '), kRecord + std::string(60, ' ')}) {
    const CorrelationColumns read = ReadVectorCorrelations(line);
    EXPECT_FALSE(read.correlations.has_value()) << "[" << line << "]";
    EXPECT_TRUE(read.refusal.empty()) << "[" << line << "]";
  }
  // A line shorter than the record has no correlation columns either.
  EXPECT_FALSE(ReadVectorCorrelations(" A        B").correlations.has_value());
}

TEST(VectorCorrelations, ThreeZerosAreCorrelationsThatAreZero) {
  const CorrelationColumns read = ReadVectorCorrelations(kRecord + "  0.000000  0.000000  0.000000");
  ASSERT_TRUE(read.correlations.has_value());
  EXPECT_EQ(read.correlations->xy, 0.0);
  EXPECT_EQ(read.correlations->xz, 0.0);
  EXPECT_EQ(read.correlations->yz, 0.0);
}

// Text past column 108 is ignored, so remarks there do not refuse the correlations.
TEST(VectorCorrelations, ColumnsAfterOneHundredEightAreNotRead) {
  const CorrelationColumns read = ReadVectorCorrelations(kRecord + "  0.100000  0.200000  0.300000 field notes");
  ASSERT_TRUE(read.correlations.has_value());
  EXPECT_DOUBLE_EQ(read.correlations->yz, 0.3);
}

// Fields are checked in column order and the first failing one is named; a value of exactly 1 is
// refused, and only three readable values in range are tested together as a matrix.
TEST(VectorCorrelations, AnythingButThreeUsableNumbersIsRefusedWithItsReason) {
  struct Case {
    std::string columns;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"  0.100000  0.2000x0  0.300000", "COLUMNS 89-98 CANNOT BE READ AS A NUMBER"},
      {"  0.100000", "COLUMNS 89-98 ARE BLANK"},
      {"  0.100000  0.200000", "COLUMNS 99-108 ARE BLANK"},
      {"            0.200000  0.300000", "COLUMNS 79-88 ARE BLANK"},
      {"  checked by JS", "COLUMNS 79-88 CANNOT BE READ AS A NUMBER"},
      {"  1.000000  0.000000  0.000000", "THE CORRELATION IN COLUMNS 79-88 IS NOT BETWEEN -1 AND 1"},
      {"  0.000000  0.000000 -1.500000", "THE CORRELATION IN COLUMNS 99-108 IS NOT BETWEEN -1 AND 1"},
      // Each below 1, but no covariance has them: det R < 0.
      {"  0.900000  0.900000 -0.900000", "THE CORRELATIONS DO NOT FORM A POSITIVE-DEFINITE MATRIX"},
      // det R = 0 exactly: singular.
      {"  0.600000  0.800000  0.000000", "THE CORRELATIONS DO NOT FORM A POSITIVE-DEFINITE MATRIX"},
  };
  for (const Case& c : cases) {
    const CorrelationColumns read = ReadVectorCorrelations(kRecord + c.columns);
    EXPECT_FALSE(read.correlations.has_value()) << c.columns;
    EXPECT_EQ(read.refusal, c.refusal) << c.columns;
  }
}

// For xy, xz, yz, det R = 1 − xy² − xz² − yz² + 2·xy·xz·yz; a zero determinant is refused, so
// {-0.5, -0.5, -0.5} (1 − 0.75 − 0.25 = 0) fails while 0.999999 alone passes.
TEST(VectorCorrelations, PositiveDefiniteNearTheEdges) {
  EXPECT_TRUE(PositiveDefinite({0.0, 0.0, 0.0}));
  EXPECT_TRUE(PositiveDefinite({0.999999, 0.0, 0.0}));
  EXPECT_TRUE(PositiveDefinite({0.9, 0.9, 0.9}));  // det = 0.028
  EXPECT_FALSE(PositiveDefinite({-0.5, -0.5, -0.5}));  // det = 0
  EXPECT_FALSE(PositiveDefinite({-1.0, 0.0, 0.0}));
}

// Trailing blanks of the line are trimmed; with no reason the note goes straight to ": ", and the
// line's own leading blank makes the two spaces after the colon.
TEST(LineNotes, NameTheNumberTheReasonAndTheLineWithoutTrailingBlanks) {
  EXPECT_EQ(LineNote(12, "*A        B   ", kSetAsideReason),
            " LINE 12 OF INFO.VEC (SET ASIDE IN COLUMN 1): *A        B");
  EXPECT_EQ(LineNote(3, " A        B"), " LINE 3 OF INFO.VEC:  A        B");
}

// Columns are 1-based: index 40 starts column 41, inside delta Y, and index 20 column 21, inside
// delta X; once both fail, only the earlier field is named.
TEST(LineNotes, UnreadableReasonNamesTheColumnsOfTheFirstFieldThatFails) {
  std::string vector = kRecord;
  vector.replace(40, 3, "1.2");  // a second point in delta Y (39-51)
  EXPECT_EQ(UnreadableReason(kVectorRecord, vector), "COLUMNS 39-51 CANNOT BE READ AS A NUMBER");
  vector.replace(20, 3, "X.Y");  // delta X (19-31) comes first
  EXPECT_EQ(UnreadableReason(kVectorRecord, vector), "COLUMNS 19-31 CANNOT BE READ AS A NUMBER");
  EXPECT_EQ(UnreadableReason(kVectorRecord, kRecord), "");

  ControlRecord control;
  control.name = "CTRL";
  std::string line = FormatControlRecord(control);
  // Index 77 is column 78; both control layouts read a whole number there, so both name it.
  line[77] = 'Y';
  EXPECT_EQ(UnreadableReason(kControlRecord, line), "COLUMN 78 CANNOT BE READ AS A WHOLE NUMBER");
  EXPECT_EQ(UnreadableReason(kControlMarkRecord, line), "COLUMN 78 CANNOT BE READ AS A WHOLE NUMBER");
  line = FormatControlRecord(control);
  line.replace(10, 2, "4N");  // latitude degrees
  EXPECT_EQ(UnreadableReason(kControlRecord, line), "COLUMNS 11-12 CANNOT BE READ AS A WHOLE NUMBER");
}

// Vector limits are 1 m and control limits 10 m, each named only when strictly exceeded, with the
// value printed to four decimals.
TEST(LineNotes, StandardDeviationsAboveTheirLimitsAreNamedEachWithItsValue) {
  VectorRecord vector = Vector("A", "B");
  EXPECT_TRUE(LargeSigmaReasons(vector).empty());
  vector.sx = 1.0;  // at the limit: not named
  vector.sy = 40.006;
  vector.sz = 1.0001;
  EXPECT_EQ(LargeSigmaReasons(vector),
            (std::vector<std::string>{"STANDARD DEVIATION OF DELTA Y 40.0060 M IS ABOVE 1 M",
                                      "STANDARD DEVIATION OF DELTA Z 1.0001 M IS ABOVE 1 M"}));

  ControlRecord control;
  control.latitude_sd = 10.0;
  control.longitude_sd = 9.5;
  control.height_sd = 12.5;
  EXPECT_EQ(LargeSigmaReasons(control),
            (std::vector<std::string>{"STANDARD DEVIATION OF THE HEIGHT 12.5000 M IS ABOVE 10 M"}));
  // Raising latitude_sd past 10 adds a second reason; longitude_sd 9.5 stays under its limit.
  control.latitude_sd = 10.5;
  EXPECT_EQ(LargeSigmaReasons(control).size(), 2u);
}

TEST(LineNotes, ControlSectionFailureNamesTheUnreadableMarkOrTheEndOfTheFile) {
  ControlRecord control;
  control.name = "CTRL";
  std::string bad = FormatControlRecord(control);
  bad[77] = 'L';
  testing::TempProject project;
  project.Write("INFO.VEC", {FormatControlRecord(control), bad, FormatControlRecord(control)});
  auto file = RecordFile::Open(project.Path("INFO.VEC"), OpenMode::kExisting);
  ASSERT_NE(file, nullptr);
  ControlMark mark;
  // Reading stops at the first status other than kOk; the note then tells where and why the
  // control section stopped.
  while (kControlMarkLayout.Read(*file, mark) == ReadStatus::kOk) {
  }
  EXPECT_EQ(ControlSectionFailureNote(*file),
            " LINE 2 OF INFO.VEC (COLUMN 78 CANNOT BE READ AS A WHOLE NUMBER): " + bad);

  // With one record, reading stops at the end of the file, and the note names that instead of a
  // line.
  project.Write("INFO.VEC", {FormatControlRecord(control)});
  file = RecordFile::Open(project.Path("INFO.VEC"), OpenMode::kExisting);
  while (kControlMarkLayout.Read(*file, mark) == ReadStatus::kOk) {
  }
  EXPECT_EQ(ControlSectionFailureNote(*file),
            " INFO.VEC ENDS BEFORE ITS LAST CONTROL RECORD (A DIGIT OTHER THAN 0 IN COLUMN 78)");
}

// The appender must insert the new vector in front of the end mark (from 0 to END) and rewrite
// nothing else: the correlated line, the line padded with blanks and the end mark with its remark
// keep their bytes.
TEST(VectorAppender, KeepsEveryColumnOfTheLinesItMovesAndAddsNoneToItsOwn) {
  ControlRecord control;
  control.name = "A";
  control.last_control_mark = 1;
  const std::string correlated = FormatVectorRecord(Vector("A", "P1"), {0.1, -0.2, 0.3});
  const std::string padded = FormatVectorRecord(Vector("A", "P2")) + "  ";
  const std::string end_mark = FormatVectorRecord(Vector("0", "END")) + "  0.500000 end of job 7";
  const std::string after = FormatVectorRecord(Vector("A", "P3"), {0.0, 0.0, 0.0});
  testing::TempProject project;
  project.Write("INFO.VEC", {FormatControlRecord(control), correlated, padded, end_mark, after});
  const std::string before = project.ReadRaw("INFO.VEC");
  auto file = RecordFile::Open(project.Path("INFO.VEC"), OpenMode::kUnknown);
  ASSERT_NE(file, nullptr);
  VectorAppender appender(*file);
  appender.Append(Vector("A", "NEW"));
  ASSERT_TRUE(file->Save());
  const std::vector<std::string> lines = project.Lines("INFO.VEC");
  EXPECT_EQ(lines, (std::vector<std::string>{FormatControlRecord(control), correlated, padded,
                                             FormatVectorRecord(Vector("A", "NEW")), end_mark, after}));
  // The new record gets no correlation columns, so it stays 78 wide.
  EXPECT_EQ(lines[3].size(), 78u);
  // The file holds the old bytes with the new record in front of the end mark.
  const std::string inserted = FormatVectorRecord(Vector("A", "NEW")) + "\r\n";
  std::string expected = before;
  expected.insert(expected.find(end_mark), inserted);
  EXPECT_EQ(project.ReadRaw("INFO.VEC"), expected);
}

}  // namespace
}  // namespace korval

// Layouts bound to their values: what they write and read is what the
// untyped engine writes and reads, and a layout that does not match its
// values is refused when it is built.
#include "common/typed_layout.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/project_records.hpp"

namespace korval {
namespace {

// One member of each kind a layout binds; the defaults are what a read leaves in members it does
// not reach.
struct Mark {
  std::string name;
  int count = 0;
  long long big = 0;
  double value = 0;
  char flag = ' ';
};

// The columns count from 1 on each line, so the first line is 1 + 6 + 1 + 3 + 14 = 25 characters
// wide. The flag is bound twice, so writing puts the same character in column 1 of line one and
// column 10 of line two.
const RecordLayout<Mark> kMarkLayout = {
    CharacterOf(&Mark::flag),      // 1
    TextOf(6, &Mark::name),        // 2-7
    Fixed(":"),                    // 8
    IntegerOf(3, &Mark::count),    // 9-11
    IntegerOf(14, &Mark::big),     // 12-25
    NewLine(),
    DecimalOf(9, 3, &Mark::value),  // 1-9
    CharacterOf(&Mark::flag),      // 10: the same member twice
};

TEST(RecordLayout, WritesEveryMemberWhereTheUntypedLayoutWouldAndReadsItBack) {
  // "ABC" padded to width 6 becomes "ABC   ", and -2.5 with three decimals in nine columns becomes
  // "   -2.500"; both appear in the expected lines below.
  const Mark mark{"ABC", 42, 1234567890123LL, -2.5, '*'};
  const std::vector<std::string> lines = kMarkLayout.Format(mark);
  // The untyped values follow the field order, so the flag appears at both ends of the list,
  // matching its two bindings.
  EXPECT_EQ(lines, FormatRecord(kMarkLayout.layout(), {'*', "ABC", 42, 1234567890123LL, -2.5, '*'}));
  EXPECT_EQ(lines, (std::vector<std::string>{"*ABC   : 42 1234567890123", "   -2.500*"}));

  auto file = RecordFile::Scratch();
  kMarkLayout.Write(*file, mark);
  file->Rewind();
  Mark read;
  ASSERT_EQ(kMarkLayout.Read(*file, read), ReadStatus::kOk);
  // The text comes back with its padding: all six columns, not the "ABC" that was written.
  EXPECT_EQ(read.name, "ABC   ");
  EXPECT_EQ(read.count, 42);
  EXPECT_EQ(read.big, 1234567890123LL);
  EXPECT_DOUBLE_EQ(read.value, -2.5);
  EXPECT_EQ(read.flag, '*');
  // A read past the only record reports end of file, not an unreadable record.
  EXPECT_EQ(kMarkLayout.Read(*file, read), ReadStatus::kEndOfFile);
}

TEST(RecordLayout, AnUnreadableFieldKeepsWhatWasReadBeforeIt) {
  // Widths 4, 3 and 6 split "NAME 12 x.5" into "NAME", " 12" and " x.5"; only the last field
  // fails.
  const RecordLayout<Mark> one_line = {TextOf(4, &Mark::name), IntegerOf(3, &Mark::count), DecimalOf(6, 2, &Mark::value)};
  EXPECT_FALSE(one_line.Parse("NAME 12 x.5"));
  auto file = RecordFile::Scratch();
  file->WriteLine("NAME 12 x.5");
  file->Rewind();
  Mark read;
  // This is set away from its default so the check below shows that an unreadable read leaves the
  // member at 0.0, not at what the caller held.
  read.value = 9.0;
  ASSERT_EQ(one_line.Read(*file, read), ReadStatus::kUnreadable);
  EXPECT_EQ(read.name, "NAME");
  EXPECT_EQ(read.count, 12);
  EXPECT_EQ(read.value, 0.0);  // not read: the member keeps its default
  EXPECT_EQ(one_line.Parse("NAME 12  3.25")->value, 3.25);
}

TEST(RecordLayout, AValueFieldWithoutAMemberIsRefused) {
  // A value field with no member, or repeated value fields, has nowhere to put what it reads, so
  // the layout is refused; Skip, Fixed and NewLine carry no value and are accepted.
  EXPECT_THROW((RecordLayout<Mark>{TextOf(6, &Mark::name), Integer(3)}), std::logic_error);
  EXPECT_THROW((RecordLayout<Mark>{Repeat(2, {Text(4)})}), std::logic_error);
  EXPECT_NO_THROW((RecordLayout<Mark>{Skip(2), Fixed("X"), NewLine(), TextOf(6, &Mark::name)}));
}

TEST(LineLayout, WritesItsValuesInOrder) {
  const LineLayout<std::string_view, int, double, char> line = {
      Fixed(" *** "), Text(8), Integer(4), Decimal(8, 3), Character()};
  // " *** " (5 columns), "S1" padded to 8, 12 right-aligned in 4, 0.25 as "   0.250" in 8, then
  // '*'.
  EXPECT_EQ(line.FormatLine("S1", 12, 0.25, '*'), " *** S1        12   0.250*");
  EXPECT_EQ(line.FormatLine("S1", 12, 0.25, '*'), FormatLine(line.layout(), {"S1", 12, 0.25, '*'}));
  const LineLayout<> heading = {Fixed(" HEADING")};
  EXPECT_EQ(heading.FormatLine(), " HEADING");
}

// A reader takes back what the layout writes, tells a value too wide for its
// field (asterisks: that value only is missing) from a damaged field (the
// line cannot be read), and tells its line by the fixed texts.
TEST(LineLayout, ReadsBackItsValuesAndTellsAsterisksFromDamage) {
  const LineLayout<std::string_view, int, double> line = {Fixed(" AT "), Text(4), Integer(3), Decimal(8, 2)};
  const std::string written = line.FormatLine("AB", 12, 3.5);
  EXPECT_EQ(line.Parse(written), std::make_tuple(std::string("AB  "), 12, 3.5));
  EXPECT_TRUE(line.Matches(written));
  // Matches tells lines apart by their fixed text: " TO " is not " AT ".
  EXPECT_FALSE(line.Matches(" TO AB    12    3.50"));
  EXPECT_EQ(LineLayout<double>({Fixed(" X ="), Decimal(6, 1)}).Parse(" X =  -2.5"), -2.5);

  // "***" fills the integer field, so only that value is missing; the line is not damaged, but
  // Parse still fails because a value is absent.
  const auto wide = line.ReadFields(" AT AB  ***    3.50");
  EXPECT_EQ(wide.Value<0>(), "AB  ");
  EXPECT_FALSE(wide.Value<1>().has_value());
  EXPECT_EQ(wide.Written<1>(), "***");
  EXPECT_EQ(wide.Value<2>(), 3.5);
  EXPECT_FALSE(wide.damaged());
  EXPECT_FALSE(line.Parse(" AT AB  ***    3.50"));
  // " 1x" cannot be read as an integer, so the line is damaged, yet the decimal field after it is
  // still read.
  const auto damaged = line.ReadFields(" AT AB   1x    3.50");
  EXPECT_TRUE(damaged.damaged());
  EXPECT_FALSE(damaged.Value<1>().has_value());
  EXPECT_EQ(damaged.Value<2>(), 3.5);

  const RecordLayout<Mark> record = {TextOf(4, &Mark::name), IntegerOf(3, &Mark::count), DecimalOf(6, 2, &Mark::value)};
  // Columns 5-7 hold "***" and columns 8-13 hold " 12.25", so count is missing while value is
  // read.
  const RecordReading<Mark> read = record.ReadFields("NAME*** 12.25");
  EXPECT_FALSE(read.Value(&Mark::count).has_value());
  EXPECT_EQ(read.Value(&Mark::value), 12.25);
  EXPECT_FALSE(read.complete());
  EXPECT_FALSE(read.has_blank_number());
  // "NAME  1" stops at column 7, so the decimal field is blank rather than unreadable.
  EXPECT_TRUE(record.ReadFields("NAME  1").has_blank_number());
  EXPECT_TRUE(record.ReadFields("NAME  1  2.00").complete());
}

TEST(LineLayout, AnotherNumberOrKindOfValuesIsRefused) {
  // Each case has one Integer too many, one too few, a field of the wrong kind, or a repeated
  // value field.
  EXPECT_THROW((LineLayout<int>{Fixed(" BAND IS "), Integer(3), Integer(3)}), std::logic_error);
  EXPECT_THROW((LineLayout<int, int>{Fixed(" BAND IS "), Integer(3)}), std::logic_error);
  EXPECT_THROW((LineLayout<double>{Integer(3)}), std::logic_error);
  EXPECT_THROW((LineLayout<int>{Decimal(8, 2)}), std::logic_error);
  EXPECT_THROW((LineLayout<std::string_view>{Integer(3)}), std::logic_error);
  EXPECT_THROW((LineLayout<int>{Repeat(2, {Integer(3)})}), std::logic_error);
}

// The adjustment's rule for each line of INFO.VEC, which the import programs
// place their records by.
TEST(ProjectRecords, TheAdjustmentTakesEachLineByItsRule) {
  ControlRecord control;
  control.name = "CTRL";
  control.latitude_degrees = 40;
  control.longitude_degrees = 105;
  EXPECT_EQ(AdjustmentControlLine(FormatControlRecord(control)).kind, ControlLine::kControl);
  control.last_control_mark = 1;
  const ControlLine last = AdjustmentControlLine(FormatControlRecord(control));
  EXPECT_EQ(last.kind, ControlLine::kLastControl);
  EXPECT_EQ(last.record.name, "CTRL    ");
  control.flag = '*';
  EXPECT_EQ(AdjustmentControlLine(FormatControlRecord(control)).kind, ControlLine::kIgnored);
  // A line whose number cannot be read is ignored, not taken as the last control.
  EXPECT_EQ(AdjustmentControlLine(" CTRL     4x").kind, ControlLine::kIgnored);
  // A set-aside record still gives its mark to a reader passing over the section.
  EXPECT_EQ(ReadControlMark(FormatControlRecord(control))->last_control_mark, 1);

  VectorRecord vector;
  vector.from = "A";
  vector.to = "B";
  EXPECT_EQ(AdjustmentVectorLine(FormatVectorRecord(vector)).kind, VectorLine::kVector);
  vector.flag = '*';
  EXPECT_EQ(AdjustmentVectorLine(FormatVectorRecord(vector)).kind, VectorLine::kIgnored);
  EXPECT_EQ(AdjustmentVectorLine("").kind, VectorLine::kBlankLine);
  // A blank flag with a vector from "0" to "END" is the end mark of the vector section.
  vector = VectorRecord{' ', "0", "END"};
  EXPECT_EQ(AdjustmentVectorLine(FormatVectorRecord(vector)).kind, VectorLine::kEndMark);
  EXPECT_TRUE(IsEndMark(FormatVectorRecord(vector)));
  EXPECT_EQ(AdjustmentVectorLine(" A        B          1.0x").kind, VectorLine::kIgnored);
  // The ends of any line, readable numbers or not.
  const VectorEnds ends = ReadVectorEnds("*A        B          1.0x");
  EXPECT_EQ(ends.flag, '*');
  EXPECT_EQ(ends.from, "A       ");
  EXPECT_EQ(ends.to, "B       ");
}

}  // namespace
}  // namespace korval

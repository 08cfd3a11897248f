// Record layouts as data, and the one engine that writes and reads them.
//
// A layout is the column table of a record written down as a list of fields:
//
//   const Layout kVectorRecord = {
//       Character(),      // 1      flag
//       Text(8),          // 2-9    from-station name
//       Skip(1),          // 10
//       Text(8),          // 11-18  to-station name
//       Decimal(13, 4),   // 19-31  delta X, metres
//       ...
//   };
//
// Text, Character, Integer, Decimal and Degrees fields carry values; Skip,
// Fixed and NewLine carry none. A Repeat(count, group) field repeats a group of fields up
// to `count` times on one line. The values of a record are held in a `Values`
// list, one entry per value-bearing field in layout order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korval {

enum class FieldKind { kText, kCharacter, kInteger, kDecimal, kDegrees, kSkip, kFixed, kNewLine, kRepeat };

struct Field {
  FieldKind kind = FieldKind::kSkip;
  int width = 0;
  int decimals = 0;
  std::string fixed;           // the text of a Fixed field
  std::vector<Field> group;    // the fields of a Repeat field
  int count = 0;               // the repetitions of a Repeat field
  bool unsigned_number = false;  // an Integer or Decimal field that takes no sign (Unsigned)
  bool spaced = false;           // a Decimal field that keeps a blank before its number (Spaced)
  bool widens = false;           // a Decimal field that writes a number too wide for it in E notation (Widening)
};

using Layout = std::vector<Field>;

// Text, Character, Integer, Decimal and Degrees fields carry a value; the
// others do not.
bool CarriesValue(FieldKind kind);

Field Text(int width);
Field Character();
Field Integer(int width);
Field Decimal(int width, int decimals);
// The whole degrees of an angle whose sign belongs to the whole angle (a south
// latitude): written right-aligned with a '-' right before the digits when
// the angle is negative, so that one of less than one degree keeps its sign
// (-0), and read with the sign wherever it stands among the field's blanks.
// Its value is text: the digits, after a '-' for a negative angle (FormatDegrees,
// ParseDegrees in fields.hpp).
Field Degrees(int width);
// The same Integer or Decimal field taking no sign: a '-' before its number
// makes the record unreadable. The parts of an angle whose sign stands in a
// column of its own are such fields, so that a sign typed into them is not
// read as the sign of the part alone (or lost on a part of 0).
Field Unsigned(Field number);
// The same Decimal field keeping a blank in its first column, for a number
// that follows a name or another number with no column between them: a value
// that would fill the field, or not fit it, is written with fewer decimals
// (asterisks when none would leave the blank), so that it never runs into
// what stands before.
Field Spaced(Field decimal);
// The same Decimal field writing a number too wide for it (with any of its
// decimals, and with the blank of a Spaced field) in E notation with as many
// digits as the field holds (6.2749E4, -1.2E-7), never as asterisks: a
// figure that a gross mistake makes large (sigma0, a standardized residual)
// still reads. Every reader of a decimal field reads the E notation.
Field Widening(Field decimal);
Field Skip(int width);
Field Fixed(std::string_view text);
Field NewLine();
Field Repeat(int count, Layout group);

// One field value: text (Text, Character and Degrees fields), a whole number
// (Integer fields) or a real (Decimal fields). Numbers of either kind may be written to
// either numeric field.
class FieldValue {
 public:
  FieldValue(const char* text) : value_(std::string(text)) {}
  FieldValue(std::string text) : value_(std::move(text)) {}
  FieldValue(std::string_view text) : value_(std::string(text)) {}
  FieldValue(char c) : value_(std::string(1, c)) {}
  FieldValue(int number) : value_(static_cast<long long>(number)) {}
  FieldValue(long number) : value_(static_cast<long long>(number)) {}
  FieldValue(long long number) : value_(number) {}
  FieldValue(double number) : value_(number) {}

  std::string AsText() const;
  long long AsInteger() const;
  double AsReal() const;

 private:
  std::variant<std::string, long long, double> value_;
};

// The values of one record, in the order of the layout's value-bearing fields.
class Values {
 public:
  Values() = default;
  Values(std::initializer_list<FieldValue> values) : values_(values) {}

  std::string Text(size_t index) const { return At(index).AsText(); }
  char Char(size_t index) const;
  long long Int(size_t index) const { return At(index).AsInteger(); }
  double Real(size_t index) const { return At(index).AsReal(); }

  size_t size() const { return values_.size(); }
  void Add(FieldValue value) { values_.push_back(std::move(value)); }
  void Reserve(size_t count) { values_.reserve(count); }
  void Clear() { values_.clear(); }

 private:
  const FieldValue& At(size_t index) const;
  std::vector<FieldValue> values_;
};

// Writes a record. Returns one string per output line (a layout without NewLine
// fields gives one line), without line endings. Missing values write blanks
// (text) or are left out of a repeated group.
std::vector<std::string> FormatRecord(const Layout& layout, const Values& values);

// The same, for a layout that writes a single line.
std::string FormatLine(const Layout& layout, const Values& values);

// Number of lines that a record of `layout` occupies.
int LineCount(const Layout& layout);

enum class ReadStatus { kOk, kEndOfFile, kUnreadable };

// Reads a record from `lines` (as many lines as the layout spans; short lines
// read as blanks). Returns kUnreadable when a numeric field cannot be read;
// `values` then holds the fields read before it.
ReadStatus ParseRecord(const Layout& layout, const std::vector<std::string_view>& lines, Values& values);

// The same for a single-line layout.
ReadStatus ParseLine(const Layout& layout, std::string_view line, Values& values);

// A line read field by field, as a reader of a file that may hold values too
// wide for their fields reads it: such a field is filled with asterisks, and
// it costs that value only, not the line. So does a field that cannot be read,
// but that one also marks the line as damaged.
struct FieldByField {
  Values values;                     // every value field in layout order; 0 where a field could not be read
  std::vector<bool> read;            // per value field: it held a value (not asterisks, not damage)
  std::vector<std::string> written;  // per value field: its columns as they stand (when asked for)
  bool damaged = false;              // a numeric field holds something that is neither a number nor asterisks
  bool blank_number = false;         // a numeric field was all blanks (read as 0; a line cut short)
};

// Reads a single-line layout field by field; with `keep_written`, each
// field's columns too.
FieldByField ReadFieldByField(const Layout& layout, std::string_view line, bool keep_written = false);

// True when every Fixed field of the single-line layout stands in its columns
// of `line` (columns beyond the end of the line read as blanks). The value
// fields are not looked at: this tells a line apart from the others of a file.
bool HoldsFixedTexts(const Layout& layout, std::string_view line);

// True when a field's columns hold a run of asterisks (blanks around it allowed).
bool IsOverflow(std::string_view field);

}  // namespace korval

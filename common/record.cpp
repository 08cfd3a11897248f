/*
 * Turns a Layout, a list of fixed-width Field descriptors, into text lines and back. Writing walks
 * the layout with a Writer that takes the Values in order, one for each field that carries a
 * value, and appends that field's columns to the current line, starting a new line at each NewLine
 * field. Reading walks it with a Reader that cuts each field's columns at a running 1-based
 * column, adds what it parses to Values, and stops at the first field it cannot read.
 * ReadFieldByField instead reads every field and records which ones failed, whether any number was
 * blank, and whether a failure was more than asterisks. Fields are positional: Skip and Fixed
 * fields take columns but no value, so the value index and the column advance separately.
 */
#include "common/record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "common/fields.hpp"

namespace korval {

// Each builder fills kind, width, decimals, fixed text, group and repeat count in that order;
// Decimal(8, 5) is eight columns read and written with five decimals.
Field Text(int width) { return Field{FieldKind::kText, width, 0, {}, {}, 0}; }
Field Character() { return Field{FieldKind::kCharacter, 1, 0, {}, {}, 0}; }
Field Integer(int width) { return Field{FieldKind::kInteger, width, 0, {}, {}, 0}; }
Field Decimal(int width, int decimals) { return Field{FieldKind::kDecimal, width, decimals, {}, {}, 0}; }
Field Skip(int width) { return Field{FieldKind::kSkip, width, 0, {}, {}, 0}; }
// The width is the text's length, so that writing, reading and HoldsFixedTexts all take exactly
// those columns.
Field Fixed(std::string_view text) {
  return Field{FieldKind::kFixed, static_cast<int>(text.size()), 0, std::string(text), {}, 0};
}
Field NewLine() { return Field{FieldKind::kNewLine, 0, 0, {}, {}, 0}; }
// A repeat has width 0 of its own; its columns are those of its group, taken count times.
Field Repeat(int count, Layout group) { return Field{FieldKind::kRepeat, 0, 0, {}, std::move(group), count}; }
Field Degrees(int width) { return Field{FieldKind::kDegrees, width, 0, {}, {}, 0}; }
// Throws logic_error for any other kind, so a wrong layout fails when the layout constant is
// built, not when a line is read.
Field Unsigned(Field number) {
  if (number.kind != FieldKind::kInteger && number.kind != FieldKind::kDecimal) {
    throw std::logic_error("only an integer or decimal field takes no sign");
  }
  number.unsigned_number = true;
  return number;
}

Field Spaced(Field decimal) {
  if (decimal.kind != FieldKind::kDecimal) throw std::logic_error("only a decimal field keeps a blank before it");
  decimal.spaced = true;
  return decimal;
}

Field Widening(Field decimal) {
  if (decimal.kind != FieldKind::kDecimal) throw std::logic_error("only a decimal field widens");
  decimal.widens = true;
  return decimal;
}

std::string FieldValue::AsText() const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  if (const auto* whole = std::get_if<long long>(&value_)) return std::to_string(*whole);
  return std::to_string(std::get<double>(value_));
}

// A real becomes an integer by truncation towards zero (-2.7 gives -2). A non-finite real, or one
// beyond 9e18, gives 0 because the conversion would be undefined. Text that cannot be parsed also
// gives 0.
long long FieldValue::AsInteger() const {
  if (const auto* whole = std::get_if<long long>(&value_)) return *whole;
  if (const auto* real = std::get_if<double>(&value_)) {
    // Truncation towards zero, as an integer read from a real.
    if (!std::isfinite(*real) || std::fabs(*real) > 9e18) return 0;
    return static_cast<long long>(*real);
  }
  return ParseInteger(std::get<std::string>(value_)).value_or(0);
}

double FieldValue::AsReal() const {
  if (const auto* real = std::get_if<double>(&value_)) return *real;
  if (const auto* whole = std::get_if<long long>(&value_)) return static_cast<double>(*whole);
  return ParseDecimal(std::get<std::string>(value_), 0).value_or(0.0);
}

// An empty value reads as a blank, so an empty flag counts as a record in use.
char Values::Char(size_t index) const {
  const std::string text = At(index).AsText();
  return text.empty() ? ' ' : text[0];
}

const FieldValue& Values::At(size_t index) const {
  if (index >= values_.size()) throw std::out_of_range("record value index out of range");
  return values_[index];
}

// Only these kinds take a value when written and add one when read. Skip, Fixed, NewLine and
// Repeat add none of their own.
bool CarriesValue(FieldKind kind) {
  return kind == FieldKind::kText || kind == FieldKind::kCharacter || kind == FieldKind::kInteger ||
         kind == FieldKind::kDecimal || kind == FieldKind::kDegrees;
}

namespace {

// A field that takes no sign holds one: its first character that is not a
// blank is a minus (a minus of an exponent, 1.5E-3, is no sign of the number).
bool HoldsRefusedSign(const Field& field, std::string_view columns) {
  // Only fields marked Unsigned refuse a sign. "  -5" is refused, while "1.5E-3" is accepted
  // because its first character that is not a blank is '1'.
  if (!field.unsigned_number) return false;
  const size_t first = columns.find_first_not_of(' ');
  return first != std::string_view::npos && columns[first] == '-';
}

}  // namespace

namespace {

// Counts only the top-level fields, and a Repeat counts as none. The Writer uses this count to
// decide whether a group consumes values, and ReadFieldByField uses it to reserve room.
size_t CountValues(const Layout& layout) {
  size_t n = 0;
  for (const Field& field : layout) {
    if (CarriesValue(field.kind)) ++n;
  }
  return n;
}

// A field's columns added to the line in place (the fields of a file's lines
// are written by the hundred thousand): blanks, and text cut or filled with
// blanks to its width, as FormatText writes it.
// `value` in E notation in at most `width` columns, right-aligned, with as
// many digits as fit: the exponent without its plus sign or leading zeros
// (6.2749E4, -1.2E-7). Empty when not even one digit fits.
std::string ExponentText(double value, int width) {
  // Tries 15 decimals down to 0 and keeps the first text that fits. For 62749 in 8 columns,
  // "6.27490...E+04" becomes "6.2749E4" when digits is 4.
  for (int digits = 15; digits >= 0; --digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*E", digits, value);
    std::string written(text);
    const size_t e = written.find('E');
    std::string exponent = written.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, 1);  // the sign
    // The min keeps one digit when the exponent is all zeros, so "E+00" becomes "E0" and not "E".
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    written = written.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
    if (static_cast<int>(written.size()) <= width) {
      return std::string(static_cast<size_t>(width) - written.size(), ' ') + written;
    }
  }
  return {};
}

// A Spaced or Widening field: the fewest decimals dropped that fit the number
// (and leave the first column blank, Spaced), else E notation (Widening), else
// asterisks.
std::string FittedDecimal(double value, int width, int decimals, bool spaced, bool widens) {
  if (!std::isfinite(value)) return std::string(static_cast<size_t>(width), '*');
  // Drops one decimal at a time. A text that starts with an asterisk is taken as not fitting, and
  // a Spaced field also needs its first column blank.
  for (int d = decimals; d >= 0; --d) {
    std::string text = FormatDecimal(value, width, d);
    if (text.front() == '*') continue;
    if (!spaced || text.front() == ' ') return text;
  }
  if (widens) {
    // A Spaced field keeps its leading blank, so the exponent text gets one column less.
    std::string text = ExponentText(value, spaced ? width - 1 : width);
    if (!text.empty()) return spaced ? " " + text : text;
  }
  return std::string(static_cast<size_t>(width), '*');
}

// A negative width appends nothing.
void AppendBlanks(std::string& line, int width) { line.append(static_cast<size_t>(std::max(width, 0)), ' '); }

// Cuts the text to the width and fills the rest with blanks, so "ABCDEFGHIJ" in 8 columns becomes
// "ABCDEFGH".
void AppendText(std::string& line, std::string_view text, int width) {
  if (width <= 0) return;
  const std::string_view kept = text.substr(0, static_cast<size_t>(width));
  line.append(kept);
  line.append(static_cast<size_t>(width) - kept.size(), ' ');
}

// Consumes the values in order through `next`. Put always writes to the line started last: `first`
// until a NewLine field adds an entry to `lines`.
struct Writer {
  const Values& values;
  size_t next = 0;
  std::string first;               // the record's first line
  std::vector<std::string> lines;  // the lines after NewLine fields, when it has them

  bool HasValue() const { return next < values.size(); }

  // When the values run out, each remaining field writes blanks or empty text, so a short Values
  // list still gives lines of full width.
  void Put(const Field& field) {
    std::string& line = lines.empty() ? first : lines.back();
    switch (field.kind) {
      case FieldKind::kText:
        AppendText(line, HasValue() ? values.Text(next) : std::string(), field.width);
        ++next;
        break;
      case FieldKind::kCharacter:
        AppendText(line, HasValue() ? values.Text(next) : std::string(), 1);
        ++next;
        break;
      case FieldKind::kInteger:
        if (HasValue()) {
          AppendInteger(line, values.Int(next), field.width);
        } else {
          AppendBlanks(line, field.width);
        }
        ++next;
        break;
      case FieldKind::kDecimal:
        if (HasValue() && (field.spaced || field.widens)) {
          line += FittedDecimal(values.Real(next), field.width, field.decimals, field.spaced, field.widens);
        } else if (HasValue()) {
          AppendDecimal(line, values.Real(next), field.width, field.decimals);
        } else {
          AppendBlanks(line, field.width);
        }
        ++next;
        break;
      case FieldKind::kDegrees:
        line += HasValue() ? FormatDegrees(values.Text(next), field.width) : std::string(field.width, ' ');
        ++next;
        break;
      case FieldKind::kSkip:
        AppendBlanks(line, field.width);
        break;
      case FieldKind::kFixed:
        line += field.fixed;
        break;
      case FieldKind::kNewLine:
        lines.emplace_back();
        break;
      case FieldKind::kRepeat: {
        const size_t per_group = CountValues(field.group);
        for (int k = 0; k < field.count; ++k) {
          // The check runs before each group, so writing stops at a whole group, and a partly
          // filled group writes the rest of its fields blank. A group that carries no values is
          // always written count times.
          if (per_group > 0 && !HasValue()) break;
          for (const Field& inner : field.group) Put(inner);
        }
        break;
      }
    }
  }
};

// Keeps a line index and a 1-based column. Past the last line, Current gives an empty line.
struct Reader {
  const std::vector<std::string_view>& lines;
  Values& values;
  size_t line = 0;
  int column = 1;

  std::string_view Current() const { return line < lines.size() ? lines[line] : std::string_view(); }

  bool Get(const Field& field) {
    switch (field.kind) {
      case FieldKind::kText:
      case FieldKind::kCharacter:
        values.Add(Columns(Current(), column, field.width));
        column += field.width;
        return true;
      case FieldKind::kInteger: {
        const std::string columns = Columns(Current(), column, field.width);
        const auto value = ParseInteger(columns);
        column += field.width;
        // On failure no value is added, and ParseRecord stops, so the column advanced here is no
        // longer used.
        if (!value || HoldsRefusedSign(field, columns)) return false;
        values.Add(*value);
        return true;
      }
      case FieldKind::kDecimal: {
        const std::string columns = Columns(Current(), column, field.width);
        const auto value = ParseDecimal(columns, field.decimals);
        column += field.width;
        if (!value || HoldsRefusedSign(field, columns)) return false;
        values.Add(*value);
        return true;
      }
      case FieldKind::kDegrees: {
        auto value = ParseDegrees(Columns(Current(), column, field.width));
        column += field.width;
        if (!value) return false;
        values.Add(std::move(*value));
        return true;
      }
      case FieldKind::kSkip:
      case FieldKind::kFixed:
        column += field.width;
        return true;
      case FieldKind::kNewLine:
        ++line;
        column = 1;
        return true;
      // Unlike writing, reading always takes all count groups.
      case FieldKind::kRepeat:
        for (int k = 0; k < field.count; ++k) {
          for (const Field& inner : field.group) {
            if (!Get(inner)) return false;
          }
        }
        return true;
    }
    return true;
  }
};

}  // namespace

namespace {

// Room for a line of 80 columns and more, so that it is allocated once.
constexpr size_t kLineRoom = 96;

Writer Written(const Layout& layout, const Values& values) {
  Writer writer{values, 0, {}, {}};
  // Room is reserved for the first line only; lines after a NewLine grow as they need.
  writer.first.reserve(kLineRoom);
  for (const Field& field : layout) writer.Put(field);
  return writer;
}

}  // namespace

std::vector<std::string> FormatRecord(const Layout& layout, const Values& values) {
  Writer writer = Written(layout, values);
  // Puts the first line in front, so the result holds one entry per line of the record.
  writer.lines.insert(writer.lines.begin(), std::move(writer.first));
  return std::move(writer.lines);
}

std::string FormatLine(const Layout& layout, const Values& values) {
  Writer writer = Written(layout, values);
  std::string joined = std::move(writer.first);
  for (const std::string& line : writer.lines) {
    // The lines of a record that spans several lines are joined with CR LF into one string.
    joined += "\r\n";
    joined += line;
  }
  return joined;
}

int LineCount(const Layout& layout) {
  // One line plus one for each top-level NewLine field; a NewLine inside a Repeat is not counted.
  int lines = 1;
  for (const Field& field : layout) {
    if (field.kind == FieldKind::kNewLine) ++lines;
  }
  return lines;
}

ReadStatus ParseRecord(const Layout& layout, const std::vector<std::string_view>& lines, Values& values) {
  // Values are cleared first. On kUnreadable they still hold the fields read before the one that
  // failed.
  values.Clear();
  Reader reader{lines, values};
  for (const Field& field : layout) {
    if (!reader.Get(field)) return ReadStatus::kUnreadable;
  }
  return ReadStatus::kOk;
}

ReadStatus ParseLine(const Layout& layout, std::string_view line, Values& values) {
  // Reads a one-line record. Any field after a NewLine reads from an empty line.
  const std::vector<std::string_view> lines{line};
  return ParseRecord(layout, lines, values);
}

namespace {

// The columns of a field that lie on the line; those beyond its end are
// blanks, which the number parsers pass over.
std::string_view ColumnsOnLine(std::string_view line, int first, int width) {
  // Converts the 1-based column to an index. A field starting past the line's end gives an empty
  // view, and substr clips a field that runs past the end.
  const size_t start = static_cast<size_t>(first - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(width));
}

}  // namespace

// Every value-carrying field adds a value even when it fails (0, "0" or 0.0), so the indexes of
// `values`, `read` and `written` stay aligned with the layout's fields.
FieldByField ReadFieldByField(const Layout& layout, std::string_view line, bool keep_written) {
  FieldByField reading;
  const size_t count = CountValues(layout);
  reading.values.Reserve(count);
  reading.read.reserve(count);
  if (keep_written) reading.written.reserve(count);
  int column = 1;
  for (const Field& field : layout) {
    if (!CarriesValue(field.kind)) {
      column += field.width;
      continue;
    }
    const std::string_view columns = ColumnsOnLine(line, column, field.width);
    bool read = true;
    if (field.kind == FieldKind::kText || field.kind == FieldKind::kCharacter) {
      reading.values.Add(Columns(line, column, field.width));
    } else {
      // Set for any numeric field that is all blanks, whether or not it parsed.
      if (columns.find_first_not_of(' ') == std::string_view::npos) reading.blank_number = true;
      if (field.kind == FieldKind::kInteger) {
        const std::optional<long long> value = ParseInteger(columns);
        read = value.has_value() && !HoldsRefusedSign(field, columns);
        reading.values.Add(value.value_or(0));
      } else if (field.kind == FieldKind::kDegrees) {
        std::optional<std::string> value = ParseDegrees(columns);
        read = value.has_value();
        reading.values.Add(std::move(value).value_or("0"));
      } else {
        const std::optional<double> value = ParseDecimal(columns, field.decimals);
        read = value.has_value() && !HoldsRefusedSign(field, columns);
        reading.values.Add(value.value_or(0.0));
      }
      // A field of asterisks is a number written too wide for its columns, so it does not count as
      // a damaged line.
      if (!read && !IsOverflow(columns)) reading.damaged = true;
    }
    reading.read.push_back(read);
    if (keep_written) reading.written.push_back(Columns(line, column, field.width));
    column += field.width;
  }
  return reading;
}

bool HoldsFixedTexts(const Layout& layout, std::string_view line) {
  int column = 1;
  for (const Field& field : layout) {
    // A layout with no Fixed field accepts every line.
    if (field.kind == FieldKind::kFixed && !ColumnsHold(line, column, field.fixed)) return false;
    column += field.width;
  }
  return true;
}

// "  ****" is an overflow. An all-blank field and "*1*" are not.
bool IsOverflow(std::string_view field) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const size_t last = field.find_last_not_of(' ');
  return field.substr(first, last - first + 1).find_first_not_of('*') == std::string_view::npos;
}

}  // namespace korval

/*
 * Reads, checks and writes the fixed-column lines of the project vector file: control records,
 * vector records, the correlations that may follow a vector on its line, and the control mark. The
 * layout objects parse and format the lines; on top of them this code decides how the adjustment
 * takes each line (AdjustmentKind, IgnoredReason), puts the first bad value of a line into words
 * (ValueProblem, UnreadableReason), and finds where the vector section starts and where new
 * vectors go, in front of the end mark. VectorAppender uses that insertion point to keep the lines
 * from the end mark on behind every record it appends.
 */
#include "common/project_records.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "common/fields.hpp"

namespace korval {

namespace {

// One value field of a line with its columns.
struct FieldSpan {
  // Columns count from 1, as the messages quote them.
  int first = 1;
  int width = 0;
  FieldKind kind = FieldKind::kText;
  int decimals = 0;
  bool unsigned_number = false;
};

// The value-carrying fields of a single-line layout with their columns, the
// first field at `first_column`.
std::vector<FieldSpan> ValueFieldSpans(const Layout& layout, int first_column) {
  std::vector<FieldSpan> spans;
  // The column moves on by every field's width, value or not, so skipped columns still shift the
  // fields after them: Skip(1) then a 3-wide integer, from column 1, gives the span 2-4.
  int column = first_column;
  for (const Field& field : layout) {
    if (CarriesValue(field.kind)) {
      spans.push_back({column, field.width, field.kind, field.decimals, field.unsigned_number});
    }
    column += field.width;
  }
  return spans;
}

std::string ColumnsText(const FieldSpan& span) {
  // A one-column field reads "COLUMN 10"; a wider one gives its first and last column, so first 2
  // and width 3 give "COLUMNS 2-4".
  if (span.width == 1) return "COLUMN " + std::to_string(span.first);
  return "COLUMNS " + std::to_string(span.first) + "-" + std::to_string(span.first + span.width - 1);
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A standard deviation as the record holds it, 4 decimals, without the blanks
// that fill its field.
std::string SigmaText(double sigma) {
  const std::string text = FormatDecimal(sigma, 16, 4);
  return text.substr(text.find_first_not_of(' '));
}

// The limit is cut to whole metres for the message.
std::string LimitText(double limit) { return std::to_string(static_cast<long long>(limit)); }

void AddIfLarge(std::vector<std::string>& reasons, std::string_view what, double sigma, double limit) {
  // Only strictly above the limit; a value equal to the limit, or NaN, adds no reason.
  if (sigma > limit) {
    reasons.push_back("STANDARD DEVIATION OF " + std::string(what) + " " + SigmaText(sigma) + " M IS ABOVE " +
                      LimitText(limit) + " M");
  }
}

}  // namespace

std::optional<ControlRecord> ReadControlRecord(std::string_view line) { return kControlLayout.Parse(line); }

std::optional<VectorRecord> ReadVectorRecord(std::string_view line) { return kVectorLayout.Parse(line); }

std::optional<ControlMark> ReadControlMark(std::string_view line) { return kControlMarkLayout.Parse(line); }

VectorEnds ReadVectorEnds(std::string_view line) {
  // Text fields only: every line can be read.
  return kVectorEndsLayout.Parse(line).value_or(VectorEnds{});
}

std::string FormatControlRecord(const ControlRecord& record) { return kControlLayout.FormatLine(record); }

std::string FormatVectorRecord(const VectorRecord& record) { return kVectorLayout.FormatLine(record); }

std::string FormatVectorRecord(const VectorRecord& record, const VectorCorrelations& correlations) {
  // The correlations are written straight after the record's text, on the same line.
  return FormatVectorRecord(record) + kVectorCorrelationsLayout.FormatLine(correlations);
}

// With ones on its diagonal, the 3x3 correlation matrix is positive definite when each coefficient
// lies strictly between -1 and 1 and its determinant 1 + 2 xy xz yz - xy² - xz² - yz² is above 0.
// All three at 0.9 give 1 + 1.458 - 2.43 = 0.028, accepted; xy = xz = 0.9 with yz = -0.9 give 1 -
// 1.458 - 2.43 = -2.888, refused.
bool PositiveDefinite(const VectorCorrelations& r) {
  for (const double rho : {r.xy, r.xz, r.yz}) {
    // Written as a negation so that NaN fails as well.
    if (!(std::fabs(rho) < 1.0)) return false;
  }
  const double determinant = 1.0 + 2.0 * r.xy * r.xz * r.yz - r.xy * r.xy - r.xz * r.xz - r.yz * r.yz;
  return determinant > 0.0;
}

CorrelationColumns ReadVectorCorrelations(std::string_view line) {
  // The columns of each correlation field, counted from kCorrelationsFirstColumn; the width runs
  // from there to the end of the last field.
  const std::vector<FieldSpan> spans = ValueFieldSpans(kVectorCorrelationsLayout.layout(), kCorrelationsFirstColumn);
  const FieldSpan& last = spans.back();
  const int width = last.first + last.width - kCorrelationsFirstColumn;
  CorrelationColumns read;
  const std::string columns = Columns(line, kCorrelationsFirstColumn, width);
  // Blank columns mean the line carries no correlations: nothing is read and no refusal is set.
  if (IsBlank(columns)) return read;
  const RecordReading<VectorCorrelations> reading = kVectorCorrelationsLayout.ReadFields(columns);
  // The fields are checked in the order xy, xz, yz, and only the first problem found is reported.
  for (const auto member : {&VectorCorrelations::xy, &VectorCorrelations::xz, &VectorCorrelations::yz}) {
    const FieldSpan& span = spans[kVectorCorrelationsLayout.ValueIndexOf(member)];
    // A blank field would read as 0: here it is a coefficient left out.
    if (IsBlank(Columns(line, span.first, span.width))) {
      read.refusal = ColumnsText(span) + " ARE BLANK";
      return read;
    }
    const std::optional<double> value = reading.Value(member);
    if (!value) {
      read.refusal = ColumnsText(span) + " CANNOT BE READ AS A NUMBER";
      return read;
    }
    if (!(std::fabs(*value) < 1.0)) {
      read.refusal = "THE CORRELATION IN " + ColumnsText(span) + " IS NOT BETWEEN -1 AND 1";
      return read;
    }
  }
  // Each coefficient may lie within (-1, 1) while the three together still cannot be correlations;
  // the determinant test catches that.
  if (!PositiveDefinite(reading.record())) {
    read.refusal = "THE CORRELATIONS DO NOT FORM A POSITIVE-DEFINITE MATRIX";
    return read;
  }
  read.correlations = reading.record();
  return read;
}

namespace {

// Eight blanks: a station name field left empty.
constexpr std::string_view kBlankName = "        ";

// A number of a reason as the record holds it, or in powers of ten when no
// field could hold it.
std::string NumberText(double value, int decimals) {
  // Values below 1e9 in size are written fixed, 12.5 with 4 decimals as "12.5000"; NaN, infinities
  // and larger values such as 2e12 go out as "2.0000E+12".
  if (std::isfinite(value) && std::fabs(value) < 1e9) {
    const std::string text = FormatDecimal(value, 20, decimals);
    return text.substr(text.find_first_not_of(' '));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", value);
  return text;
}

// The first problem of an angle: its degrees, minutes, seconds, then the
// whole angle.
std::string AngleProblem(std::string_view what, long long degrees, long long minutes, double seconds,
                         long long largest) {
  const std::string name(what);
  const std::string top = std::to_string(largest);
  // The parts are tested before the whole so the message names the part that is wrong; 90 degrees
  // 0 minutes 1 second, with a largest of 90, passes each part but comes to about 90.00028 and
  // gets "IS ABOVE 90 DEGREES".
  if (degrees < 0 || degrees > largest) {
    return name + " DEGREES " + std::to_string(degrees) + " ARE NOT 0 TO " + top;
  }
  if (minutes < 0 || minutes > 59) return name + " MINUTES " + std::to_string(minutes) + " ARE NOT 0 TO 59";
  // Negated so that NaN seconds are refused too.
  if (!(seconds >= 0.0 && seconds < 60.0)) {
    return name + " SECONDS " + NumberText(seconds, 5) + " ARE NOT 0 TO BELOW 60";
  }
  if (static_cast<double>(degrees) + static_cast<double>(minutes) / 60.0 + seconds / 3600.0 >
      static_cast<double>(largest)) {
    return name + " IS ABOVE " + top + " DEGREES";
  }
  return {};
}

std::string SigmaProblem(std::string_view what, double sigma) {
  // Tested first, because NaN would fail both comparisons below.
  if (!std::isfinite(sigma)) return "STANDARD DEVIATION OF " + std::string(what) + " IS NO NUMBER";
  if (sigma < 0.0) {
    return "STANDARD DEVIATION OF " + std::string(what) + " " + NumberText(sigma, 4) + " M IS NEGATIVE";
  }
  if (sigma > kEarthDiameter) {
    return "STANDARD DEVIATION OF " + std::string(what) + " " + NumberText(sigma, 4) +
           " M IS BEYOND THE EARTH'S DIAMETER";
  }
  return {};
}

std::string DeltaProblem(std::string_view what, double delta) {
  // A size equal to the diameter still passes; NaN and infinities do not.
  if (std::isfinite(delta) && std::fabs(delta) <= kEarthDiameter) return {};
  return std::string(what) + " " + NumberText(delta, 4) + " M IS BEYOND THE EARTH'S DIAMETER";
}

// The first non-empty problem.
std::string FirstOf(std::initializer_list<std::string> problems) {
  // The order of the list sets the priority; every check has already run when the list is built.
  for (const std::string& problem : problems) {
    if (!problem.empty()) return problem;
  }
  return {};
}

// The record that a blank text line reads as: no flag, both names blank and every number zero.
bool IsBlankLine(const VectorRecord& r) {
  return r.flag == ' ' && r.from == kBlankName && r.to == kBlankName && r.dx == 0.0 && r.dy == 0.0 && r.dz == 0.0 &&
         r.sx == 0.0 && r.sy == 0.0 && r.sz == 0.0;
}

}  // namespace

std::string ValueProblem(const ControlRecord& r) {
  std::string height;
  // Negated so that a NaN height is a problem as well.
  if (!(std::fabs(r.height) <= kLargestHeight)) {
    height = "HEIGHT " + NumberText(r.height, 4) + " M IS NOT WITHIN 100 KM OF THE ELLIPSOID";
  }
  return FirstOf({AngleProblem("LATITUDE", r.latitude_degrees, r.latitude_minutes, r.latitude_seconds, 90),
                  AngleProblem("LONGITUDE", r.longitude_degrees, r.longitude_minutes, r.longitude_seconds, 360),
                  height, SigmaProblem("THE LATITUDE", r.latitude_sd), SigmaProblem("THE LONGITUDE", r.longitude_sd),
                  SigmaProblem("THE HEIGHT", r.height_sd)});
}

std::string ValueProblem(const VectorRecord& r) {
  std::string length;
  // The length can pass the diameter even when each delta is within it: three deltas of 0.8
  // diameter give about 1.39 diameters.
  if (std::sqrt(r.dx * r.dx + r.dy * r.dy + r.dz * r.dz) > kEarthDiameter) {
    length = "THE VECTOR IS LONGER THAN THE EARTH'S DIAMETER";
  }
  return FirstOf({DeltaProblem("DELTA X", r.dx), DeltaProblem("DELTA Y", r.dy), DeltaProblem("DELTA Z", r.dz), length,
                  SigmaProblem("DELTA X", r.sx), SigmaProblem("DELTA Y", r.sy), SigmaProblem("DELTA Z", r.sz)});
}

namespace {

constexpr std::string_view kTooWide = "A VALUE IS TOO WIDE FOR ITS COLUMNS";

}  // namespace

std::string WriteProblem(const ControlRecord& record) {
  std::string problem = ValueProblem(record);
  // Good values may still not fit their columns; formatting the record and reading it back catches
  // any field the reading refuses. Only tried when the values themselves are good.
  if (problem.empty() && !ReadControlRecord(FormatControlRecord(record))) problem = kTooWide;
  return problem;
}

std::string WriteProblem(const VectorRecord& record) {
  std::string problem = ValueProblem(record);
  if (problem.empty() && !ReadVectorRecord(FormatVectorRecord(record))) problem = kTooWide;
  return problem;
}

ControlLine::Kind AdjustmentKind(const ControlRecord& record) {
  // A flag or a bad value makes the line ignored; otherwise a nonzero last_control_mark marks the
  // last control line.
  if (record.flag != ' ' || !ValueProblem(record).empty()) return ControlLine::kIgnored;
  return record.last_control_mark != 0 ? ControlLine::kLastControl : ControlLine::kControl;
}

VectorLine::Kind AdjustmentKind(const VectorRecord& record) {
  // Tested first, because a blank line has equal station names and IgnoredReason would call it
  // ignored.
  if (IsBlankLine(record)) return VectorLine::kBlankLine;
  return IgnoredReason(record).empty() ? (record.from == kEndMarkName ? VectorLine::kEndMark : VectorLine::kVector)
                                       : VectorLine::kIgnored;
}

std::string IgnoredReason(const ControlRecord& record) {
  if (record.flag != ' ') return std::string(kSetAsideReason);
  return ValueProblem(record);
}

std::string IgnoredReason(const VectorRecord& record) {
  if (record.flag != ' ') return std::string(kSetAsideReason);
  // A vector from a station to itself measures nothing.
  if (record.from == record.to) return "FROM-STATION AND TO-STATION ARE THE SAME";
  // The end mark names only its from-station.
  if (record.from == kEndMarkName) return {};
  // Only lines that are not the end mark get here, so a blank name is refused.
  if (record.from == kBlankName || record.to == kBlankName) return "A STATION NAME IS BLANK";
  return ValueProblem(record);
}

namespace {

// A line as the adjustment takes it: unreadable lines are ignored, the others
// go by their record.
template <class Line, class Record>
Line Taken(std::optional<Record> record) {
  Line taken;
  if (!record) return taken;
  taken.kind = AdjustmentKind(*record);
  taken.record = std::move(*record);
  return taken;
}

}  // namespace

ControlLine AdjustmentControlLine(std::string_view line) { return Taken<ControlLine>(ReadControlRecord(line)); }

VectorLine AdjustmentVectorLine(std::string_view line) { return Taken<VectorLine>(ReadVectorRecord(line)); }

std::string LineNote(size_t number, std::string_view line, std::string_view reason) {
  std::string note = " LINE " + std::to_string(number) + " OF " + std::string(kProjectVectorFileName);
  if (!reason.empty()) note += " (" + std::string(reason) + ")";
  return note + ": " + TrimRight(line);
}

std::string UnreadableReason(const Layout& layout, std::string_view line) {
  Values values;
  if (ParseLine(layout, line, values) == ReadStatus::kOk) return {};
  // The values read are those of the fields before the one that failed.
  const std::vector<FieldSpan> spans = ValueFieldSpans(layout, 1);
  // The reading failed although every value field gave a value, so no field can be named.
  if (values.size() >= spans.size()) return "CANNOT BE READ";
  // The number of values read is the index of the field that failed: three values read point at
  // the fourth value field.
  const FieldSpan& failed = spans[values.size()];
  const std::string columns = Columns(line, failed.first, failed.width);
  const size_t first = columns.find_first_not_of(' ');
  // A minus in a field without a sign gets a reason of its own.
  if (failed.unsigned_number && first != std::string::npos && columns[first] == '-') {
    // The fields without a sign are the parts of a control record's latitude
    // and longitude.
    return "A MINUS SIGN IN " + ColumnsText(failed) +
           " (A SOUTH LATITUDE HAS ITS - IN COLUMN 10, A WEST LONGITUDE NONE)";
  }
  return ColumnsText(failed) + " CANNOT BE READ AS A " +
         (failed.kind == FieldKind::kInteger ? "WHOLE NUMBER" : "NUMBER");
}

std::vector<std::string> LargeSigmaReasons(const VectorRecord& record) {
  std::vector<std::string> reasons;
  AddIfLarge(reasons, "DELTA X", record.sx, kLargestLikelyVectorSigma);
  AddIfLarge(reasons, "DELTA Y", record.sy, kLargestLikelyVectorSigma);
  AddIfLarge(reasons, "DELTA Z", record.sz, kLargestLikelyVectorSigma);
  return reasons;
}

std::vector<std::string> LargeSigmaReasons(const ControlRecord& record) {
  std::vector<std::string> reasons;
  AddIfLarge(reasons, "THE LATITUDE", record.latitude_sd, kLargestLikelyControlSigma);
  AddIfLarge(reasons, "THE LONGITUDE", record.longitude_sd, kLargestLikelyControlSigma);
  AddIfLarge(reasons, "THE HEIGHT", record.height_sd, kLargestLikelyControlSigma);
  return reasons;
}

std::string TextProblem(const RecordFile& file) {
  for (const std::string& line : file.lines()) {
    // A single NUL byte anywhere is enough for the message.
    if (line.find('\0') != std::string::npos) return "IT HOLDS NUL BYTES (A FILE SAVED AS UTF-16?)";
  }
  return {};
}

std::string ControlSectionFailureNote(const RecordFile& file) {
  // position() is used as the 1-based number of the line the reading stopped at; 0, or a number
  // past the last line, means the file ran out.
  const size_t number = file.position();
  if (number > 0 && number <= file.size()) {
    const std::string& line = file.lines()[number - 1];
    // A line that does read as a control mark gives no reason, and the message about the file
    // ending early is used.
    const std::string reason = UnreadableReason(kControlMarkRecord, line);
    if (!reason.empty()) return LineNote(number, line, reason);
  }
  return " " + std::string(kProjectVectorFileName) +
         " ENDS BEFORE ITS LAST CONTROL RECORD (A DIGIT OTHER THAN 0 IN COLUMN 78)";
}

Values ToValues(const ControlRecord& record) { return kControlLayout.ToValues(record); }

Values ToValues(const VectorRecord& record) { return kVectorLayout.ToValues(record); }

ControlRecord ControlFromValues(const Values& values) { return kControlLayout.FromValues(values); }

VectorRecord VectorFromValues(const Values& values) { return kVectorLayout.FromValues(values); }

bool ParseControlRecord(std::string_view line, ControlRecord& record) {
  // When the line cannot be read, `record` is left as it was.
  std::optional<ControlRecord> read = ReadControlRecord(line);
  if (!read) return false;
  record = std::move(*read);
  return true;
}

bool ParseVectorRecord(std::string_view line, VectorRecord& record) {
  std::optional<VectorRecord> read = ReadVectorRecord(line);
  if (!read) return false;
  record = std::move(*read);
  return true;
}

bool IsEndMark(std::string_view line) { return AdjustmentVectorLine(line).kind == VectorLine::kEndMark; }

size_t VectorSectionStart(const std::vector<std::string>& lines) {
  for (size_t k = 0; k < lines.size(); ++k) {
    // The vector section begins after the first last-control line; without one, at the end of the
    // lines.
    if (AdjustmentControlLine(lines[k]).kind == ControlLine::kLastControl) return k + 1;
  }
  return lines.size();
}

size_t VectorInsertionPoint(const std::vector<std::string>& lines) {
  // Only the vector section is searched, so no control line is ever taken for the end mark.
  for (size_t k = VectorSectionStart(lines); k < lines.size(); ++k) {
    if (IsEndMark(lines[k])) return k;
  }
  // Without an end mark new vectors go at the very end.
  return lines.size();
}

// Keeps the lines from the insertion point on, the end mark and what follows it, in tail_, then
// steps back over them so the next write starts at the insertion point: 10 lines with the end mark
// at index 8 leave 2 lines in tail_ and two Backspace calls.
VectorAppender::VectorAppender(RecordFile& file) : file_(file) {
  const std::vector<std::string>& lines = file.lines();
  const size_t insertion = VectorInsertionPoint(lines);
  tail_.assign(lines.begin() + static_cast<std::ptrdiff_t>(insertion), lines.end());
  file_.SeekEnd();
  for (size_t k = 0; k < tail_.size(); ++k) file_.Backspace();
}

void VectorAppender::Append(const VectorRecord& record) { AppendLine(FormatVectorRecord(record)); }

void VectorAppender::AppendLine(std::string_view line) {
  // Writing drops the records after the position, so the tail is written
  // again behind the new record and the position stepped back in front of it.
  file_.WriteLine(line);
  for (const std::string& kept : tail_) file_.WriteLine(kept);
  // The position ends just after the new record, so the records appended next follow it in order,
  // in front of the end mark.
  for (size_t k = 0; k < tail_.size(); ++k) file_.Backspace();
}

}  // namespace korval

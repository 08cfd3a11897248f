#include "common/observation_records.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <span>
#include <system_error>
#include <utility>

#include "geodesy/dms.hpp"

namespace korval {

namespace {

using geodesy::LengthUnit;

// ---------------------------------------------------------------------------
// The forms of the records: what each code names and reads, in the order its
// fields stand.

// How a value field is read and checked.
enum class ValueKind {
  kHorizontal,        // direction, angle or azimuth: any angle, taken modulo a whole turn
  kZenith,            // strictly between 0 and 180 degrees
  kDistance,          // a length greater than 0
  kHeightDifference,  // a length of either sign
  kRunLength,         // a length of 0 or more (0 only with a standard error of its own)
};

enum class ErrorKind { kAngle, kLength };

// Where a record keeps a station or a value it reads.
using StationMember = std::string ObservationRecord::*;
using ValueMember = MeasuredValue ObservationRecord::*;

// A value field: how it is read and checked, its name in the notes, and the
// member that keeps it.
struct ValueField {
  ValueKind kind;
  std::string_view name;
  ValueMember member;
};

struct RecordForm {
  ObservationCode code;
  std::string_view text;
  int station_count;  // names joined by `-` in the field after the code
  std::string_view stations;  // how the record names them, for the note
  std::array<StationMember, 3> station_members;  // in the order the field names them
  int value_count;
  std::array<ValueField, 3> values;
  int error_count;  // errors belong to the values in order; none or all are given
  std::array<ErrorKind, 3> errors;
  int target_heights;  // HI/HT: 0 not taken, 1 `HI/HT`, 2 also `HI/HTback/HTfore`
};

using enum ValueKind;
using enum ErrorKind;

constexpr std::string_view kAngleName = "ANGLE";
constexpr std::string_view kDirectionName = "DIRECTION";
constexpr std::string_view kDistanceName = "SLOPE DISTANCE";
constexpr std::string_view kZenithName = "ZENITH ANGLE";

constexpr StationMember kAt = &ObservationRecord::at;
constexpr StationMember kFrom = &ObservationRecord::from;
constexpr StationMember kTo = &ObservationRecord::to;

constexpr ValueField kDirectionField = {kHorizontal, kDirectionName, &ObservationRecord::horizontal};
constexpr ValueField kAngleField = {kHorizontal, kAngleName, &ObservationRecord::horizontal};
constexpr ValueField kDistanceField = {kDistance, kDistanceName, &ObservationRecord::slope_distance};
constexpr ValueField kZenithField = {kZenith, kZenithName, &ObservationRecord::zenith};

// code, text, stations, values, standard errors, HI/HT
constexpr RecordForm kRecordForms[] = {
    {ObservationCode::kSetBegin, "DB", 1, "AT", {kAt}, 0, {}, 0, {}, 0},
    {ObservationCode::kDirection, "DN", 1, "TO", {kTo},
     1, {kDirectionField},
     1, {kAngle}, 1},
    {ObservationCode::kDirectionMeasure, "DM", 1, "TO", {kTo},
     3, {kDirectionField, kDistanceField, kZenithField},
     3, {kAngle, kLength, kAngle}, 1},
    {ObservationCode::kSetEnd, "DE", 0, "", {}, 0, {}, 0, {}, 0},
    {ObservationCode::kAngle, "A", 3, "AT-FROM-TO", {kAt, kFrom, kTo},
     1, {kAngleField},
     1, {kAngle}, 2},
    {ObservationCode::kDistance, "D", 2, "FROM-TO", {kFrom, kTo},
     1, {kDistanceField},
     1, {kLength}, 1},
    {ObservationCode::kZenith, "V", 2, "FROM-TO", {kFrom, kTo},
     1, {kZenithField},
     1, {kAngle}, 1},
    {ObservationCode::kMeasure, "M", 3, "AT-FROM-TO", {kAt, kFrom, kTo},
     3, {kAngleField, kDistanceField, kZenithField},
     3, {kAngle, kLength, kAngle}, 2},
    {ObservationCode::kAzimuth, "B", 2, "FROM-TO", {kFrom, kTo},
     1, {{{kHorizontal, "AZIMUTH", &ObservationRecord::horizontal}}},
     1, {kAngle}, 0},
    {ObservationCode::kLevel, "L", 2, "FROM-TO", {kFrom, kTo},
     2, {{{kHeightDifference, "HEIGHT DIFFERENCE", &ObservationRecord::height_difference},
          {kRunLength, "RUN LENGTH", &ObservationRecord::run_length}}},
     1, {kLength}, 0},
    {ObservationCode::kSideShot, "SS", 3, "AT-FROM-TO", {kAt, kFrom, kTo},
     3, {kAngleField, kDistanceField, kZenithField},
     0, {}, 2},
};

// The `.ERRORS` values in the order the line gives them, with their names for
// the notes.
struct DefaultField {
  double ErrorDefaults::*member;
  std::string_view name;
  bool may_be_zero;  // one term of the distance error, which others may carry
  double smallest, largest;  // of a value other than 0
  std::string_view unit;     // of the limits, in the note
};

constexpr std::string_view kSecondsUnit = " SECONDS";
constexpr std::string_view kMetresUnit = " M";

constexpr DefaultField kDefaultFields[] = {
    {&ErrorDefaults::angle_seconds, "ANGLE", false, kSmallestAngleError, kLargestStandardError, kSecondsUnit},
    {&ErrorDefaults::distance_constant, "DISTANCE CONSTANT", true, kSmallestLengthError, kLargestStandardError,
     kMetresUnit},
    {&ErrorDefaults::distance_ppm, "DISTANCE PPM", true, 0, kLargestPpm, ""},
    {&ErrorDefaults::zenith_seconds, "ZENITH", false, kSmallestAngleError, kLargestStandardError, kSecondsUnit},
    {&ErrorDefaults::instrument_centering, "INSTRUMENT CENTERING", true, kSmallestLengthError, kLargestStandardError,
     kMetresUnit},
    {&ErrorDefaults::target_centering, "TARGET CENTERING", true, kSmallestLengthError, kLargestStandardError,
     kMetresUnit},
    {&ErrorDefaults::leveling_per_root_km, "LEVELING", false, kSmallestLengthError, kLargestStandardError,
     kMetresUnit},
};

struct UnitName {
  std::string_view text;
  LengthUnit unit;
};

constexpr UnitName kUnitNames[] = {
    {"METERS", LengthUnit::kMetre},
    {"USFEET", LengthUnit::kUsSurveyFoot},
    {"IFEET", LengthUnit::kInternationalFoot},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kDefaultMark = '&';
constexpr char kFixedMark = '!';
constexpr char kHeightSeparator = '/';
constexpr char kStationSeparator = '-';
constexpr char kAngleSeparator = '-';  // between degrees, minutes and seconds
constexpr char kCommentStart = '#';
constexpr char kDotLineStart = '.';
// A blank of an INFO.VEC name, as INFO.OBS writes it.
constexpr char kBlankInName = '_';

// ---------------------------------------------------------------------------
// Text

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Upper(x) == Upper(y);
         });
}

bool IsFieldSeparator(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A character no station name of INFO.OBS may hold: the marks of its fields
// and anything that is not printed.
bool IsForbiddenInName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return c == kStationSeparator || c == kCommentStart || c == kDefaultMark || c == kFixedMark ||
         c == kHeightSeparator || byte < 0x20 || byte == 0x7F;
}

// The blank- or tab-separated fields of a line without its comment.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  line = line.substr(0, line.find(kCommentStart));
  size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && IsFieldSeparator(line[k])) ++k;
    const size_t start = k;
    while (k < line.size() && !IsFieldSeparator(line[k])) ++k;
    if (k > start) fields.push_back(line.substr(start, k - start));
  }
}

// The pieces of `field` between the separators (empty pieces included).
template <size_t N>
size_t SplitAt(std::string_view field, char separator, std::array<std::string_view, N>& pieces) {
  size_t count = 0;
  while (true) {
    const size_t end = field.find(separator);
    if (count == N) return N + 1;  // more than the caller takes
    pieces[count++] = field.substr(0, end);
    if (end == std::string_view::npos) return count;
    field.remove_prefix(end + 1);
  }
}

// ---------------------------------------------------------------------------
// Numbers

// Digits with at most one decimal point, at least one digit; the count of
// characters taken from the start of `text`.
size_t DecimalDigits(std::string_view text) {
  size_t k = 0, digits = 0;
  while (k < text.size() && IsDigit(text[k])) ++k, ++digits;
  if (k < text.size() && text[k] == '.') {
    ++k;
    while (k < text.size() && IsDigit(text[k])) ++k, ++digits;
  }
  return digits == 0 ? 0 : k;
}

// A number in plain decimal notation: an optional sign, digits with at most
// one decimal point and, when `exponent` allows, an exponent (e or E, an
// optional sign, digits). Nothing else std::from_chars would take (nan, inf,
// hexadecimal), and no value beyond the range of a double.
std::optional<double> PlainNumber(std::string_view field, bool exponent = true) {
  std::string_view body = field;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  size_t k = DecimalDigits(body);
  if (k == 0) return std::nullopt;
  if (exponent && k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
    ++k;
    if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
    const size_t digits_start = k;
    while (k < body.size() && IsDigit(body[k])) ++k;
    if (k == digits_start) return std::nullopt;
  }
  if (k != body.size()) return std::nullopt;
  // from_chars takes a minus sign but no plus.
  if (field[0] == '+') field.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Unsigned decimal digits, whole (`whole`) or with a decimal point, no exponent.
std::optional<double> UnsignedPart(std::string_view part, bool whole) {
  if (part.empty() || (!IsDigit(part[0]) && part[0] != '.')) return std::nullopt;
  if (whole && !std::all_of(part.begin(), part.end(), IsDigit)) return std::nullopt;
  return PlainNumber(part, false);
}

// An angle field as degrees, minutes and seconds of one sense and its sign.
struct AngleParts {
  bool negative = false;
  double degrees = 0, minutes = 0, seconds = 0;

  // Its value in degrees (d + m/60 + s/3600, signed), the sum that the
  // radians are made of.
  double Degrees() const {
    const double size = degrees + minutes / 60.0 + seconds / 3600.0;
    return negative ? -size : size;
  }
  // Radians by the one conversion of degrees, minutes and seconds.
  double Radians() const { return geodesy::SignedDmsToRadians(negative, degrees, minutes, seconds); }
};

// `d-m-s` (whole degrees and minutes), `d-m` (whole degrees) or decimal
// degrees; minutes and seconds below 60; a leading sign for the whole angle.
std::optional<AngleParts> ReadAngleParts(std::string_view field) {
  AngleParts angle;
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
    angle.negative = field[0] == '-';
    field.remove_prefix(1);
  }
  std::array<std::string_view, 3> parts;
  const size_t count = SplitAt(field, kAngleSeparator, parts);
  if (count > parts.size()) return std::nullopt;
  const std::optional<double> degrees = UnsignedPart(parts[0], count > 1);
  const std::optional<double> minutes = count > 1 ? UnsignedPart(parts[1], count > 2) : 0.0;
  const std::optional<double> seconds = count > 2 ? UnsignedPart(parts[2], false) : 0.0;
  if (!degrees || !minutes || !seconds || !(*minutes < 60) || !(*seconds < 60)) return std::nullopt;
  angle.degrees = *degrees;
  angle.minutes = *minutes;
  angle.seconds = *seconds;
  return angle;
}

// A direction, angle or azimuth in radians in [0, 2 pi). The angle is taken
// modulo 360 degrees in degrees, so that an angle already in [0, 360) keeps
// the very bits of its conversion and -10 reads as 350 does.
double HorizontalRadians(const AngleParts& angle) {
  const double degrees = angle.Degrees();
  if (degrees >= 0 && degrees < 360) return angle.Radians() + 0.0;  // -0-0-0 reads as 0
  double reduced = std::fmod(degrees, 360.0);
  if (reduced < 0) reduced += 360.0;
  if (reduced >= 360.0) reduced = 0;  // a tiny negative angle rounds up to a whole turn
  const double radians = geodesy::DmsToRadians(reduced, 0, 0);
  return radians < 2 * geodesy::kPi ? radians : 0.0;
}


double ToMetres(double length, LengthUnit unit) { return geodesy::ConvertLength(length, unit, LengthUnit::kMetre); }

// A limit or a figure as the notes write it: up to 7 decimals, without
// trailing zeros (0.000001, 9999.9999, 100).
std::string NumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7f", value);
  std::string written(text);
  written.erase(written.find_last_not_of('0') + 1);
  if (written.back() == '.') written.pop_back();
  return written;
}

// " OUTSIDE 0.001 TO 9999.9999 SECONDS", the range of a value in a note.
std::string OutsideText(double smallest, double largest, std::string_view unit) {
  return " OUTSIDE " + NumberText(smallest) + " TO " + NumberText(largest) + std::string(unit);
}

bool WithinErrorLimits(double value, bool angular) {
  return value >= (angular ? kSmallestAngleError : kSmallestLengthError) && value <= kLargestStandardError;
}

std::string ErrorLimitsText(bool angular) {
  return OutsideText(angular ? kSmallestAngleError : kSmallestLengthError, kLargestStandardError,
                     angular ? kSecondsUnit : kMetresUnit);
}

// ---------------------------------------------------------------------------
// The reader

// A line's fault, as the note names it; empty when the line is sound.
using Fault = std::string;

// A fault's text made of its pieces (only when there is a fault to name).
Fault Joined(std::initializer_list<std::string_view> pieces) {
  Fault fault;
  for (const std::string_view piece : pieces) fault += piece;
  return fault;
}

class ObservationReader {
 public:
  ObservationFile Read(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    size_t position = 0;
    int number = 0;
    while (position < text.size()) {
      size_t end = text.find_first_of("\r\n", position);
      if (end == std::string_view::npos) end = text.size();
      ReadLine(++number, text.substr(position, end - position));
      // CR LF, LF, or a CR alone ends a line.
      position = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
    }
    file_.ends_inside_set = open_set_;
    if (open_set_) EndOpenSet();
    file_.unit_at_end = unit_;
    NoteCounts();
    // The notes of a set that ended without its DE stand at its DB line.
    std::stable_sort(file_.notes.begin(), file_.notes.end(),
                     [](const ObservationNote& a, const ObservationNote& b) { return a.line < b.line; });
    return std::move(file_);
  }

 private:
  void ReadLine(int number, std::string_view line) {
    line_number_ = number;
    line_ = line;
    if (line.find('\0') != std::string_view::npos) {
      Note("NUL BYTES IN THE LINE (A FILE SAVED AS UTF-16?)");
      return;
    }
    SplitFields(line, fields_);
    if (fields_.empty()) return;
    if (fields_[0][0] == kDotLineStart) {
      ReadDotLine();
      return;
    }
    const RecordForm* form = FormOf(fields_[0]);
    if (form == nullptr) {
      Note("UNKNOWN RECORD CODE");
      return;
    }
    // A DB ends a set left open, whatever else is wrong with it, so that
    // no direction after it is taken into the earlier set.
    if (form->code == ObservationCode::kSetBegin && open_set_) EndOpenSet(number);

    ObservationRecord record;
    record.code = form->code;
    record.line = number;
    record.defaults = defaults_;
    record.refraction = refraction_;
    record.unit = unit_;
    if (Fault fault = ReadFields(*form, record); !fault.empty()) {
      Note(fault);
      return;
    }
    if (Fault fault = PlaceInSet(*form, record); !fault.empty()) Note(fault);
  }

  static const RecordForm* FormOf(std::string_view code) {
    for (const RecordForm& form : kRecordForms) {
      if (SameIgnoringCase(code, form.text)) return &form;
    }
    return nullptr;
  }

  // Reads the stations, values, standard errors and HI/HT of a record.
  Fault ReadFields(const RecordForm& form, ObservationRecord& record) const {
    size_t next = 1;
    if (form.station_count > 0) {
      if (fields_.size() < 2) return Joined({"NO STATIONS (", form.text, " NAMES ", form.stations, ")"});
      if (Fault fault = ReadStations(form, fields_[1], record); !fault.empty()) return fault;
      next = 2;
    }
    std::span<const std::string_view> rest(fields_.begin() + static_cast<std::ptrdiff_t>(next), fields_.end());
    std::string_view heights;
    if (!rest.empty() && rest.back().find(kHeightSeparator) != std::string_view::npos) {
      if (form.target_heights == 0) return Joined({form.text, " TAKES NO HI/HT"});
      heights = rest.back();
      rest = rest.first(rest.size() - 1);
    }
    const auto value_count = static_cast<size_t>(form.value_count);
    if (rest.size() < value_count) return Joined({"NO ", form.values[rest.size()].name});
    const size_t error_count = rest.size() - value_count;
    if (error_count > static_cast<size_t>(form.error_count)) return "TOO MANY FIELDS";
    if (error_count != 0 && error_count != static_cast<size_t>(form.error_count)) {
      return Joined({form.text, " TAKES ", std::to_string(form.error_count),
                     " STANDARD ERRORS OR NONE (& FOR A DEFAULT)"});
    }
    for (size_t k = 0; k < value_count; ++k) {
      if (Fault fault = ReadValue(form, k, rest[k], record); !fault.empty()) return fault;
    }
    for (size_t k = 0; k < error_count; ++k) {
      GivenError& error = (record.*form.values[k].member).error;
      if (Fault fault = ReadError(form, k, rest[value_count + k], error); !fault.empty()) return fault;
    }
    if (Fault fault = CheckDefaultErrors(form, record); !fault.empty()) return fault;
    if (record.zenith.value > geodesy::kPi) TurnToDirectFace(record);
    if (!heights.empty()) return ReadHeights(form, heights, record);
    return {};
  }

  // The standard errors that the defaults make of a record's own values (a
  // distance's and a level run's) within the limits of a standard error.
  static Fault CheckDefaultErrors(const RecordForm& form, const ObservationRecord& record) {
    const auto holds = [&](ValueMember member) {
      return std::any_of(form.values.begin(), form.values.begin() + form.value_count,
                         [&](const ValueField& value) { return value.member == member; });
    };
    const auto by_default = [](const MeasuredValue& measured) {
      return measured.error.kind == GivenError::Kind::kDefault;
    };
    if (holds(&ObservationRecord::slope_distance) && by_default(record.slope_distance) &&
        !WithinErrorLimits(record.defaults.DistanceError(record.slope_distance.value), false)) {
      return Joined({"DEFAULT STANDARD ERROR OF THE ", kDistanceName, ErrorLimitsText(false)});
    }
    if (form.code != ObservationCode::kLevel || !by_default(record.height_difference)) return {};
    // The run length only makes the default standard error of a level run.
    if (record.run_length.value == 0) return Joined({form.values[1].name, " 0 WITH THE DEFAULT STANDARD ERROR"});
    if (!WithinErrorLimits(record.defaults.LevelError(record.run_length.value), false)) {
      return Joined({form.values[1].name, " GIVES A DEFAULT STANDARD ERROR", ErrorLimitsText(false)});
    }
    return {};
  }

  // A reading on the reverse face, turned to the direct one: the zenith angle
  // taken from a whole turn and, of a direction, the circle reading less half
  // a turn. An angle is the difference of two readings of one face and stays.
  static void TurnToDirectFace(ObservationRecord& record) {
    constexpr double kTurn = 2 * geodesy::kPi;
    record.zenith.value = kTurn - record.zenith.value;
    record.reverse_face = true;
    if (record.code != ObservationCode::kDirectionMeasure) return;
    const double h = record.horizontal.value;
    record.horizontal.value = h >= geodesy::kPi ? h - geodesy::kPi : h + geodesy::kPi;
    if (record.horizontal.value >= kTurn) record.horizontal.value = 0;
  }

  Fault ReadStations(const RecordForm& form, std::string_view field, ObservationRecord& record) const {
    std::array<std::string_view, 3> names;
    const size_t count = SplitAt(field, kStationSeparator, names);
    if (count != static_cast<size_t>(form.station_count)) {
      return Joined({"WRONG NUMBER OF STATIONS (", form.text, " NAMES ", form.stations, ")"});
    }
    for (size_t k = 0; k < count; ++k) {
      std::string name(names[k]);
      std::replace(name.begin(), name.end(), kBlankInName, ' ');
      // INFO.VEC pads its names with blanks: trailing ones are no part of it.
      name.erase(name.find_last_not_of(' ') + 1);
      if (name.empty()) return "STATION NAME EMPTY";
      if (name.size() > kObservationNameLength) return "STATION NAME LONGER THAN 8 CHARACTERS";
      if (std::any_of(name.begin(), name.end(), IsForbiddenInName)) {
        return "STATION NAME HOLDS /, &, ! OR A CONTROL CHARACTER";
      }
      record.*form.station_members[k] = std::move(name);
    }
    if (count == 2 && record.from == record.to) return "FROM AND TO ARE THE SAME STATION";
    if (count == 3 && record.at == record.from) return "AT AND FROM ARE THE SAME STATION";
    if (count == 3 && record.at == record.to) return "AT AND TO ARE THE SAME STATION";
    return {};
  }

  Fault ReadValue(const RecordForm& form, size_t k, std::string_view field, ObservationRecord& record) const {
    const std::string_view name = form.values[k].name;
    const ValueKind kind = form.values[k].kind;
    double& value = (record.*form.values[k].member).value;
    if (kind == kHorizontal || kind == kZenith) {
      const std::optional<AngleParts> angle = ReadAngleParts(field);
      if (!angle) return Joined({name, " CANNOT BE READ AS AN ANGLE"});
      if (kind == kHorizontal) {
        value = HorizontalRadians(*angle);
        return {};
      }
      // The direct face reads below 180 degrees, the reverse face above.
      const double degrees = angle->Degrees();
      if (!(degrees > 0 && degrees < 360 && degrees != 180)) {
        return Joined({name, " NOT BETWEEN 0 AND 180 DEGREES (OR 180 AND 360 ON THE REVERSE FACE)"});
      }
      value = angle->Radians();
      return {};
    }
    const std::optional<double> length = PlainNumber(field);
    if (!length) return Joined({name, " CANNOT BE READ"});
    if (kind == kDistance && !(*length > 0)) return Joined({name, " NOT GREATER THAN 0"});
    if (kind == kRunLength && *length < 0) return Joined({name, " NEGATIVE"});
    value = ToMetres(*length, unit_) + 0.0;  // -0 turns into 0
    if ((kind == kDistance || kind == kHeightDifference) && std::abs(value) > kLargestRecordLength) {
      return Joined({name, " BEYOND ", NumberText(kLargestRecordLength), kMetresUnit});
    }
    return {};
  }

  Fault ReadError(const RecordForm& form, size_t k, std::string_view field, GivenError& error) const {
    if (field.size() == 1 && field[0] == kDefaultMark) return {};
    if (field.size() == 1 && field[0] == kFixedMark) {
      error.kind = GivenError::Kind::kFixed;
      return {};
    }
    const std::optional<double> value = PlainNumber(field);
    if (!value) return Joined({"STANDARD ERROR OF THE ", form.values[k].name, " CANNOT BE READ"});
    if (!(*value > 0)) return Joined({"STANDARD ERROR OF THE ", form.values[k].name, " NOT GREATER THAN 0"});
    const bool angular = form.errors[k] == kAngle;
    // Arc-seconds, or metres.
    const double size = angular ? *value : ToMetres(*value, unit_);
    if (!WithinErrorLimits(size, angular)) {
      return Joined({"STANDARD ERROR OF THE ", form.values[k].name, ErrorLimitsText(angular)});
    }
    error.kind = GivenError::Kind::kGiven;
    error.value = angular ? geodesy::ArcSecondsToRadians(*value) : size;
    return {};
  }

  Fault ReadHeights(const RecordForm& form, std::string_view field, ObservationRecord& record) const {
    std::array<std::string_view, 3> parts;
    const size_t count = SplitAt(field, kHeightSeparator, parts);
    if (count == 3 && form.target_heights < 2) return Joined({form.text, " TAKES HI/HT, NOT HI/HTBACK/HTFORE"});
    if (count > 3) return "HI/HT CANNOT BE READ";
    std::array<double, 3> heights{};
    for (size_t k = 0; k < count; ++k) {
      const std::optional<double> height = PlainNumber(parts[k]);
      if (!height) return "HI/HT CANNOT BE READ";
      heights[k] = ToMetres(*height, unit_);
      if (std::abs(heights[k]) > kLargestTargetHeight) {
        return Joined({"HI/HT BEYOND ", NumberText(kLargestTargetHeight), kMetresUnit});
      }
    }
    record.hi = heights[0];
    record.ht_back = heights[1];
    record.ht = count == 3 ? heights[2] : heights[1];
    return {};
  }

  // Opens, fills or closes the direction set; keeps every other record.
  Fault PlaceInSet(const RecordForm& form, ObservationRecord& record) {
    switch (form.code) {
      case ObservationCode::kSetBegin:
        file_.sets.push_back({record.at, line_number_, false});
        open_set_ = true;
        open_set_text_ = line_;
        directions_in_set_ = 0;
        return {};
      case ObservationCode::kSetEnd:
        if (!open_set_) return "DE OUTSIDE A DIRECTION SET";
        file_.sets.back().closed = true;
        EndOpenSet();
        return {};
      case ObservationCode::kDirection:
      case ObservationCode::kDirectionMeasure:
        if (!open_set_) return Joined({form.text, " OUTSIDE A DIRECTION SET"});
        if (record.to == file_.sets.back().at) return "TO IS THE STATION OF THE SET";
        record.set = static_cast<int>(file_.sets.size()) - 1;
        ++directions_in_set_;
        break;
      default:
        break;
    }
    Count(record);
    file_.records.push_back(std::move(record));
    return {};
  }

  // The records that a note of the whole file counts.
  void Count(const ObservationRecord& record) {
    if (record.reverse_face) reverse_faces_.Add(line_number_, line_);
    if (record.code == ObservationCode::kLevel && record.height_difference.error.kind == GivenError::Kind::kDefault &&
        record.run_length.value < kShortRun && record.defaults.LevelError(record.run_length.value) < kSmallLevelError) {
      if (short_runs_.count == 0) {
        first_short_run_ = record.run_length.value;
        first_short_error_ = record.defaults.LevelError(record.run_length.value);
      }
      short_runs_.Add(line_number_, line_);
    }
  }

  // The notes of the whole file, each at the first line it counts.
  void NoteCounts() {
    if (reverse_faces_.count > 0) {
      NoteAt(reverse_faces_.line, reverse_faces_.text,
             std::to_string(reverse_faces_.count) +
                 (reverse_faces_.count == 1 ? " READING" : " READINGS") +
                 " ON THE REVERSE FACE (ZENITH ANGLE OVER 180 DEGREES) TURNED TO THE DIRECT FACE: ZENITH ANGLE"
                 " FROM 360 DEGREES, DIRECTION LESS 180 DEGREES",
             false);
    }
    if (short_runs_.count > 0) {
      char error[32];
      std::snprintf(error, sizeof error, "%.5f", first_short_error_);
      NoteAt(short_runs_.line, short_runs_.text,
             "RUN LENGTH " + NumberText(first_short_run_) + " M GIVES THE DEFAULT STANDARD ERROR " + error +
                 " M: RUN LENGTHS ARE READ IN METRES (OR THE UNIT OF .UNITS), NOT IN KILOMETRES - " +
                 std::to_string(short_runs_.count) + (short_runs_.count == 1 ? " RUN" : " RUNS") +
                 " SHORTER THAN " + NumberText(kShortRun) + " M WITH A DEFAULT STANDARD ERROR UNDER " +
                 NumberText(kSmallLevelError) + " M",
             false);
    }
  }

  // Ends the open set: one without its DE is named and kept; one without a
  // direction is named and dropped (its orientation would have no
  // observation to fix it).
  // A set without a DE ends at the next DB (`closing_line`), which is named,
  // or at the end of the file (0), where its DB is named.
  void EndOpenSet(int closing_line = 0) {
    open_set_ = false;
    const DirectionSet& set = file_.sets.back();
    const std::string at = ObservationName(set.at);
    if (directions_in_set_ == 0) {
      NoteAt(set.line, open_set_text_, "DIRECTION SET AT " + at + " HOLDS NO DIRECTION", true);
      file_.sets.pop_back();
    } else if (!set.closed && closing_line > 0) {
      NoteAt(closing_line, line_,
             "DB INSIDE AN OPEN SET: THE SET AT " + at + " OF LINE " + std::to_string(set.line) +
                 " HAS NO DE AND ENDS HERE",
             false);
    } else if (!set.closed) {
      NoteAt(set.line, open_set_text_, "DIRECTION SET AT " + at + " HAS NO DE", false);
    }
  }

  void ReadDotLine() {
    const std::string keyword = UpperText(fields_[0]);
    const std::span<const std::string_view> values(fields_.begin() + 1, fields_.end());
    if (keyword == ".UNITS") {
      ReadUnits(values);
    } else if (keyword == ".ERRORS") {
      ReadDefaults(values);
    } else if (keyword == ".REFRACTION") {
      const std::optional<double> k = values.size() == 1 ? PlainNumber(values[0]) : std::nullopt;
      if (!k) {
        Note(".REFRACTION TAKES ONE NUMBER");
      } else if (std::abs(*k) > kLargestRefraction) {
        Note(".REFRACTION" + OutsideText(-kLargestRefraction, kLargestRefraction, ""));
      } else {
        refraction_ = *k;
      }
    } else if (ignored_.insert(keyword).second) {
      NoteAt(line_number_, line_, "OPTION " + keyword + " IGNORED", false);
    }
  }

  void ReadUnits(std::span<const std::string_view> values) {
    if (values.size() == 1) {
      for (const UnitName& name : kUnitNames) {
        if (SameIgnoringCase(values[0], name.text)) {
          unit_ = name.unit;
          return;
        }
      }
    }
    Note(".UNITS TAKES METERS, USFEET OR IFEET");
  }

  // The defaults change only when the whole line reads.
  void ReadDefaults(std::span<const std::string_view> values) {
    if (values.empty() || values.size() > std::size(kDefaultFields)) {
      Note(".ERRORS TAKES 1 TO 7 VALUES");
      return;
    }
    ErrorDefaults defaults = defaults_;
    for (size_t k = 0; k < values.size(); ++k) {
      const DefaultField& field = kDefaultFields[k];
      if (values[k].size() == 1 && values[k][0] == kDefaultMark) continue;
      const std::optional<double> value = PlainNumber(values[k]);
      const std::string name = std::string(field.name) + " ERROR OF .ERRORS";
      if (!value) return Note(name + " CANNOT BE READ");
      if (*value < 0 || (*value == 0 && !field.may_be_zero)) {
        return Note(name + (field.may_be_zero ? " NEGATIVE" : " NOT GREATER THAN 0"));
      }
      if (*value != 0 && (*value < field.smallest || *value > field.largest)) {
        return Note(name + OutsideText(field.smallest, field.largest, field.unit));
      }
      defaults.*field.member = *value;
    }
    if (defaults.distance_constant == 0 && defaults.distance_ppm == 0 && defaults.instrument_centering == 0 &&
        defaults.target_centering == 0) {
      return Note("DISTANCE ERRORS OF .ERRORS ALL 0");
    }
    defaults_ = defaults;
  }

  void Note(const std::string& reason) { NoteAt(line_number_, line_, reason, true); }

  void NoteAt(int line, std::string_view text, const std::string& reason, bool set_aside) {
    file_.notes.push_back({line, reason, std::string(text), set_aside});
  }

  // Lines that a note of the whole file counts: how many, and the first.
  struct CountedLines {
    int count = 0;
    int line = 0;
    std::string text;
    void Add(int number, std::string_view line_text) {
      if (count++ == 0) line = number, text = line_text;
    }
  };

  ObservationFile file_;
  CountedLines reverse_faces_;
  CountedLines short_runs_;  // level runs short enough for a default standard error under kSmallLevelError
  double first_short_run_ = 0, first_short_error_ = 0;  // metres
  ErrorDefaults defaults_;
  double refraction_ = kDefaultRefraction;
  LengthUnit unit_ = LengthUnit::kMetre;
  bool open_set_ = false;
  int directions_in_set_ = 0;
  std::set<std::string> ignored_;  // the dot-line keywords noted already
  std::string_view open_set_text_;  // the DB line of the open set
  int line_number_ = 0;
  std::string_view line_;
  std::vector<std::string_view> fields_;
};

}  // namespace

double ErrorDefaults::DistanceError(double slope) const {
  const double ppm = distance_ppm * slope / 1.0e6;
  return std::sqrt(distance_constant * distance_constant + ppm * ppm + instrument_centering * instrument_centering +
                   target_centering * target_centering);
}

double ErrorDefaults::LevelError(double run) const { return leveling_per_root_km * std::sqrt(run / 1000.0); }

std::string_view CodeText(ObservationCode code) {
  for (const RecordForm& form : kRecordForms) {
    if (form.code == code) return form.text;
  }
  return {};
}

ObservationFile ReadObservationFile(std::string_view text) { return ObservationReader().Read(text); }

std::optional<double> ParseAngle(std::string_view field) {
  const std::optional<AngleParts> angle = ReadAngleParts(field);
  if (!angle) return std::nullopt;
  return angle->Radians();
}

std::string ObservationName(std::string_view name) {
  std::string written(name.substr(0, name.find_last_not_of(' ') + 1));
  std::replace(written.begin(), written.end(), ' ', kBlankInName);
  if (written.size() > kObservationNameLength || std::any_of(written.begin(), written.end(), IsForbiddenInName)) {
    return {};
  }
  return written;
}

std::string AngleField(long long degrees, int minutes, std::string_view seconds) {
  std::string field = std::to_string(degrees);
  field += kAngleSeparator;
  if (minutes < 10) field += '0';
  field += std::to_string(minutes);
  field += kAngleSeparator;
  field += seconds;
  return field;
}

std::string StationsField(std::initializer_list<std::string_view> names) {
  std::string field;
  for (const std::string_view name : names) {
    if (!field.empty()) field += kStationSeparator;
    field += ObservationName(name);
  }
  return field;
}

std::string HeightsField(std::string_view hi, std::string_view ht) {
  std::string field(hi);
  field += kHeightSeparator;
  field += ht;
  return field;
}

std::string UnitsLine(LengthUnit unit) {
  for (const UnitName& name : kUnitNames) {
    if (name.unit == unit) return ".UNITS " + std::string(name.text);
  }
  return {};
}

std::string ObservationLine(ObservationCode code, std::initializer_list<std::string_view> fields,
                            std::string_view comment) {
  std::string line(CodeText(code));
  for (const std::string_view field : fields) {
    line += ' ';
    line += field;
  }
  if (!comment.empty()) {
    line += "  ";
    line += CommentLine(comment);
  }
  return line;
}

std::string CommentLine(std::string_view text) {
  std::string line(1, kCommentStart);
  line += ' ';
  line += text;
  return line;
}

}  // namespace korval

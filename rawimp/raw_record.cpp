#include "rawimp/raw_record.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>

#include "common/fields.hpp"
#include "common/free_format.hpp"
#include "common/project_records.hpp"
#include "geodesy/ellipsoid.hpp"

namespace korval::rawimp {

namespace {

// The first column of the key search, just after the record kind.
constexpr int kFirstKeyColumn = 3;
// The last column at which a two-letter key can begin.
constexpr int kLastKeyColumn = kRawLineWidth - 1;
// Packed angles are split in units of 1e-8 arc-second: the two digits of
// minutes and the seconds to 8 decimals make 12 digits after the point.
constexpr double kUnitsPerDegree = 1e12;
constexpr long long kUnitsPerMinute = 10'000'000'000LL;
constexpr double kUnitsPerSecond = 1e8;
// The same units counted in sexagesimal steps, for sums of angles.
constexpr long long kSexagesimalUnitsPerMinute = 60 * 100'000'000LL;
constexpr long long kSexagesimalUnitsPerDegree = 60 * kSexagesimalUnitsPerMinute;
constexpr long long kSexagesimalUnitsPerCircle = 360 * kSexagesimalUnitsPerDegree;
// The largest latitude, and the full circle of longitudes, degrees. A packed
// angle of a full circle or more is no angle of a position.
constexpr double kLargestLatitude = 90.0;
constexpr double kFullCircle = 360.0;
// The comment of the field software that records a deletion from its
// coordinate file, and the words that end its list of names.
constexpr std::string_view kDeletedPointsComment = "--Deleted Point ID(s):";
constexpr std::string_view kDeletedPointsEnd = " from the coordinate file";

// The 1-based column of the first `key` from column `from` on that does not
// lie in the columns of `skip`; 0 when there is none.
int FindKey(const std::string& line, std::string_view key, int from, const std::optional<PointName>& skip) {
  for (int column = from; column <= kLastKeyColumn; ++column) {
    if (skip && column >= skip->first_column && column <= skip->last_column) continue;
    if (line[column - 1] == key[0] && line[column] == key[1]) return column;
  }
  return 0;
}

// The value after the key at `column`: a free-format number from the column
// after the key to column 150.
std::optional<double> ValueAfterKey(const std::string& line, int column) {
  double value = 0;
  const ListResult result = ReadListFromText(line.substr(static_cast<size_t>(column + 1)), std::span<double>(&value, 1));
  if (result.status != ListStatus::kOk || result.assigned != 1) return std::nullopt;
  return value;
}

// The key at `column` and its value as they stand in the line, for a message:
// up to the comma or blank after the value (at most 24 characters).
std::string KeyAsWritten(const std::string& line, int column) {
  constexpr size_t kLongestShown = 24;
  const size_t start = static_cast<size_t>(column - 1);
  size_t end = line.find_first_of(", ", start + 2);
  if (end == std::string::npos) end = line.size();
  return TrimRight(line.substr(start, std::min(end - start, kLongestShown)));
}

// How the sign of a longitude is read.
enum class LongitudeSign {
  kAlwaysWest,  // the older records: its absolute value, west; 0 is no longitude
  kEastPositive,  // today's field software: negative west, positive east
};

double Degrees(const PackedAngle& angle) {
  return angle.minutes / 60.0 + angle.seconds / 3600.0 + angle.degrees;
}

// A latitude: negative south of the equator; 0 is no latitude.
std::string ReadLatitude(const std::string& line, int column, RawPosition& position) {
  const std::optional<double> value = ValueAfterKey(line, column);
  const std::string written = KeyAsWritten(line, column);
  if (!value) return "WHOSE LATITUDE CANNOT BE READ (" + written + ")";
  if (!(std::fabs(*value) > 0.0)) return "WITHOUT A LATITUDE (" + written + ")";
  if (std::fabs(*value) >= kFullCircle) return "WHOSE LATITUDE IS BEYOND 90 DEGREES (" + written + ")";
  position.latitude = SplitPackedAngle(std::fabs(*value));
  position.south = *value < 0.0;
  if (Degrees(position.latitude) > kLargestLatitude) return "WHOSE LATITUDE IS BEYOND 90 DEGREES (" + written + ")";
  return {};
}

std::string ReadLongitude(const std::string& line, int column, LongitudeSign sign, RawPosition& position) {
  const std::optional<double> value = ValueAfterKey(line, column);
  const std::string written = KeyAsWritten(line, column);
  if (!value) return "WHOSE LONGITUDE CANNOT BE READ (" + written + ")";
  const double packed = std::fabs(*value);
  if (sign == LongitudeSign::kAlwaysWest && !(packed > 0.0)) return "WITHOUT A LONGITUDE (" + written + ")";
  if (packed >= kFullCircle) return "WHOSE LONGITUDE IS BEYOND 360 DEGREES (" + written + ")";
  position.longitude = SplitPackedAngle(packed);
  position.east = sign == LongitudeSign::kEastPositive && *value > 0.0;
  if (Degrees(position.longitude) >= kFullCircle) return "WHOSE LONGITUDE IS BEYOND 360 DEGREES (" + written + ")";
  return {};
}

std::string HeightProblem(double height, const std::string& written) {
  if (std::fabs(height) > kLargestHeight) return "WHOSE HEIGHT IS MORE THAN 100 KM FROM THE ELLIPSOID (" + written + ")";
  return {};
}

Reading<RawPosition> Refused(std::string problem) { return Reading<RawPosition>{std::nullopt, std::move(problem)}; }

// LA, then LN after it, then the height key `height_key` after that; without
// the height key, `no_height` is the problem.
Reading<RawPosition> ReadKeys(std::string_view text, const std::optional<PointName>& name, LongitudeSign sign,
                              std::string_view height_key, const std::string& no_height) {
  const std::string line = Columns(text, 1, kRawLineWidth);
  RawPosition position;
  const int latitude_key = FindKey(line, "LA", kFirstKeyColumn, name);
  if (latitude_key == 0) return Refused("WITHOUT A LATITUDE (NO LA)");
  if (std::string problem = ReadLatitude(line, latitude_key, position); !problem.empty()) return Refused(problem);

  const int longitude_key = FindKey(line, "LN", latitude_key + 3, name);
  if (longitude_key == 0) return Refused("WITHOUT A LONGITUDE (NO LN AFTER LA)");
  if (std::string problem = ReadLongitude(line, longitude_key, sign, position); !problem.empty()) {
    return Refused(problem);
  }

  const int height_column = FindKey(line, height_key, longitude_key + 3, name);
  if (height_column == 0) return Refused(no_height);
  const std::string written = KeyAsWritten(line, height_column);
  const std::optional<double> height = ValueAfterKey(line, height_column);
  if (!height) return Refused("WHOSE HEIGHT CANNOT BE READ (" + written + ")");
  if (std::string problem = HeightProblem(*height, written); !problem.empty()) return Refused(problem);
  position.height = *height;
  return Reading<RawPosition>{position, {}};
}

std::string NoHeight(std::string_view keys) { return "WITHOUT A HEIGHT (NO " + std::string(keys) + ")"; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// A number written whole in `text` (blanks around it allowed).
std::optional<double> Number(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The comma-separated fields of a record after its kind, each a two-letter
// tag and its value: the value of the first field tagged `tag`.
std::optional<std::string_view> TaggedValue(std::string_view line, std::string_view tag) {
  size_t start = line.find(',');
  while (start != std::string_view::npos) {
    const size_t end = line.find(',', start + 1);
    const std::string_view field = line.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    if (field.substr(0, tag.size()) == tag) return field.substr(tag.size());
    start = end;
  }
  return std::nullopt;
}

// The tagged numbers of one G record, read one by one: the first that is
// missing or cannot be read is the record's problem.
class TaggedNumbers {
 public:
  explicit TaggedNumbers(std::string_view line) : line_(line) {}

  double operator()(std::string_view tag) {
    const std::optional<std::string_view> text = TaggedValue(line_, tag);
    const std::optional<double> value = text ? Number(*text) : std::nullopt;
    if (value) return *value;
    if (problem_.empty()) {
      problem_ = text ? "CANNOT BE READ (" + std::string(tag) + std::string(Trimmed(*text)) + ")"
                      : "HAS NO " + std::string(tag);
    }
    return 0.0;
  }

  const std::string& problem() const { return problem_; }

 private:
  std::string_view line_;
  std::string problem_;
};

template <class T>
Reading<T> Read(const TaggedNumbers& numbers, const T& value) {
  if (!numbers.problem().empty()) return Reading<T>{std::nullopt, numbers.problem()};
  return Reading<T>{value, {}};
}

}  // namespace

RecordKind KindOf(std::string_view line) {
  const std::string kind = Columns(line, 1, 2);
  if (kind == "BP") return RecordKind::kBasePosition;
  if (kind == "EP") return RecordKind::kRoverPosition;
  if (kind == "GS") return RecordKind::kPointRecord;
  if (kind == "--") return RecordKind::kComment;
  if (kind == "GP") return Columns(line, 3, 1) == "S" ? RecordKind::kFieldPoint : RecordKind::kOther;
  if (kind == "G1") return RecordKind::kMeasuredVector;
  if (kind == "G2") return RecordKind::kVectorVariances;
  if (kind == "G3") return RecordKind::kVectorCovariances;
  if (kind[0] == 'G' && std::isdigit(static_cast<unsigned char>(kind[1]))) return RecordKind::kOtherVectorRecord;
  return RecordKind::kOther;
}

PackedAngle SplitPackedAngle(double packed) {
  double degrees = std::trunc(packed);
  long long units = std::llround((packed - degrees) * kUnitsPerDegree);
  if (units >= static_cast<long long>(kUnitsPerDegree)) {  // .99999999999999 rounds up a whole degree
    degrees += 1.0;
    units -= static_cast<long long>(kUnitsPerDegree);
  }
  PackedAngle angle;
  angle.degrees = static_cast<int>(degrees);
  angle.minutes = static_cast<int>(units / kUnitsPerMinute);
  angle.seconds = static_cast<double>(units % kUnitsPerMinute) / kUnitsPerSecond;
  return angle;
}

PackedAngle FullCircleLess(const PackedAngle& angle) {
  long long units = angle.degrees * kSexagesimalUnitsPerDegree + angle.minutes * kSexagesimalUnitsPerMinute +
                    std::llround(angle.seconds * kUnitsPerSecond);
  units = units == 0 ? 0 : kSexagesimalUnitsPerCircle - units;
  PackedAngle rest;
  rest.degrees = static_cast<int>(units / kSexagesimalUnitsPerDegree);
  units %= kSexagesimalUnitsPerDegree;
  rest.minutes = static_cast<int>(units / kSexagesimalUnitsPerMinute);
  rest.seconds = static_cast<double>(units % kSexagesimalUnitsPerMinute) / kUnitsPerSecond;
  return rest;
}

geodesy::Cartesian ToCartesian(const RawPosition& position) {
  const double latitude = (position.south ? -1.0 : 1.0) * Degrees(position.latitude) * geodesy::kPi / 180.0;
  const double longitude = position.east ? Degrees(position.longitude) * geodesy::kPi / 180.0
                                         : Degrees(position.longitude) * geodesy::kPi * (-1.0 / 180.0);
  return geodesy::GeodeticToCartesian(latitude, longitude, position.height, geodesy::kNad83);
}

std::optional<PointName> FindPointName(std::string_view text) {
  const std::string line = Columns(text, 1, kRawLineWidth);
  const int key = FindKey(line, "PN", kFirstKeyColumn, std::nullopt);
  if (key == 0) return std::nullopt;
  const size_t start = static_cast<size_t>(key + 1);  // 0-based index of the column after the key
  // A name runs to the comma after it, blanks inside kept; in a line without
  // a comma after the name, to the first blank.
  size_t end = line.find(',', start + 1);
  if (end == std::string::npos) end = line.find(' ', start + 1);
  if (end == std::string::npos) return std::nullopt;
  const std::string whole = TrimRight(line.substr(start, end - start));
  return PointName{FormatText(whole, 8), whole, key, static_cast<int>(end)};
}

std::string PointNameProblem(std::string_view text) {
  const std::string line = Columns(text, 1, kRawLineWidth);
  if (FindKey(line, "PN", kFirstKeyColumn, std::nullopt) == 0) return "WITHOUT A NAME (NO PN)";
  return "WHOSE NAME RUNS TO THE END OF THE LINE";
}

Reading<RawPosition> ReadPosition(std::string_view text, const std::optional<PointName>& name) {
  return ReadKeys(text, name, LongitudeSign::kAlwaysWest, "HT", NoHeight("HT"));
}

Reading<RawPosition> ReadBasePosition(std::string_view text, const std::optional<PointName>& name) {
  const std::string line = Columns(text, 1, kRawLineWidth);
  const std::string no_height = NoHeight("HT, EL OR ET");
  const int latitude_key = FindKey(line, "LA", kFirstKeyColumn, name);
  const int longitude_key = latitude_key == 0 ? 0 : FindKey(line, "LN", latitude_key + 3, name);
  // Without LA or LN, the problem is theirs.
  if (longitude_key == 0) return ReadKeys(text, name, LongitudeSign::kEastPositive, "EL", no_height);
  const int ht = FindKey(line, "HT", longitude_key + 3, name);
  const int el = FindKey(line, "EL", longitude_key + 3, name);
  if (el != 0 && (ht == 0 || el < ht)) return ReadKeys(text, name, LongitudeSign::kEastPositive, "EL", no_height);
  if (ht != 0) return ReadKeys(text, name, LongitudeSign::kAlwaysWest, "HT", no_height);
  // The antenna phase centre's ellipsoidal height: the mark lies PA below it.
  Reading<RawPosition> position = ReadKeys(text, name, LongitudeSign::kEastPositive, "ET", no_height);
  if (!position.value) return position;
  const int pa = FindKey(line, "PA", kFirstKeyColumn, name);
  if (pa == 0) return Refused("WITH THE HEIGHT OF ITS PHASE CENTRE ET BUT NO PA");
  const std::optional<double> phase_centre_height = ValueAfterKey(line, pa);
  if (!phase_centre_height) return Refused("WHOSE PA CANNOT BE READ (" + KeyAsWritten(line, pa) + ")");
  position.value->height -= *phase_centre_height;
  const int et = FindKey(line, "ET", longitude_key + 3, name);
  if (std::string problem = HeightProblem(position.value->height, KeyAsWritten(line, et) + " LESS " +
                                                                      KeyAsWritten(line, pa));
      !problem.empty()) {
    return Refused(problem);
  }
  return position;
}

Reading<RawPosition> ReadFieldPosition(std::string_view text, const std::optional<PointName>& name) {
  return ReadKeys(text, name, LongitudeSign::kEastPositive, "EL", NoHeight("EL"));
}

Reading<MeasuredVector> ReadMeasuredVector(std::string_view line) {
  const std::optional<std::string_view> base = TaggedValue(line, "BP");
  const std::optional<std::string_view> point = TaggedValue(line, "PN");
  if (!base) return Reading<MeasuredVector>{std::nullopt, "HAS NO BP"};
  if (!point) return Reading<MeasuredVector>{std::nullopt, "HAS NO PN"};
  TaggedNumbers number(line);
  const MeasuredVector vector{std::string(Trimmed(*base)), std::string(Trimmed(*point)), number("DX"), number("DY"),
                              number("DZ")};
  return Read(number, vector);
}

std::optional<std::string> MeasuredPointName(std::string_view line) {
  const std::optional<std::string_view> point = TaggedValue(line, "PN");
  if (!point) return std::nullopt;
  return std::string(Trimmed(*point));
}

Reading<VectorVariances> ReadVariances(std::string_view line) {
  TaggedNumbers number(line);
  const VectorVariances variances{number("VX"), number("VY"), number("VZ")};
  if (!number.problem().empty()) return Read(number, variances);
  for (const auto& [tag, variance] : {std::pair{"VX", variances.xx}, {"VY", variances.yy}, {"VZ", variances.zz}}) {
    if (variance < 0.0) {
      return Reading<VectorVariances>{std::nullopt, "HOLDS A NEGATIVE VARIANCE (" + std::string(tag) +
                                                        std::string(Trimmed(*TaggedValue(line, tag))) + ")"};
    }
  }
  return Reading<VectorVariances>{variances, {}};
}

Reading<VectorCovariances> ReadCovariances(std::string_view line) {
  TaggedNumbers number(line);
  const VectorCovariances covariances{number("XY"), number("XZ"), number("YZ")};
  return Read(number, covariances);
}

std::optional<std::vector<std::string>> DeletedPointIds(std::string_view line) {
  if (line.substr(0, kDeletedPointsComment.size()) != kDeletedPointsComment) return std::nullopt;
  std::string_view list = line.substr(kDeletedPointsComment.size());
  const size_t end = list.find(kDeletedPointsEnd);
  if (end != std::string_view::npos) list = list.substr(0, end);
  std::vector<std::string> ids;
  size_t k = 0;
  while (k < list.size()) {
    while (k < list.size() && (list[k] == ',' || std::isspace(static_cast<unsigned char>(list[k])))) ++k;
    const size_t start = k;
    while (k < list.size() && list[k] != ',' && !std::isspace(static_cast<unsigned char>(list[k]))) ++k;
    if (k > start) ids.emplace_back(list.substr(start, k - start));
  }
  return ids;
}

}  // namespace korval::rawimp

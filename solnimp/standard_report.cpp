/*
 * Reads an OPUS or OPUS-RS standard report into a StandardSolution and makes the solved station's
 * control record from it. ReadStandardReport first finds the title line, then looks from the next
 * line on for each key by its text and takes the first match. Helpers split text into
 * blank-separated tokens and check numbers and angles strictly, so one malformed value makes the
 * whole read give nothing. Angles pass through whole units of 1e-5 seconds, so an east longitude
 * turns into a west one without rounding loss.
 */
#include "solnimp/standard_report.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace korval::solnimp {

namespace {

// The first six keys must begin a line, blanks allowed before them. The accuracy note and the
// epoch key are searched for anywhere in a line.
constexpr std::string_view kRefFrameKey = "REF FRAME:";
constexpr std::string_view kRinexKey = "RINEX FILE:";
constexpr std::string_view kLatitudeKey = "LAT:";
constexpr std::string_view kWestLongitudeKey = "W LON:";
constexpr std::string_view kEastLongitudeKey = "E LON:";
constexpr std::string_view kHeightKey = "EL HGT:";
constexpr std::string_view kAccuracyNote = "accuracies are listed as";
constexpr std::string_view kEpochKey = "(EPOCH:";
// A report prints lengths with their unit right after the number: 0.012(m).
constexpr std::string_view kMetreUnit = "(m)";
// Length of the station name that a RINEX file name begins with.
constexpr size_t kRinexStationLength = 4;
// Seconds of arc are carried in units of 1e-5", the last digit a report prints.
constexpr long long kUnitsPerSecond = 100000;
constexpr long long kUnitsPerMinute = 60 * kUnitsPerSecond;
constexpr long long kUnitsPerDegree = 60 * kUnitsPerMinute;
// Example: 100000 units per second gives 6,000,000 per minute, 360,000,000 per degree and
// 129,600,000,000 per circle. That is past 32 bits, hence long long.
constexpr long long kUnitsPerCircle = 360 * kUnitsPerDegree;

// Splits on any whitespace, so an empty or all-blank text gives no tokens. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    const size_t start = k;
    while (k < text.size() && !std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    if (k > start) tokens.push_back(text.substr(start, k - start));
  }
  return tokens;
}

std::string_view TrimmedLeft(std::string_view text) {
  size_t k = 0;
  while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
  return text.substr(k);
}

// A plain decimal number (optional sign, digits, optional point and digits),
// with an optional "(m)" after it.
std::optional<double> Number(std::string_view token) {
  // The unit is stripped only when something comes before it. Example: "0.012(m)" becomes "0.012",
  // while "(m)" alone stays and fails below.
  if (token.size() > kMetreUnit.size() && token.substr(token.size() - kMetreUnit.size()) == kMetreUnit) {
    token.remove_suffix(kMetreUnit.size());
  }
  if (token.empty()) return std::nullopt;
  size_t k = (token[0] == '-' || token[0] == '+') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (size_t j = k; j < token.size(); ++j) {
    if (std::isdigit(static_cast<unsigned char>(token[j]))) {
      digits = true;
    } else if (token[j] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Rejects "-", "." and "+." because they hold no digit. "12." is accepted.
  if (!digits) return std::nullopt;
  // std::from_chars does not accept a leading '+', so it is taken off here.
  if (token[0] == '+') token.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Degrees, minutes and seconds from three tokens; the degrees may carry a
// minus sign. Nothing when they are not an angle below `max_degrees`.
std::optional<ReportAngle> Angle(std::string_view degrees, std::string_view minutes, std::string_view seconds,
                                 int max_degrees) {
  ReportAngle angle;
  // The minus is taken off before parsing so that "-0" keeps its sign while d is 0.
  if (!degrees.empty() && degrees[0] == '-') {
    angle.negative = true;
    degrees.remove_prefix(1);
  }
  int d = 0;
  int m = 0;
  const auto rd = std::from_chars(degrees.data(), degrees.data() + degrees.size(), d);
  const auto rm = std::from_chars(minutes.data(), minutes.data() + minutes.size(), m);
  // The whole token must be consumed. Example: "36.5" fails because parsing stops at the point.
  if (degrees.empty() || rd.ec != std::errc() || rd.ptr != degrees.data() + degrees.size()) return std::nullopt;
  if (minutes.empty() || rm.ec != std::errc() || rm.ptr != minutes.data() + minutes.size()) return std::nullopt;
  const std::optional<double> s = Number(seconds);
  // Number would accept a signed seconds token, so signs are rejected here. Reading seconds[0] is
  // in bounds because Number refused an empty token.
  if (!s || seconds[0] == '-' || seconds[0] == '+') return std::nullopt;
  // max_degrees is inclusive: 90 for a latitude, 359 for a longitude.
  if (d < 0 || d > max_degrees || m < 0 || m >= 60 || *s < 0.0 || *s >= 60.0) return std::nullopt;
  angle.degrees = d;
  angle.minutes = m;
  angle.seconds = *s;
  return angle;
}

// The first line after `first` whose text begins with `key` (blanks before it
// allowed); the text after the key.
std::optional<std::string_view> ValueOfKey(const std::vector<std::string>& lines, size_t first, std::string_view key) {
  for (size_t k = first; k < lines.size(); ++k) {
    const std::string_view text = TrimmedLeft(lines[k]);
    // A line shorter than the key yields its whole text, which cannot equal the key.
    if (text.substr(0, key.size()) == key) return text.substr(key.size());
  }
  return std::nullopt;
}

// An angle line of the first frame: degrees, minutes, seconds, accuracy.
bool ReadAngleLine(std::string_view text, int max_degrees, ReportAngle& angle, double& accuracy) {
  const std::vector<std::string_view> tokens = Tokens(text);
  // Only the first four tokens are read, so the second frame's columns to the right are ignored.
  if (tokens.size() < 4) return false;
  const std::optional<ReportAngle> read = Angle(tokens[0], tokens[1], tokens[2], max_degrees);
  const std::optional<double> sd = Number(tokens[3]);
  if (!read || !sd || *sd < 0.0) return false;
  angle = *read;
  accuracy = *sd;
  return true;
}

// The sign is not included. Example: 241 14 10.16711 gives 86,760,000,000 + 84,000,000 + 1,016,711
// = 86,845,016,711 units.
long long Units(const ReportAngle& angle) {
  return angle.degrees * kUnitsPerDegree + angle.minutes * kUnitsPerMinute +
         std::llround(angle.seconds * static_cast<double>(kUnitsPerSecond));
}

// Splits non-negative units back into degrees, minutes and seconds; `negative` stays false.
ReportAngle FromUnits(long long units) {
  ReportAngle angle;
  angle.degrees = static_cast<int>(units / kUnitsPerDegree);
  units %= kUnitsPerDegree;
  angle.minutes = static_cast<int>(units / kUnitsPerMinute);
  angle.seconds = static_cast<double>(units % kUnitsPerMinute) / static_cast<double>(kUnitsPerSecond);
  return angle;
}

// The first line holding either title decides, and rapid_static is written only when one is found.
std::optional<size_t> TitleLine(const std::vector<std::string>& lines, bool& rapid_static) {
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find(kOpusRsTitle) != std::string::npos) {
      rapid_static = true;
      return k;
    }
    if (lines[k].find(kOpusTitle) != std::string::npos) {
      rapid_static = false;
      return k;
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsStandardReport(const std::vector<std::string>& lines) {
  bool rapid_static = false;
  return TitleLine(lines, rapid_static).has_value();
}

std::optional<StandardSolution> ReadStandardReport(const std::vector<std::string>& lines) {
  StandardSolution solution;
  const std::optional<size_t> title = TitleLine(lines, solution.rapid_static);
  if (!title) return std::nullopt;
  const size_t first = *title + 1;

  // The report says which accuracies it prints; the title decides otherwise.
  solution.accuracy_kind = solution.rapid_static ? "1-SIGMA" : "PEAK-TO-PEAK";
  // Only the first line with the note is used. If both words appear, 1-sigma wins. If neither
  // appears, the default set from the title stays.
  for (size_t k = first; k < lines.size(); ++k) {
    const size_t note = lines[k].find(kAccuracyNote);
    if (note == std::string::npos) continue;
    const std::string_view rest = std::string_view(lines[k]).substr(note + kAccuracyNote.size());
    if (rest.find("peak-to-peak") != std::string_view::npos) solution.accuracy_kind = "PEAK-TO-PEAK";
    if (rest.find("1-sigma") != std::string_view::npos) solution.accuracy_kind = "1-SIGMA";
    break;
  }

  if (const auto rinex = ValueOfKey(lines, first, kRinexKey)) {
    const std::vector<std::string_view> tokens = Tokens(*rinex);
    // Only the first token is kept, so any text after the file name is dropped.
    if (!tokens.empty()) solution.rinex_name = std::string(tokens[0]);
  }

  const std::optional<std::string_view> frame_line = ValueOfKey(lines, first, kRefFrameKey);
  if (!frame_line) return std::nullopt;
  const std::string_view frames = TrimmedLeft(*frame_line);
  const size_t epoch = frames.find(kEpochKey);
  // Only the text before "(EPOCH:" is split. In "NAD_83(2011)(EPOCH:2010.0000)" that leaves one
  // token. When no epoch is found, the whole line is split.
  const std::vector<std::string_view> frame_tokens = Tokens(frames.substr(0, epoch));
  if (frame_tokens.empty()) return std::nullopt;
  solution.frame = std::string(frame_tokens[0]);
  // With more than one token before the key, the epoch found belongs to a later frame, so `epoch`
  // stays empty.
  if (epoch != std::string_view::npos && frame_tokens.size() == 1) {  // the epoch is the first frame's
    const std::string_view after = frames.substr(epoch + kEpochKey.size());
    const size_t close = after.find(')');
    if (close != std::string_view::npos) solution.epoch = std::string(TrimmedLeft(after.substr(0, close)));
  }

  const auto latitude = ValueOfKey(lines, first, kLatitudeKey);
  if (!latitude || !ReadAngleLine(*latitude, 90, solution.latitude, solution.latitude_accuracy)) return std::nullopt;

  // W LON is used whenever the report has it; E LON is read only when it does not.
  if (const auto west = ValueOfKey(lines, first, kWestLongitudeKey)) {
    if (!ReadAngleLine(*west, 359, solution.west_longitude, solution.longitude_accuracy)) return std::nullopt;
    if (solution.west_longitude.negative) return std::nullopt;
  } else {
    const auto east = ValueOfKey(lines, first, kEastLongitudeKey);
    ReportAngle east_longitude;
    if (!east || !ReadAngleLine(*east, 359, east_longitude, solution.longitude_accuracy)) return std::nullopt;
    if (east_longitude.negative) return std::nullopt;
    const long long units = Units(east_longitude);
    // Example: E LON 241 14 10.16711 gives 129,600,000,000 - 86,845,016,711 = 42,754,983,289
    // units, which is 118 45 49.83289. An east longitude of 0 stays 0 rather than becoming 360.
    solution.west_longitude = FromUnits(units == 0 ? 0 : kUnitsPerCircle - units);
  }

  const auto height = ValueOfKey(lines, first, kHeightKey);
  if (!height) return std::nullopt;
  const std::vector<std::string_view> height_tokens = Tokens(*height);
  // Example: "1094.647(m)   0.012(m)" gives the height and its accuracy once Number strips "(m)".
  if (height_tokens.size() < 2) return std::nullopt;
  const std::optional<double> h = Number(height_tokens[0]);
  const std::optional<double> h_sd = Number(height_tokens[1]);
  if (!h || !h_sd || *h_sd < 0.0) return std::nullopt;
  solution.height = *h;
  solution.height_accuracy = *h_sd;
  return solution;
}

// Example: "/data/mojv1230.24o" gives "MOJV" padded to "MOJV    ". An empty file name gives eight
// blanks.
std::string StationNameOf(const StandardSolution& solution) {
  // The file name without its folders.
  std::string_view name = solution.rinex_name;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string station(name.substr(0, kRinexStationLength));
  std::transform(station.begin(), station.end(), station.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  station.resize(8, ' ');
  return station;
}

bool LiesSouthOfEquator(const StandardSolution& solution) {
  // A printed -0 0 0.00000, or seconds that round to zero units, counts as on the equator, not
  // south.
  return solution.latitude.negative && Units(solution.latitude) > 0;
}

ControlRecord SolvedStationControlRecord(const StandardSolution& solution, const std::string& name) {
  ControlRecord record;
  record.name = name;
  record.south = LiesSouthOfEquator(solution);
  record.latitude_degrees = solution.latitude.degrees;
  record.latitude_minutes = solution.latitude.minutes;
  record.latitude_seconds = solution.latitude.seconds;
  // An accuracy of zero or below 0.0001 m is written as 0.0001 m.
  record.latitude_sd = std::max(solution.latitude_accuracy, kSmallestPositionSd);
  record.longitude_degrees = solution.west_longitude.degrees;
  record.longitude_minutes = solution.west_longitude.minutes;
  record.longitude_seconds = solution.west_longitude.seconds;
  record.longitude_sd = std::max(solution.longitude_accuracy, kSmallestPositionSd);
  record.height = solution.height;
  record.height_sd = std::max(solution.height_accuracy, kSmallestPositionSd);
  // The solved station's record always carries the last-control mark.
  record.last_control_mark = 1;
  return record;
}

}  // namespace korval::solnimp

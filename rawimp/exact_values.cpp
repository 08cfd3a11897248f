#include "rawimp/exact_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/observation_records.hpp"

namespace korval::rawimp {

namespace {

// The largest whole degrees of a packed angle: far beyond any angle of a
// raw file, and small enough that sums in arc-seconds with 9 decimals stay
// exact.
constexpr long long kLargestPackedDegrees = 9999;
constexpr long long kLargestGons = 9999;

long long PowerOfTen(int exponent) {
  long long power = 1;
  for (int k = 0; k < exponent; ++k) power *= 10;
  return power;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

long long DigitsValue(std::string_view digits) {
  long long value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// `value` with `decimals` decimals (no fewer than it has). Angles only: their
// size keeps the units far from the limits of a long long.
ExactDecimal Rescaled(const ExactDecimal& value, int decimals) {
  return ExactDecimal{value.units * PowerOfTen(decimals - value.decimals), decimals};
}

// The sign and the rest of a number's text.
std::string_view Unsigned(std::string_view text, bool& negative) {
  negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<ExactDecimal> ReadExactDecimal(std::string_view text) {
  bool negative = false;
  text = Unsigned(text, negative);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  if (fraction.size() > static_cast<size_t>(kMostDecimals)) return std::nullopt;
  if (whole.size() + fraction.size() > static_cast<size_t>(kMostDigits)) return std::nullopt;
  const auto decimals = static_cast<int>(fraction.size());
  const long long units = DigitsValue(whole) * PowerOfTen(decimals) + DigitsValue(fraction);
  return ExactDecimal{negative ? -units : units, decimals};
}

ExactDecimal Plus(const ExactDecimal& a, const ExactDecimal& b) {
  const int decimals = std::max(a.decimals, b.decimals);
  return ExactDecimal{Rescaled(a, decimals).units + Rescaled(b, decimals).units, decimals};
}

ExactDecimal Minus(const ExactDecimal& a, const ExactDecimal& b) {
  return Plus(a, ExactDecimal{-b.units, b.decimals});
}

int Compare(const ExactDecimal& a, const ExactDecimal& b) {
  const long long difference = Minus(a, b).units;
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

double ToDouble(const ExactDecimal& value) {
  return static_cast<double>(value.units) / static_cast<double>(PowerOfTen(value.decimals));
}

ExactDecimal FromDouble(double value, int decimals) {
  return ExactDecimal{std::llround(value * static_cast<double>(PowerOfTen(decimals))), decimals};
}

std::string DecimalText(const ExactDecimal& value) {
  const long long scale = PowerOfTen(value.decimals);
  const long long size = std::llabs(value.units);
  std::string text = value.units < 0 ? "-" : "";
  text += std::to_string(size / scale);
  if (value.decimals > 0) {
    // The decimals with their leading zeros: those of scale + fraction.
    text += '.';
    text += std::to_string(scale + size % scale).substr(1);
  }
  return text;
}

ExactDecimal Seconds(long long whole_seconds) { return ExactDecimal{whole_seconds, 0}; }

std::optional<ExactDecimal> ReadPackedAngle(std::string_view text) {
  bool negative = false;
  text = Unsigned(text, negative);
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string fraction(point == std::string_view::npos ? std::string_view{} : text.substr(point + 1));
  if (whole.empty() || whole.size() > 4 || !AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  // Two digits of minutes and two of seconds, however few the file wrote.
  if (fraction.size() < 4) fraction.append(4 - fraction.size(), '0');
  const auto decimals = static_cast<int>(fraction.size()) - 4;
  if (decimals > kMostDecimals) return std::nullopt;
  const long long degrees = DigitsValue(whole);
  const long long minutes = DigitsValue(fraction.substr(0, 2));
  const long long seconds = DigitsValue(fraction.substr(2, 2));
  if (degrees > kLargestPackedDegrees || minutes >= 60 || seconds >= 60) return std::nullopt;
  const long long units =
      ((degrees * 60 + minutes) * 60 + seconds) * PowerOfTen(decimals) + DigitsValue(std::string_view(fraction).substr(4));
  return ExactDecimal{negative ? -units : units, decimals};
}

std::optional<ExactDecimal> ReadGons(std::string_view text) {
  const std::optional<ExactDecimal> gons = ReadExactDecimal(text);
  if (!gons || std::llabs(gons->units) / PowerOfTen(gons->decimals) > kLargestGons) return std::nullopt;
  // The seconds carry the gons' decimals; those the product leaves 0 are
  // none of the file's digits.
  ExactDecimal seconds{gons->units * kSecondsPerGon, gons->decimals};
  while (seconds.decimals > 0 && seconds.units % 10 == 0) {
    seconds.units /= 10;
    --seconds.decimals;
  }
  return seconds;
}

ExactDecimal WithinCircle(const ExactDecimal& seconds) {
  const long long circle = kSecondsPerFullCircle * PowerOfTen(seconds.decimals);
  long long units = seconds.units % circle;
  if (units < 0) units += circle;
  return ExactDecimal{units, seconds.decimals};
}

std::string AngleText(const ExactDecimal& seconds) {
  const ExactDecimal angle = WithinCircle(seconds);
  const long long scale = PowerOfTen(angle.decimals);
  const long long whole = angle.units / scale;
  // Two digits of seconds (those of 100 + seconds), then the decimals:
  // "0.25" gives ".25", "0" nothing.
  std::string second_digits = std::to_string(100 + whole % 60).substr(1);
  second_digits += DecimalText(ExactDecimal{angle.units % scale, angle.decimals}).substr(1);
  return AngleField(whole / 3600, static_cast<int>(whole / 60 % 60), second_digits);
}

}  // namespace korval::rawimp

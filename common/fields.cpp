#include "common/fields.hpp"

#include <algorithm>

#include <array>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace korval {

namespace {

std::string Asterisks(int width) { return std::string(width > 0 ? width : 0, '*'); }

std::string RightAlign(std::string_view digits, int width) {
  if (static_cast<int>(digits.size()) > width) return Asterisks(width);
  std::string field(static_cast<size_t>(width), ' ');
  digits.copy(field.data() + (field.size() - digits.size()), digits.size());
  return field;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole numbers and powers of ten that doubles hold exactly.
constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;
constexpr long kLargestExactPower = 22;
constexpr std::array<double, kLargestExactPower + 1> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The characters of a field without its blanks, which the readers of numbers
// pass over wherever they stand: on the stack for a field of usual width.
class CompactText {
 public:
  explicit CompactText(std::string_view field) {
    if (field.size() > kShort) {
      for (const char c : field) {
        if (c != ' ') long_ += c;
      }
      view_ = long_;
      return;
    }
    size_t n = 0;
    for (const char c : field) {
      if (c != ' ') short_[n++] = c;
    }
    view_ = std::string_view(short_.data(), n);
  }
  CompactText(const CompactText&) = delete;
  CompactText& operator=(const CompactText&) = delete;

  std::string_view view() const { return view_; }

 private:
  static constexpr size_t kShort = 64;
  std::array<char, kShort> short_{};
  std::string long_;
  std::string_view view_;
};

__extension__ using Wide = unsigned __int128;

// round(size * scale), half to even, for a product below 2^52 of a size not
// near the smallest doubles: from the product as a double and its exact
// error, which a fused multiply-add gives (size * scale = product + error).
// False for any other size.
bool RoundedProduct(double size, uint64_t scale, uint64_t& scaled) {
  constexpr double kTwoTo52 = 4503599627370496.0;
  constexpr double kSmallest = 1e-200;  // the error of a larger size is a normal double
  const auto factor = static_cast<double>(scale);
  const double product = size * factor;
  if (!(product < kTwoTo52) || size < kSmallest) return false;
  const double error = std::fma(size, factor, -product);
  // The product rounded half to even: adding and taking away 2^52 leaves no
  // bits below the point of a number below 2^52.
  const double nearest = (product + kTwoTo52) - kTwoTo52;
  // The exact product lies `above + error` above `nearest`, within 0.75 of
  // it; `above`, `up` and `down` are exact wherever a comparison with the
  // error can come out either way.
  const double above = product - nearest;
  const double up = 0.5 - above;
  const double down = -0.5 - above;
  auto n = static_cast<uint64_t>(nearest);
  const bool odd = n % 2 == 1;
  if (error > up || (error == up && odd)) {
    ++n;
  } else if (error < down || (error == down && odd)) {
    --n;
  }
  scaled = n;
  return true;
}

// What printf's "%.*f" writes for `value`, made with integer arithmetic for
// the values of the suite's fields (below 1e9 with at most 9 decimals): the
// exact binary value times 10^decimals, rounded half to even as printf rounds
// it. Written to `text` (room for 32 characters); its length, or 0, with
// nothing written, for any other value.
size_t FixedPointText(double value, int decimals, char* text) {
  constexpr int kMostDecimals = 9;
  constexpr double kLargest = 1e9;
  const double size = std::fabs(value);
  if (decimals > kMostDecimals || !(size < kLargest)) return 0;
  uint64_t scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  uint64_t scaled = 0;  // round(size * 10^decimals)
  if (size > 0 && !RoundedProduct(size, scale, scaled)) {
    // size = mantissa / 2^shift, from the bits of the double: its 52 stored
    // bits with the leading one of a normal number, and its biased exponent.
    const auto bits = std::bit_cast<uint64_t>(size);
    const auto biased = static_cast<int>(bits >> 52);
    const uint64_t stored = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t mantissa = biased == 0 ? stored : stored | (uint64_t{1} << 52);
    const int shift = (biased == 0 ? 1074 : 1075 - biased);
    const Wide product = static_cast<Wide>(mantissa) * scale;
    if (shift <= 0) {
      scaled = static_cast<uint64_t>(product << -shift);
    } else if (shift < 120) {
      const Wide whole = product >> shift;
      const Wide rest = product - (whole << shift);
      const Wide half = static_cast<Wide>(1) << (shift - 1);
      scaled = static_cast<uint64_t>(whole);
      if (rest > half || (rest == half && (scaled & 1) != 0)) ++scaled;
    }
  }
  // The digits of `scaled` from the last, two at a time, with zeros before
  // them up to one whole digit and the decimals.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[24];
  char* first = std::end(digits);
  for (; scaled >= 10; scaled /= 100) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * (scaled % 100), 2);
  }
  // A digit left alone, or the zero of a value that rounds to zero.
  if (scaled > 0 || first == std::end(digits)) *--first = static_cast<char>('0' + scaled);
  const auto fraction = static_cast<size_t>(decimals);
  while (static_cast<size_t>(std::end(digits) - first) < fraction + 1) *--first = '0';
  const size_t whole = static_cast<size_t>(std::end(digits) - first) - fraction;
  size_t length = 0;
  if (std::signbit(value)) text[length++] = '-';
  std::memcpy(text + length, first, whole);
  length += whole;
  if (decimals > 0) {
    text[length++] = '.';
    std::memcpy(text + length, first + whole, fraction);
    length += fraction;
  }
  return length;
}

}  // namespace

std::string FormatText(std::string_view value, int width) {
  if (width <= 0) return {};
  std::string out(value.substr(0, static_cast<size_t>(width)));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string FormatInteger(long long value, int width) {
  return RightAlign(std::to_string(value), width);
}

void AppendInteger(std::string& line, long long value, int width) {
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
  const auto length = static_cast<size_t>(written.ptr - digits);
  if (static_cast<int>(length) > width) {
    line.append(static_cast<size_t>(std::max(width, 0)), '*');
    return;
  }
  line.append(static_cast<size_t>(width) - length, ' ');
  line.append(digits, length);
}

namespace {

// The text of a decimal field before it is right-aligned, written in
// `buffer` (room for kDecimalRoom characters); empty when the field is filled
// with asterisks (not finite, no decimals to give, too wide).
constexpr size_t kPrinted = 96;  // printf's text is cut to 95 characters
constexpr size_t kDecimalRoom = kPrinted + 2;
std::string_view DecimalText(double value, int width, int decimals, char* buffer) {
  if (!std::isfinite(value) || decimals < 0) return {};
  // Values far beyond any field width are refused before printing, so that the
  // buffer stays small.
  if (std::fabs(value) >= 1e30) return {};
  size_t length = FixedPointText(value, decimals, buffer);
  if (length == 0) length = static_cast<size_t>(std::snprintf(buffer, kPrinted, "%.*f", decimals, value));
  length = std::min(length, kPrinted - 1);
  std::string_view text(buffer, length);
  // A value that rounds to zero carries no sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string_view::npos) text.remove_prefix(1);
  if (decimals == 0) {
    // The buffer has room for it after the longest text.
    buffer[text.data() - buffer + text.size()] = '.';
    text = std::string_view(text.data(), text.size() + 1);
  }
  if (static_cast<int>(text.size()) > width) {
    // Drop the zero before the decimal point of a value between -1 and 1.
    if (text.starts_with("0.")) {
      text.remove_prefix(1);
    } else if (text.starts_with("-0.")) {
      buffer[text.data() - buffer + 1] = '-';
      text.remove_prefix(1);
    }
  }
  if (static_cast<int>(text.size()) > width) return {};
  return text;
}

}  // namespace

std::string FormatDecimal(double value, int width, int decimals) {
  char buffer[kDecimalRoom];
  const std::string_view text = DecimalText(value, width, decimals, buffer);
  return text.empty() ? Asterisks(width) : RightAlign(text, width);
}

void AppendDecimal(std::string& line, double value, int width, int decimals) {
  char buffer[kDecimalRoom];
  const std::string_view text = DecimalText(value, width, decimals, buffer);
  if (text.empty()) {
    line.append(static_cast<size_t>(std::max(width, 0)), '*');
    return;
  }
  line.append(static_cast<size_t>(width) - text.size(), ' ');
  line.append(text);
}

std::optional<long long> ParseInteger(std::string_view field) {
  const CompactText compact_text(field);
  const std::string_view compact = compact_text.view();
  if (compact.empty()) return 0;
  size_t i = 0;
  bool negative = false;
  if (compact[0] == '+' || compact[0] == '-') {
    negative = compact[0] == '-';
    i = 1;
  }
  if (i == compact.size()) return 0;  // a lone sign reads as 0, like a blank field
  long long value = 0;
  for (; i < compact.size(); ++i) {
    if (!IsDigit(compact[i])) return std::nullopt;
    const int digit = compact[i] - '0';
    if (value > (std::numeric_limits<long long>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

namespace {

// Digits of a Degrees value: more would be no angle, and could overflow.
constexpr size_t kMostDegreeDigits = 9;

}  // namespace

std::string FormatDegrees(std::string_view value, int width) {
  const bool negative = !value.empty() && value[0] == '-';
  const std::string_view digits = value.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > kMostDegreeDigits) return Asterisks(width);
  for (const char c : digits) {
    if (!IsDigit(c)) return Asterisks(width);
  }
  return RightAlign(std::string(value), width);
}

std::optional<std::string> ParseDegrees(std::string_view field) {
  const CompactText compact_text(field);
  std::string_view compact = compact_text.view();
  const bool negative = !compact.empty() && compact[0] == '-';
  if (!compact.empty() && (compact[0] == '-' || compact[0] == '+')) compact.remove_prefix(1);
  if (compact.size() > kMostDegreeDigits) return std::nullopt;
  long long value = 0;
  for (const char c : compact) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  std::string text(negative ? "-" : "");
  text += std::to_string(value);
  return text;
}

std::optional<double> ParseDecimal(std::string_view field, int decimals) {
  const CompactText compact_text(field);
  const std::string_view compact = compact_text.view();
  if (compact.empty()) return 0.0;
  // The number as strtod reads it: the mantissa's sign, digits and point,
  // then "e" and the exponent. Beside it, the digits as a whole number and
  // how many of them follow the point, for the exact short way below.
  std::string number;
  bool negative = false;
  size_t i = 0;
  if (compact[0] == '+' || compact[0] == '-') {
    negative = compact[0] == '-';
    if (negative) number += '-';
    i = 1;
  }
  bool point = false;
  int digits = 0;
  int fraction_digits = 0;
  std::uint64_t whole = 0;
  bool whole_exact = true;  // `whole` holds every digit and stays within 2^53
  for (; i < compact.size(); ++i) {
    const char c = compact[i];
    if (IsDigit(c)) {
      number += c;
      ++digits;
      if (point) ++fraction_digits;
      if (whole_exact) {
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        whole_exact = whole <= kLargestExactWhole;
      }
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 && (point || i < compact.size())) return std::nullopt;
  if (digits == 0) return 0.0;  // a lone sign
  long exponent = 0;
  if (i < compact.size()) {
    char c = compact[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    bool negative_exponent = false;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
      negative_exponent = compact[i] == '-';
      ++i;
    }
    if (i == compact.size()) return std::nullopt;
    for (; i < compact.size(); ++i) {
      if (!IsDigit(compact[i])) return std::nullopt;
      if (exponent < 100000) exponent = exponent * 10 + (compact[i] - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }
  if (!point) exponent -= decimals;
  // A whole number below 2^53 and a power of ten up to 10^22 are both exact
  // doubles, so one multiplication or division rounds once: the value strtod
  // gives, without its cost (the fields of a file are mostly such numbers).
  const long power = exponent - fraction_digits;
  if (whole_exact && power >= -kLargestExactPower && power <= kLargestExactPower) {
    const double magnitude = power >= 0 ? static_cast<double>(whole) * kExactPowersOfTen[static_cast<size_t>(power)]
                                        : static_cast<double>(whole) / kExactPowersOfTen[static_cast<size_t>(-power)];
    return negative ? -magnitude : magnitude;
  }
  number += 'e';
  number += std::to_string(exponent);
  errno = 0;
  const double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Columns(std::string_view line, int first, int width) {
  if (width <= 0) return {};
  std::string out(static_cast<size_t>(width), ' ');
  const long start = first - 1L;
  for (int k = 0; k < width; ++k) {
    const long at = start + k;
    if (at >= 0 && at < static_cast<long>(line.size())) out[k] = line[at];
  }
  return out;
}

bool ColumnsHold(std::string_view line, int first, std::string_view text) {
  const long start = first - 1L;
  for (size_t k = 0; k < text.size(); ++k) {
    const long at = start + static_cast<long>(k);
    const char c = at >= 0 && at < static_cast<long>(line.size()) ? line[static_cast<size_t>(at)] : ' ';
    if (c != text[k]) return false;
  }
  return true;
}

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string JoinColumns(std::string leading, std::string following) {
  following.replace(0, std::min(leading.size(), following.size()), leading);
  return following;
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

}  // namespace korval

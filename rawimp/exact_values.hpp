// Numbers and angles of a raw file held exactly as its digits give them.
//
// A surveyor compares what goes into the adjustment with the field book to
// the last digit: the lengths and angles that RAWIMP writes to INFO.OBS are
// the raw file's own digits, and the few values it forms from them (an angle
// from the backsight, a reverse face turned to the direct one, an angle in
// gons turned into degrees) are exact sums and differences of those digits,
// never a round trip through binary fractions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korval::rawimp {

// A decimal number: `units` of 10^-`decimals`.
struct ExactDecimal {
  long long units = 0;
  int decimals = 0;
};

// The most decimals, and the most digits in all, of a number the raw file
// may give; more would not be held exactly.
inline constexpr int kMostDecimals = 9;
inline constexpr int kMostDigits = 15;

// A plain decimal number: an optional sign, digits, and optionally a point
// and more digits (`23.407900`, `-0.5`, `12.`). Nothing for anything else
// (an exponent, `nan`, blanks) or for more digits than are held exactly.
std::optional<ExactDecimal> ReadExactDecimal(std::string_view text);

ExactDecimal Plus(const ExactDecimal& a, const ExactDecimal& b);
ExactDecimal Minus(const ExactDecimal& a, const ExactDecimal& b);
// Negative, zero or positive as a is less than, equal to or greater than b.
int Compare(const ExactDecimal& a, const ExactDecimal& b);
double ToDouble(const ExactDecimal& value);
// A value rounded to `decimals` decimals, halves away from zero.
ExactDecimal FromDouble(double value, int decimals);

// The number with all its decimals, as the raw file would write it
// (`23.407900`, `-0.5`, `0`).
std::string DecimalText(const ExactDecimal& value);

// Angles are held in arc-seconds.
inline constexpr long long kSecondsPerFullCircle = 360LL * 3600;
inline constexpr long long kSecondsPerHalfCircle = 180LL * 3600;
inline constexpr long long kSecondsPerRightAngle = 90LL * 3600;
// A gon is 0.9 degree.
inline constexpr long long kSecondsPerGon = 3240;

ExactDecimal Seconds(long long whole_seconds);

// A packed angle DDD.MMSSsss: whole degrees, then two digits of minutes, two
// of seconds and the seconds' decimals (`216.0041` is 216 degrees 0 minutes
// 41 seconds, `90.3` is 90 degrees 30 minutes); a leading sign takes the
// whole angle. Minutes and seconds must be below 60.
std::optional<ExactDecimal> ReadPackedAngle(std::string_view text);

// An angle in decimal gons.
std::optional<ExactDecimal> ReadGons(std::string_view text);

// The angle reduced to the circle: 0 or more, less than 360 degrees.
ExactDecimal WithinCircle(const ExactDecimal& seconds);

// An angle of the circle (0 to 360 degrees) as INFO.OBS writes it in
// degrees, minutes and seconds: `216-00-41`, `111-06-39.7080`.
std::string AngleText(const ExactDecimal& seconds);

}  // namespace korval::rawimp

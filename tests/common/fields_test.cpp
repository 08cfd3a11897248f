/*
 * Checks the column-field readers and writers: decimal and integer parsing with implied decimals,
 * exponents and inner blanks, and fixed-width output that right-aligns and fills overflow with
 * asterisks. Random and edge-case values compare ParseDecimal against strtod and FormatDecimal
 * against snprintf's "%.*f", so a change to either keeps the digits of files written earlier.
 */
#include "common/fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace korval {
namespace {

// The implied decimals apply only when the field has no point: "12345" with 3 gives 12.345, while
// " 12.5" stays 12.5. A blank field reads as zero.
TEST(DecimalField, ReadsImpliedDecimalsOnlyWithoutAPoint) {
  EXPECT_DOUBLE_EQ(*ParseDecimal("12345", 3), 12.345);
  EXPECT_DOUBLE_EQ(*ParseDecimal(" 12.5", 3), 12.5);
  EXPECT_DOUBLE_EQ(*ParseDecimal("-12345", 3), -12.345);
  EXPECT_DOUBLE_EQ(*ParseDecimal("1 2.5", 3), 12.5);  // blanks inside ignored
  EXPECT_DOUBLE_EQ(*ParseDecimal("        ", 4), 0.0);
  EXPECT_DOUBLE_EQ(*ParseDecimal("   .5", 4), 0.5);
  EXPECT_DOUBLE_EQ(*ParseDecimal("  -.5", 4), -0.5);
}

TEST(DecimalField, AcceptsExponentsWithEOrD) {
  EXPECT_DOUBLE_EQ(*ParseDecimal("1.5E3", 4), 1500.0);
  EXPECT_DOUBLE_EQ(*ParseDecimal("1.5D-2", 4), 0.015);
  EXPECT_DOUBLE_EQ(*ParseDecimal("2.5e+1", 4), 25.0);
  // The implied decimals are applied before the power: 15 becomes 1.5, then times 100 gives 150. A
  // bare sign after the digits, as in "1.5+3", also starts an exponent.
  EXPECT_DOUBLE_EQ(*ParseDecimal("15E2", 1), 150.0);  // implied decimal, then the power
  EXPECT_DOUBLE_EQ(*ParseDecimal("1.5+3", 4), 1500.0);
}

// Every value read is the double nearest to the decimal written, as strtod
// reads it: up to 17 digits, the point anywhere or implied, exponents, signs.
TEST(DecimalField, ReadsTheNearestDoubleOfWhatIsWritten) {
  std::mt19937 random(20261213);
  for (int k = 0; k < 20000; ++k) {
    const int count = 1 + static_cast<int>(random() % 17);
    std::string digits;
    for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
    const int decimals = static_cast<int>(random() % 9);
    // A point from -1 to count puts it before any digit, after all of them, or leaves it out when
    // -1.
    const int point = static_cast<int>(random() % (count + 2)) - 1;  // -1: none
    std::string field = random() % 3 == 0 ? "-" : "";
    if (point < 0) {
      field.append(digits);
    } else {
      field.append(digits, 0, static_cast<size_t>(point));
      field.push_back('.');
      field.append(digits, static_cast<size_t>(point));
    }
    std::string canonical = field;
    const int power = random() % 4 == 0 ? static_cast<int>(random() % 61) - 30 : 0;
    if (power != 0) {
      field.push_back('E');
      field.append(std::to_string(power));
    }
    canonical.push_back('e');
    // The canonical form moves the implied decimals into the exponent, for example digits 12345,
    // no point, 3 decimals, no power: "12345e-3", which strtod reads as 12.345.
    canonical.append(std::to_string(power - (point < 0 ? decimals : 0)));
    const double expected = std::strtod(canonical.c_str(), nullptr);
    const std::optional<double> read = ParseDecimal(field, decimals);
    ASSERT_TRUE(read.has_value()) << field;
    // A field of "-" and only zeros must read as negative zero, as strtod gives.
    EXPECT_EQ(std::signbit(*read), std::signbit(expected)) << field;
    EXPECT_EQ(*read, expected) << field << " with " << decimals << " decimals";
  }
}

TEST(DecimalField, RefusesWhatIsNotANumber) {
  EXPECT_FALSE(ParseDecimal("ABC", 4));
  EXPECT_FALSE(ParseDecimal("1.2.3", 4));
  EXPECT_FALSE(ParseDecimal("12-", 4));
  EXPECT_FALSE(ParseDecimal("1E", 4));
  EXPECT_FALSE(ParseDecimal("1E400", 4));  // not finite
  EXPECT_FALSE(ParseDecimal(".", 4));
  EXPECT_FALSE(ParseDecimal("NAN", 4));
}

// Inner blanks are dropped and an all-blank field is zero; a point, a letter or a value too large
// for the integer type is refused.
TEST(IntegerField, IgnoresBlanksAndReadsBlankAsZero) {
  EXPECT_EQ(*ParseInteger("1 2"), 12);
  EXPECT_EQ(*ParseInteger("   "), 0);
  EXPECT_EQ(*ParseInteger(" -7"), -7);
  EXPECT_FALSE(ParseInteger("1.0"));
  EXPECT_FALSE(ParseInteger("A1"));
  EXPECT_FALSE(ParseInteger("99999999999999999999999"));
}

TEST(DecimalOutput, RightAlignsRoundsAndFillsOverflowWithAsterisks) {
  // 123456.7 with 4 decimals needs 11 characters, more than the 8 given, so the whole field is
  // asterisks.
  EXPECT_EQ(FormatDecimal(123456.7, 8, 4), "********");
  EXPECT_EQ(FormatDecimal(12.34567, 9, 4), "  12.3457");
  EXPECT_EQ(FormatDecimal(-12.34567, 9, 4), " -12.3457");
  EXPECT_EQ(FormatDecimal(0.5, 7, 4), " 0.5000");
  EXPECT_EQ(FormatDecimal(0.5, 5, 4), ".5000");     // no room for the zero
  EXPECT_EQ(FormatDecimal(-0.5, 6, 4), "-.5000");
  EXPECT_EQ(FormatDecimal(-0.00001, 8, 4), "  0.0000");  // no minus on a zero
  EXPECT_EQ(FormatDecimal(12345.4, 12, 0), "      12345.");
  EXPECT_EQ(FormatDecimal(std::nan(""), 6, 2), "******");
  EXPECT_EQ(FormatDecimal(std::numeric_limits<double>::infinity(), 6, 2), "******");
  EXPECT_EQ(FormatDecimal(1e40, 10, 2), "**********");
}

// The digits of a decimal field are those of printf's "%.*f" (the exact binary
// value rounded half to even), whether they are made with integer arithmetic
// or by printf itself: every stored file of the suite was written so.
TEST(DecimalOutput, HasTheDigitsOfPrintfForEveryValueAndDecimals) {
  const auto printf_digits = [](double value, int decimals) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    // printf writes "-0.00" for small negatives and no point at zero decimals; these two edits
    // bring its text to FormatDecimal's form.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    if (decimals == 0) text += '.';
    return text;
  };
  int differ = 0;
  const auto check = [&](double value, int decimals) {
    // A width of 60 leaves room for any tested value, so only the digits are compared; every
    // difference is counted but only the first five are reported.
    const std::string field = FormatDecimal(value, 60, decimals);
    if (field.substr(field.find_first_not_of(' ')) != printf_digits(value, decimals) && ++differ <= 5) {
      ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: " << field;
    }
  };
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int k = 0; k < 100000; ++k) {
    const double value = (random() % 2 == 0 ? 1 : -1) * std::pow(10.0, 24 * unit(random) - 12) * unit(random);
    check(value, static_cast<int>(random() % 12));
  }
  // Exact ties (odd multiples of a power of a half) and their neighbours.
  for (long k = -700; k <= 700; ++k) {
    for (int bits = 0; bits <= 12; ++bits) {
      const double tie = std::ldexp(static_cast<double>(k), -bits);
      for (int decimals = 0; decimals <= 10; ++decimals) {
        check(tie, decimals);
        check(std::nextafter(tie, 1e300), decimals);
        check(std::nextafter(tie, -1e300), decimals);
      }
    }
  }
  // Decimal values as a survey prints them, at every place.
  for (int k = 0; k < 50000; ++k) {
    const int decimals = static_cast<int>(random() % 9);
    // Each value has one more decimal place than is printed, so its last digit is always rounded
    // away.
    const double value = static_cast<double>(random() % 1000000000) / std::pow(10.0, decimals + 1);
    check(value, decimals);
    check(-value, decimals);
  }
  // These include signed zeros, halves that round to even at zero decimals (0.5 to 0, 1.5 to 2,
  // 2.5 to 2), the smallest subnormal and values near a billion.
  for (const double value : {0.0, -0.0, 0.5, 1.5, 2.5, 999999999.99995, 1e9 - 1, 1e9, 1e9 + 0.5, 5e-324, 1e29}) {
    for (int decimals = 0; decimals <= 10; ++decimals) check(value, decimals);
  }
  EXPECT_EQ(differ, 0);
}

TEST(IntegerAndTextOutput, AlignAndCut) {
  EXPECT_EQ(FormatInteger(27, 2), "27");
  EXPECT_EQ(FormatInteger(-5, 3), " -5");
  EXPECT_EQ(FormatInteger(1000, 3), "***");
  EXPECT_EQ(FormatText("ABC", 8), "ABC     ");
  EXPECT_EQ(FormatText("ABCDEFGHIJ", 8), "ABCDEFGH");
}

// Columns takes a start counted from 1 and a width; a field past the end of the line is padded
// with blanks, so "ABCDE" from 3 for 8 gives "CDE" and five blanks.
TEST(Columns, ReadsBeyondTheLineAsBlanks) {
  EXPECT_EQ(Columns("ABCDE", 3, 8), "CDE     ");
  EXPECT_EQ(Columns("AB", 5, 3), "   ");
  EXPECT_EQ(TrimRight("VECTOR  "), "VECTOR");
}

}  // namespace
}  // namespace korval

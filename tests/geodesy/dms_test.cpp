/*
 * Checks the angle constants to the last bit, then how RadiansToDms splits radians into degrees,
 * minutes and seconds. It checks truncation, the carry of seconds that sit just under a whole
 * minute, NaN seconds for angles with no meaningful split, and a minus sign on every part of a
 * negative angle. FromDms builds each radian input from its parts, so each check goes from parts
 * to radians and back.
 */
#include "geodesy/dms.hpp"
#include "geodesy/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geodesy/ellipsoid.hpp"

namespace korval::geodesy {
namespace {

double FromDms(int d, int m, double s) { return (d + m / 60.0 + s / 3600.0) * kPi / 180.0; }

// The constants are the values the suite has always computed, to the bit.
TEST(Units, PiAndTheDegreeConversionAreTheComputedValues) {
  EXPECT_EQ(kPi, 4.0 * std::atan(1.0));
  EXPECT_EQ(DmsToRadians(40, 33, 44.89366), (40 + 33 / 60.0 + 44.89366 / 3600.0) * (4.0 * std::atan(1.0)) / 180.0);
  EXPECT_EQ(kUsSurveyFeetPerMetre, 3937.0 / 1200.0);
  // The report factor is exactly one step below 3937/1200, the next smaller double.
  EXPECT_EQ(std::nextafter(kUsSurveyFeetPerMetre, 0.0), kReportUsSurveyFeetPerMetre);
  EXPECT_NEAR(kInternationalFeetPerMetre * 0.3048, 1.0, 1e-16);
}

TEST(RadiansToDms, SplitsAndTruncates) {
  const Dms dms = RadiansToDms(FromDms(77, 30, 12.34567));
  EXPECT_EQ(dms.degrees, 77);
  EXPECT_EQ(dms.minutes, 30);
  EXPECT_NEAR(dms.seconds, 12.34567, 1e-8);
}

TEST(RadiansToDms, CarriesSecondsThatWouldPrintAsSixty) {
  // This angle is 1e-9 second short of half a degree, and it must come out as exactly 0°30'0", not
  // 0°29'59.999...
  const Dms half = RadiansToDms((0.5 - 1e-9 / 3600.0) * kPi / 180.0);
  EXPECT_EQ(half.degrees, 0);
  EXPECT_EQ(half.minutes, 30);
  EXPECT_EQ(half.seconds, 0.0);
  const Dms whole = RadiansToDms(FromDms(40, 59, 59.999996));
  EXPECT_EQ(whole.degrees, 41);
  EXPECT_EQ(whole.minutes, 0);
  EXPECT_EQ(whole.seconds, 0.0);
  // 59.999996 seconds carries into 41°0'0", while 59.999994 stays as 59 minutes, so the carry
  // threshold lies between these two values.
  const Dms kept = RadiansToDms(FromDms(40, 59, 59.999994));
  EXPECT_EQ(kept.minutes, 59);
  EXPECT_NEAR(kept.seconds, 59.999994, 1e-7);
}

TEST(RadiansToDms, NoAngleGivesNoSeconds) {
  // A finite angle as large as 1e300 is treated like NaN and infinity.
  for (const double angle : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_TRUE(std::isnan(RadiansToDms(angle).seconds)) << angle;
  }
}

TEST(RadiansToDms, NegativeAnglesGiveNegativePartsAndNoCarry) {
  const Dms dms = RadiansToDms(-FromDms(10, 20, 30.0));
  EXPECT_EQ(dms.degrees, -10);
  EXPECT_EQ(dms.minutes, -20);
  EXPECT_NEAR(dms.seconds, -30.0, 1e-8);
}

}  // namespace
}  // namespace korval::geodesy

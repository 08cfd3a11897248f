#include "geodesy/conversions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/ellipsoid.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/units.hpp"
#include "tests/geodesy/csv.hpp"

namespace korval::geodesy {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Reference positions from GeographicLib's CartConvert on both ellipsoids.
TEST(Conversions, AgreeWithIndependentReferenceWithinATenthOfAMillimetre) {
  const auto rows = testing::ReadNumberTable("geodesy/fixtures/cartesian.csv");
  ASSERT_GT(rows.size(), 200u);
  for (const auto& r : rows) {
    const Datum datum = r[0] == 1 ? kNad27 : kNad83;  // the datum code of the table
    const double lat = r[1] * kDeg, lon = r[2] * kDeg, h = r[3];
    const Cartesian c = GeodeticToCartesian(lat, lon, h, datum);
    EXPECT_NEAR(c.x, r[4], 1e-4);
    EXPECT_NEAR(c.y, r[5], 1e-4);
    EXPECT_NEAR(c.z, r[6], 1e-4);

    const Geodetic g = CartesianToGeodetic(r[4], r[5], r[6], datum);
    const Ellipsoid& e = EllipsoidOfDatum(datum);
    const double radius = e.a;  // metres per radian, near enough for a tolerance
    EXPECT_NEAR((g.latitude - lat) * radius, 0.0, 1e-4) << r[1] << " " << r[3];
    double dlon = g.longitude - lon;
    if (dlon > 3.0) dlon -= 2 * kPi;
    if (dlon < -3.0) dlon += 2 * kPi;
    EXPECT_NEAR(dlon * radius * std::cos(lat), 0.0, 1e-4);
    EXPECT_NEAR(g.height, h, 1e-4);
  }
}

TEST(Conversions, EquatorInTheMeridianPlane) {
  const Geodetic g = CartesianToGeodetic(6378137.0, 0.0, 0.0, kNad83);
  EXPECT_EQ(g.latitude, 0.0);
  EXPECT_EQ(g.longitude, 0.0);
  EXPECT_NEAR(g.height, 0.0, 1e-9);
}

TEST(Conversions, LongitudeQuadrants) {
  const Cartesian west = GeodeticToCartesian(0.5, -100.0 * kDeg, 0.0, kNad83);
  ASSERT_LT(west.x, 0.0);
  ASSERT_LT(west.y, 0.0);
  EXPECT_NEAR(CartesianToGeodetic(west.x, west.y, west.z, kNad83).longitude, -1.7453292519943295, 1e-12);
  const Cartesian east = GeodeticToCartesian(0.5, 100.0 * kDeg, 0.0, kNad83);
  EXPECT_NEAR(CartesianToGeodetic(east.x, east.y, east.z, kNad83).longitude, 1.7453292519943295, 1e-12);
}

TEST(Conversions, Nad27IsClarke1866AndNad83Grs80) {
  const Cartesian clarke = GeodeticToCartesian(0.0, 0.0, 0.0, kNad27);
  EXPECT_DOUBLE_EQ(clarke.x, 6378206.4);
  EXPECT_DOUBLE_EQ(GeodeticToCartesian(0.0, 0.0, 0.0, kNad83).x, 6378137.0);
  EXPECT_NEAR(kClarke1866.b, 6356583.8, 1e-6);
}

TEST(Conversions, PointsOnTheZAxisArePolesNotNaN) {
  const double b = kNad83Conversion.b;
  const Geodetic north = CartesianToGeodetic(0.0, 0.0, b + 12.5, kNad83);
  EXPECT_DOUBLE_EQ(north.latitude, kPi / 2);
  EXPECT_EQ(north.longitude, 0.0);
  EXPECT_NEAR(north.height, 12.5, 1e-9);
  const Geodetic south = CartesianToGeodetic(0.0, 0.0, -b, kNad83);
  EXPECT_DOUBLE_EQ(south.latitude, -kPi / 2);
  EXPECT_NEAR(south.height, 0.0, 1e-9);
}

// The conversions, the inverse and the units give, to the last bit, the
// doubles with which every stored position, distance and grid coordinate of
// the suite was computed (a constant derived another way, f (2 - f) for
// (a^2 - b^2) / a^2, say, moves heights by nanometres and, now and then, a
// printed last digit).
TEST(Conversions, KeepTheBitsOfEveryPositionComputedBefore) {
  const struct {
    Datum datum;
    double latitude, longitude, height;
    Cartesian cartesian;  // of the position
    Geodetic geodetic;    // of the cartesian moved by (0.123, -0.456, 0.789)
  } cases[] = {
      {kNad27, 0.7, -1.8, 123.4, {-1109946.3130305076, -4757520.3424373874, 4086965.0528058},
       {0.70000005271704835, -1.7999999542733882, 124.22656052466482}},
      {kNad83, -0.6, 2.5, 2500.0, {-4223463.7723505711, 3155021.6095255818, -3582493.3481012098},
       {-0.59999993056973977, 2.5000000553340014, 2499.2479312112555}},
      {kNad83, 1.2, -0.3, -30.0, {2214380.3231253359, -684988.10436493694, 5922093.9414779134},
       {1.2000000079455593, -0.30000017226081827, -29.173211474902928}},
  };
  for (const auto& c : cases) {
    const Cartesian xyz = GeodeticToCartesian(c.latitude, c.longitude, c.height, c.datum);
    EXPECT_EQ(xyz.x, c.cartesian.x);
    EXPECT_EQ(xyz.y, c.cartesian.y);
    EXPECT_EQ(xyz.z, c.cartesian.z);
    const Geodetic back = CartesianToGeodetic(xyz.x + 0.123, xyz.y - 0.456, xyz.z + 0.789, c.datum);
    EXPECT_EQ(back.latitude, c.geodetic.latitude);
    EXPECT_EQ(back.longitude, c.geodetic.longitude);
    EXPECT_EQ(back.height, c.geodetic.height);
  }
  const InverseResult line = GeodeticInverse(0.7, -1.8, 0.7004, -1.7993);
  EXPECT_EQ(line.distance, 4262.0693959093114);
  EXPECT_EQ(line.azimuth, 0.93094550191837244);
  EXPECT_EQ(kGrs80.e2, 0.006694380022900787);  // GRS 80, 1/f = 298.257222101
  EXPECT_EQ(kArcSecondsPerRadian, 206264.80624709636);
}

}  // namespace
}  // namespace korval::geodesy

#include "geodesy/conversions.hpp"

#include <cmath>

#include "geodesy/ellipsoid.hpp"

namespace korval::geodesy {

namespace {

// The constants of the conversions, derived from an ellipsoid's a and b:
// e^2 = (a^2 - b^2) / a^2, e'^2 = (a^2 - b^2) / b^2. They differ from the
// ellipsoid's f (2 - f) in the last bits; every position the suite has
// converted was converted with them, so the conversions keep them.
struct ConversionConstants {
  double a = 0;
  double b = 0;
  double e2 = 0;
  double ep2 = 0;
};

constexpr ConversionConstants ThroughSemiMinorAxis(const Ellipsoid& ellipsoid) {
  const double a = ellipsoid.a;
  const double b = ellipsoid.b;
  return {a, b, (a * a - b * b) / (a * a), (a * a - b * b) / (b * b)};
}

constexpr ConversionConstants kNad83Constants = ThroughSemiMinorAxis(kNad83Conversion);
constexpr ConversionConstants kNad27Constants = ThroughSemiMinorAxis(kClarke1866);

const ConversionConstants& ConstantsOfDatum(Datum datum) {
  return datum == kNad83 ? kNad83Constants : kNad27Constants;
}

}  // namespace

Cartesian GeodeticToCartesian(double latitude, double longitude, double height, Datum datum) {
  const ConversionConstants& ellipsoid = ConstantsOfDatum(datum);
  const double a = ellipsoid.a;
  const double e2 = ellipsoid.e2;
  const double sin_lat = std::sin(latitude);
  const double n = a / std::sqrt(1.0 - e2 * sin_lat * sin_lat);  // prime vertical radius
  Cartesian c;
  c.x = (n + height) * std::cos(latitude) * std::cos(longitude);
  c.y = (n + height) * std::cos(latitude) * std::sin(longitude);
  c.z = ((1.0 - e2) * n + height) * sin_lat;
  return c;
}

Geodetic CartesianToGeodetic(double x, double y, double z, Datum datum) {
  const ConversionConstants& ellipsoid = ConstantsOfDatum(datum);
  const double a = ellipsoid.a;
  const double b = ellipsoid.b;
  const double e2 = ellipsoid.e2;
  const double ep2 = ellipsoid.ep2;
  Geodetic g;
  const double p = std::sqrt(x * x + y * y);
  if (p == 0.0) {
    // On the Z axis Bowring's formula divides by zero: the point is a pole.
    g.latitude = (z < 0.0 ? -1.0 : 1.0) * kPi / 2.0;
    g.longitude = 0.0;
    g.height = std::fabs(z) - b;
    return g;
  }
  const double theta = std::atan((z * a) / (p * b));
  // Longitude from the X axis towards the Y axis, in -pi..pi.
  if (x == 0.0) {
    g.longitude = y > 0.0 ? kPi / 2.0 : -kPi / 2.0;
  } else {
    g.longitude = std::atan(y / x);
    if (x < 0.0 && y < 0.0) {
      g.longitude -= kPi;
    } else if (x < 0.0) {
      g.longitude += kPi;
    }
  }
  const double sin_theta = std::sin(theta);
  const double cos_theta = std::cos(theta);
  g.latitude = std::atan((z + ep2 * b * sin_theta * sin_theta * sin_theta) /
                         (p - e2 * a * cos_theta * cos_theta * cos_theta));
  const double sin_lat = std::sin(g.latitude);
  const double n = a / std::sqrt(1.0 - e2 * sin_lat * sin_lat);
  g.height = p / std::cos(g.latitude) - n;
  return g;
}

}  // namespace korval::geodesy

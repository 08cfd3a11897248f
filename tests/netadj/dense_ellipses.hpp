// An independent computation of error ellipses, for the tests, from the
// covariances of a dense adjustment (end_to_end_support.hpp,
// joint_dense_reference.hpp): the local north and east directions by
// differences of the geodetic-to-Cartesian conversion, and each ellipse by the
// directional variance scanned over the half circle, refined by a ternary
// search, instead of an eigen decomposition. It shares nothing with the
// program's ellipse numerics.
#pragma once

#include <array>
#include <cmath>

#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval::netadj::dense {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// An ellipse found by scanning: axes in metres, azimuth in degrees.
struct ScannedEllipse {
  double major = 0, minor = 0, azimuth = 0, height = 0;  // one sigma
};

// The unit vector of the change of the Earth-centred position when the
// latitude (which = 0), the longitude (1) or the height (2) grows, by central
// differences.
inline Vec3 LocalDirection(const geodesy::Geodetic& at, geodesy::Datum datum, int which) {
  const double step = which == 2 ? 1.0 : 1e-7;
  auto moved = [&](double sign) {
    return geodesy::GeodeticToCartesian(at.latitude + (which == 0 ? sign * step : 0.0),
                                        at.longitude + (which == 1 ? sign * step : 0.0),
                                        at.height + (which == 2 ? sign * step : 0.0), datum);
  };
  const geodesy::Cartesian a = moved(1.0), b = moved(-1.0);
  Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (double& v : d) v /= length;
  return d;
}

inline double VarianceAlong(const Mat3& c, const Vec3& d) {
  double v = 0;
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) v += d[i] * c[i][j] * d[j];
  }
  return v;
}

// The ellipse of an Earth-centred covariance at a position: the direction of
// largest variance in the horizontal plane (scanned every 0.01 degree, then
// refined), its variance, the variance at right angles, and the variance up.
inline ScannedEllipse EllipseByScan(const Mat3& c, const geodesy::Geodetic& at, geodesy::Datum datum) {
  const Vec3 north = LocalDirection(at, datum, 0);
  const Vec3 east = LocalDirection(at, datum, 1);
  const Vec3 up = LocalDirection(at, datum, 2);
  auto variance = [&](double degrees) {
    const double a = degrees * geodesy::kPi / 180.0;
    Vec3 d{};
    for (size_t i = 0; i < 3; ++i) d[i] = std::cos(a) * north[i] + std::sin(a) * east[i];
    return VarianceAlong(c, d);
  };
  double best = 0.0;
  for (int k = 1; k < 18000; ++k) {
    if (variance(k * 0.01) > variance(best)) best = k * 0.01;
  }
  double low = best - 0.01, high = best + 0.01;
  for (int k = 0; k < 100; ++k) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (variance(a) < variance(b)) {
      low = a;
    } else {
      high = b;
    }
  }
  double azimuth = std::fmod((low + high) / 2 + 180.0, 180.0);
  ScannedEllipse e;
  e.major = std::sqrt(std::max(variance(azimuth), 0.0));
  e.minor = std::sqrt(std::max(variance(azimuth + 90.0), 0.0));
  e.azimuth = azimuth;
  e.height = std::sqrt(std::max(VarianceAlong(c, up), 0.0));
  return e;
}

// The difference of two axis directions, degrees, in -90..90.
inline double AzimuthDifference(double a, double b) {
  double d = std::fmod(a - b, 180.0);
  if (d > 90.0) d -= 180.0;
  if (d < -90.0) d += 180.0;
  return d;
}

}  // namespace korval::netadj::dense

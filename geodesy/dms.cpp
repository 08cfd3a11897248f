/*
 * Turns radians into degrees, minutes and seconds by truncating twice and carrying seconds that
 * would print as 60.00000. The signed forms keep the sign apart: they convert the size alone and
 * then set or apply `negative`.
 */
#include "geodesy/dms.hpp"

#include <cmath>
#include <limits>

#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval::geodesy {

Dms RadiansToDms(double angle) {
  Dms dms;
  if (!std::isfinite(angle) || std::fabs(angle) > 1e6) {
    dms.seconds = std::numeric_limits<double>::quiet_NaN();
    return dms;
  }
  const double t = angle / kPi * 180.0;
  const double degrees = std::trunc(t);
  const double r = (t - degrees) * 60.0;
  const double minutes = std::trunc(r);
  dms.degrees = static_cast<int>(degrees);
  dms.minutes = static_cast<int>(minutes);
  dms.seconds = (r - minutes) * 60.0;
  // The carry can ripple through both parts: 10 59 59.999997 becomes 10 60 0 and then 11 0 0.
  if (dms.seconds >= 59.999995) {
    dms.seconds = 0.0;
    dms.minutes += 1;
    if (dms.minutes == 60) {
      dms.minutes = 0;
      dms.degrees += 1;
    }
  }
  return dms;
}

Dms RadiansToSignedDms(double angle) {
  Dms dms = RadiansToDms(std::fabs(angle));
  // Seconds below this print as 0.00000.
  constexpr double kSmallestPrintedSeconds = 0.000005;
  // The negated test counts NaN seconds as printed, so an out-of-range negative angle stays
  // negative.
  dms.negative = angle < 0.0 && (dms.degrees != 0 || dms.minutes != 0 || !(dms.seconds < kSmallestPrintedSeconds));
  return dms;
}

double SignedDmsToRadians(bool negative, double degrees, double minutes, double seconds) {
  const double size = DmsToRadians(degrees, minutes, seconds);
  return negative ? -size : size;
}

}  // namespace korval::geodesy

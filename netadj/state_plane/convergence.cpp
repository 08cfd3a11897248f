#include "netadj/state_plane/convergence.hpp"

#include <cmath>

#include "geodesy/dms.hpp"

namespace korval::netadj {

namespace {

// The listing has one decimal of seconds: seconds from 59.95 on print as 60.0.
// The double nearest 59.95 lies just above it and itself prints as 60.0; the
// double below it prints as 59.9.
constexpr double kSecondsPrintedAsSixty = 59.95;

}  // namespace

ConvergenceAngle SplitConvergence(double convergence) {
  ConvergenceAngle angle;
  const geodesy::Dms dms = geodesy::RadiansToDms(std::fabs(convergence));
  angle.degrees = dms.degrees;
  angle.minutes = dms.minutes;
  angle.seconds = dms.seconds;
  if (angle.seconds >= kSecondsPrintedAsSixty) {
    angle.seconds = 0;
    if (++angle.minutes == 60) {
      angle.minutes = 0;
      ++angle.degrees;
    }
  }
  // The sign tells on which side of the central meridian the station lies,
  // also when the angle itself is too small to print. Below 1e-11 radians
  // (2e-6 arc-seconds) the angle is rounding noise of a station on the central
  // meridian, which keeps the plus sign.
  if (convergence < -1e-11) angle.sign = '-';
  return angle;
}

}  // namespace korval::netadj

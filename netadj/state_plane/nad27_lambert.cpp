/*
 * Projects a station into a NAD 27 Lambert zone from the zone's numbered constants, working in
 * arc-seconds and U.S. survey feet.
 */
#include "netadj/state_plane/nad27_lambert.hpp"

#include <cmath>

#include "geodesy/units.hpp"
#include "netadj/state_plane/zone_formulas.hpp"

namespace korval::netadj {

namespace {

constexpr double kSemiMajorAxisFeet = 20925832.16;  // Clarke 1866, U.S. survey feet
constexpr double kMinutesPerHalfTurn = 10800.0;
using geodesy::kArcSecondsPerHalfTurn;

}  // namespace

GridPosition Nad27Lambert(const Nad27LambertZone& zone, double latitude, double longitude_west) {
  const double pi = geodesy::kPi;
  const double c = std::cos(latitude);

  // Latitude in whole minutes and the seconds beyond them.
  const double minutes = latitude / pi * kMinutesPerHalfTurn;
  // For example, 0.5 rad is 1718.873 minutes: whole is 1718 and seconds is 0.873 * 60 = 52.4.
  const double whole = std::trunc(minutes);
  const double seconds = (minutes - whole) * 60.0;

  // Meridian distance south of the central parallel (feet) and the radius.
  const double u =
      (60.0 * (zone.c7 - whole) - seconds + Nad27ArcCorrection(latitude) + zone.c8) * kNad27FeetPerArcSecondOfArc;
  const double up = u * 1e-08;
  const double radius = zone.c3 + zone.c5 * u * (1.0 + zone.c9 * up * up - zone.c10 * up * up * up +
                                                 zone.c11 * up * up * up * up);

  // c2 is the central meridian in arc-seconds; it is turned into radians only to bring the
  // station's longitude within half a turn of it.
  const double meridian = zone.c2 / kArcSecondsPerHalfTurn * pi;
  const double lsec = geodesy::RadiansToArcSeconds(LongitudeNearMeridian(longitude_west, meridian));
  GridPosition grid;
  // c6 scales the longitude difference into the convergence, so a station west of the meridian
  // (lsec > c2) gets a negative angle.
  grid.convergence = (zone.c2 - lsec) * zone.c6 * pi / kArcSecondsPerHalfTurn;
  const double half = std::sin(grid.convergence / 2.0);
  grid.x = zone.c1 + radius * std::sin(grid.convergence);
  // 2 sin^2(θ/2) - 1 equals -cos θ, so this is c4 less the radius times the cosine of the
  // convergence.
  grid.y = zone.c4 + radius * (2.0 * half * half - 1.0);
  grid.scale = zone.c6 * radius * std::sqrt(Nad27OneLessE2Sin2(latitude)) / (kSemiMajorAxisFeet * c);
  return grid;
}

}  // namespace korval::netadj

// The constants that the zone formulas of one datum share: the ellipsoid as
// the NAD 83 formulas (transverse Mercator and Lambert) carry it, and Clarke
// 1866 as the NAD 27 formulas write it.
#pragma once

#include <cmath>

#include "geodesy/ellipsoid.hpp"

namespace korval::netadj {

// NAD 83 zones: GRS 80's semi-major axis with the first eccentricity squared
// of the NAD 83 zone formulas, 0.006694380022923196 (e = 0.08181919104295272).
// It lies 2.2e-14 above GRS 80's own (geodesy::kGrs80.e2), which would move a
// printed last digit of a grid coordinate now and then; every NAD 83 grid
// coordinate has been computed with it, so it stays.
inline constexpr double kNad83ZoneSemiMajorAxis = geodesy::kGrs80.a;
inline constexpr double kNad83ZoneEccentricitySquared = 0.006694380022923196;

// NAD 27 zones: Clarke 1866's first and second eccentricities squared as the
// zone formulas write them.
inline constexpr double kNad27ZoneEccentricitySquared = 0.006768658;
inline constexpr double kNad27ZoneSecondEccentricitySquared = 0.0068147849;

// Feet of meridian arc per arc-second of latitude, less the series T below
// (NAD 27, U.S. survey feet).
inline constexpr double kNad27FeetPerArcSecondOfArc = 101.2794065;

// The series T: the arc-second correction of the NAD 27 meridian arc at
// latitude `phi` (radians).
inline double Nad27ArcCorrection(double phi) {
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  return (1052.893882 - 4.483344 * c * c + 0.02352 * c * c * c * c) * s * c;
}

// 1 - e^2 sin^2 phi on the NAD 27 zone formulas' Clarke 1866.
inline double Nad27OneLessE2Sin2(double phi) {
  const double s = std::sin(phi);
  return 1.0 - kNad27ZoneEccentricitySquared * s * s;
}

}  // namespace korval::netadj

#include "netadj/state_plane/nad83_lambert.hpp"

#include <cmath>

#include "geodesy/units.hpp"
#include "netadj/state_plane/zone_formulas.hpp"

namespace korval::netadj {

namespace {

// The eccentricity of the NAD 83 zone formulas (its square to the last bit).
const double kEccentricity = std::sqrt(kNad83ZoneEccentricitySquared);

// W(x) = sqrt(1 - e^2 sin^2 x), a / N at latitude x. The radius of the parallel
// at x divided by a is cos x / W(x).
double W(double x) {
  const double s = std::sin(x);
  return std::sqrt(1.0 - kEccentricity * kEccentricity * s * s);
}

// Isometric latitude.
double IsometricLatitude(double x) {
  const double s = std::sin(x);
  const double es = kEccentricity * s;
  return (std::log((1.0 + s) / (1.0 - s)) - kEccentricity * std::log((1.0 + es) / (1.0 - es))) / 2.0;
}

}  // namespace

GridPosition Nad83Lambert(const Nad83LambertZone& zone, double latitude, double longitude_west) {
  const double meridian = zone.central_meridian / geodesy::kArcSecondsPerRadian;
  const double phi1 = zone.first_parallel;
  const double phi2 = zone.second_parallel;
  const double w1 = W(phi1);
  const double w2 = W(phi2);
  const double q1 = IsometricLatitude(phi1);

  // Cone constant, mapping constant and the radius of the origin parallel.
  const double n = std::log((w2 * std::cos(phi1)) / (w1 * std::cos(phi2))) / (IsometricLatitude(phi2) - q1);
  const double k = kNad83ZoneSemiMajorAxis * std::cos(phi1) * std::exp(n * q1) / (w1 * n);
  const double origin_radius = k / std::exp(n * IsometricLatitude(zone.origin_latitude));

  const double radius = k / std::exp(n * IsometricLatitude(latitude));
  GridPosition grid;
  grid.convergence = (meridian - LongitudeNearMeridian(longitude_west, meridian)) * n;
  grid.x = radius * std::sin(grid.convergence) + zone.false_easting;
  grid.y = origin_radius - radius * std::cos(grid.convergence) + zone.false_northing;
  grid.scale = n * radius * W(latitude) / (kNad83ZoneSemiMajorAxis * std::cos(latitude));
  return grid;
}

}  // namespace korval::netadj

/*
 * Sets up and applies UTM zones. MakeUtmZone turns a pick number and datum into a zone holding its
 * central meridian and the third-flattening series coefficients, computed once per zone.
 * UniversalTransverseMercator then uses that zone for each station, giving grid coordinates,
 * convergence and scale. UtmZoneOfLongitude and UtmPickOf go the other way, from a position to the
 * zone or pick that holds it.
 */
#include "netadj/state_plane/universal_transverse_mercator.hpp"

#include <cmath>

#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval::netadj {

namespace {

constexpr double kCentralScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kSouthFalseNorthing = 10000000.0;
constexpr double kZoneWidthDegrees = 6.0;

// The central meridian of zone z, west positive, radians.
double CentralMeridianWest(int zone) { return -geodesy::DegreesToRadians(kZoneWidthDegrees * zone - 183.0); }

}  // namespace

std::optional<UtmZone> MakeUtmZone(geodesy::Datum datum, int pick) {
  if (!IsUtmPick(pick)) return std::nullopt;
  // NAD 83 zones on GRS 80, NAD 27 zones on Clarke 1866.
  const geodesy::Ellipsoid& ellipsoid = datum == geodesy::kNad83 ? geodesy::kGrs80 : geodesy::kClarke1866;
  UtmZone z;
  z.datum = datum;
  // South picks count from kFirstUtmSouthPick and north picks from kFirstUtmNorthPick, so the
  // third pick of either range is zone 3.
  z.south = pick >= kFirstUtmSouthPick;
  z.zone = pick - (z.south ? kFirstUtmSouthPick : kFirstUtmNorthPick) + 1;
  // For zone 10, 6 * 10 - 183 = -123 degrees east, which is stored as +123 degrees west in
  // radians.
  z.central_meridian = CentralMeridianWest(z.zone);
  const double f = ellipsoid.f;
  const double n = f / (2.0 - f);
  const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
  z.third_flattening = n;
  z.eccentricity = std::sqrt(ellipsoid.e2);
  // The rectifying radius over a as a series in n; times k0 and a, it turns the series' xi and eta
  // into metres.
  z.radius_ratio = (1.0 + n2 / 4.0 + n4 / 64.0 + n6 / 256.0) / (1.0 + n);
  z.scaled_radius = kCentralScale * ellipsoid.a * z.radius_ratio;
  z.alpha = {
      n / 2.0 - 2.0 * n2 / 3.0 + 5.0 * n3 / 16.0 + 41.0 * n4 / 180.0 - 127.0 * n5 / 288.0 + 7891.0 * n6 / 37800.0,
      13.0 * n2 / 48.0 - 3.0 * n3 / 5.0 + 557.0 * n4 / 1440.0 + 281.0 * n5 / 630.0 - 1983433.0 * n6 / 1935360.0,
      61.0 * n3 / 240.0 - 103.0 * n4 / 140.0 + 15061.0 * n5 / 26880.0 + 167603.0 * n6 / 181440.0,
      49561.0 * n4 / 161280.0 - 179.0 * n5 / 168.0 + 6601661.0 * n6 / 7257600.0,
      34729.0 * n5 / 80640.0 - 3418889.0 * n6 / 1995840.0,
      212378941.0 * n6 / 319334400.0,
  };
  return z;
}

GridPosition UniversalTransverseMercator(const UtmZone& zone, double latitude, double longitude_west) {
  // Longitude from the central meridian, east positive.
  const double lambda = zone.central_meridian - LongitudeNearMeridian(longitude_west, zone.central_meridian);
  const double e = zone.eccentricity;
  const double s = std::sin(latitude);
  // The conformal latitude's tangent.
  const double t = std::sinh(std::atanh(s) - e * std::atanh(e * s));
  const double root = std::sqrt(1.0 + t * t);
  const double cos_lambda = std::cos(lambda);
  const double xi_prime = std::atan2(t, cos_lambda);
  const double eta_prime = std::atanh(std::sin(lambda) / root);

  // sigma and tau start at 1 and 0 and collect the derivatives of the series, from which the scale
  // and the series' part of the convergence follow.
  double xi = xi_prime, eta = eta_prime, sigma = 1.0, tau = 0.0;
  for (int j = 1; j <= 6; ++j) {
    const double a = zone.alpha[static_cast<size_t>(j - 1)];
    const double sin_xi = std::sin(2.0 * j * xi_prime), cos_xi = std::cos(2.0 * j * xi_prime);
    const double sinh_eta = std::sinh(2.0 * j * eta_prime), cosh_eta = std::cosh(2.0 * j * eta_prime);
    xi += a * sin_xi * cosh_eta;
    eta += a * cos_xi * sinh_eta;
    sigma += 2.0 * j * a * cos_xi * cosh_eta;
    tau += 2.0 * j * a * sin_xi * sinh_eta;
  }

  GridPosition grid;
  grid.x = kFalseEasting + zone.scaled_radius * eta;
  // South zones add 10,000,000 m so that northings south of the equator stay positive.
  grid.y = (zone.south ? kSouthFalseNorthing : 0.0) + zone.scaled_radius * xi;
  // The convergence: of the conformal sphere's grid, then of the series.
  const double tan_lambda = std::tan(lambda);
  grid.convergence = std::atan2(tau * root + sigma * t * tan_lambda, sigma * root - tau * t * tan_lambda);
  const double tan_phi = std::tan(latitude);
  const double q = (1.0 - zone.third_flattening) / (1.0 + zone.third_flattening) * tan_phi;
  grid.scale = kCentralScale * zone.radius_ratio *
               std::sqrt((1.0 + q * q) * (sigma * sigma + tau * tau) / (t * t + cos_lambda * cos_lambda));
  return grid;
}

int UtmZoneOfLongitude(double longitude_west) {
  const double east_degrees = geodesy::RadiansToDegrees(-longitude_west);
  // Brings east longitude plus 180 into [0, 360) however many turns it holds; for example, 123.5
  // degrees west gives 56.5, and 56.5 / 6 truncates to 9, so the zone is 10.
  const double from_antimeridian = east_degrees + 180.0 - 360.0 * std::floor((east_degrees + 180.0) / 360.0);
  const int zone = static_cast<int>(from_antimeridian / kZoneWidthDegrees) + 1;
  // A value of exactly 360 after the modulo would give one zone too many, so it is held to
  // kUtmZones.
  return zone > kUtmZones ? kUtmZones : zone;
}

int UtmPickOf(double latitude, double longitude_west) {
  // A latitude of exactly 0 counts as north.
  return (latitude < 0.0 ? kFirstUtmSouthPick : kFirstUtmNorthPick) + UtmZoneOfLongitude(longitude_west) - 1;
}

}  // namespace korval::netadj

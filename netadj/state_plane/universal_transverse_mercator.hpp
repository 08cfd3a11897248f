// Universal transverse Mercator zones (pick numbers 201-260 north, 301-360
// south): zone z has its central meridian at 6z - 183 degrees east, a central
// scale of 0.9996, a false easting of 500,000 m and a false northing of 0
// (north) or 10,000,000 m (south). NAD 83 zones are on GRS 80, NAD 27 zones on
// Clarke 1866.
//
// The projection is Krüger's series to the sixth power of the third
// flattening, which holds the coordinates to a few nanometres, the scale and
// the convergence to their last printed digit, well beyond the zone's edges.
#pragma once

#include <array>
#include <optional>

#include "common/zone_names.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/state_plane/grid_position.hpp"

namespace korval::netadj {

// The constants of a UTM zone, set up once: the ellipsoid's series
// coefficients and the zone's origin.
struct UtmZone {
  geodesy::Datum datum = geodesy::kNad83;
  int zone = 0;                 // 1-60
  bool south = false;           // false northing 10,000,000 m
  double central_meridian = 0;  // radians, west positive
  double eccentricity = 0;
  double third_flattening = 0;
  double scaled_radius = 0;     // k0 times the rectifying radius, metres
  double radius_ratio = 0;      // the rectifying radius over the semi-major axis
  std::array<double, 6> alpha{};  // Krüger's coefficients from geodetic to grid
};

// The zone of a UTM pick number on the datum's ellipsoid; nothing for any
// other pick.
std::optional<UtmZone> MakeUtmZone(geodesy::Datum datum, int pick);

// Grid position of a station (latitude north positive, longitude west,
// radians), in metres on either datum.
GridPosition UniversalTransverseMercator(const UtmZone& zone, double latitude, double longitude_west);

// The UTM zone (1-60) whose 6-degree band holds a west longitude (radians).
int UtmZoneOfLongitude(double longitude_west);

// The pick number of the UTM zone that holds a position (radians).
int UtmPickOf(double latitude, double longitude_west);

}  // namespace korval::netadj

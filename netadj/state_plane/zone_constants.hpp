// The constants of one state plane zone, made from the numbers of its record
// in NAD27.CON or NAD83.CON (the run reads the record, state_plane.hpp).
//
// Both files hold one free-form record per zone in pick-number order: pick
// numbers 1-49 are transverse Mercator zones, 50-121 Lambert zones.
//
// NAD83.CON, transverse Mercator: central meridian degrees and minutes, scale
// denominator D (k0 = 1 - 1/D), latitude of origin degrees and minutes, false
// easting and northing (m). Lambert: the two standard parallels, the central
// meridian and the latitude of origin, each in degrees and minutes, then false
// easting and northing (m). Meridians are west longitudes.
//
// NAD27.CON: C1..C6 (transverse Mercator) or C1..C11 (Lambert), used as they
// stand (see nad27_transverse_mercator.hpp and nad27_lambert.hpp).
//
// The UTM picks (201-260, 301-360) have no record: their constants follow
// from the pick number alone (universal_transverse_mercator.hpp).
#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "common/zone_names.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/state_plane/grid_position.hpp"
#include "netadj/state_plane/nad27_lambert.hpp"
#include "netadj/state_plane/nad27_transverse_mercator.hpp"
#include "netadj/state_plane/nad83_lambert.hpp"
#include "netadj/state_plane/nad83_transverse_mercator.hpp"
#include "netadj/state_plane/universal_transverse_mercator.hpp"

namespace korval::netadj {

inline bool IsTransverseMercatorZone(int zone) { return zone < kFirstLambertZone; }

using geodesy::Datum;

// Numbers in the record of `zone` for the datum (none for a UTM zone, which
// has no record).
int ZoneRecordLength(Datum datum, int zone);

using ZoneConstants = std::variant<Nad83TransverseMercatorZone, Nad83LambertZone, Nad27TransverseMercatorZone,
                                   Nad27LambertZone, UtmZone>;

// The constants of a zone from its record, with the NAD 83 angles turned into
// radians and arc-seconds. Nothing when the numbers cannot be a zone (a scale
// denominator of 1 or less, equal or polar standard parallels, a cone constant
// outside 0..1): the formulas would divide by zero.
std::optional<ZoneConstants> MakeZoneConstants(Datum datum, int zone, std::span<const double> record);

// Projects a station (latitude north positive, longitude west, radians) with
// the formulas of the zone's datum and kind. Every NAD 27 grid, UTM included,
// is in U.S. survey feet.
GridPosition Project(const ZoneConstants& zone, double latitude, double longitude_west);

}  // namespace korval::netadj

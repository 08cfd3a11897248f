// The state plane step of an adjustment run: the zone's constants and name
// read from the zone files, every station projected into the zone
// (state_plane/), the state plane section of the report and VECTOR.COR.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_file.hpp"
#include "common/session.hpp"
#include "netadj/run/parameters.hpp"
#include "netadj/state_plane/zone_constants.hpp"

namespace korval::netadj {

// The zone constant file of the datum: NAD27.CON or NAD83.CON.
std::string_view ZoneConstantFile(Datum datum);

// Reads the record of `zone` (1 or more) from the start of a constant file:
// the records of all lower zones are read and passed over. Nothing when the
// file ends before it or a number of it or of a lower zone cannot be read.
std::optional<std::vector<double>> ReadZoneRecord(RecordFile& file, Datum datum, int zone);

// A zone's false easting and northing put its own area on positive grid
// coordinates, and a Lambert zone's area reaches no farther east of its
// central meridian than its false easting puts its west edge: its eastings run
// from 0 to twice the false easting, its longitude span. (A transverse
// Mercator zone's span is bounded by its scale.) The zones of NAD 27 keep to
// this only nearly: their edges, islands and offshore waters reach up to some
// tens of kilometres beyond. A position is outside the zone's own area when it
// lies beyond it by more than this margin, metres.
inline constexpr double kZoneAreaMargin = 100000.0;

// True when `position`, projected into the zone on `datum` (grid units of
// Project: feet on NAD 27), lies outside the zone's own area.
bool OutsideZoneArea(const ZoneConstants& constants, Datum datum, const GridPosition& position);

// A station's adjusted position as the listing projects it.
struct StationPosition {
  std::string name;          // 8 characters
  double latitude = 0;       // radians, north positive
  double longitude_west = 0; // radians, WEST positive
};

// What the listing projected: the zone's name as ZONE.DAT gives it, and
// every station's easting and northing in metres (NAD 27's feet turned back
// by the U.S. survey foot), in the order of the stations.
struct StatePlaneGrid {
  std::string zone_name;
  std::vector<double> easting, northing;
};

// Projects every station into `zone` on `datum`, writes the state plane
// section to `report` and the station lines to VECTOR.COR. Stops when a zone
// file is missing or does not hold the zone.
StatePlaneGrid StatePlaneListing(Session& session, RecordFile& report, const std::vector<StationPosition>& stations,
                                 Datum datum, int zone, Units units);

}  // namespace korval::netadj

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
#include "netadj/parameters.hpp"

namespace korval::netadj {

// The zone constant file of the datum: NAD27.CON or NAD83.CON.
std::string_view ZoneConstantFile(Datum datum);

// Reads the record of `zone` (1 or more) from the start of a constant file:
// the records of all lower zones are read and passed over. Nothing when the
// file ends before it or a number of it or of a lower zone cannot be read.
std::optional<std::vector<double>> ReadZoneRecord(RecordFile& file, Datum datum, int zone);

// A station's adjusted position as the listing projects it.
struct StationPosition {
  std::string name;          // 8 characters
  double latitude = 0;       // radians, north positive
  double longitude_west = 0; // radians, WEST positive
};

// Projects every station into `zone` on `datum`, writes the state plane
// section to `report` and the station lines to VECTOR.COR. Stops when a zone
// file is missing or does not hold the zone.
void StatePlaneListing(Session& session, RecordFile& report, const std::vector<StationPosition>& stations,
                       Datum datum, int zone, Units units);

}  // namespace korval::netadj

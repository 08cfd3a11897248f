// What the export takes from the state plane listing VECTOR.COR: easting,
// northing, grid scale factor and convergence angle of each station.
#pragma once

#include <string>
#include <vector>

#include "common/record_file.hpp"
#include "ptexport/report_input.hpp"
#include "ptexport/station_table.hpp"

namespace korval::ptexport {

// Reads the listing from its first line until a line cannot be read or the
// file ends. Every line read is taken as it stands; a name not yet in the
// table is added after the others.
Reading ReadGridCoordinates(RecordFile& listing, StationTable& table);

// Whether the listing holds the station lines of the state plane listing of
// the report (`report_stations`, from ReadStatePlaneStations), line for line.
// Trailing blanks and blank lines at the end of the file do not count. A
// listing left from an earlier run (a later run without state plane output,
// another zone, other stations) does not match.
bool ListingMatchesReport(const RecordFile& listing, const std::vector<std::string>& report_stations);

}  // namespace korval::ptexport

// GPS-derived elevations: ellipsoidal heights of the adjusted stations (and
// of the side shots computed from them, listed after them) less
// the geoid height, from the user's GEOID.OUT or from one separation for the
// whole project.
#pragma once

#include "common/record_file.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"
#include "netadj/outputs/report.hpp"

namespace korval::netadj {

// Reads the geoid heights of GEOID.OUT into the stations: N (metres) from
// columns 32-40, the station name from 41-48. Every station starts at 0; the
// first station of the name takes the value and a later record of the same
// name replaces it. Unreadable records and unknown names are passed over.
void ReadGeoidHeights(RecordFile& geoid_out, Network& network);

// The console lines that name the stations without a geoid height (none in
// GEOID.OUT, or one of exactly 0): the report's "NO PROVIDED GEOID HEIGHT"
// alone would leave their missing elevations unseen until the report is read.
Lines StationsWithoutGeoidHeight(const Network& network);

// The elevation section from the stations' geoid heights; a station whose
// geoid height is exactly 0 has none.
Lines GeoidElevationSection(const Network& network, geodesy::Datum datum);

// The elevation section with one geoid separation (metres) for every station.
Lines SeparationElevationSection(const Network& network, geodesy::Datum datum, double separation);

}  // namespace korval::netadj

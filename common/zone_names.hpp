// The names of the state plane zones, ZONE.DAT: one line per zone, the line
// number its pick number, the name in the first 80 columns. The adjustment
// copies the zone's line into the state plane section of its report; the
// viewer names the zone of a picture with it. The UTM zones have no line.
#pragma once

#include <optional>
#include <string>

#include "common/record_file.hpp"

namespace korval {

inline constexpr const char* kZoneNameFileName = "ZONE.DAT";

// The state plane zones: picks 1 to 121, transverse Mercator zones below 50,
// Lambert zones from 50 on.
inline constexpr int kFirstLambertZone = 50;
inline constexpr int kLastStatePlaneZone = 121;

// UTM zones beside the state plane zones: pick 200 + z for zone z north of
// the equator, 300 + z for zone z south of it (z = 1-60).
inline constexpr int kFirstUtmNorthPick = 201;
inline constexpr int kFirstUtmSouthPick = 301;
inline constexpr int kUtmZones = 60;

// True for a UTM pick number.
bool IsUtmPick(int pick);

// True for the pick number of a zone: a state plane zone (1-121) or a UTM zone.
bool IsZonePick(int pick);

// The name of zone `zone` (1 or more): the first 80 columns of its line,
// trailing blanks removed; for a UTM pick its name without the file
// ("UTM ZONE 55 SOUTH"). Nothing when the file holds no line `zone`.
std::optional<std::string> ReadZoneName(RecordFile& names, int zone);

}  // namespace korval

// The names of the state plane zones, ZONE.DAT: one line per zone, the line
// number its pick number, the name in the first 80 columns. The adjustment
// copies the zone's line into the state plane section of its report; the
// viewer names the zone of a picture with it.
#pragma once

#include <optional>
#include <string>

#include "common/record_file.hpp"

namespace korval {

inline constexpr const char* kZoneNameFileName = "ZONE.DAT";

// The name of zone `zone` (1 or more): the first 80 columns of its line,
// trailing blanks removed. Nothing when the file holds no line `zone`.
std::optional<std::string> ReadZoneName(RecordFile& names, int zone);

}  // namespace korval

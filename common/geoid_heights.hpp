// The geoid height file GEOID.OUT: one record per station, the geoid height N
// in columns 32-40 and the station's name in columns 41-48. The adjustment
// reads those two fields only, so that a file whose columns 1-31 hold
// anything (another program's notes) serves as well.
//
// GEOIDHT writes the station's position in columns 1-31 as VECTOR.GEO gives
// it (PositionColumns, adjusted_positions.hpp), so that a person can check
// each height against the place it was taken at.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr std::string_view kGeoidHeightFileName = "GEOID.OUT";

struct GeoidHeightRecord {
  std::string position;     // 31 characters
  double geoid_height = 0;  // N, metres
  std::string name;         // 8 characters
};

inline const RecordLayout<GeoidHeightRecord> kGeoidHeightRecord = {
    TextOf(31, &GeoidHeightRecord::position),           // 1-31   free: GEOIDHT writes the position here
    DecimalOf(9, 3, &GeoidHeightRecord::geoid_height),  // 32-40  geoid height N, metres
    TextOf(8, &GeoidHeightRecord::name),                // 41-48  station
};

// Geoid heights lie within 110 m of the ellipsoid: a height or separation of
// a larger magnitude than this (metres) is none that a geoid has.
inline constexpr double kLargestGeoidHeight = 1000.0;

// Station name (8 characters) -> N in metres, from the current record to the
// end of the file: a later record of a name replaces an earlier one;
// unreadable records, and those of a geoid height beyond kLargestGeoidHeight,
// are passed over.
std::map<std::string, double> ReadGeoidHeights(RecordFile& file);

}  // namespace korval

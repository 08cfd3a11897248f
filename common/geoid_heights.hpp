// The geoid height file GEOID.OUT: one record per station, the geoid height N
// in columns 32-40 and the station's name in columns 41-48. The adjustment
// reads those two fields only, so that a file whose columns 1-31 hold
// anything (another program's notes) serves as well.
//
// GEOIDHT writes the station's position in columns 1-31, in the columns of
// VECTOR.GEO, so that a person can check each height against the place it
// was taken at: latitude degrees, minutes, seconds and west longitude
// degrees, minutes, seconds. A south latitude carries a '-' right before its
// degrees.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr std::string_view kGeoidHeightFileName = "GEOID.OUT";

// The width of the latitude degrees, sign included.
inline constexpr int kGeoidLatitudeDegreesWidth = 3;

struct GeoidHeightRecord {
  std::string latitude_degrees;  // signed, right-aligned: " 40", "-14", " -0"
  int latitude_minutes = 0;
  double latitude_seconds = 0;
  int longitude_degrees = 0;  // west, 0 up to 360
  int longitude_minutes = 0;
  double longitude_seconds = 0;
  double geoid_height = 0;  // N, metres
  std::string name;         // 8 characters
};

// The record as GEOIDHT writes it.
inline const RecordLayout<GeoidHeightRecord> kGeoidHeightRecord = {
    TextOf(kGeoidLatitudeDegreesWidth, &GeoidHeightRecord::latitude_degrees),  // 1-3  latitude degrees
    Skip(1),                                                // 4
    IntegerOf(2, &GeoidHeightRecord::latitude_minutes),     // 5-6    latitude minutes
    Skip(1),                                                // 7
    DecimalOf(8, 5, &GeoidHeightRecord::latitude_seconds),  // 8-15   latitude seconds
    Skip(1),                                                // 16
    IntegerOf(3, &GeoidHeightRecord::longitude_degrees),    // 17-19  west longitude degrees
    Skip(1),                                                // 20
    IntegerOf(2, &GeoidHeightRecord::longitude_minutes),    // 21-22  longitude minutes
    Skip(1),                                                // 23
    DecimalOf(8, 5, &GeoidHeightRecord::longitude_seconds), // 24-31  longitude seconds
    DecimalOf(9, 3, &GeoidHeightRecord::geoid_height),      // 32-40  geoid height N, metres
    TextOf(8, &GeoidHeightRecord::name),                    // 41-48  station
};

// The record as the adjustment reads it: what a producer writes in columns
// 1-31 is its own.
inline const RecordLayout<GeoidHeightRecord> kGeoidHeightReading = {
    Skip(31),                                           // 1-31   free
    DecimalOf(9, 3, &GeoidHeightRecord::geoid_height),  // 32-40  geoid height N, metres
    TextOf(8, &GeoidHeightRecord::name),                // 41-48  station
};

// The latitude degrees of a record: right-aligned, with a '-' right before
// the degrees of a south latitude.
std::string SignedDegrees(int degrees, bool south);

// Station name (8 characters) -> N in metres, from the current record to the
// end of the file: a later record of a name replaces an earlier one;
// unreadable records are passed over.
std::map<std::string, double> ReadGeoidHeights(RecordFile& file);

}  // namespace korval

/*
 * Reads the geoid height file to its end into a map from station name to geoid height, in metres.
 */
#include "common/geoid_heights.hpp"

#include <cmath>

#include "common/fields.hpp"

namespace korval {

std::map<std::string, double> ReadGeoidHeights(RecordFile& file) {
  std::map<std::string, double> heights;
  GeoidHeightRecord record;
  for (;;) {
    const ReadStatus status = kGeoidHeightRecord.Read(file, record);
    if (status == ReadStatus::kEndOfFile) break;
    // The negated comparison also passes over a NaN height, since any comparison with NaN is
    // false.
    if (status == ReadStatus::kUnreadable || !(std::fabs(record.geoid_height) <= kLargestGeoidHeight)) continue;
    heights[FormatText(record.name, 8)] = record.geoid_height;
  }
  return heights;
}

}  // namespace korval

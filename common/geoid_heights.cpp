#include "common/geoid_heights.hpp"

#include <cstdlib>

#include "common/fields.hpp"

namespace korval {

std::string SignedDegrees(int degrees, bool south) {
  std::string text = std::to_string(std::abs(degrees));
  if (south) text.insert(0, 1, '-');
  if (static_cast<int>(text.size()) > kGeoidLatitudeDegreesWidth) return std::string(kGeoidLatitudeDegreesWidth, '*');
  return std::string(kGeoidLatitudeDegreesWidth - text.size(), ' ') + text;
}

std::map<std::string, double> ReadGeoidHeights(RecordFile& file) {
  std::map<std::string, double> heights;
  GeoidHeightRecord record;
  for (;;) {
    const ReadStatus status = kGeoidHeightReading.Read(file, record);
    if (status == ReadStatus::kEndOfFile) break;
    if (status == ReadStatus::kUnreadable) continue;
    heights[FormatText(record.name, 8)] = record.geoid_height;
  }
  return heights;
}

}  // namespace korval

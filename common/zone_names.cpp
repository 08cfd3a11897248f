#include "common/zone_names.hpp"

#include "common/fields.hpp"

namespace korval {

namespace {

constexpr int kZoneNameWidth = 80;

}  // namespace

std::optional<std::string> ReadZoneName(RecordFile& names, int zone) {
  if (zone < 1) return std::nullopt;
  names.Rewind();
  std::optional<std::string> line;
  for (int k = 1; k <= zone; ++k) {
    line = names.ReadLine();
    if (!line) return std::nullopt;
  }
  return TrimRight(Columns(*line, 1, kZoneNameWidth));
}

}  // namespace korval

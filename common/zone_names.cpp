/*
 * Tells pick numbers apart and names zones. A UTM pick gets a name built from its zone number and
 * hemisphere without touching the file; any other pick from 1 on is looked up by reading that many
 * lines from the start of the names file.
 */
#include "common/zone_names.hpp"

#include "common/fields.hpp"

namespace korval {

namespace {

constexpr int kZoneNameWidth = 80;

}  // namespace

bool IsUtmPick(int pick) {
  return (pick >= kFirstUtmNorthPick && pick < kFirstUtmNorthPick + kUtmZones) ||
         (pick >= kFirstUtmSouthPick && pick < kFirstUtmSouthPick + kUtmZones);
}

bool IsZonePick(int pick) { return (pick >= 1 && pick <= kLastStatePlaneZone) || IsUtmPick(pick); }

std::optional<std::string> ReadZoneName(RecordFile& names, int zone) {
  if (IsUtmPick(zone)) {
    const bool south = zone >= kFirstUtmSouthPick;
    // Pick 355 is south and gives zone 355 - 301 + 1 = 55; pick 201 gives zone 1 north.
    const int number = zone - (south ? kFirstUtmSouthPick : kFirstUtmNorthPick) + 1;
    return " UTM ZONE " + std::to_string(number) + (south ? " SOUTH" : " NORTH");
  }
  if (zone < 1) return std::nullopt;
  // Rewinding first means the result does not depend on where an earlier call left the file; the
  // line kept is the zone-th one read.
  names.Rewind();
  std::optional<std::string> line;
  for (int k = 1; k <= zone; ++k) {
    line = names.ReadLine();
    if (!line) return std::nullopt;
  }
  return TrimRight(Columns(*line, 1, kZoneNameWidth));
}

}  // namespace korval

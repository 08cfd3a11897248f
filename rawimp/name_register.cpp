/*
 * Finds the cases where one written 8-character name would stand for different places. For each
 * written name, Add keeps every full name and position it has met. A registration with an earlier
 * full name within 1 m adds nothing and stays silent. Any other registration is stored and
 * reported against the nearest earlier place of that written name, and ConflictMessage turns that
 * report into a console line.
 */
#include "rawimp/name_register.hpp"

#include <cmath>

#include "common/fields.hpp"

namespace korval::rawimp {

double Distance(const geodesy::Cartesian& a, const geodesy::Cartesian& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::optional<NameConflict> NameRegister::Add(const std::string& name, const std::string& full_name,
                                              const geodesy::Cartesian& xyz) {
  std::vector<Place>& places = places_[name];
  const Place* nearest = nullptr;
  double nearest_distance = 0;
  for (const Place& place : places) {
    const double distance = Distance(place.xyz, xyz);
    // The same full name within kSamePlaceDistance is the place already held, so nothing is
    // stored.
    if (place.full_name == full_name && distance <= kSamePlaceDistance) return std::nullopt;
    if (nearest == nullptr || distance < nearest_distance) {
      nearest = &place;
      nearest_distance = distance;
    }
  }
  std::optional<NameConflict> conflict;
  if (nearest != nullptr) conflict = NameConflict{name, nearest->full_name, full_name, nearest_distance};
  places.push_back(Place{full_name, xyz});
  return conflict;
}

std::string ConflictMessage(const NameConflict& conflict) {
  const std::string distance = TrimRight(FormatDecimal(conflict.distance, 14, 3));
  // The leading blanks of the fixed-width number are cut, so the line reads like "2.500 M APART".
  const std::string metres = distance.substr(distance.find_first_not_of(' ')) + " M APART";
  const std::string written = TrimRight(conflict.name);
  // An equal full name means one name at two positions; otherwise two names were cut to the same
  // written characters.
  if (conflict.earlier == conflict.later) {
    return " NAME " + conflict.later + " STANDS FOR TWO POSITIONS " + metres;
  }
  return " NAMES " + conflict.earlier + " AND " + conflict.later + " ARE BOTH WRITTEN " + written + ", " + metres;
}

}  // namespace korval::rawimp

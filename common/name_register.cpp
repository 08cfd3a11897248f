/*
 * Keeps one entry per place of an import run, each with its own 8-column written name. Use looks a
 * place up by full name and position. On a miss it picks a written name that no other place holds,
 * builds the console note, and records the place with one use. Withdraw counts a use down and
 * drops the place at zero, which frees its written name for a later Use.
 */
#include "common/name_register.hpp"

#include <algorithm>
#include <cmath>

#include "common/fields.hpp"

namespace korval {

namespace {

constexpr auto kNameWidth = static_cast<size_t>(kStationNameWidth);

// Trailing blanks go with TrimRight and leading ones with the substr, leaving the bare number and
// " M".
std::string Metres(double distance) {
  const std::string text = TrimRight(FormatDecimal(distance, 14, 3));
  return text.substr(text.find_first_not_of(' ')) + " M";
}

}  // namespace

double Distance(const geodesy::Cartesian& a, const geodesy::Cartesian& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Matches the first place of the name when no position is given, when the place has none, or when
// it lies within kSamePlaceDistance. A place known by name alone takes the first position offered,
// so Find changes the register.
NameRegister::Place* NameRegister::Find(const std::string& full_name, const std::optional<geodesy::Cartesian>& xyz) {
  for (Place& place : places_) {
    if (place.full_name != full_name) continue;
    if (!xyz) return &place;
    if (!place.xyz) {
      place.xyz = xyz;  // the first position given for a name known alone
      return &place;
    }
    // The test is <=, so shots exactly 1.0 m apart are still one place.
    if (Distance(*place.xyz, *xyz) <= kSamePlaceDistance) return &place;
  }
  return nullptr;
}

bool NameRegister::Taken(const std::string& written) const {
  return std::any_of(places_.begin(), places_.end(), [&](const Place& p) { return p.written == written; });
}

NameRegister::Written NameRegister::Use(const std::string& full_name, const std::optional<geodesy::Cartesian>& xyz) {
  if (Place* place = Find(full_name, xyz)) {
    // A known place gets no note: any note was given when it was first registered.
    ++place->uses;
    return Written{place->written, {}};
  }
  // The nearest place of the same name, for a name given to a second place.
  const Place* nearest = nullptr;
  double nearest_distance = 0;
  for (const Place& place : places_) {
    if (place.full_name != full_name || !place.xyz || !xyz) continue;
    const double distance = Distance(*place.xyz, *xyz);
    if (nearest == nullptr || distance < nearest_distance) {
      nearest = &place;
      nearest_distance = distance;
    }
  }
  std::string written = FormatText(full_name, kNameWidth);
  // For example, with LONGNAME's 8 columns taken, n=1 gives LONGNA~1. At n=10 the suffix is 3
  // characters, so only 5 of the name are kept.
  for (int n = 1; Taken(written); ++n) {
    std::string suffix(1, '~');
    suffix += std::to_string(n);
    written = FormatText(full_name.substr(0, kNameWidth - suffix.size()) + suffix, kNameWidth);
  }
  std::string note;
  if (nearest != nullptr) {
    note = " NAME " + full_name + " STANDS FOR TWO POSITIONS " + Metres(nearest_distance) +
           " APART: THE LATER IS WRITTEN AS " + TrimRight(written);
    ++second_places_;
  } else if (written != FormatText(full_name, kNameWidth) || full_name.size() > kNameWidth) {
    note = " NAME " + full_name + " IS WRITTEN AS " + TrimRight(written);
  }
  places_.push_back(Place{full_name, xyz, written, 1});
  return Written{written, note};
}

void NameRegister::Withdraw(const std::string& name) {
  const auto place = std::find_if(places_.begin(), places_.end(), [&](const Place& p) { return p.written == name; });
  if (place == places_.end()) return;
  // Erasing frees the written name for Taken, so a later Use may be given it again.
  if (--place->uses == 0) places_.erase(place);
}

}  // namespace korval

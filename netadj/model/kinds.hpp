// The kinds of observation the adjustment knows: a closed set, one
// alternative each. A new kind is a struct with its `EquationsOf` and its
// `kLinear` (netadj/kinds/<kind>.hpp and .cpp), its entry here and, when
// INFO.OBS brings it, in `Conventional` (network.hpp).
#pragma once

#include <variant>

#include "netadj/kinds/azimuth.hpp"
#include "netadj/kinds/direction.hpp"
#include "netadj/kinds/gnss_vector.hpp"
#include "netadj/kinds/height_difference.hpp"
#include "netadj/kinds/held_position.hpp"
#include "netadj/kinds/horizontal_angle.hpp"
#include "netadj/kinds/slope_distance.hpp"
#include "netadj/kinds/zenith_angle.hpp"

namespace korval::netadj {

using Observation = std::variant<HeldPosition, GnssVector, Direction, SlopeDistance, ZenithAngle, HorizontalAngle,
                                 Azimuth, HeightDifference>;

// A conventional observation as one of the list.
inline Observation ObservationOf(const Conventional& conventional) {
  return std::visit([](const auto& kind) -> Observation { return kind; }, conventional);
}

}  // namespace korval::netadj

// The kinds of observation the adjustment knows: a closed set, one
// alternative each. A new kind is a struct with its `EquationsOf` and its
// `kLinear` (netadj/kinds/<kind>.hpp and .cpp), its entry here and, when
// INFO.OBS brings it, in `Conventional` (network.hpp).
#pragma once

#include <variant>

#include "netadj/model/kinds/azimuth.hpp"
#include "netadj/model/kinds/direction.hpp"
#include "netadj/model/kinds/gnss_vector.hpp"
#include "netadj/model/kinds/height_difference.hpp"
#include "netadj/model/kinds/held_position.hpp"
#include "netadj/model/kinds/horizontal_angle.hpp"
#include "netadj/model/kinds/slope_distance.hpp"
#include "netadj/model/kinds/zenith_angle.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

using Observation = std::variant<HeldPosition, GnssVector, Direction, SlopeDistance, ZenithAngle, HorizontalAngle,
                                 Azimuth, HeightDifference>;

// A conventional observation as one of the list.
inline Observation ObservationOf(const Conventional& conventional) {
  return std::visit([](const auto& kind) -> Observation { return kind; }, conventional);
}

}  // namespace korval::netadj

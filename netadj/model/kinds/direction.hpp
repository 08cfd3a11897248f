// A horizontal direction of a direction set: the circle reading to the
// target, which the set's orientation (an extra unknown, the azimuth of the
// circle's zero) turns into the azimuth of the line in the local frame of
// the instrument:  reading = azimuth - orientation.
#pragma once

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

struct Direction {
  static constexpr bool kLinear = false;
  static constexpr KindText kText = {
      "DIRECTIONS", "DIRECTION RESIDUALS (SECONDS)", "DIR", ShownUnit::kArcSecond, "AT", ""};
  Sight sight;
  int set = 0;  // its direction set: the extra unknown of the set's orientation
};

Equations EquationsOf(const Direction& observation, const Geometry& at);

}  // namespace korval::netadj

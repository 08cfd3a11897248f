// A horizontal angle at the instrument, clockwise from the back target to the
// fore target: the difference of the azimuths of the two lines in the local
// frame of the instrument.
#pragma once

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

struct HorizontalAngle {
  static constexpr bool kLinear = false;
  static constexpr KindText kText = {
      "ANGLES", "ANGLE RESIDUALS (SECONDS)", "ANG", ShownUnit::kArcSecond, "AT", "FROM"};
  Sight sight;         // from: the instrument, to: the fore target (its ht)
  int back = 0;        // the back target's station
  double ht_back = 0;  // its height of target, metres
};

Equations EquationsOf(const HorizontalAngle& observation, const Geometry& at);

}  // namespace korval::netadj

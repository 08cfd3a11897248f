// A zenith angle from the instrument point to the target point. Refraction
// bends the sight down towards the earth, so the target is seen higher than
// it stands: the observed zenith angle is the geometric one less k S / (2 R),
// k the coefficient in force where the observation stands in INFO.OBS.
#pragma once

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

struct ZenithAngle {
  static constexpr bool kLinear = false;
  static constexpr KindText kText = {
      "ZENITH ANGLES", "ZENITH ANGLE RESIDUALS (SECONDS)", "ZEN", ShownUnit::kArcSecond, "FROM", ""};
  Sight sight;
  double refraction = 0;  // coefficient of refraction k
};

Equations EquationsOf(const ZenithAngle& observation, const Geometry& at);

}  // namespace korval::netadj

// A leveled difference of orthometric height, to-station less from-station,
// over a run of known length: the difference of the ellipsoid heights of the
// marks less the difference of their geoid heights (GEOID.OUT; without it the
// geoid is taken as parallel to the ellipsoid over the network).
#pragma once

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

struct HeightDifference {
  static constexpr bool kLinear = false;
  static constexpr KindText kText = {
      "HEIGHT DIFFERENCES", "HEIGHT DIFFERENCE RESIDUALS (METERS)", "LEV", ShownUnit::kMetre, "FROM", ""};
  Sight sight;              // no heights of instrument or target
  double run_length = 0;    // metres
  double geoid_rise = 0;    // geoid height at `to` less that at `from`, metres
};

Equations EquationsOf(const HeightDifference& observation, const Geometry& at);

}  // namespace korval::netadj

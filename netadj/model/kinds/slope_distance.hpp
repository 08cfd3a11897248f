// A slope distance from the instrument point to the target point.
#pragma once

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

struct SlopeDistance {
  static constexpr bool kLinear = false;
  static constexpr KindText kText = {
      "SLOPE DISTANCES", "SLOPE DISTANCE RESIDUALS (METERS)", "DIST", ShownUnit::kMetre, "FROM", ""};
  Sight sight;
};

Equations EquationsOf(const SlopeDistance& observation, const Geometry& at);

}  // namespace korval::netadj

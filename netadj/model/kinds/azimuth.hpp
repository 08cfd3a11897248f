// The geodetic azimuth of a line, clockwise from north, in the local frame of
// its from-station.
#pragma once

#include "netadj/model/kinds/sight.hpp"

namespace korval::netadj {

struct Azimuth {
  static constexpr bool kLinear = false;
  static constexpr KindText kText = {
      "AZIMUTHS", "AZIMUTH RESIDUALS (SECONDS)", "AZI", ShownUnit::kArcSecond, "FROM", ""};
  Sight sight;  // no heights of instrument or target
};

Equations EquationsOf(const Azimuth& observation, const Geometry& at);

}  // namespace korval::netadj

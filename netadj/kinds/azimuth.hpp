// The geodetic azimuth of a line, clockwise from north, in the local frame of
// its from-station.
#pragma once

#include "netadj/kinds/sight.hpp"

namespace korval::netadj {

struct Azimuth {
  static constexpr bool kLinear = false;
  Sight sight;  // no heights of instrument or target
};

Equations EquationsOf(const Azimuth& observation, const Geometry& at);

}  // namespace korval::netadj

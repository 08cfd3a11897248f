// A GNSS vector: the Earth-centred differences X, Y, Z of its to-station less
// its from-station, with the covariance of its three components (D R D of
// their standard deviations and correlations, joint_weights.hpp). Its design
// rows are [-I I] at any positions: the vector is linear in the unknowns.
#pragma once

#include <cstddef>

#include "netadj/network.hpp"
#include "netadj/observation.hpp"

namespace korval::netadj {

struct GnssVector {
  static constexpr bool kLinear = true;
  static constexpr KindText kText = {
      "VECTOR COMPONENTS", "VECTOR RESIDUALS", "VEC", ShownUnit::kMetre, "FROM", ""};
  Vector vector;      // as the vector table holds it, weights of this pass included
  size_t index = 0;   // its place in the vector table
};

Equations EquationsOf(const GnssVector& observation, const Geometry& at);

}  // namespace korval::netadj

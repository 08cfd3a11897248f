// A control station held at its known position with the weights of its
// record. Two frames weight it:
//  - the Earth-centred one, where the latitude, longitude and height standard
//    deviations of the record weight X, Y and Z in that order, as the
//    adjustment of GNSS vectors alone has always held its control;
//  - the local one, where they weight north, east and up at the station, as a
//    network with conventional observations holds it (a total station sees
//    north, east and up, not X, Y and Z).
// Either way the rows are linear in the unknowns: I, or the fixed turn into
// north, east, up at the known position.
#pragma once

#include <array>
#include <cstddef>

#include "geodesy/conversions.hpp"
#include "netadj/model/kinds/observation.hpp"

namespace korval::netadj {

enum class ControlFrame {
  kEarthCentred,  // X, Y, Z weighted by the latitude, longitude and height deviations
  kLocal,         // north, east, up weighted by them
};

struct HeldPosition {
  static constexpr bool kLinear = true;
  static constexpr KindText kText = {
      "CONTROL COORDINATES", "CONTROL RESIDUALS", "CTL", ShownUnit::kMetre, "AT", ""};
  int station = 0;
  geodesy::Cartesian known;          // the control record's position
  std::array<double, kAxes> weight{};  // of its rows, by the record's deviations (or held firmly)
  ControlFrame frame = ControlFrame::kEarthCentred;
  Matrix3 turn{};    // kLocal: north, east, up at the known position
  size_t index = 0;  // its place in the control table
};

Equations EquationsOf(const HeldPosition& observation, const Geometry& at);

}  // namespace korval::netadj

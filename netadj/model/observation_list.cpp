/*
 * Builds the single observation list of a pass and counts its rows. Held control from
 * HeldPositionsOf comes first, each stamped with the frame ControlFrameOf picks and, in the local
 * frame, the rotation at its known position. Every vector follows with its table index, then every
 * conventional observation.
 */
#include "netadj/model/observation_list.hpp"

#include "geodesy/conversions.hpp"
#include "geodesy/local_frame.hpp"

namespace korval::netadj {

ControlFrame ControlFrameOf(const Network& network) {
  // Any conventional observation at all switches the control to north, east and up.
  return network.conventional.empty() ? ControlFrame::kEarthCentred : ControlFrame::kLocal;
}

std::vector<HeldPosition> HeldPositionsOf(const Network& network, Constraint constraint) {
  std::vector<HeldPosition> held;
  if (network.control.empty()) return held;
  const auto hold = [&](const ControlPoint& point, const std::array<double, kAxes>& weight) {
    HeldPosition position;
    position.station = point.station;
    position.known = {point.cx, point.cy, point.cz};
    position.weight = weight;
    // The point's place in network.control, by pointer difference; it holds because every point
    // passed in is an element of that vector.
    position.index = static_cast<size_t>(&point - network.control.data());
    held.push_back(position);
  };
  if (constraint == Constraint::kAllControl) {
    held.reserve(network.control.size());
    for (const ControlPoint& point : network.control) hold(point, {point.wx, point.wy, point.wz});
  } else {
    // Any mode other than kAllControl holds the first point alone; front() is reached only after
    // the empty check above.
    hold(network.control.front(), {kMinimalConstraintWeight, kMinimalConstraintWeight, kMinimalConstraintWeight});
  }
  return held;
}

std::vector<Observation> ObservationsOf(const Network& network, Constraint constraint, geodesy::Datum datum) {
  std::vector<Observation> list;
  std::vector<HeldPosition> held = HeldPositionsOf(network, constraint);
  list.reserve(held.size() + network.vectors.size() + network.conventional.size());
  const ControlFrame frame = ControlFrameOf(network);
  for (HeldPosition& h : held) {
    // With conventional observations the control holds north, east and up
    // at its known position.
    h.frame = frame;
    if (frame == ControlFrame::kLocal) {
      const geodesy::Geodetic at = geodesy::CartesianToGeodetic(h.known.x, h.known.y, h.known.z, datum);
      h.turn = geodesy::LocalFrameRotation(at.latitude, at.longitude);
    }
    list.emplace_back(h);
  }
  for (size_t m = 0; m < network.vectors.size(); ++m) list.emplace_back(GnssVector{network.vectors[m], m});
  for (const Conventional& c : network.conventional) list.push_back(ObservationOf(c));
  return list;
}

int RowsOf(const Observation& observation) {
  return std::holds_alternative<GnssVector>(observation) || std::holds_alternative<HeldPosition>(observation) ? kAxes
                                                                                                           : 1;
}

// Example: one held position and two vectors give 3 + 6 rows, and four conventional ones make 13;
// with 9 unknowns that is 4, and fewer rows than unknowns give a negative count.
int DegreesOfFreedom(const std::vector<Observation>& observations, int unknowns) {
  int rows = 0;
  for (const Observation& o : observations) rows += RowsOf(o);
  return rows - unknowns;
}

}  // namespace korval::netadj

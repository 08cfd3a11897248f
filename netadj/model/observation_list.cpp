#include "netadj/observation_list.hpp"

#include "geodesy/conversions.hpp"
#include "netadj/band_solver.hpp"
#include "netadj/error_ellipses.hpp"

namespace korval::netadj {

ControlFrame ControlFrameOf(const Network& network) {
  return network.conventional.empty() ? ControlFrame::kEarthCentred : ControlFrame::kLocal;
}

std::vector<Observation> ObservationsOf(const Network& network, Constraint constraint, geodesy::Datum datum) {
  std::vector<Observation> list;
  const std::vector<HeldControl> held = HeldControlOf(network, constraint);
  list.reserve(held.size() + network.vectors.size() + network.conventional.size());
  const ControlFrame frame = ControlFrameOf(network);
  for (const HeldControl& h : held) {
    HeldPosition position;
    position.station = h.point->station;
    position.known = {h.point->cx, h.point->cy, h.point->cz};
    position.weight = h.weight;
    position.frame = frame;
    position.index = static_cast<size_t>(h.point - network.control.data());
    if (frame == ControlFrame::kLocal) {
      const geodesy::Geodetic at = geodesy::CartesianToGeodetic(h.point->cx, h.point->cy, h.point->cz, datum);
      position.turn = LocalFrameRotation(at.latitude, at.longitude);
    }
    list.emplace_back(position);
  }
  for (size_t m = 0; m < network.vectors.size(); ++m) list.emplace_back(GnssVector{network.vectors[m], m});
  for (const Conventional& c : network.conventional) list.push_back(ObservationOf(c));
  return list;
}

int RowsOf(const Observation& observation) {
  return std::holds_alternative<GnssVector>(observation) || std::holds_alternative<HeldPosition>(observation) ? kAxes
                                                                                                           : 1;
}

int DegreesOfFreedom(const std::vector<Observation>& observations, int unknowns) {
  int rows = 0;
  for (const Observation& o : observations) rows += RowsOf(o);
  return rows - unknowns;
}

}  // namespace korval::netadj

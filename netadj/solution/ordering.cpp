#include "netadj/solution/ordering.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "netadj/solution/ordering_neighbours.hpp"
#include "netadj/solution/ordering_rcm.hpp"

namespace korval::netadj {
namespace {

// The band of the first pass is compared with this: wider than any band the
// terms allow, so that the first pass is always followed by a second.
constexpr int kBandBeforeTheFirstPass = 10000;

// Puts the stations in their new order: control station numbers, the
// stations of every observation, direction set and side shot, and the
// station table. Only the names move; the rest of each station's record is
// not yet computed and stays with its slot.
void ApplyNumbering(Network& network, const Renumbering& renumbering) {
  const auto renumber = [&](int& station) { station = renumbering.NewStation(station); };
  for (ControlPoint& point : network.control) renumber(point.station);
  for (Vector& vector : network.vectors) {
    renumber(vector.from);
    renumber(vector.to);
  }
  for (Conventional& observation : network.conventional) {
    for (int* station : StationsOf(observation)) renumber(*station);
  }
  for (DirectionSet& set : network.sets) renumber(set.at);
  for (SideShot& shot : network.side_shots) {
    renumber(shot.at);
    renumber(shot.back);
  }
  std::vector<std::string> names(network.stations.size());
  for (size_t s = 0; s < names.size(); ++s) {
    names[s] = network.stations[static_cast<size_t>(renumbering.OldStation(static_cast<int>(s)))].name;
  }
  for (size_t s = 0; s < names.size(); ++s) network.stations[s].name = std::move(names[s]);
}

// One pass of the moves: its band, and the stations with few neighbours.
int RenumberPass(Network& network, NumberingPassFunction numbering, std::vector<WeakConnection>& weak) {
  const PassNumbering found = numbering(network);
  weak.clear();
  for (size_t k = 1; k < found.neighbour_count.size(); ++k) {
    const int count = found.neighbour_count[k];
    if (count < kWellConnected) weak.push_back({network.stations[static_cast<size_t>(StationOf(static_cast<int>(k)))].name, count});
  }
  ApplyNumbering(network, Renumbering(found.reduction.station_at));
  // A network without vectors has no band; its stations reach nowhere.
  return std::max(found.reduction.band, 0);
}

// The half-band moves can settle far above the band a network needs. Where
// their result does not fit the terms, the stations are numbered by reverse
// Cuthill-McKee instead.
int RenumberByReverseCuthillMcKee(Network& network) {
  const std::vector<int> order = ReverseCuthillMcKee(network);
  std::vector<int> station_at(order.size() + 1, 0);
  for (size_t p = 0; p < order.size(); ++p) station_at[p + 1] = UnknownOf(order[p]);
  ApplyNumbering(network, Renumbering(std::move(station_at)));
  std::vector<int> position(network.stations.size());
  for (size_t s = 0; s < position.size(); ++s) position[s] = static_cast<int>(s);
  return BandOfNumbering(network, position);
}

}  // namespace

PassNumbering NumberingPass(const Network& network) {
  const NeighbourLists lists = BuildNeighbourLists(network);
  return {ReduceBand(lists), lists.count};
}

Ordering OrderStations(Network& network, NumberingPassFunction numbering) {
  Ordering ordering;
  if (network.control.empty()) {
    ordering.failure = OrderingFailure::kNoControl;
    return ordering;
  }
  for (size_t c = 0; c < network.control.size(); ++c) network.control[c].station = static_cast<int>(c);

  BandInfo& info = ordering.band;
  int previous_band = kBandBeforeTheFirstPass;
  int band = 0;
  for (;;) {
    band = RenumberPass(network, numbering, ordering.weak_connections);
    ++info.passes;
    ordering.pass_bands.push_back(band);
    if (band >= previous_band) break;
    previous_band = band;
  }
  info.band = band;

  const int n = static_cast<int>(network.stations.size());
  info.terms = TermsOf(n, info.band);
  if (info.terms > kMaxTerms) {
    info.band = RenumberByReverseCuthillMcKee(network);
    info.reverse_cuthill_mckee = true;
    ordering.pass_bands.push_back(info.band);
    info.terms = TermsOf(n, info.band);
  }
  // A network read without the program's limits has none on its terms either.
  if (info.terms > kMaxTerms && network.size == NetworkSize::kWithinLimits) {
    ordering.failure = OrderingFailure::kTooManyTerms;
  }
  return ordering;
}

}  // namespace korval::netadj

#include "netadj/ellipse_cofactors.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "geodesy/conversions.hpp"

namespace korval::netadj {

namespace {

size_t IndexOf(Component component) {
  switch (component) {
    case Component::kX:
      return 0;
    case Component::kY:
      return 1;
    case Component::kZ:
      break;
  }
  return 2;
}

// One key for a pair whichever way round its vector runs.
uint64_t PairKey(int a, int b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
         static_cast<uint32_t>(std::max(a, b));
}

}  // namespace

std::vector<StationPair> JoinedPairs(const Network& network) {
  std::vector<StationPair> pairs;
  std::unordered_set<uint64_t> seen;
  seen.reserve(network.vectors.size());
  for (const Vector& vector : network.vectors) {
    if (vector.from == vector.to) continue;
    if (seen.insert(PairKey(vector.from, vector.to)).second) pairs.push_back({vector.from, vector.to});
  }
  return pairs;
}

void EllipseCofactors::Keep(const Network& network, Component component, const BandMatrix& inverse) {
  if (!prepared_ || stations_.size() != network.stations.size()) {
    pairs_ = JoinedPairs(network);
    stations_.assign(network.stations.size(), Block3{});
    crosses_.assign(pairs_.size(), Block3{});
    prepared_ = true;
  }
  const size_t c = IndexOf(component);
  for (size_t s = 0; s < stations_.size(); ++s) {
    const int k = UnknownOf(static_cast<int>(s));
    stations_[s][c][c] = inverse.At(k, k);
  }
  for (size_t p = 0; p < pairs_.size(); ++p) {
    // The band holds the upper triangle: the lower unknown first.
    const int f = UnknownOf(pairs_[p].from);
    const int t = UnknownOf(pairs_[p].to);
    crosses_[p][c][c] = inverse.At(std::min(f, t), std::max(f, t));
  }
}

NetworkEllipses ComputeNetworkEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0,
                                       double f, geodesy::Datum datum) {
  NetworkEllipses ellipses;
  std::vector<geodesy::Geodetic> positions;
  positions.reserve(network.stations.size());
  ellipses.stations.reserve(network.stations.size());
  for (size_t s = 0; s < network.stations.size(); ++s) {
    const Station& station = network.stations[s];
    positions.push_back(geodesy::CartesianToGeodetic(station.x, station.y, station.z, datum));
    ellipses.stations.push_back(StationErrorEllipse(cofactors.Station(s), positions.back(), sigma0, f));
  }
  ellipses.pairs.reserve(cofactors.pairs().size());
  for (size_t p = 0; p < cofactors.pairs().size(); ++p) {
    const StationPair pair = cofactors.pairs()[p];
    const auto from = static_cast<size_t>(pair.from);
    const auto to = static_cast<size_t>(pair.to);
    const Station& a = network.stations[from];
    const Station& b = network.stations[to];
    // The local frame of a pair is that of the point halfway between its stations.
    const geodesy::Geodetic mid_point =
        geodesy::CartesianToGeodetic((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0, datum);
    PairEllipse ellipse;
    ellipse.pair = pair;
    ellipse.distance = EllipsoidalDistance(positions[from], positions[to]);
    ellipse.ellipse = RelativeErrorEllipse(cofactors.Station(from), cofactors.Station(to), cofactors.Cross(p),
                                           mid_point, sigma0, f);
    ellipses.pairs.push_back(ellipse);
  }
  return ellipses;
}

}  // namespace korval::netadj

/*
 * Copies the cofactors that the error ellipses of a pass need out of a solved inverse and builds
 * the station and pair ellipses from them. Prepare finds the joined pairs and indexes them by an
 * order-free key. Keep then fills one slot of each station's and pair's three-number diagonal per
 * component, while KeepJoint instead holds the whole band of a joint inverse and switches every
 * reader (Station, Cross, Block, Of) to it. PassEllipses turns the adjusted coordinates into
 * geodetic positions once and pairs them with those blocks. ComputeNetworkEllipses runs it over
 * every station and pair.
 */
#include "netadj/analysis/ellipse_cofactors.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "netadj/solution/joint_solver.hpp"

namespace korval::netadj {

namespace {

// Maps a component to its slot in a Diagonal (X 0, Y 1, Z 2); the return after the switch also
// catches any value the cases do not name.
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

// The point halfway between two positions in latitude, longitude and height:
// the local frame of a pair. On the lines of a survey its directions differ
// from those at the middle of the chord by some 10^-7 radian (a line of
// 10 km), which moves no axis by a millionth of a millimetre.
geodesy::Geodetic MidPoint(const geodesy::Geodetic& a, const geodesy::Geodetic& b) {
  double longitude_difference = b.longitude - a.longitude;  // the short way round the 180th meridian
  // Example: a at 179° E and b at 179° W give a difference of −358°, raised to +2°, so the
  // midpoint lies at 180° and not at 0°.
  if (longitude_difference > geodesy::kPi) longitude_difference -= 2.0 * geodesy::kPi;
  if (longitude_difference < -geodesy::kPi) longitude_difference += 2.0 * geodesy::kPi;
  return {(a.latitude + b.latitude) / 2.0, a.longitude + longitude_difference / 2.0, (a.height + b.height) / 2.0};
}

// One key for a pair whichever way round its vector runs.
uint64_t PairKey(int a, int b) {
  // The smaller index goes in the high 32 bits and the larger in the low, so (3, 7) and (7, 3)
  // give one key; the cast through uint32_t keeps a negative index from sign-extending into the
  // high half.
  return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
         static_cast<uint32_t>(std::max(a, b));
}

}  // namespace

std::vector<StationPair> JoinedPairs(const Network& network) {
  std::vector<StationPair> pairs;
  std::unordered_map<uint64_t, size_t> seen;
  const std::vector<StationPair> links = LinksOf(network);
  seen.reserve(links.size());
  for (const StationPair& link : links) {
    // A link from a station to itself has no relative ellipse, so it gets no pair.
    if (link.from == link.to) continue;
    // emplace succeeds only for an unseen key, so a pair met again, either way round, keeps the
    // first link's place and its from and to.
    if (seen.emplace(PairKey(link.from, link.to), pairs.size()).second) pairs.push_back(link);
  }
  return pairs;
}

std::vector<geodesy::Geodetic> AdjustedPositions(const Network& network, geodesy::Datum datum) {
  std::vector<geodesy::Geodetic> positions;
  positions.reserve(network.stations.size());
  for (const netadj::Station& s : network.stations) {
    positions.push_back(geodesy::CartesianToGeodetic(s.x, s.y, s.z, datum));
  }
  return positions;
}

void EllipseCofactors::Prepare(const Network& network) {
  // Work is skipped only when already prepared for a network with the same station count; the
  // pairs are taken as fixed for the run, so a second network of that size reuses them.
  if (prepared_ && stations_.size() == network.stations.size()) return;
  pairs_ = JoinedPairs(network);
  pair_index_.clear();
  pair_index_.reserve(pairs_.size());
  for (size_t p = 0; p < pairs_.size(); ++p) pair_index_.emplace(PairKey(pairs_[p].from, pairs_[p].to), p);
  // Every kept cofactor is reset to zero, so a component not yet kept reads as zero.
  stations_.assign(network.stations.size(), Diagonal{});
  crosses_.assign(pairs_.size(), Diagonal{});
  prepared_ = true;
}

void EllipseCofactors::Keep(const Network& network, Component component, const InverseEntries& inverse) {
  Prepare(network);
  // Reads return to the per-component store; a joint band kept earlier stays held until
  // ReleaseJointInverse.
  joint_ = false;
  const size_t c = IndexOf(component);
  for (size_t s = 0; s < stations_.size(); ++s) {
    const int k = UnknownOf(static_cast<int>(s));
    // In a component run station s has the single unknown UnknownOf(s); its diagonal element fills
    // slot c.
    stations_[s][c] = inverse(k, k);
  }
  for (size_t p = 0; p < pairs_.size(); ++p) {
    // The element of the from and to unknowns is the pair's cross cofactor in this component.
    crosses_[p][c] = inverse(UnknownOf(pairs_[p].from), UnknownOf(pairs_[p].to));
  }
}

void EllipseCofactors::KeepJoint(const Network& network, BandMatrix joint_inverse, const UnknownNumbering& unknowns) {
  Prepare(network);
  joint_ = true;
  // The band is moved in, not copied; ReleaseJointInverse moves it back out, leaving the component
  // store as the last Keep left it.
  joint_inverse_ = std::move(joint_inverse);
  unknowns_ = unknowns;
}

BandMatrix EllipseCofactors::ReleaseJointInverse() {
  joint_ = false;
  return std::move(joint_inverse_);
}

// Goes through Block, so it follows whichever mode the last Keep or KeepJoint set.
Matrix3 EllipseCofactors::Station(size_t s) const { return Block(static_cast<int>(s), static_cast<int>(s)); }

Matrix3 EllipseCofactors::Cross(size_t p) const {
  // In joint mode the full 3 x 3 block is read, cross-component terms included.
  if (joint_) return CovarianceBlock(joint_inverse_, unknowns_, pairs_[p].from, pairs_[p].to);
  const Diagonal& d = crosses_[p];
  return DiagonalBlock(d[0], d[1], d[2]);
}

EllipseCofactors::Diagonal EllipseCofactors::ComponentBlock(int s, int t) const {
  if (s == t) return stations_[static_cast<size_t>(s)];
  const auto found = pair_index_.find(PairKey(s, t));
  return found != pair_index_.end() ? crosses_[found->second] : Diagonal{};
}

Matrix3 EllipseCofactors::Block(int s, int t) const {
  if (joint_) return CovarianceBlock(joint_inverse_, unknowns_, s, t);
  const Diagonal d = ComponentBlock(s, t);
  return DiagonalBlock(d[0], d[1], d[2]);
}

ColumnMatrix EllipseCofactors::Of(const Equations& equations) const {
  ColumnMatrix q{};
  const int columns = equations.Columns();
  if (joint_) {
    // Joint mode: unknown[c] is the unknown of column c, listed as each station's three axes in
    // turn and then the extras.
    std::array<int, kMaxColumns> unknown{};
    size_t c = 0;
    for (int k = 0; k < equations.station_count; ++k) {
      for (int axis = 0; axis < kAxes; ++axis) {
        unknown[c++] = unknowns_.OfStation(equations.stations[static_cast<size_t>(k)], axis);
      }
    }
    for (int k = 0; k < equations.extra_count; ++k) unknown[c++] = unknowns_.OfExtra(equations.extras[static_cast<size_t>(k)]);
    for (size_t i = 0; i < static_cast<size_t>(columns); ++i) {
      for (size_t j = 0; j < static_cast<size_t>(columns); ++j) {
        // At is given the smaller unknown first, so q[i][j] and q[j][i] read the same element and
        // q comes out symmetric.
        q[i][j] = joint_inverse_.At(std::min(unknown[i], unknown[j]), std::max(unknown[i], unknown[j]));
      }
    }
    return q;
  }
  // One component at a time: no cofactor joins two components, and two
  // stations' cofactor is kept for the pairs that an observation joins.
  for (int k = 0; k < equations.station_count; ++k) {
    for (int l = 0; l < equations.station_count; ++l) {
      const int s = equations.stations[static_cast<size_t>(k)];
      const int t = equations.stations[static_cast<size_t>(l)];
      const Diagonal d = ComponentBlock(s, t);
      // Only same-axis entries are set: with stations k = 0 and l = 1, Y fills q[1][4]. Cross-axis
      // entries and every column of an extra stay zero.
      for (size_t axis = 0; axis < kAxes; ++axis) q[kAxes * static_cast<size_t>(k) + axis][kAxes * static_cast<size_t>(l) + axis] = d[axis];
    }
  }
  return q;
}

PassEllipses::PassEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0, double f,
                           geodesy::Datum datum)
    : cofactors_(cofactors), sigma0_(sigma0), f_(f), positions_(AdjustedPositions(network, datum)) {}

StationEllipse PassEllipses::Station(size_t s) const {
  return StationErrorEllipse(cofactors_.Station(s), positions_[s], sigma0_, f_);
}

PairEllipse PassEllipses::Pair(size_t p) const {
  PairEllipse ellipse;
  ellipse.pair = cofactors_.pairs()[p];
  const auto from = static_cast<size_t>(ellipse.pair.from);
  const auto to = static_cast<size_t>(ellipse.pair.to);
  // The distance comes from the geodetic inverse of the adjusted positions, so it is measured the
  // short way round at the 180th meridian.
  ellipse.distance = EllipsoidalDistance(positions_[from], positions_[to]);
  // The relative ellipse is turned into the local frame at the pair's midpoint, not at either
  // station.
  ellipse.ellipse = RelativeErrorEllipse(cofactors_.Station(from), cofactors_.Station(to), cofactors_.Cross(p),
                                         MidPoint(positions_[from], positions_[to]), sigma0_, f_);
  return ellipse;
}

NetworkEllipses ComputeNetworkEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0,
                                       double f, geodesy::Datum datum) {
  // Built once, so the geodetic positions are computed once for all stations and pairs.
  const PassEllipses pass(network, cofactors, sigma0, f, datum);
  NetworkEllipses ellipses;
  ellipses.stations.reserve(pass.station_count());
  for (size_t s = 0; s < pass.station_count(); ++s) ellipses.stations.push_back(pass.Station(s));
  ellipses.pairs.reserve(pass.pair_count());
  for (size_t p = 0; p < pass.pair_count(); ++p) ellipses.pairs.push_back(pass.Pair(p));
  return ellipses;
}

}  // namespace korval::netadj

/*
 * Keeps, as the solver produces them, the cofactors that error ellipses need: per component, the
 * diagonal of each station and the cross element of each joined pair, or whole 3 x 3 blocks from a
 * joint inverse. Station and Cross return the joint blocks when KeepJoint has filled them, and
 * diagonal blocks otherwise. The pairs and the vector-to-pair map are found once by Prepare and
 * then reused. PassEllipses holds the cofactors by reference, converts the adjusted stations to
 * geodetic positions once, and makes each ellipse on request. ComputeNetworkEllipses collects all
 * of them.
 */
#include "netadj/ellipse_cofactors.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "geodesy/conversions.hpp"
#include "geodesy/units.hpp"
#include "netadj/joint_solver.hpp"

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

// The point halfway between two positions in latitude, longitude and height:
// the local frame of a pair. On the lines of a survey its directions differ
// from those at the middle of the chord by some 10^-7 radian (a line of
// 10 km), which moves no axis by a millionth of a millimetre.
geodesy::Geodetic MidPoint(const geodesy::Geodetic& a, const geodesy::Geodetic& b) {
  double longitude_difference = b.longitude - a.longitude;  // the short way round the 180th meridian
  // Brings the difference into -pi to pi; the mid longitude is not brought back into range.
  // Example: 179 and -179 degrees give a difference of 2 degrees and a mid longitude of 180.
  if (longitude_difference > geodesy::kPi) longitude_difference -= 2.0 * geodesy::kPi;
  if (longitude_difference < -geodesy::kPi) longitude_difference += 2.0 * geodesy::kPi;
  return {(a.latitude + b.latitude) / 2.0, a.longitude + longitude_difference / 2.0, (a.height + b.height) / 2.0};
}

// One key for a pair whichever way round its vector runs.
uint64_t PairKey(int a, int b) {
  // The smaller station goes in the high 32 bits. The uint32 cast keeps a negative number from
  // sign-extending. Example: (5, 2) and (2, 5) both give (2 << 32) | 5.
  return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
         static_cast<uint32_t>(std::max(a, b));
}

}  // namespace

std::vector<StationPair> JoinedPairs(const Network& network, std::vector<size_t>* pair_of_vector) {
  std::vector<StationPair> pairs;
  std::unordered_map<uint64_t, size_t> seen;
  seen.reserve(network.vectors.size());
  if (pair_of_vector != nullptr) pair_of_vector->assign(network.vectors.size(), 0);
  for (size_t m = 0; m < network.vectors.size(); ++m) {
    const Vector& vector = network.vectors[m];
    // A vector from a station to itself forms no pair.
    if (vector.from == vector.to) continue;
    const auto [at, added] = seen.emplace(PairKey(vector.from, vector.to), pairs.size());
    if (added) pairs.push_back({vector.from, vector.to});
    if (pair_of_vector != nullptr) (*pair_of_vector)[m] = at->second;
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
  // Pairs are found again only before the first call or when the station count changes.
  if (prepared_ && stations_.size() == network.stations.size()) return;
  pairs_ = JoinedPairs(network, &pair_of_vector_);
  stations_.assign(network.stations.size(), Diagonal{});
  crosses_.assign(pairs_.size(), Diagonal{});
  prepared_ = true;
}

void EllipseCofactors::Keep(const Network& network, Component component, const BandMatrix& inverse) {
  Prepare(network);
  // Clearing the joint blocks makes Station and Cross return diagonal blocks. Each call fills only
  // column c, so all three components must be kept before ellipses are made.
  station_blocks_.clear();
  cross_blocks_.clear();
  const size_t c = IndexOf(component);
  for (size_t s = 0; s < stations_.size(); ++s) {
    const int k = UnknownOf(static_cast<int>(s));
    stations_[s][c] = inverse.At(k, k);
  }
  for (size_t p = 0; p < pairs_.size(); ++p) {
    // The band holds the upper triangle: the lower unknown first.
    const int f = UnknownOf(pairs_[p].from);
    const int t = UnknownOf(pairs_[p].to);
    // The pair's element lies within the band, because FormNormalEquations rejects any vector
    // wider than the band.
    crosses_[p][c] = inverse.At(std::min(f, t), std::max(f, t));
  }
}

// Fills whole blocks for every station and pair; the diagonals kept by Keep are left as they are.
void EllipseCofactors::KeepJoint(const Network& network, const BandMatrix& joint_inverse) {
  Prepare(network);
  station_blocks_.resize(stations_.size());
  cross_blocks_.resize(pairs_.size());
  for (size_t s = 0; s < stations_.size(); ++s) {
    const int station = static_cast<int>(s);
    station_blocks_[s] = CovarianceBlock(joint_inverse, station, station);
  }
  for (size_t p = 0; p < pairs_.size(); ++p) {
    cross_blocks_[p] = CovarianceBlock(joint_inverse, pairs_[p].from, pairs_[p].to);
  }
}

Block3 EllipseCofactors::Station(size_t s) const {
  if (!station_blocks_.empty()) return station_blocks_[s];
  const Diagonal& d = stations_[s];
  return DiagonalBlock(d[0], d[1], d[2]);
}

Block3 EllipseCofactors::Cross(size_t p) const {
  // The station blocks and cross blocks are filled together, so testing one serves both.
  if (!station_blocks_.empty()) return cross_blocks_[p];
  const Diagonal& d = crosses_[p];
  return DiagonalBlock(d[0], d[1], d[2]);
}

Block3 EllipseCofactors::VectorCofactor(size_t m) const {
  // The difference of a pair's stations has one cofactor whichever way round
  // it is taken: the pair's own direction serves every vector that joins them.
  const size_t p = pair_of_vector_[m];
  return DifferenceCofactor(Station(static_cast<size_t>(pairs_[p].from)), Station(static_cast<size_t>(pairs_[p].to)),
                            Cross(p));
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
  ellipse.distance = EllipsoidalDistance(positions_[from], positions_[to]);
  // The relative ellipse is turned into the local frame at the pair's geodetic mid-point.
  ellipse.ellipse = RelativeErrorEllipse(cofactors_.Station(from), cofactors_.Station(to), cofactors_.Cross(p),
                                         MidPoint(positions_[from], positions_[to]), sigma0_, f_);
  return ellipse;
}

NetworkEllipses ComputeNetworkEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0,
                                       double f, geodesy::Datum datum) {
  const PassEllipses pass(network, cofactors, sigma0, f, datum);
  NetworkEllipses ellipses;
  ellipses.stations.reserve(pass.station_count());
  for (size_t s = 0; s < pass.station_count(); ++s) ellipses.stations.push_back(pass.Station(s));
  ellipses.pairs.reserve(pass.pair_count());
  for (size_t p = 0; p < pass.pair_count(); ++p) ellipses.pairs.push_back(pass.Pair(p));
  return ellipses;
}

}  // namespace korval::netadj

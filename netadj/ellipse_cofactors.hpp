// The cofactors that the error ellipses of a pass need, kept as the
// components are solved: each station's 3 x 3 block and, for each pair of
// stations joined by a vector, their 3 x 3 cross block.
//
// The component adjustment solves X, Y and Z one after another in one work
// area, so the band of the inverse of each component is at hand only until
// the next component is formed. What the ellipses need of it (the diagonal,
// and the element of each joined pair, which lies within the band because a
// vector joins them) is copied out at once: the diagonal of each block per
// component, no cross-component terms. Memory: nine numbers per station and
// per pair, well within the band storage itself.
//
// The pairs are fixed for the run (robust passes change weights only): each
// pair once, in the order of the first vector that joins them, from and to as
// that vector has them.
#pragma once

#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "netadj/band_matrix.hpp"
#include "netadj/error_ellipses.hpp"
#include "netadj/network.hpp"

namespace korval::netadj {

struct StationPair {
  int from = 0, to = 0;  // station numbers
};

// The pairs of distinct stations joined by at least one vector, each once,
// in the order of the first vector that joins them.
std::vector<StationPair> JoinedPairs(const Network& network);

class EllipseCofactors {
 public:
  // Copies the cofactors of `component` out of `inverse`, the band of the
  // inverse of that component's normal matrix (unknown UnknownOf(s) for
  // station s). The pairs are found at the first call for a network.
  void Keep(const Network& network, Component component, const BandMatrix& inverse);

  const std::vector<StationPair>& pairs() const { return pairs_; }
  // The cofactor block of station `s`.
  const Block3& Station(size_t s) const { return stations_[s]; }
  // The cross block of pair `p`: rows the from-station, columns the to-station.
  const Block3& Cross(size_t p) const { return crosses_[p]; }

 private:
  bool prepared_ = false;
  std::vector<StationPair> pairs_;
  std::vector<Block3> stations_;  // [station]
  std::vector<Block3> crosses_;   // [pair]
};

// The relative ellipse of one pair, with the ellipsoidal distance of its
// adjusted stations.
struct PairEllipse {
  StationPair pair;
  double distance = 0;  // metres
  RelativeEllipse ellipse;
};

struct NetworkEllipses {
  std::vector<StationEllipse> stations;  // in station order
  std::vector<PairEllipse> pairs;        // in the order of EllipseCofactors::pairs()
};

// Every station's and every joined pair's ellipse from the adjusted
// coordinates of `network` (positions on `datum`) and the kept cofactors,
// with the pass's sigma0 and F multiplier.
NetworkEllipses ComputeNetworkEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0,
                                       double f, geodesy::Datum datum);

}  // namespace korval::netadj

// The cofactors that the error ellipses of a pass need, kept as the
// components are solved, and the ellipses of the pass made from them.
//
// The component adjustment solves X, Y and Z one after another in one work
// area, so the band of the inverse of each component is at hand only until
// the next component is formed. What the ellipses need of it is copied out at
// once: each station's diagonal element and, for each pair of stations joined
// by a vector, their element, which lies within the band because the vector
// joins them. The components carry no cross-component terms, so a station's
// 3 x 3 block and a pair's cross block are diagonal, and three numbers keep
// each: memory of six numbers per station and pair, a fraction of the band
// storage itself.
//
// The pairs are fixed for the run (robust passes change weights only): each
// pair once, in the order of the first vector that joins them, from and to as
// that vector has them.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/inverse_entries.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/model/network.hpp"
#include "netadj/model/kinds/observation.hpp"
#include "netadj/model/unknowns.hpp"

namespace korval::netadj {

// The pairs of distinct stations joined by at least one observation, each
// once, in the order of the first observation that joins them (LinksOf).
std::vector<StationPair> JoinedPairs(const Network& network);

// The adjusted positions of the stations of `network` on `datum`, in station order.
std::vector<geodesy::Geodetic> AdjustedPositions(const Network& network, geodesy::Datum datum);

// A dense matrix over the columns of an observation's equations.
using ColumnMatrix = std::array<std::array<double, kMaxColumns>, kMaxColumns>;

class EllipseCofactors {
 public:
  // Copies the cofactors of `component` out of `inverse`, the inverse of
  // that component's normal matrix (unknown UnknownOf(s) for station s) as
  // the band or the sparse solver left it. The pairs are found at the first
  // call for a network.
  void Keep(const Network& network, Component component, const InverseEntries& inverse);
  // Keeps `joint_inverse`, the band of the inverse of the joint normal matrix
  // (joint_solver.hpp) numbered by `unknowns`: every station's and pair's
  // 3 x 3 block, and the cofactors of any observation (Of), are read from it.
  void KeepJoint(const Network& network, BandMatrix joint_inverse, const UnknownNumbering& unknowns);
  // Gives the storage of the kept joint inverse back, for the next solution.
  BandMatrix ReleaseJointInverse();

  const std::vector<StationPair>& pairs() const { return pairs_; }
  // The cofactor block of station `s`.
  Matrix3 Station(size_t s) const;
  // The cross block of pair `p`: rows the from-station, columns the to-station.
  Matrix3 Cross(size_t p) const;
  // The cofactors of the unknowns that equations touch, by their columns.
  ColumnMatrix Of(const Equations& equations) const;
  // The 3 x 3 block of stations `s` (rows) and `t` (columns), as Of gives it:
  // zero for two stations that no observation joins in a component run.
  Matrix3 Block(int s, int t) const;

 private:
  using Diagonal = std::array<double, 3>;  // X, Y, Z

  void Prepare(const Network& network);
  // The component adjustment's X, Y, Z cofactors of stations s and t (zero
  // for a pair that no observation joins).
  Diagonal ComponentBlock(int s, int t) const;

  bool prepared_ = false;
  std::vector<StationPair> pairs_;
  std::unordered_map<uint64_t, size_t> pair_index_;  // [PairKey]: its pair
  std::vector<Diagonal> stations_;  // [station], component adjustment
  std::vector<Diagonal> crosses_;   // [pair], component adjustment
  // The joint adjustment: the band of its inverse and its unknowns.
  bool joint_ = false;
  BandMatrix joint_inverse_;
  UnknownNumbering unknowns_;
};

// The relative ellipse of one pair, with the ellipsoidal distance of its
// adjusted stations.
struct PairEllipse {
  StationPair pair;
  double distance = 0;  // metres
  RelativeEllipse ellipse;
};

// The ellipses of a pass, made one at a time from the adjusted coordinates of
// `network` (positions on `datum`), the kept cofactors, and the pass's sigma0
// and F multiplier. Holds the positions of the stations; the network and the
// cofactors must outlive it.
class PassEllipses {
 public:
  PassEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0, double f,
               geodesy::Datum datum);

  size_t station_count() const { return positions_.size(); }
  const std::vector<geodesy::Geodetic>& positions() const { return positions_; }
  size_t pair_count() const { return cofactors_.pairs().size(); }
  StationEllipse Station(size_t s) const;
  PairEllipse Pair(size_t p) const;

 private:
  const EllipseCofactors& cofactors_;
  double sigma0_;
  double f_;
  std::vector<geodesy::Geodetic> positions_;  // [station]
};

// Every ellipse of a pass at once.
struct NetworkEllipses {
  std::vector<StationEllipse> stations;  // in station order
  std::vector<PairEllipse> pairs;        // in the order of EllipseCofactors::pairs()
};

NetworkEllipses ComputeNetworkEllipses(const Network& network, const EllipseCofactors& cofactors, double sigma0,
                                       double f, geodesy::Datum datum);

}  // namespace korval::netadj

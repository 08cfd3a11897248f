// The joint adjustment of X, Y and Z: one normal system for the three
// coordinates of every station, used when vectors carry the correlations of
// their components. Pure numerics, like the component adjustment
// (band_solver.hpp): the run owns the messages and stops.
//
// The unknowns of station s are its X, Y and Z, numbered 3s+1, 3s+2, 3s+3 in
// the station numbering of the renumbering, so each station and each pair of
// joined stations is a 3 x 3 block of the normal matrix. A vector joins X of
// the lower station with Z of the higher one at most 3B + 2 unknowns on, B
// the band of the station numbering: the joint band.
#pragma once

#include <array>
#include <optional>

#include "netadj/band_matrix.hpp"
#include "netadj/band_solver.hpp"
#include "netadj/joint_weights.hpp"
#include "netadj/network.hpp"

namespace korval::netadj {

// The band of the joint system for the band of the station numbering.
inline int JointBandOf(int station_band) { return kAxes * station_band + 2; }
// Its normal-equation terms in band storage: 9 T + 6 B - 2 for the T terms of
// one component. The program's limit on terms is that of one component's
// band (checked by the renumbering), so that every network that adjusts one
// component at a time adjusts jointly too: at most about 8.1 million terms.
inline long long JointTermsOf(int stations, int station_band) {
  return TermsOf(kAxes * stations, JointBandOf(station_band));
}

// The joint normal equations: every vector with the inverse of its 3 x 3
// covariance, and the control as in the component adjustment (every control
// point with its own weight on each coordinate, or only the first one with
// kMinimalConstraintWeight when minimally constrained). `band` is the band of
// the station numbering. Made in the storage of `storage`. Throws
// std::logic_error when a vector lies outside the band.
NormalEquations FormJointNormalEquations(const Network& network, int band, Constraint constraint,
                                         NormalEquations storage = {});

// The joint adjustment of every station, or the station that makes the
// equations singular.
struct JointSolution {
  // The first station concerned when the equations are singular (a pivot
  // vanishes, or a result is not finite); nothing else is then given.
  std::optional<int> singular_station;
  UnknownVector coordinates;  // [1..3n]: X, Y, Z of station s at JointUnknownOf(s, axis), metres
  // The band of the inverse of the joint normal matrix: the covariances of
  // unit weight of every station's coordinates and of every joined pair
  // (multiplied by sigma0 squared they are the covariances of the pass).
  BandMatrix inverse;
};

// Solves the joint system; the storage of `storage` (a solution of an earlier
// pass) is used again.
JointSolution SolveJoint(const Network& network, int band, Constraint constraint, JointSolution storage = {});

// The 3 x 3 block of the inverse between the coordinates of station `s`
// (rows X, Y, Z) and of station `t` (columns): the covariance of unit weight
// of a station's own coordinates when s == t, of two stations' coordinates
// otherwise. `s` and `t` must lie at most the station band apart, as any two
// stations joined by a vector do.
Matrix3 CovarianceBlock(const BandMatrix& inverse, int s, int t);

// Writes the adjusted coordinates and the standard errors of unit weight
// (the square roots of the diagonal of the inverse) into the stations.
void ApplyJointSolution(Network& network, const JointSolution& solution);

}  // namespace korval::netadj

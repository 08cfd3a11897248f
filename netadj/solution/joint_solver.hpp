// The adjustment of the whole network in one system: the X, Y and Z of every
// station (and the orientation of every direction set) together, from the
// one list of observations (observation_list.hpp) by the solver
// (solver.hpp). Used whenever the three components cannot be adjusted one at
// a time: vectors that carry the correlations of their components, or
// conventional observations, which join X, Y and Z. Pure numerics: the run
// owns the messages and stops.
//
// Without direction sets the unknowns of station s are 3s+1, 3s+2, 3s+3 in
// the station numbering of the renumbering, so a vector joins X of the lower
// station with Z of the higher one at most 3B + 2 unknowns on, B the band of
// the station numbering: the joint band.
#pragma once

#include <vector>

#include "geodesy/conversions.hpp"
#include "netadj/solution/band_matrix.hpp"
#include "geodesy/local_frame.hpp"
#include "netadj/model/network.hpp"
#include "netadj/solution/solver.hpp"
#include "netadj/model/unknowns.hpp"

namespace korval::netadj {

// The band of the joint system of a network of vectors for the band of the
// station numbering.
inline int JointBandOf(int station_band) { return kAxes * station_band + 2; }
// Its normal-equation terms in band storage: 9 T + 6 B - 2 for the T terms of
// one component. The program's limit on terms is that of one component's
// band (checked by the renumbering), so that every network that adjusts one
// component at a time adjusts jointly too: at most about 8.1 million terms.
inline long long JointTermsOf(int stations, int station_band) {
  return TermsOf(kAxes * stations, JointBandOf(station_band));
}

// The unknowns and the band of the joint system of `network`, numbered as
// renumbered with the band `station_band`, its approximate positions
// `positions` (for conventional observations; ignored for vectors alone) and
// the approximate orientations of its sets `orientations`.
SolverSetup JointSetupOf(const Network& network, int station_band, geodesy::Datum datum,
                         std::vector<geodesy::Cartesian> positions = {}, std::vector<double> orientations = {});

// The joint adjustment of `network` with its control held by `constraint`;
// the storage of `storage` (a solution of an earlier pass) is used again.
ObservationSolution SolveJoint(const Network& network, const SolverSetup& setup, Constraint constraint,
                               ObservationSolution storage = {});
// The same for a network of vectors and control alone.
ObservationSolution SolveJoint(const Network& network, int station_band, Constraint constraint,
                               ObservationSolution storage = {});

// The 3 x 3 block of the inverse between the coordinates of station `s`
// (rows X, Y, Z) and of station `t` (columns): the covariance of unit weight
// of a station's own coordinates when s == t, of two stations' coordinates
// otherwise. `s` and `t` must lie within the band of each other, as any two
// stations joined by an observation do.
Matrix3 CovarianceBlock(const BandMatrix& inverse, const UnknownNumbering& unknowns, int s, int t);

// Writes the adjusted coordinates and the standard errors of unit weight
// (the square roots of the diagonal of the inverse) into the stations.
void ApplyJointSolution(Network& network, const ObservationSolution& solution, const UnknownNumbering& unknowns);

}  // namespace korval::netadj

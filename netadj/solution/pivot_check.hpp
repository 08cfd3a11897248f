// When a Cholesky factorization of the normal equations has to stop: the one
// rule for every factorization of the adjustment, whichever solver makes it.
//
// The pivot of unknown k is what remains of its diagonal element N(k, k) when
// the factorization reaches it, the diagonal element of the Schur complement
// of the unknowns eliminated before it (the square of the factor's diagonal).
// It is weighed against N(k, k) itself, so that the rule does not depend on
// the units or the weights of the network: the share pivot / N(k, k) is the
// part of the unknown's weight that the unknowns eliminated before it do not
// already explain.
//
// A negative share means the matrix is indefinite (no normal matrix of real
// weights is). A share of a few rounding errors means the matrix is singular:
// a datum defect (a network or a part of it that no control holds), a
// station fixed in one direction only, a network of angles without a
// distance to give it scale. Rounding leaves such a pivot not at zero but at
// the machine epsilon (2.2e-16) times the terms summed into it, of either
// sign, and it grows with the network: networks without any control, their
// component and their joint systems, leave shares of 7e-14 to 2e-13 at 3,000
// stations, 5e-13 to 1.2e-12 at 30,000 and 1.1e-12 (components) to 3.9e-12
// (joint) at 80,000 (bench/netadj/sparse_solver_bench.cpp, pivot_shares).
//
// A sound network keeps every share above 1 / (N(k, k) Q(k, k)), Q the
// inverse: the unknown's variance with every other unknown known, against
// its variance in the network. Measured on the same networks:
//  - with control: 0.05 and more;
//  - one vector in a hundred held (1e-5 m, weight 1e10) and every other
//    control point held loosely (999.9999 m, weight 1e-6): 1.3e-6 and more;
//  - every control point held loosely, the datum of the network coming from
//    loose control alone: 3.8e-10 and more;
//  - one loosely held control point as the only datum: 4e-12 to 3e-11, ten
//    to fifty rounding errors of a defect of the same size: such a datum is
//    known to a digit or two at best, and the network is as good as
//    singular in double precision.
//
// The floor, 1e-10, lies 25 times above the rounding of a defect of 80,000
// stations, leaving room for networks ten times larger, and below every
// share of a network whose datum some control gives.
#pragma once

#include <cmath>

namespace korval::netadj {

// The smallest share of its own diagonal element that a pivot may keep.
inline constexpr double kSmallestPivotShare = 1.0e-10;

// True when `pivot`, what remains of the diagonal element `diagonal` of the
// normal matrix when the factorization reaches its unknown, lets the
// factorization go on: both finite, the diagonal positive, the pivot more
// than kSmallestPivotShare of it. A false answer names the unknown where the
// matrix is singular or indefinite.
inline bool PivotHolds(double pivot, double diagonal) {
  return std::isfinite(pivot) && std::isfinite(diagonal) && diagonal > 0.0 && pivot > kSmallestPivotShare * diagonal;
}

}  // namespace korval::netadj

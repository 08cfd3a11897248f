// How well each observation of a pass is checked by the others: the
// standardized residual (Baarda's w), the redundancy number and the minimal
// detectable bias of every vector component, in the local north, east, up
// frame at the vector's from-station.
//
// A vector's residuals v (adjusted minus observed) have the cofactor
// Qv = C - A Qxx A^T: its covariance C less the cofactor of its adjusted
// difference, which the kept cofactor blocks of the ellipses give
// (EllipseCofactors::VectorCofactor: two station blocks and a pair block, no
// dense matrix). With P = C^-1, per component i:
//
//   redundancy  r   = (Qv P)_ii, the share of a blunder that shows in the residual
//   w               = (P v)_i / sqrt((P Qv P)_ii)
//   MDB             = 4.13 / sqrt((P Qv P)_ii), metres
//
// For uncorrelated components these are r = Qv_ii / sigma^2, w = v / sigma_v
// and MDB = 4.13 sigma / sqrt(r). The figures are a priori (sigma0 = 1): w is
// held against the normal distribution (|w| > 3.29 at alpha0 = 0.1 %) and the
// MDB is the smallest blunder found with a power of 80 % at that alpha0.
//
// The redundancy numbers of all observations, the weighted control
// coordinates with them, add up to the degrees of freedom: the check that the
// cofactors are sound. Pure numerics: values in, values out.
#pragma once

#include <array>
#include <vector>

#include "common/residual_records.hpp"
#include "geodesy/conversions.hpp"
#include "netadj/ellipse_cofactors.hpp"
#include "netadj/error_ellipses.hpp"
#include "netadj/network.hpp"
#include "netadj/statistics.hpp"

namespace korval::netadj {

// The significance level of the test of each component (two-sided), the
// normal quantile that goes with it, and the power of the test at which the
// minimal detectable bias is given: delta0 = 3.29 + 0.84.
inline constexpr double kReliabilityAlphaPercent = 0.1;
inline constexpr int kReliabilityPowerPercent = 80;
inline constexpr double kCriticalW = kStandardizedResidualLimit;
inline constexpr double kBiasFactor = 4.13;
// A component whose redundancy number is below this is checked by nothing
// else in the network: no blunder in it shows in the residuals.
inline constexpr double kNoCheckRedundancy = 0.01;
// How far the sum of the redundancy numbers may lie from the degrees of
// freedom before the cofactors are not to be trusted.
inline constexpr double kRedundancySumTolerance = 1e-6;

struct ComponentReliability {
  double residual = 0;    // metres, adjusted minus observed
  double sd = 0;          // standard deviation of the observation (current weights), metres
  double redundancy = 0;  // r, 0 to 1
  bool checked = false;   // r of kNoCheckRedundancy or more: w and the MDB have a meaning
  double w = 0;           // standardized residual; 0 when not checked
  double mdb = 0;         // minimal detectable bias, metres; 0 when not checked
  bool flagged = false;   // |w| above kCriticalW
};

// North, east and up, in that order.
using VectorReliability = std::array<ComponentReliability, 3>;

// The figures of one vector from its Earth-centred covariance `covariance`,
// its weight matrix `weight` (the inverse of the covariance), the cofactor
// `adjusted` of its adjusted difference (A Qxx A^T) and its residuals, in the
// local frame of `rotation` (LocalFrameRotation at the from-station).
VectorReliability ReliabilityOfVector(const Block3& covariance, const Block3& weight, const Block3& adjusted,
                                      const std::array<double, 3>& residual, const Block3& rotation);

// The redundancy number of a control coordinate held with `weight` whose
// adjusted cofactor is `cofactor`: 1 - weight * cofactor.
double ControlRedundancy(double weight, double cofactor);

struct PassReliability {
  std::vector<VectorReliability> vectors;  // in vector order
  double vector_redundancy = 0;            // sum of r over every vector component
  double control_redundancy = 0;           // sum of r over every weighted control coordinate
  int flagged = 0;                         // components with |w| above kCriticalW
  int unchecked = 0;                       // components with r below kNoCheckRedundancy

  double RedundancySum() const { return vector_redundancy + control_redundancy; }
};

// The figures of every vector of a pass and the redundancy of its control,
// from the kept cofactors, the residuals of the pass and the adjusted
// positions of the stations (AdjustedPositions).
PassReliability ComputeReliability(const Network& network, const EllipseCofactors& cofactors,
                                   const std::vector<VectorResidual>& residuals,
                                   const std::vector<geodesy::Geodetic>& positions, Constraint constraint);

}  // namespace korval::netadj

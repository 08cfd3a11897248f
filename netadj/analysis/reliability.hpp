// How well each observation of a pass is checked by the others: the
// standardized residual (Baarda's w), the redundancy number and the minimal
// detectable bias of every row of every observation: a vector's components in
// the local north, east, up frame at its from-station, a conventional
// observation's one row in its own unit.
//
// An observation's residuals v (adjusted minus observed) have the cofactor
// Qv = C - A Qxx A^T: its covariance C less the cofactor of its adjusted
// value, from the cofactors of the unknowns it touches
// (EllipseCofactors::Of, no dense matrix). With P = C^-1, per row i:
//
//   redundancy  r   = (Qv P)_ii, the share of a blunder that shows in the residual
//   w               = (P v)_i / sqrt((P Qv P)_ii)
//   MDB             = 4.13 / sqrt((P Qv P)_ii), the row's unit
//
// For uncorrelated rows these are r = Qv_ii / sigma^2, w = v / sigma_v and
// MDB = 4.13 sigma / sqrt(r). The figures are a priori (sigma0 = 1): w is held
// against the normal distribution (|w| > 3.29 at alpha0 = 0.1 %) and the MDB
// is the smallest blunder found with a power of 80 % at that alpha0.
//
// The redundancy numbers of all observations, the weighted control
// coordinates with them, add up to the degrees of freedom: the check that the
// cofactors are sound. Pure numerics: values in, values out.
#pragma once

#include <array>
#include <vector>

#include "geodesy/conversions.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/model/network.hpp"
#include "netadj/model/kinds/observation.hpp"
#include "netadj/analysis/statistics.hpp"

namespace korval::netadj {

// The significance level of the test of each row (two-sided), the normal
// quantile that goes with it, and the power of the test at which the minimal
// detectable bias is given: delta0 = 3.29 + 0.84. RESIDUAL.VEC states them in
// its heading, from here.
inline constexpr double kReliabilityAlphaPercent = 0.1;
inline constexpr int kReliabilityPowerPercent = 80;
inline constexpr double kCriticalW = 3.29;
inline constexpr double kBiasFactor = 4.13;
// A row whose redundancy number is below this is checked by nothing else in
// the network: no blunder in it shows in the residuals.
inline constexpr double kNoCheckRedundancy = 0.01;
// How far the sum of the redundancy numbers may lie from the degrees of
// freedom before the cofactors are not to be trusted.
inline constexpr double kRedundancySumTolerance = 1e-6;

struct ComponentReliability {
  double residual = 0;    // adjusted minus observed, the row's unit
  double sd = 0;          // standard deviation of the observation (current weights), the row's unit
  double redundancy = 0;  // r, 0 to 1
  bool checked = false;   // r of kNoCheckRedundancy or more: w and the MDB have a meaning
  double w = 0;           // standardized residual; 0 when not checked
  double mdb = 0;         // minimal detectable bias, the row's unit; 0 when not checked
  bool flagged = false;   // |w| above kCriticalW
};

// The rows of one observation: a vector's north, east and up; the one row of
// any conventional observation first.
using RowReliability = std::array<ComponentReliability, kMaxRows>;

// The figures of the rows of `equations`, formed at the adjusted positions,
// with `cofactors` the cofactors of the unknowns they touch.
RowReliability ReliabilityOf(const Equations& equations, const ColumnMatrix& cofactors);
// The same from the cofactor of the adjusted observations, A Qxx A^T, formed already.
RowReliability ReliabilityOf(const Equations& equations, const Matrix3& adjusted);

struct PassReliability {
  std::vector<RowReliability> vectors;               // in vector order
  std::vector<ComponentReliability> conventional;    // in the order of the network's table
  double vector_redundancy = 0;        // sum of r over every vector component
  double control_redundancy = 0;       // sum of r over every weighted control coordinate
  double conventional_redundancy = 0;  // sum of r over every conventional observation
  int flagged = 0;                     // rows with |w| above kCriticalW
  int unchecked = 0;                   // rows with r below kNoCheckRedundancy

  double RedundancySum() const { return vector_redundancy + control_redundancy + conventional_redundancy; }
};

// The figures of every observation of a pass and the redundancy of its
// control, from the kept cofactors and the adjusted network.
PassReliability ComputeReliability(const Network& network, const EllipseCofactors& cofactors, geodesy::Datum datum,
                                   Constraint constraint);

}  // namespace korval::netadj

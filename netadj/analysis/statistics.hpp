// Judging one adjustment pass: the residuals of every observation (those of
// the vectors split into horizontal and vertical parts, with their snooping
// numbers), network precision, the standard error of unit weight with its
// degrees of freedom, the chi-square test, the 95 % multiplier and the
// station error estimates.
//
// Everything here is recomputed from the tables of the pass, walking the one
// list of its observations (observation_list.hpp); nothing is kept from one
// pass to the next.
#pragma once

#include <array>
#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/model/network.hpp"
#include "netadj/model/kinds/observation.hpp"
#include "netadj/solution/solver.hpp"

namespace korval::netadj {

// The residual values of one vector. Residuals are adjusted minus observed.
struct VectorResidual {
  double rx = 0, ry = 0, rz = 0;  // component residuals, metres
  double horizontal = 0;          // metres; negative when the adjusted vector is shorter
  double vertical = 0;            // metres, height of the residual point above the from-station
  double three_d = 0;             // metres; negative when the adjusted vector is shorter
  double error_estimate = 0;      // 3-D error estimate from the current weights, metres
  double snooping = 0;            // |3-D residual| / error estimate
  double ppm = 0;                 // |3-D residual| per million of the observed length
  double observed_length = 0;     // metres
  bool flagged = false;           // snooping number 3.0 or more

  // The size of the 3-D residual, whatever the sign shown for it.
  double Size() const { return three_d < 0 ? -three_d : three_d; }
};

// Snooping number: the 3-D residual in units of its error estimate; 0 when
// either is 0.
double SnoopingNumber(double residual_size, double error_estimate);
// A vector is suspect from this many error estimates on.
inline constexpr double kSnoopingLimit = 3.0;
bool IsSnooped(double snooping_number);
// Parts per million of a length; 0 for a vector of zero observed length.
double PartsPerMillion(double residual_size, double length);

// The adjusted network as the equations of its observations see it: the
// adjusted positions, their latitudes, longitudes and local frames on `datum`
// (unless not needed: vectors and held positions in the Earth-centred frame
// need none), and the orientation of every direction set.
solver_steps::StepGeometry AdjustedGeometry(
    const Network& network, geodesy::Datum datum,
    solver_steps::LocalFrames frames_needed = solver_steps::LocalFrames::kNeeded);

// The residual values of one vector at the adjusted positions `at`.
VectorResidual ComputeVectorResidual(const Network& network, const Vector& vector, const Geometry& at,
                                     geodesy::Datum datum);

// The network values of the vector residuals of a pass.
struct NetworkPrecision {
  double rms_x = 0, rms_y = 0, rms_z = 0;  // metres
  double ppm_precision = 0;                // sum of 3-D residuals per million of the observed lengths
  int largest_vector = -1;                 // index of the greatest 3-D residual; -1 without vectors
  double largest_residual = 0;             // its size, metres
};

NetworkPrecision SummariseResiduals(const std::vector<VectorResidual>& residuals);

// Control minus adjusted, with the error estimates of the current control
// weights: X, Y, Z, or north, east, up where the control is weighted in the
// local frame (ControlFrameOf).
struct ControlResidual {
  double dx = 0, dy = 0, dz = 0;  // metres
  double ex = 0, ey = 0, ez = 0;  // 1/sqrt(weight), metres
};

// The residual of a conventional observation: adjusted minus observed.
struct ConventionalResidual {
  double residual = 0;  // radians or metres
  double sd = 0;        // the standard deviation of the observation (current weight), its unit
};

// Degrees of freedom: the rows of the observations less the unknowns.
int DegreesOfFreedom(int rows, int unknowns);

// Standard error of unit weight: sqrt(V / DOF); without redundancy (DOF 0 or
// less) the weighted sum itself.
double UnitWeightError(double weighted_sum, int degrees_of_freedom);

// The two-sided chi-square test of the standard error of unit weight at the
// 5 % level: sigma0^2 d between the 2.5 % and the 97.5 % points of the
// chi-square distribution of its d degrees of freedom (d raised to 1 without
// redundancy, which then fails), computed for every d.
struct ChiSquareResult {
  double low = 0;       // lower bound on sigma0: sqrt(q(2.5 %) / d)
  double high = 0;      // upper bound on sigma0: sqrt(q(97.5 %) / d)
  bool passes = false;  // strictly between the bounds
};

ChiSquareResult ChiSquareTest(double sigma0, int degrees_of_freedom);

// The 95 % confidence F statistic multiplier of the standard errors.
// Without redundancy (no degrees of freedom) it stays at its preset value.
inline constexpr double kMultiplierWithoutRedundancy = 20.0;
double FMultiplier(int degrees_of_freedom);

// Everything the report shows of one pass before the station list.
struct PassStatistics {
  std::vector<VectorResidual> vectors;  // in vector order
  NetworkPrecision precision;
  std::vector<ControlResidual> control;  // constrained passes only, in control order
  std::vector<ConventionalResidual> conventional;  // in the order of the network's table
  // V, sum of v^T P v over the vectors, the conventional observations and
  // (constrained) the control: the firm hold of a minimal constraint has no
  // residual to judge.
  double weighted_sum = 0;
  double vector_sum = 0;  // its part of the vectors
  int degrees_of_freedom = 0;
  double sigma0 = 0;
  ChiSquareResult chi_square;
  double multiplier = kMultiplierWithoutRedundancy;
};

PassStatistics EvaluatePass(const Network& network, geodesy::Datum datum, Constraint constraint);

// The rows of the observations of a pass and its unknowns: the X, Y, Z of
// every station and the orientation of every direction set.
int UnknownsOf(const Network& network);

// The adjusted position of a station with its 95 % error estimates.
struct StationEstimate {
  double latitude = 0;   // radians, north positive
  double longitude = 0;  // radians, EAST positive
  double height = 0;     // ellipsoidal height, metres
  double north_error = 0, east_error = 0, height_error = 0;  // metres, 95 %
};

// From the adjusted coordinates of `station` and its standard errors of unit
// weight scaled by the pass's `sigma0`, with the multiplier `f`. The error
// estimates are lengths on the GRS 80 ellipsoid whatever the datum.
StationEstimate EstimateStation(const Station& station, double sigma0, double f, geodesy::Datum datum);

// The same for a station whose X, Y and Z are adjusted together, with its
// whole cofactor block `cofactor`: displacing the station along X, Y and Z in
// turn holds only for independent coordinates, so the 95 % north, east and
// height errors are F times the square roots of the diagonal of R C R^T, C
// the station's covariance (sigma0^2 times the block) and R the turn into
// north, east and up at the station: the extents of its error ellipse.
StationEstimate EstimateStation(const Station& station, const Matrix3& cofactor, double sigma0, double f,
                                geodesy::Datum datum);

}  // namespace korval::netadj

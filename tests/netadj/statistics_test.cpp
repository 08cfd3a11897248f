/*
 * Tests the statistics drawn from an adjusted network: per-vector residuals and their snooping
 * flags, their summary over the network, degrees of freedom and the unit weight error, the
 * chi-square bounds, the F multiplier table, the evaluation of a whole pass, and station error
 * ellipses in north, east and height. The local helpers build stations from Cartesian or geodetic
 * coordinates and weighted vectors. The wrapper of ComputeVectorResidual first derives the
 * adjusted geometry from the stations' current positions, so every residual is taken as adjusted
 * minus observed.
 */
#include "netadj/model/observation_list.hpp"
#include "netadj/analysis/statistics.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/fields.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"

namespace korval::netadj {
namespace {

using geodesy::kPi;

using geodesy::kNad83;

Station StationAt(const char* name, double x, double y, double z) {
  Station s;
  s.name = name;
  s.x = x;
  s.y = y;
  s.z = z;
  return s;
}

// Degrees are turned into radians before the NAD 83 conversion, so callers give latitude and
// longitude in degrees.
Station StationAtGeodetic(const char* name, double latitude_degrees, double longitude_degrees, double height) {
  const geodesy::Cartesian c =
      geodesy::GeodeticToCartesian(latitude_degrees * kPi / 180, longitude_degrees * kPi / 180, height, kNad83);
  return StationAt(name, c.x, c.y, c.z);
}

Vector VectorOf(int from, int to, double dx, double dy, double dz, double wx, double wy, double wz) {
  Vector v;
  v.from = from;
  v.to = to;
  v.dx = dx;
  v.dy = dy;
  v.dz = dz;
  v.wx = wx;
  v.wy = wy;
  v.wz = wz;
  return v;
}

// The residual values of `v` at the adjusted positions of `n`.
VectorResidual ComputeVectorResidual(const Network& n, const Vector& v, geodesy::Datum datum) {
  // The network's station coordinates serve as the adjusted positions; the geometry must outlive
  // the view passed on, which is why it is held in a local.
  const solver_steps::StepGeometry at = AdjustedGeometry(n, datum);
  return korval::netadj::ComputeVectorResidual(n, v, at.View(), datum);
}

// Two stations whose adjusted X differ by `adjusted_dx`, observed as 1000 m.
VectorResidual ResidualAlongX(double adjusted_dx, double wx = 1e4, double wy = 1e4, double wz = 1e4) {
  // Only X differs between A and B, so rx is adjusted_dx less the observed 1000 m and ry, rz stay
  // zero; for example 1003 gives rx = 3.
  Network n;
  n.stations = {StationAt("A", 1113194.0, -4800000.0, 4000000.0),
                StationAt("B", 1113194.0 + adjusted_dx, -4800000.0, 4000000.0)};
  return ComputeVectorResidual(n, VectorOf(0, 1, 1000.0, 0, 0, wx, wy, wz), kNad83);
}

TEST(SnoopingTest, FlagsFromThreeErrorEstimatesOn) {
  // The snooping number is residual over error estimate: 0.75 / 0.25 = 3, the threshold itself. A
  // zero residual or a zero error estimate gives 0 rather than a division.
  EXPECT_DOUBLE_EQ(SnoopingNumber(0.75, 0.25), 3.0);
  EXPECT_TRUE(IsSnooped(SnoopingNumber(0.75, 0.25)));
  EXPECT_FALSE(IsSnooped(SnoopingNumber(0.7475, 0.25)));  // 2.99
  EXPECT_EQ(SnoopingNumber(0.0, 0.25), 0.0);
  EXPECT_EQ(SnoopingNumber(0.5, 0.0), 0.0);

  // Weights 2, 4, 4 make the 3-D error estimate exactly 1 m; a residual of
  // exactly 3 m is flagged, one just under 3 m is not.
  const VectorResidual at_three = ResidualAlongX(1003.0, 2, 4, 4);
  EXPECT_EQ(at_three.error_estimate, 1.0);
  EXPECT_EQ(at_three.snooping, 3.0);
  EXPECT_TRUE(at_three.flagged);
  const VectorResidual below = ResidualAlongX(1002.99, 2, 4, 4);
  EXPECT_NEAR(below.snooping, 2.99, 1e-6);
  EXPECT_FALSE(below.flagged);
}

TEST(VectorResidualTest, ShorterAdjustedVectorShowsNegativeResiduals) {
  // One centimetre longer and shorter: three_d is +0.01 and -0.01, and the horizontal part takes
  // the same sign as the 3-D residual.
  const VectorResidual longer = ResidualAlongX(1000.01);
  const VectorResidual shorter = ResidualAlongX(999.99);
  EXPECT_NEAR(longer.three_d, 0.01, 1e-9);
  EXPECT_NEAR(shorter.three_d, -0.01, 1e-9);
  EXPECT_GE(longer.horizontal, 0.0);
  EXPECT_LE(shorter.horizontal, 0.0);
  EXPECT_NEAR(std::fabs(longer.horizontal), std::fabs(shorter.horizontal), 1e-9);
  // The component residual keeps its own sign (adjusted minus observed).
  EXPECT_NEAR(shorter.rx, -0.01, 1e-9);
  // Equal lengths count as not shorter.
  EXPECT_GT(ResidualAlongX(1000.0 + 0.0).three_d, -1e-12);
  // 0.01 m over the 1000 m observed length is 10 ppm.
  EXPECT_NEAR(longer.ppm, 10.0, 1e-6);
  EXPECT_NEAR(longer.observed_length, 1000.0, 1e-12);
}

TEST(VectorResidualTest, SplitsResidualIntoVerticalAndHorizontal) {
  // The to-station lies 5 cm higher than observed: all of the residual is vertical.
  Network n;
  // B is observed at 200.0 m but adjusted at 200.05 m, so the residual points up along B's normal;
  // the horizontal tolerance is looser than the vertical one.
  n.stations = {StationAtGeodetic("A", 40, -100, 100.0), StationAtGeodetic("B", 40.01, -100, 200.05)};
  const Station observed_b = StationAtGeodetic("B", 40.01, -100, 200.0);
  const Station& a = n.stations[0];
  const VectorResidual up = ComputeVectorResidual(
      n, VectorOf(0, 1, observed_b.x - a.x, observed_b.y - a.y, observed_b.z - a.z, 1e4, 1e4, 1e4), kNad83);
  EXPECT_NEAR(up.vertical, 0.05, 1e-4);
  EXPECT_NEAR(std::fabs(up.horizontal), 0.0, 3e-3);
  EXPECT_NEAR(std::fabs(up.three_d), 0.05, 1e-9);

  // A residual 3 cm east and 4 cm down: horizontal 3 cm, vertical -4 cm.
  const double lat = 40 * kPi / 180, lon = -100 * kPi / 180;
  // East and up unit vectors in earth-centred coordinates at 40 N, 100 W.
  const double east[3] = {-std::sin(lon), std::cos(lon), 0};
  const double upv[3] = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
  Network m;
  m.stations = {StationAtGeodetic("A", 40, -100, 100.0), StationAtGeodetic("B", 40, -100.01, 100.0)};
  const Station& ma = m.stations[0];
  const Station& mb = m.stations[1];
  // The observed vector is the adjusted one less r, so the residual equals r: 3 cm east and 4 cm
  // down, 5 cm in length.
  const double r[3] = {0.03 * east[0] - 0.04 * upv[0], 0.03 * east[1] - 0.04 * upv[1], 0.03 * east[2] - 0.04 * upv[2]};
  const VectorResidual slanted = ComputeVectorResidual(
      m, VectorOf(0, 1, mb.x - ma.x - r[0], mb.y - ma.y - r[1], mb.z - ma.z - r[2], 1e4, 1e4, 1e4), kNad83);
  EXPECT_NEAR(slanted.vertical, -0.04, 1e-6);
  EXPECT_NEAR(std::fabs(slanted.horizontal), 0.03, 1e-5);
  EXPECT_NEAR(std::fabs(slanted.three_d), 0.05, 1e-9);
}

TEST(VectorResidualTest, ZeroLengthVectorHasFiniteValues) {
  Network n;
  // Stations 2 cm apart against an observed zero vector: ppm would divide by a zero length, so it
  // is held at 0.
  n.stations = {StationAt("A", 1113194.0, -4800000.0, 4000000.0), StationAt("B", 1113194.02, -4800000.0, 4000000.0)};
  const VectorResidual r = ComputeVectorResidual(n, VectorOf(0, 1, 0, 0, 0, 1e4, 1e4, 1e4), kNad83);
  EXPECT_EQ(r.ppm, 0.0);
  EXPECT_EQ(r.observed_length, 0.0);
  EXPECT_NEAR(r.three_d, 0.02, 1e-9);  // adjusted longer than observed

  // Summarising a single zero-length vector must keep the ppm precision at 0 and the RMS values
  // finite.
  NetworkPrecision p = SummariseResiduals({r});
  EXPECT_EQ(p.ppm_precision, 0.0);
  EXPECT_TRUE(std::isfinite(p.rms_x));
}

TEST(NetworkPrecisionTest, SumsResidualsOfAllVectors) {
  VectorResidual a, b, c;
  a.rx = 0.03;
  a.three_d = -0.03;
  a.observed_length = 1000;
  b.ry = 0.04;
  b.three_d = 0.04;
  b.observed_length = 2000;
  c.rz = -0.04;  // as large as b: b stays the largest
  c.three_d = -0.04;
  c.observed_length = 1000;
  const NetworkPrecision p = SummariseResiduals({a, b, c});
  // Each RMS divides by the count of vectors, three, including those with no residual on that
  // axis: sqrt(0.03² / 3).
  EXPECT_NEAR(p.rms_x, std::sqrt(0.0009 / 3), 1e-15);
  EXPECT_NEAR(p.rms_y, std::sqrt(0.0016 / 3), 1e-15);
  EXPECT_NEAR(p.rms_z, std::sqrt(0.0016 / 3), 1e-15);
  // (0.03 + 0.04 + 0.04) / (1000 + 2000 + 1000) × 1e6 = 27.5 ppm, summing absolute 3-D residuals.
  EXPECT_NEAR(p.ppm_precision, 0.11 / 4000 * 1e6, 1e-9);  // sizes, not signed values
  // b and c tie at 0.04; the earlier index, 1, is kept.
  EXPECT_EQ(p.largest_vector, 1);
  EXPECT_NEAR(p.largest_residual, 0.04, 1e-15);

  // All-zero residuals still name vector 0 as the largest; an empty list gives -1.
  const NetworkPrecision zero = SummariseResiduals({VectorResidual{}, VectorResidual{}, VectorResidual{}});
  EXPECT_EQ(zero.largest_vector, 0);
  EXPECT_EQ(zero.largest_residual, 0.0);
  EXPECT_EQ(SummariseResiduals({}).largest_vector, -1);
}

// Observations less unknowns, as the list of a pass counts them: every
// vector and held control point three rows, the firm hold of a minimal
// constraint too.
int DegreesOfFreedomOf(int vectors, int control_points, int stations, Constraint constraint) {
  // Default stations, control and vectors are enough, since only their counts decide the rows and
  // unknowns.
  Network n;
  n.stations.resize(static_cast<size_t>(stations));
  n.control.resize(static_cast<size_t>(control_points));
  n.vectors.resize(static_cast<size_t>(vectors));
  int rows = 0;
  for (const Observation& o : ObservationsOf(n, constraint, kNad83)) rows += RowsOf(o);
  return DegreesOfFreedom(rows, UnknownsOf(n));
}

TEST(DegreesOfFreedomTest, CountsBothConstraintModes) {
  // All control: 3 × (20 + 3 - 10) = 39; minimal: 3 × (20 - 10) + 3 = 33.
  EXPECT_EQ(DegreesOfFreedomOf(20, 3, 10, Constraint::kAllControl), 39);  // 3 (NM + NC - NS)
  EXPECT_EQ(DegreesOfFreedomOf(20, 3, 10, Constraint::kMinimal), 33);   // 3 (NM - NS) + 3
  // 3 × (2 - 3) + 3 = 0.
  EXPECT_EQ(DegreesOfFreedomOf(2, 1, 3, Constraint::kMinimal), 0);
  // sqrt(40 / 10) = 2.
  EXPECT_DOUBLE_EQ(UnitWeightError(40.0, 10), 2.0);
  // Without redundancy the weighted sum stands for itself.
  EXPECT_EQ(UnitWeightError(0.25, 0), 0.25);
  // A negative DOF is treated like zero.
  EXPECT_EQ(UnitWeightError(0.25, -3), 0.25);
}

TEST(ChiSquareTest, TestsUnitWeightErrorAtFivePercentWithTheExactBoundsOfEveryDof) {
  // sigma0, DOF, the bounds as the report prints them, the verdict.
  struct Case {
    double sigma0;
    int dof;
    std::string_view low, high;
    bool passes;
  };
  // The bounds are the square roots of the chi-square 2.5 % and 97.5 % points over the DOF, for
  // example sqrt(3.247 / 10) = 0.570 and sqrt(20.483 / 10) = 1.431; sigma0 passes only between
  // them.
  const Case cases[] = {
      {1.000, 10, " 0.570", " 1.431", true},
      {1.400, 10, " 0.570", " 1.431", true},  // inside the 97.5 % point (the 95 % point gave 1.353)
      {1.450, 10, " 0.570", " 1.431", false},
      {0.500, 10, " 0.570", " 1.431", false},
      {1.000, 30, " 0.748", " 1.251", true},
      {1.176, 78, " 0.843", " 1.156", false},  // the row of 30 made it pass between 0.748 and 1.208
      {0.800, 78, " 0.843", " 1.156", false},
      {1.041, 1064, " 0.958", " 1.042", true},
      {0.000, 0, " 0.031", " 2.241", false},   // no redundancy: tested as one DOF, and fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sigma0) + " " + std::to_string(c.dof));
    const ChiSquareResult result = ChiSquareTest(c.sigma0, c.dof);
    // The bounds are compared as six-character texts with three decimals, which is how the report
    // shows them.
    EXPECT_EQ(FormatDecimal(result.low, 6, 3), c.low);
    EXPECT_EQ(FormatDecimal(result.high, 6, 3), c.high);
    EXPECT_EQ(result.passes, c.passes);
  }
}

TEST(FMultiplierTest, LooksUpByDegreesOfFreedom) {
  // The multiplier holds across ranges of DOF (12 and 13 share 2.77, 14 to 17 share 2.71), and any
  // DOF below 2 gives 20.
  EXPECT_EQ(FMultiplier(12), 2.77);
  EXPECT_EQ(FMultiplier(13), 2.77);
  EXPECT_EQ(FMultiplier(250), 2.45);
  EXPECT_EQ(FMultiplier(0), 20.0);
  EXPECT_EQ(FMultiplier(-6), 20.0);
  EXPECT_EQ(FMultiplier(1), 20.0);
  EXPECT_EQ(FMultiplier(2), 6.16);
  EXPECT_EQ(FMultiplier(11), 2.83);
  EXPECT_EQ(FMultiplier(14), 2.71);
  EXPECT_EQ(FMultiplier(17), 2.71);
  EXPECT_EQ(FMultiplier(25), 2.64);
  EXPECT_EQ(FMultiplier(26), 2.58);
  EXPECT_EQ(FMultiplier(119), 2.49);
  EXPECT_EQ(FMultiplier(209), 2.46);
  EXPECT_EQ(FMultiplier(210), 2.45);
}

TEST(EvaluatePassTest, AddsControlTermsOnlyWhenConstrained) {
  Network n;
  // B is 1000.01 m from A along X against an observed 1000 m, a 1 cm vector residual.
  n.stations = {StationAt("A", 1113194.0, -4800000.0, 4000000.0), StationAt("B", 1114194.01, -4800000.0, 4000000.0)};
  ControlPoint c;
  c.station = 0;
  c.cx = 1113194.02;  // control 2 cm east of the adjusted X
  c.cy = -4800000.0;
  c.cz = 4000000.0;
  // A weight of 2500 is an error of 1 / sqrt(2500) = 0.02 m, the ex checked below.
  c.wx = c.wy = c.wz = 2500;  // 2 cm
  n.control = {c};
  n.vectors = {VectorOf(0, 1, 1000.0, 0, 0, 10000, 10000, 10000)};

  const PassStatistics constrained = EvaluatePass(n, kNad83, Constraint::kAllControl);
  ASSERT_EQ(constrained.control.size(), 1u);
  EXPECT_NEAR(constrained.control[0].dx, 0.02, 1e-9);  // control minus adjusted
  EXPECT_NEAR(constrained.control[0].ex, 0.02, 1e-15);
  // Vector 10000 × 0.01² = 1 plus control 2500 × 0.02² = 1.
  EXPECT_NEAR(constrained.weighted_sum, 10000 * 1e-4 + 2500 * 4e-4, 1e-7);
  EXPECT_EQ(constrained.degrees_of_freedom, 0);  // 3 (1 + 1 - 2)
  // With no DOF, sigma0 is the weighted sum itself and the multiplier is that of DOF 0.
  EXPECT_NEAR(constrained.sigma0, constrained.weighted_sum, 1e-15);
  EXPECT_EQ(constrained.multiplier, 20.0);

  // In minimal mode the control misclosure drops out, leaving only the vector's 1.0.
  const PassStatistics minimal = EvaluatePass(n, kNad83, Constraint::kMinimal);
  EXPECT_TRUE(minimal.control.empty());
  EXPECT_NEAR(minimal.weighted_sum, 1.0, 1e-7);
  EXPECT_EQ(minimal.degrees_of_freedom, 0);  // 3 (1 - 2) + 3
}

TEST(StationEstimateTest, TurnsScaledErrorsIntoNorthEastAndHeight) {
  Station s = StationAtGeodetic("A", 38.5, -77.25, 85.0);
  // The station's sx, sy and sz are left at zero here, so every error is zero and the position
  // recovers the geodetic input.
  const StationEstimate exact = EstimateStation(s, 1.0, 2.5, kNad83);
  EXPECT_NEAR(exact.latitude * 180 / kPi, 38.5, 1e-9);
  EXPECT_NEAR(exact.longitude * 180 / kPi, -77.25, 1e-9);
  EXPECT_NEAR(exact.height, 85.0, 1e-6);
  EXPECT_LT(exact.north_error, 1e-12);
  EXPECT_LT(exact.east_error, 1e-12);
  EXPECT_EQ(exact.height_error, 0.0);

  // The errors of X, Y, Z (of unit weight, times sigma0) projected on the
  // local north, east and up axes.
  s.sx = 0.010 / 2.0;
  s.sy = 0.020 / 2.0;
  s.sz = 0.015 / 2.0;
  const double f = 2.5;
  const StationEstimate e = EstimateStation(s, 2.0, f, kNad83);
  const double lat = 38.5 * kPi / 180, lon = -77.25 * kPi / 180;
  const double sx = 0.010, sy = 0.020, sz = 0.015;
  // Each error is f times the root-sum-square of the X, Y and Z errors weighted by that axis's row
  // of the local rotation, with correlations left out.
  const double north = f * std::hypot(std::hypot(std::sin(lat) * std::cos(lon) * sx, std::sin(lat) * std::sin(lon) * sy),
                                      std::cos(lat) * sz);
  const double east = f * std::hypot(std::sin(lon) * sx, std::cos(lon) * sy);
  const double up = f * std::hypot(std::hypot(std::cos(lat) * std::cos(lon) * sx, std::cos(lat) * std::sin(lon) * sy),
                                   std::sin(lat) * sz);
  EXPECT_NEAR(e.north_error, north, 2e-5);
  EXPECT_NEAR(e.east_error, east, 2e-5);
  EXPECT_NEAR(e.height_error, up, 2e-5);
}

}  // namespace
}  // namespace korval::netadj

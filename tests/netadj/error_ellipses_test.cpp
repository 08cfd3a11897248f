// The error ellipse numerics: the ellipse of a horizontal covariance, the turn
// into the local frame, station and relative ellipses from cofactor blocks,
// the pairs of a network, and the ellipses of whole networks solved in band
// storage against the dense computation of the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geodesy/conversions.hpp"
#include "geodesy/inverse.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/analysis/statistics.hpp"
#include "tests/netadj/dense_ellipses.hpp"
#include "tests/netadj/end_to_end_support.hpp"

namespace korval::netadj {
namespace {

using geodesy::kPi;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// The horizontal covariance of an ellipse with the given axes, its major axis
// at `azimuth` degrees from north towards east.
struct Horizontal {
  double north, north_east, east;
};
Horizontal CovarianceOf(double major, double minor, double azimuth) {
  const double c = std::cos(Radians(azimuth)), s = std::sin(Radians(azimuth));
  return {major * major * c * c + minor * minor * s * s, (major * major - minor * minor) * c * s,
          major * major * s * s + minor * minor * c * c};
}

TEST(EllipseOfCovariance, GivesBackTheAxesAndTheAzimuthOfTheMajorAxis) {
  for (const double azimuth : {0.0, 0.5, 30.0, 89.99, 90.0, 135.0, 179.5}) {
    SCOPED_TRACE(azimuth);
    const Horizontal c = CovarianceOf(0.03, 0.01, azimuth);
    const HorizontalEllipse e = EllipseOfCovariance(c.north, c.north_east, c.east);
    EXPECT_NEAR(e.major, 0.03, 1e-15);
    EXPECT_NEAR(e.minor, 0.01, 1e-15);
    EXPECT_NEAR(e.azimuth, azimuth, 1e-9);
  }
  // A major axis pointing south-west is the same axis as north-east.
  const Horizontal c = CovarianceOf(0.02, 0.005, -40.0);
  EXPECT_NEAR(EllipseOfCovariance(c.north, c.north_east, c.east).azimuth, 140.0, 1e-9);
}

TEST(EllipseOfCovariance, CircleHasAzimuthZeroAndALineHasNoMinorAxis) {
  const HorizontalEllipse circle = EllipseOfCovariance(4e-4, 0.0, 4e-4);
  EXPECT_EQ(circle.major, circle.minor);
  EXPECT_NEAR(circle.major, 0.02, 1e-17);
  EXPECT_EQ(circle.azimuth, 0.0);
  // Round-off alone does not turn a circle.
  EXPECT_EQ(EllipseOfCovariance(4e-4, 1e-20, 4e-4 + 3e-20).azimuth, 0.0);

  // All the variance along one direction, with round-off a hair below zero
  // across it: the minor axis is 0, never NaN.
  const HorizontalEllipse line = EllipseOfCovariance(1e-4, 1e-4, 1e-4 - 1e-22);
  EXPECT_EQ(line.minor, 0.0);
  EXPECT_NEAR(line.azimuth, 45.0, 1e-6);
}

TEST(ToLocalFrame, TurnsACovarianceBuiltOnTheLocalAxesBackIntoThem) {
  // Variances 1 north, 4 east and 9 up with a north-east covariance of 0.5,
  // built from the local directions of the conversion itself.
  const geodesy::Geodetic at{Radians(39.7), Radians(-105.1), 1700.0};
  const dense::Vec3 north = dense::LocalDirection(at, geodesy::kNad83, 0);
  const dense::Vec3 east = dense::LocalDirection(at, geodesy::kNad83, 1);
  const dense::Vec3 up = dense::LocalDirection(at, geodesy::kNad83, 2);
  Matrix3 covariance{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      covariance[i][j] = north[i] * north[j] + 4 * east[i] * east[j] + 9 * up[i] * up[j] +
                         0.5 * (north[i] * east[j] + east[i] * north[j]);
    }
  }
  const Matrix3 local = ToLocalFrame(covariance, at.latitude, at.longitude);
  const Matrix3 expected = {{{1.0, 0.5, 0.0}, {0.5, 4.0, 0.0}, {0.0, 0.0, 9.0}}};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(local[i][j], expected[i][j], 1e-9) << i << ", " << j;
  }
}

TEST(StationErrorEllipse, EqualCofactorsGiveACircleAndTheHeightErrorScalesWithF) {
  const geodesy::Geodetic at{Radians(40.5), Radians(-105.0), 1500.0};
  const StationEllipse e = StationErrorEllipse(DiagonalBlock(4e-5, 4e-5, 4e-5), at, 1.5, 2.5);
  EXPECT_NEAR(e.one_sigma.major, 1.5 * std::sqrt(4e-5), 1e-15);
  EXPECT_NEAR(e.one_sigma.minor, e.one_sigma.major, 1e-15);
  EXPECT_EQ(e.one_sigma.azimuth, 0.0);
  EXPECT_NEAR(e.major95, 2.5 * e.one_sigma.major, 1e-15);
  EXPECT_NEAR(e.height95, 2.5 * 1.5 * std::sqrt(4e-5), 1e-15);
}

TEST(RelativeErrorEllipse, TakesTheCrossBlockOfFromAndToTheRightWayRound) {
  const geodesy::Geodetic mid{Radians(40.5), Radians(-105.0), 1500.0};
  // Perfectly correlated stations move together: their difference is exact.
  const Matrix3 q = DiagonalBlock(3e-5, 2e-5, 5e-5);
  const RelativeEllipse none = RelativeErrorEllipse(q, q, q, mid, 1.2, 2.5);
  EXPECT_EQ(none.major95, 0.0);
  EXPECT_EQ(none.height95, 0.0);

  // A cross block that is not symmetric (the correlation of the from-station's
  // X with the to-station's Y differs from the other way round): the
  // difference is Q_from + Q_to - Q_cross - Q_cross^T, as a full 3 x 3
  // covariance scanned in the local frame shows.
  Matrix3 from = {{{5e-5, 1e-5, 0.0}, {1e-5, 4e-5, 0.5e-5}, {0.0, 0.5e-5, 6e-5}}};
  Matrix3 to = {{{3e-5, -0.5e-5, 0.0}, {-0.5e-5, 3e-5, 0.0}, {0.0, 0.0, 4e-5}}};
  Matrix3 cross = {{{1e-5, 1.5e-5, 0.0}, {-0.5e-5, 1e-5, 0.0}, {0.0, 0.0, 1e-5}}};
  const RelativeEllipse e = RelativeErrorEllipse(from, to, cross, mid, 1.0, 2.0);
  dense::Mat3 difference{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) difference[i][j] = from[i][j] + to[i][j] - cross[i][j] - cross[j][i];
  }
  const dense::ScannedEllipse scanned = dense::EllipseByScan(difference, mid, geodesy::kNad83);
  EXPECT_NEAR(e.major95, 2.0 * scanned.major, 1e-10);
  EXPECT_NEAR(e.minor95, 2.0 * scanned.minor, 1e-10);
  EXPECT_NEAR(dense::AzimuthDifference(e.azimuth, scanned.azimuth), 0.0, 1e-5);
  EXPECT_NEAR(e.height95, 2.0 * scanned.height, 1e-10);
}

// The FGDC 95 % circular radius of a 1-sigma ellipse: the standard's check
// value (sigma N 1.09 cm, sigma E 1.16 cm, correlation -0.2990 give 2.79 cm),
// a circle (2.4477 sigma exactly, the polynomial 0.1 % above) and a line.
TEST(HorizontalAccuracy95, GivesTheStandardsRadiusForAnyRatioOfTheAxes) {
  struct Case {
    double north, east, correlation, radius, tolerance;  // metres, metres, -, metres, metres
  };
  for (const Case& c : {Case{0.0109, 0.0116, -0.2990, 0.0279, 0.00005}, Case{0.01, 0.01, 0.0, 0.024508, 1e-6},
                        Case{0.01, 0.0, 0.0, 0.0196079, 1e-7}}) {
    const HorizontalEllipse one_sigma =
        EllipseOfCovariance(c.north * c.north, c.correlation * c.north * c.east, c.east * c.east);
    EXPECT_NEAR(HorizontalAccuracy95(one_sigma), c.radius, c.tolerance) << c.north << " " << c.east;
  }
  EXPECT_DOUBLE_EQ(VerticalAccuracy95(0.01), 0.0196);
}

TEST(EllipsoidalDistance, IsTheGeodeticInverseAndCrossesTheDateLineTheShortWay) {
  const geodesy::Geodetic a{Radians(40.5), Radians(-105.0), 1500.0};
  const geodesy::Geodetic b{Radians(40.52), Radians(-104.97), 1400.0};
  EXPECT_EQ(EllipsoidalDistance(a, b),
            geodesy::GeodeticInverse(a.latitude, a.longitude, b.latitude, b.longitude).distance);
  EXPECT_EQ(EllipsoidalDistance(a, b), EllipsoidalDistance(b, a));

  // Two points 0.02 degree apart on either side of the 180th meridian are as
  // far apart as two points 0.02 degree apart anywhere else on the parallel.
  const geodesy::Geodetic west{Radians(52.0), Radians(179.99), 0.0};
  const geodesy::Geodetic east{Radians(52.0), Radians(-179.99), 0.0};
  const double across = EllipsoidalDistance(west, east);
  EXPECT_NEAR(across, EllipsoidalDistance({Radians(52.0), Radians(0.01), 0.0}, {Radians(52.0), Radians(-0.01), 0.0}),
              1e-6);
  EXPECT_NEAR(across, 1373.0, 2.0);
}

Vector VectorBetween(int from, int to) {
  Vector v;
  v.from = from;
  v.to = to;
  return v;
}

TEST(JoinedPairs, ListEachPairOnceInTheOrderAndDirectionOfItsFirstVector) {
  Network network;
  network.stations.resize(4);
  network.vectors = {VectorBetween(2, 0), VectorBetween(0, 2), VectorBetween(1, 3), VectorBetween(2, 0),
                     VectorBetween(3, 3), VectorBetween(3, 1), VectorBetween(0, 1)};
  const std::vector<StationPair> pairs = JoinedPairs(network);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].from, 2);
  EXPECT_EQ(pairs[0].to, 0);
  EXPECT_EQ(pairs[1].from, 1);
  EXPECT_EQ(pairs[1].to, 3);
  EXPECT_EQ(pairs[2].from, 0);
  EXPECT_EQ(pairs[2].to, 1);
}

// ---- Whole networks in band storage against the dense computation ----------

struct MadeNetwork {
  Network network;
  e2e::DenseAdjustment dense;
  int band = 0;
};

// `stations` stations near 40.5 N 105.0 W numbered along a chain, the first
// `control` of them control, every vector between stations at most `reach`
// apart in the numbering (so that the band is `reach`), one pair joined by
// two vectors, and standard deviations that differ between X, Y and Z (equal
// ones with `equal_deviations`).
MadeNetwork MakeNetwork(int stations, int control, int reach, geodesy::Datum datum, unsigned seed,
                        bool equal_deviations = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> spread(-0.05, 0.05);
  std::uniform_real_distribution<double> deviation(0.003, 0.012);
  std::normal_distribution<double> noise(0.0, 1.0);
  MadeNetwork made{Network{}, e2e::DenseAdjustment(datum), reach};
  std::vector<dense::Vec3> truth;
  for (int i = 0; i < stations; ++i) {
    Station s;
    s.name = std::to_string(100 + i);
    s.name.insert(s.name.begin(), 'P');
    s.name.resize(8, ' ');
    made.network.stations.push_back(s);
    const geodesy::Cartesian c =
        geodesy::GeodeticToCartesian(Radians(40.5 + spread(rng)), Radians(-105.0 + spread(rng)), 1500.0, datum);
    truth.push_back({c.x, c.y, c.z});
  }
  const auto weights = [&] {
    if (equal_deviations) return dense::Vec3{1 / 6.4e-5, 1 / 6.4e-5, 1 / 6.4e-5};
    dense::Vec3 w;
    for (double& v : w) v = 1.0 / std::pow(deviation(rng), 2);
    return w;
  };
  for (int k = 0; k < control; ++k) {
    ControlPoint point;
    point.station = k;
    const dense::Vec3 w = weights();
    point.cx = truth[k][0] + noise(rng) * 0.005;
    point.cy = truth[k][1] + noise(rng) * 0.005;
    point.cz = truth[k][2] + noise(rng) * 0.005;
    point.wx = w[0];
    point.wy = w[1];
    point.wz = w[2];
    made.network.control.push_back(point);
    made.dense.AddControl(made.network.stations[k].name, {point.cx, point.cy, point.cz}, w);
  }
  const auto add = [&](int from, int to) {
    Vector v = VectorBetween(from, to);
    const dense::Vec3 w = weights();
    v.dx = truth[to][0] - truth[from][0] + noise(rng) / std::sqrt(w[0]);
    v.dy = truth[to][1] - truth[from][1] + noise(rng) / std::sqrt(w[1]);
    v.dz = truth[to][2] - truth[from][2] + noise(rng) / std::sqrt(w[2]);
    v.wx = w[0];
    v.wy = w[1];
    v.wz = w[2];
    made.network.vectors.push_back(v);
    made.dense.AddVector(made.network.stations[from].name, made.network.stations[to].name, {v.dx, v.dy, v.dz}, w);
  };
  for (int i = 0; i + 1 < stations; ++i) add(i, i + 1);
  std::uniform_int_distribution<int> step(2, reach);
  for (int i = 0; i + reach < stations; i += 2) add(i + step(rng), i);
  add(1, 0);  // the pair of the first chain vector, joined again the other way
  return made;
}

struct Departures {
  double axis = 0;     // metres
  double azimuth = 0;  // degrees, where the axes differ by more than 1 %
};

void Note(Departures& d, double axis, double azimuth, double major, double minor) {
  d.axis = std::max(d.axis, axis);
  if (major > minor * 1.01) d.azimuth = std::max(d.azimuth, std::fabs(azimuth));
}

// Solves the network as the run does (each component in band storage, its
// cofactors kept from the band of the inverse) and compares every ellipse
// with the dense computation.
Departures CompareWithDense(MadeNetwork& made, Constraint constraint) {
  EllipseCofactors cofactors;
  SolverWorkArea work;
  for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
    const ComponentSolution solution = SolveComponent(made.network, component, made.band, constraint, work);
    EXPECT_FALSE(solution.singular_station.has_value());
    ApplySolution(made.network, component, solution);
    cofactors.Keep(made.network, component, work.Inverse());
  }
  const PassStatistics pass = EvaluatePass(made.network, made.dense.datum(), constraint);
  made.dense.Solve(constraint == Constraint::kMinimal);
  EXPECT_NEAR(pass.sigma0, made.dense.sigma0(), 1e-9);
  const NetworkEllipses ellipses =
      ComputeNetworkEllipses(made.network, cofactors, pass.sigma0, pass.multiplier, made.dense.datum());
  const double f = pass.multiplier;

  Departures departures;
  EXPECT_EQ(ellipses.stations.size(), made.network.stations.size());
  for (size_t s = 0; s < ellipses.stations.size(); ++s) {
    SCOPED_TRACE(made.network.stations[s].name);
    const StationEllipse& e = ellipses.stations[s];
    const size_t d = made.dense.Index(made.network.stations[s].name);
    const dense::ScannedEllipse want =
        dense::EllipseByScan(made.dense.StationCovariance(d), made.dense.Position(d), made.dense.datum());
    const double azimuth = dense::AzimuthDifference(e.one_sigma.azimuth, want.azimuth);
    Note(departures,
         std::max({std::fabs(e.one_sigma.major - want.major), std::fabs(e.one_sigma.minor - want.minor),
                   std::fabs(e.major95 - f * want.major), std::fabs(e.minor95 - f * want.minor),
                   std::fabs(e.height95 - f * want.height)}),
         azimuth, want.major, want.minor);
  }
  for (const PairEllipse& p : ellipses.pairs) {
    const size_t i = made.dense.Index(made.network.stations[static_cast<size_t>(p.pair.from)].name);
    const size_t j = made.dense.Index(made.network.stations[static_cast<size_t>(p.pair.to)].name);
    const dense::ScannedEllipse want =
        dense::EllipseByScan(made.dense.DifferenceCovariance(i, j), made.dense.MidPoint(i, j), made.dense.datum());
    const double azimuth = dense::AzimuthDifference(p.ellipse.azimuth, want.azimuth);
    Note(departures,
         std::max({std::fabs(p.ellipse.major95 - f * want.major), std::fabs(p.ellipse.minor95 - f * want.minor),
                   std::fabs(p.ellipse.height95 - f * want.height)}),
         azimuth, want.major, want.minor);
    const geodesy::Geodetic a = made.dense.Position(i), b = made.dense.Position(j);
    EXPECT_NEAR(p.distance, geodesy::GeodeticInverse(a.latitude, a.longitude, b.latitude, b.longitude).distance, 1e-6);
  }
  return departures;
}

TEST(NetworkEllipses, AgreeWithTheDenseComputationInBothModesAndDatums) {
  unsigned seed = 11;
  Departures largest;
  for (const geodesy::Datum datum : {geodesy::kNad83, geodesy::kNad27}) {
    for (const Constraint constraint : {Constraint::kAllControl, Constraint::kMinimal}) {
      SCOPED_TRACE(static_cast<int>(constraint) * 100 + static_cast<int>(datum));
      MadeNetwork made = MakeNetwork(24, 3, 5, datum, seed++);
      const Departures d = CompareWithDense(made, constraint);
      // The dense computation turns a pair at the middle of its chord, the
      // program at the mean of its latitudes and longitudes: 10^-7 radian
      // apart on these lines.
      EXPECT_LT(d.axis, 1e-8);
      EXPECT_LT(d.azimuth, 1e-4);
      largest.axis = std::max(largest.axis, d.axis);
      largest.azimuth = std::max(largest.azimuth, d.azimuth);
    }
  }
  RecordProperty("largest_axis_departure_m", ::testing::PrintToString(largest.axis));
  RecordProperty("largest_azimuth_departure_deg", ::testing::PrintToString(largest.azimuth));
}

TEST(NetworkEllipses, EqualDeviationsOnEveryComponentGiveCircles) {
  MadeNetwork made = MakeNetwork(12, 3, 4, geodesy::kNad83, 21, /*equal_deviations=*/true);
  EllipseCofactors cofactors;
  SolverWorkArea work;
  for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
    const ComponentSolution solution =
        SolveComponent(made.network, component, made.band, Constraint::kAllControl, work);
    ApplySolution(made.network, component, solution);
    cofactors.Keep(made.network, component, work.Inverse());
  }
  const NetworkEllipses ellipses = ComputeNetworkEllipses(made.network, cofactors, 1.0, 2.5, geodesy::kNad83);
  for (const StationEllipse& e : ellipses.stations) {
    EXPECT_NEAR(e.one_sigma.major, e.one_sigma.minor, 1e-12);
    EXPECT_NEAR(e.one_sigma.major * 2.5, e.height95, 1e-12);
  }
  for (const PairEllipse& p : ellipses.pairs) EXPECT_NEAR(p.ellipse.major95, p.ellipse.minor95, 1e-12);
}

}  // namespace
}  // namespace korval::netadj

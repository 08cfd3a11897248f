// A kind of observation the program does not know, written whole in this
// file: the rise of the ellipsoid height from one station to another. Its
// struct, its equations and a list of kinds that names it beside the GNSS
// vector and the held position are all the solver needs; adjusted with
// vectors and control, it gives the positions, sigma0 and cofactors of an
// independent dense adjustment of the same observations.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <variant>
#include <vector>

#include "netadj/model/kinds/gnss_vector.hpp"
#include "netadj/model/kinds/held_position.hpp"
#include "netadj/model/kinds/sight.hpp"
#include "netadj/solution/solver.hpp"
#include "tests/netadj/sight_reference.hpp"

namespace korval::netadj {
namespace {

using sight_test::Kind;
using sight_test::Row;
using sight_test::Vec3;

// The kind: ellipsoid height of `to` less that of `from`, metres.
struct EllipsoidRise {
  static constexpr bool kLinear = false;
  // What a report would say of it (this test writes none).
  [[maybe_unused]] static constexpr KindText kText = {
      "ELLIPSOID RISES", "ELLIPSOID RISE RESIDUALS (METERS)", "RISE", ShownUnit::kMetre, "FROM", ""};
  int from = 0, to = 0;
  double observed = 0;
  double weight = 0;
};

// A height grows along the ellipsoid normal: the design rows are the two
// stations' normals.
Equations EquationsOf(const EllipsoidRise& rise, const Geometry& at) {
  const geodesy::Geodetic& from = at.geodetic[static_cast<size_t>(rise.from)];
  const geodesy::Geodetic& to = at.geodetic[static_cast<size_t>(rise.to)];
  Equations e;
  e.station_count = 2;
  e.stations = {rise.from, rise.to, 0};
  const geodesy::Cartesian up_from = geodesy::UpAt(from), up_to = geodesy::UpAt(to);
  e.design[0] = {-up_from.x, -up_from.y, -up_from.z, up_to.x, up_to.y, up_to.z};
  e.misclosure[0] = rise.observed - (to.height - from.height);
  e.weight[0][0] = rise.weight;
  e.covariance[0][0] = VarianceOf(rise.weight);
  return e;
}

// The registration: the closed set of kinds of this adjustment.
using ToyObservation = std::variant<HeldPosition, GnssVector, EllipsoidRise>;

TEST(ToyKindTest, RisesAdjustedWithVectorsAgreeWithDenseAdjustment) {
  // Six stations near 46.5 N 7.7 E over 600 m of relief; two are control.
  const std::vector<sight_test::Place> places = {{0.8116, 0.1344, 1210.0}, {0.8121, 0.1351, 1795.5},
                                                 {0.8113, 0.1356, 1480.2}, {0.8119, 0.1339, 1322.7},
                                                 {0.8124, 0.1347, 1640.9}, {0.8110, 0.1349, 1405.3}};
  std::vector<Vec3> truth;
  for (const auto& p : places) truth.push_back(sight_test::EarthCentred(p));
  std::mt19937 rng(20240611);
  std::normal_distribution<double> unit(0.0, 1.0);

  std::vector<ToyObservation> list;
  std::vector<Row> rows;
  const std::array<double, 3> control_sd = {0.004, 0.005, 0.009};
  for (const int c : {0, 1}) {
    HeldPosition held;
    held.station = c;
    const auto s = static_cast<size_t>(c);
    held.known = {truth[s][0], truth[s][1], truth[s][2]};
    for (size_t axis = 0; axis < 3; ++axis) {
      held.weight[axis] = WeightOf(control_sd[axis]);
      rows.push_back({.kind = Kind::kHeld,
                      .at = c,
                      .axis = static_cast<int>(axis),
                      .known = truth[s],
                      .observed = truth[s][axis],
                      .sigma = control_sd[axis]});
    }
    list.emplace_back(held);
  }
  const std::vector<std::pair<int, int>> vectors = {{0, 2}, {2, 1}, {0, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 0}, {3, 2}};
  for (const auto& [from, to] : vectors) {
    Vector v;
    v.from = from;
    v.to = to;
    std::array<double, 3> d{};
    for (size_t axis = 0; axis < 3; ++axis) {
      const double sd = axis == 2 ? 0.008 : 0.005;
      d[axis] = truth[static_cast<size_t>(to)][axis] - truth[static_cast<size_t>(from)][axis] + sd * unit(rng);
      rows.push_back({.kind = Kind::kVector,
                      .at = from,
                      .to = to,
                      .axis = static_cast<int>(axis),
                      .observed = d[axis],
                      .sigma = sd});
    }
    v.dx = d[0], v.dy = d[1], v.dz = d[2];
    v.wx = WeightOf(0.005), v.wy = WeightOf(0.005), v.wz = WeightOf(0.008);
    list.emplace_back(GnssVector{v, list.size()});
  }
  const std::vector<std::pair<int, int>> rises = {{0, 1}, {2, 4}, {5, 3}, {1, 5}};
  for (const auto& [from, to] : rises) {
    const double sd = 0.003;
    const double observed =
        places[static_cast<size_t>(to)].height - places[static_cast<size_t>(from)].height + sd * unit(rng);
    list.emplace_back(EllipsoidRise{from, to, observed, WeightOf(sd)});
    rows.push_back({.kind = Kind::kLevel, .at = from, .to = to, .observed = observed, .sigma = sd});
  }

  // Started half a metre off every true position.
  SolverSetup setup;
  setup.unknowns = UnknownNumbering(6, {});
  setup.band = 3 * 6 - 1;
  for (const Vec3& x : truth) setup.positions.push_back({x[0] + 0.5, x[1] - 0.5, x[2] + 0.5});
  const ObservationSolution solution = SolveObservations<ToyObservation>(list, setup);
  ASSERT_FALSE(solution.singular_station);
  EXPECT_TRUE(solution.converged);
  EXPECT_GT(solution.iterations, 1);

  const sight_test::DenseSolution dense = sight_test::AdjustDense(rows, {truth, {}}, 8.0);
  ASSERT_EQ(dense.dof, 6 + 24 + 4 - 18);
  for (size_t s = 0; s < truth.size(); ++s) {
    EXPECT_NEAR(solution.positions[s].x, dense.state.x[s][0], 1e-5) << s;
    EXPECT_NEAR(solution.positions[s].y, dense.state.x[s][1], 1e-5) << s;
    EXPECT_NEAR(solution.positions[s].z, dense.state.x[s][2], 1e-5) << s;
  }
  // sigma0 from the model's own residuals of the adjusted positions: the
  // program's heights come from a one-step conversion, some 3e-8 m from the
  // iterated ones, which moves sigma0 by about 1e-7 of itself.
  solver_steps::StepGeometry adjusted;
  adjusted.positions = solution.positions;
  adjusted.Refresh(solver_steps::LocalFrames::kNeeded);
  double weighted_sum = 0;
  for (const ToyObservation& o : list) weighted_sum += WeightedSquare(EquationsOf(o, adjusted.View()));
  EXPECT_NEAR(std::sqrt(weighted_sum / dense.dof), dense.sigma0, 1e-6 * dense.sigma0);
  // The cofactors of a free station and of it with a control station.
  for (const int t : {4, 0}) {
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        const int i = setup.unknowns.OfStation(4, a), j = setup.unknowns.OfStation(t, b);
        const double expected = dense.cofactors[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
        const double got = i <= j ? solution.inverse.At(i, j) : solution.inverse.At(j, i);
        EXPECT_NEAR(got, expected, 1e-9 * dense.cofactors[static_cast<size_t>(i - 1)][static_cast<size_t>(i - 1)])
            << t << " " << a << " " << b;
      }
    }
  }
}


// A kind whose computed value is a curve of one coordinate of one station:
// g(u) of u = coordinate - centre, observed zero. Gauss-Newton closes on a
// cube only by a third of the way each step, and overshoots an arc tangent
// from beyond its turning point.
enum class Curve { kLine, kCube, kArcTangent };
struct CurveOfCoordinate {
  static constexpr bool kLinear = false;
  [[maybe_unused]] static constexpr KindText kText = {"CURVES", "CURVE RESIDUALS", "CURV", ShownUnit::kMetre, "AT", ""};
  int axis = 0;
  double centre = 0;
  Curve curve = Curve::kLine;
};

Equations EquationsOf(const CurveOfCoordinate& c, const Geometry& at) {
  const geodesy::Cartesian& p = at.positions[0];
  const double u = (c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z) - c.centre;
  double value = u, slope = 1;
  if (c.curve == Curve::kCube) value = u * u * u, slope = 3 * u * u;
  if (c.curve == Curve::kArcTangent) value = std::atan(u), slope = 1 / (1 + u * u);
  Equations e;
  e.station_count = 1;
  e.design[0][static_cast<size_t>(c.axis)] = slope;
  e.misclosure[0] = -value;
  e.weight[0][0] = 1;
  e.covariance[0][0] = 1;
  return e;
}

using CurveObservation = std::variant<CurveOfCoordinate>;

// One station on the equator, its Y and Z observed linearly and its X by a
// curve, started off the curve's zero: what the solution says of itself.
TEST(ToyKindTest, ASolutionThatDoesNotCloseSaysSoAndOneThatOvershootsIsDamped) {
  constexpr double kEquator = 6378137.0;
  struct Case {
    const char* what;
    Curve curve;
    double start;  // u of X at the start
    Settling settling;
    bool damped;
  };
  const Case cases[] = {
      {"a line, closed in one step", Curve::kLine, 25.0, Settling::kSettled, false},
      {"a cube from 100 m: two thirds of the way left after every step", Curve::kCube, 100.0,
       Settling::kIterationLimit, false},
      {"an arc tangent from 3: the whole step overshoots to -9.5", Curve::kArcTangent, 3.0, Settling::kSettled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CurveObservation> list = {CurveOfCoordinate{0, kEquator, c.curve},
                                                CurveOfCoordinate{1, 0, Curve::kLine},
                                                CurveOfCoordinate{2, 0, Curve::kLine}};
    SolverSetup setup;
    setup.unknowns = UnknownNumbering(1, {});
    setup.band = 2;
    setup.positions = {{kEquator + c.start, 3.0, -2.0}};
    const ObservationSolution solution = SolveObservations<CurveObservation>(list, setup);
    ASSERT_FALSE(solution.singular_station);
    EXPECT_EQ(solution.settling, c.settling);
    EXPECT_EQ(solution.converged, c.settling == Settling::kSettled);
    EXPECT_EQ(solution.damped_steps > 0, c.damped);
    if (c.settling == Settling::kSettled) {
      EXPECT_NEAR(solution.positions[0].x - kEquator, 0.0, c.curve == Curve::kCube ? 1e-2 : 1e-5);
      EXPECT_NEAR(solution.positions[0].y, 0.0, 1e-9);
      continue;
    }
    EXPECT_EQ(solution.iterations, kMaxIterations);
    ASSERT_EQ(solution.largest_moves.size(), 1u);
    EXPECT_EQ(solution.largest_moves[0].station, 0);
    EXPECT_GT(solution.largest_moves[0].distance, 0.0);
    ASSERT_FALSE(solution.worst_at_start.empty());
    EXPECT_EQ(solution.worst_at_start[0].observation, 0u);  // the cube: 1e6 against 3 and 2
  }
}

}  // namespace
}  // namespace korval::netadj

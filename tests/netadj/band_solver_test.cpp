/*
 * Tests the banded solver of one coordinate component against a dense least-squares solution that
 * the test builds itself from the same network. Each case makes a network with MakeGridNetwork or
 * MakeNetwork and takes its band from BandOf. It then calls SolveComponent, or
 * FormNormalEquations, FactorBand and InverseBand in that order, and compares coordinates, sigmas
 * or inverse elements with SolveDense or a reference inverse. The remaining cases pin down the
 * minimal constraint, duplicate vectors, networks without vectors, singular equations, BandMatrix
 * reuse and the refusal of a band that is too narrow.
 */
#include "netadj/solution/band_solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "netadj/solution/band_matrix.hpp"
#include "tests/netadj/ordering_test_networks.hpp"
#include "tests/support/netadj_reference/netadj_reference.hpp"

namespace korval::netadj {
namespace {

using testing::MakeGridNetwork;
using testing::MakeNetwork;
using testing::RecordOrder;

// The band is the widest station-index gap of any vector, e.g. 2 for a single vector {0, 2}, and 0
// when there are no vectors.
int BandOf(const Network& network) {
  int band = 0;
  for (const Vector& v : network.vectors) band = std::max(band, std::abs(v.from - v.to));
  return band;
}

// Weighted least squares of one component with the full normal matrix,
// solved by Gauss-Jordan elimination with partial pivoting: coordinates, the
// square roots of the diagonal of the inverse and the whole inverse.
struct DenseSolution {
  // Adjusted coordinates, indexed by station.
  std::vector<double> x;
  // Square roots of the inverse's diagonal, taken without a variance factor.
  std::vector<double> sigma;
  std::vector<std::vector<double>> inverse;
};

// Rows are [N | b | I], so eliminating N to the identity leaves the solution in column n and N's
// inverse in columns n+1 to 2n.
DenseSolution SolveDense(const Network& network, Component component, Constraint constraint) {
  const bool minimally_constrained = constraint == Constraint::kMinimal;
  const size_t n = network.stations.size();
  auto pick = [component](double x, double y, double z) {
    return component == Component::kX ? x : component == Component::kY ? y : z;
  };
  // [N | b | I]
  const size_t width = 2 * n + 1;
  // Row-major: element (i, j) sits at i * width + j.
  std::vector<double> m(n * width, 0.0);
  auto at = [&](size_t i, size_t j) -> double& { return m[i * width + j]; };
  for (size_t c = 0; c < network.control.size(); ++c) {
    const ControlPoint& p = network.control[c];
    // In minimal mode only the first control point is held, whatever its record weight.
    if (minimally_constrained && c > 0) break;
    // A weight of 1e6 is a standard deviation of 1 mm.
    const double w = minimally_constrained ? 1.0e6 : pick(p.wx, p.wy, p.wz);
    const size_t k = static_cast<size_t>(p.station);
    at(k, k) += w;
    at(k, n) += w * pick(p.cx, p.cy, p.cz);
  }
  // Each vector adds the equation x_to - x_from = l with weight w; two vectors on the same pair
  // simply add twice.
  for (const Vector& v : network.vectors) {
    const size_t f = static_cast<size_t>(v.from);
    const size_t t = static_cast<size_t>(v.to);
    const double w = pick(v.wx, v.wy, v.wz);
    const double l = pick(v.dx, v.dy, v.dz);
    at(f, f) += w;
    at(t, t) += w;
    at(f, t) -= w;
    at(t, f) -= w;
    at(f, n) -= w * l;
    at(t, n) += w * l;
  }
  // The identity block becomes the inverse as the row operations are applied to it.
  for (size_t i = 0; i < n; ++i) at(i, n + 1 + i) = 1.0;
  // Gauss-Jordan with partial pivoting: the pivot is the largest magnitude at or below the
  // diagonal, the whole row is swapped and scaled to a unit pivot, then the column is cleared in
  // every other row.
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::fabs(at(r, col)) > std::fabs(at(pivot, col))) pivot = r;
    }
    for (size_t j = 0; j < width; ++j) std::swap(at(col, j), at(pivot, j));
    const double d = at(col, col);
    for (size_t j = 0; j < width; ++j) at(col, j) /= d;
    for (size_t r = 0; r < n; ++r) {
      // Rows already zero in this column are left alone; they would be unchanged anyway.
      if (r == col || at(r, col) == 0.0) continue;
      const double factor = at(r, col);
      for (size_t j = 0; j < width; ++j) at(r, j) -= factor * at(col, j);
    }
  }
  DenseSolution solution;
  // The solution comes from column n, the inverse from columns n+1 to 2n, and each sigma from the
  // inverse's diagonal.
  for (size_t i = 0; i < n; ++i) {
    solution.x.push_back(at(i, n));
    solution.sigma.push_back(std::sqrt(at(i, n + 1 + i)));
    solution.inverse.emplace_back();
    for (size_t j = 0; j < n; ++j) solution.inverse.back().push_back(at(i, n + 1 + j));
  }
  return solution;
}

// Relative to b, the reference value; the floor of 1e-300 keeps a zero reference from dividing by
// zero.
double RelativeDifference(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

constexpr Constraint kBothModes[] = {Constraint::kAllControl, Constraint::kMinimal};

// A fresh work area for each call, with the network's own band.
ComponentSolution Solve(const Network& network, Component component, Constraint constraint) {
  SolverWorkArea work;
  return SolveComponent(network, component, BandOf(network), constraint, work);
}

TEST(SolveComponent, AgreesWithDenseLeastSquaresInBothConstraintModes) {
  // Seeds 1 to 8 give 29 to 92 stations; odd seeds take random record order and even seeds the
  // sweep order.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const int stations = 20 + 9 * static_cast<int>(seed);
    const Network network =
        MakeGridNetwork(stations, 1 + static_cast<int>(seed % 4), 3 * stations, seed % 2 ? RecordOrder::kRandom : RecordOrder::kSweep, seed)
            .network;
    for (const Constraint constraint : kBothModes) {
      SolverWorkArea work;  // one work area for every component, as in a run
      for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
        const ComponentSolution solution = SolveComponent(network, component, BandOf(network), constraint, work);
        // A singular solution would have no coordinates to index below, so the case stops here.
        ASSERT_FALSE(solution.singular_station);
        const DenseSolution dense = SolveDense(network, component, constraint);
        for (size_t s = 0; s < network.stations.size(); ++s) {
          EXPECT_LT(RelativeDifference(solution.coordinate[s], dense.x[s]), 1e-9) << "seed " << seed << " station " << s;
          EXPECT_LT(RelativeDifference(solution.sigma[s], dense.sigma[s]), 1e-9) << "seed " << seed << " station " << s;
        }
      }
    }
  }
}

// The band of the inverse is what the error ellipses of stations and of the
// station pairs of the vectors are made from: every element within the band
// must be the covariance of its two unknowns.
TEST(InverseBand, HoldsEveryCovarianceWithinTheBand) {
  // Only component X is checked here; the upper band of row i covers columns i to i + band, and
  // both are 1-based.
  for (unsigned seed = 21; seed <= 26; ++seed) {
    const Network network = MakeGridNetwork(40 + 7 * static_cast<int>(seed % 4), 3, 130, RecordOrder::kRandom, seed).network;
    const int band = BandOf(network);
    for (const Constraint constraint : kBothModes) {
      const NormalEquations e = FormNormalEquations(network, Component::kX, band, constraint);
      BandFactor factor = FactorBand(e.n);
      ASSERT_FALSE(factor.singular);
      // The factor's U is moved into InverseBand, so factor is not used after this.
      const BandMatrix q = InverseBand(std::move(factor.u));
      const DenseSolution dense = SolveDense(network, Component::kX, constraint);
      const int n = q.unknowns();
      for (int i = 1; i <= n; ++i) {
        for (int j = i; j <= std::min(n, i + band); ++j) {
          const double expected = dense.inverse[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
          // The tolerance scales with the diagonal element of row i, so rows with large variances
          // are not held to an absolute limit.
          EXPECT_NEAR(q.At(i, j), expected, 1e-9 * std::fabs(dense.inverse[static_cast<size_t>(i - 1)][static_cast<size_t>(i - 1)]))
              << "seed " << seed << " Q(" << i << ", " << j << ")";
        }
      }
    }
  }
}

TEST(InverseBand, DiagonalAgreesWithOneSolvePerRow) {
  for (unsigned seed = 31; seed <= 40; ++seed) {
    const int stations = 50 + 17 * static_cast<int>(seed % 6);
    const Network network = MakeGridNetwork(stations, 4, 3 * stations, RecordOrder::kRandom, seed).network;
    for (const Constraint constraint : kBothModes) {
      const BandFactor factor = FactorBand(FormNormalEquations(network, Component::kY, BandOf(network), constraint).n);
      ASSERT_FALSE(factor.singular);
      // U is passed without a move because the reference inverse needs it too.
      const BandMatrix fast = InverseBand(factor.u);
      // The reference gets each diagonal element from its own solve, independent of the band
      // recursion.
      const BandMatrix reference = reference::InverseDiagonalBySolves(factor.u);
      for (int i = 1; i <= fast.unknowns(); ++i) EXPECT_LT(RelativeDifference(fast.At(i, i), reference.At(i, i)), 1e-10);
    }
  }
}

TEST(BandMatrix, ResetReusesItsStorageAndClearsIt) {
  BandMatrix m(10, 3);
  // (4, 6) lies inside the band after the reset as well, so the later zero check shows the reset
  // cleared it.
  m.At(4, 6) = 2.5;
  const size_t held = m.BytesHeld();
  m.Reset(8, 2);
  EXPECT_EQ(m.BytesHeld(), held);
  // The expected count of terms is 7 * 2 + 8 = 22.
  EXPECT_EQ(m.Terms(), 7 * 2 + 8);
  for (int i = 1; i <= 8; ++i) {
    for (int j = i; j <= std::min(8, i + 2); ++j) EXPECT_EQ(m.At(i, j), 0.0);
  }
}

TEST(SolveComponent, MinimallyConstrainedHoldsOnlyTheFirstControlPointWithItsFixedWeight) {
  // Indexing control[1] and control[2] below needs at least three control points in this network.
  const Network original = MakeGridNetwork(40, 3, 110, RecordOrder::kRandom, 3).network;
  Network loose = original;
  Network other_values = original;
  for (ControlPoint& point : loose.control) point.wx = 1e-2;  // sigma of 10 m
  other_values.control[1].cx += 5.0;
  other_values.control[2].cx -= 5.0;
  const ComponentSolution plain = Solve(original, Component::kX, Constraint::kMinimal);
  const ComponentSolution with_loose = Solve(loose, Component::kX, Constraint::kMinimal);
  const ComponentSolution with_other = Solve(other_values, Component::kX, Constraint::kMinimal);
  ASSERT_FALSE(plain.singular_station);
  // Exact equality: the loose weights and moved values of control points other than the first must
  // not change a single bit.
  EXPECT_EQ(with_loose.coordinate, plain.coordinate);
  EXPECT_EQ(with_loose.sigma, plain.sigma);
  EXPECT_EQ(with_other.coordinate, plain.coordinate);
  // The held point sits within a millimetre of its control value.
  const ControlPoint& held = original.control[0];
  EXPECT_NEAR(plain.coordinate[static_cast<size_t>(held.station)], held.cx, 1e-3);
}

TEST(SolveComponent, TwoVectorsOnTheSamePairBothCount) {
  // Control S1 at 0 (sigma 1 mm); S1 -> S2 observed 10.000 and 10.006 with
  // equal weights: S2 = 10.003, and its variance is that of the control plus
  // half that of one vector.
  Network network = MakeNetwork(2, 1, {{0, 1}, {0, 1}});
  // A weight of 1e6 is the 1 mm control sigma, and each vector weight of 1e4 is a variance of
  // 1e-4, so the pair gives 0.5e-4.
  network.control[0].cx = 0.0;
  network.control[0].wx = 1e6;
  network.vectors[0].dx = 10.0;
  network.vectors[1].dx = 10.006;
  network.vectors[0].wx = network.vectors[1].wx = 1e4;
  const ComponentSolution solution = Solve(network, Component::kX, Constraint::kAllControl);
  ASSERT_FALSE(solution.singular_station);
  EXPECT_NEAR(solution.coordinate[1], 10.003, 1e-12);
  EXPECT_NEAR(solution.sigma[1], std::sqrt(1e-6 + 0.5e-4), 1e-12);
  EXPECT_NEAR(solution.sigma[0], 1e-3, 1e-12);

  // Only the X coordinate and its sigma are written; Y is left at 0.
  ApplySolution(network, Component::kX, solution);
  EXPECT_EQ(network.stations[1].x, solution.coordinate[1]);
  EXPECT_EQ(network.stations[1].sx, solution.sigma[1]);
  EXPECT_EQ(network.stations[1].y, 0.0);
}

TEST(SolveComponent, NetworkWithoutVectorsTakesTheControlValues) {
  Network network = MakeNetwork(2, 2, {});
  network.control[0].cz = 12.5;
  network.control[1].cz = -3.25;
  // A weight of 400 gives a sigma of 1 / sqrt(400) = 0.05.
  network.control[1].wz = 400.0;
  const ComponentSolution solution = Solve(network, Component::kZ, Constraint::kAllControl);
  ASSERT_FALSE(solution.singular_station);
  EXPECT_DOUBLE_EQ(solution.coordinate[0], 12.5);
  EXPECT_DOUBLE_EQ(solution.coordinate[1], -3.25);
  EXPECT_DOUBLE_EQ(solution.sigma[1], 0.05);
}

TEST(SolveComponent, SingularEquationsNameTheFirstStationConcernedAndNothingElse) {
  // S3 and S4 are joined to each other only: the pivot of the last of them
  // vanishes.
  const ComponentSolution solution = Solve(MakeNetwork(4, 1, {{0, 1}, {2, 3}}), Component::kX, Constraint::kAllControl);
  // The index is 0-based, so 3 is S4, and a singular result carries no coordinates or sigmas.
  EXPECT_EQ(solution.singular_station, 3);
  EXPECT_TRUE(solution.coordinate.empty());
  EXPECT_TRUE(solution.sigma.empty());
  // A control weight that underflows to zero leaves nothing held at all.
  Network unheld = MakeNetwork(2, 1, {{0, 1}});
  unheld.control[0].wx = 0.0;
  // Only whether a station is reported is checked here, not which one.
  EXPECT_TRUE(Solve(unheld, Component::kX, Constraint::kAllControl).singular_station);
}

// The vector 0 -> 2 spans 2, so a band of 1 cannot hold it.
TEST(SolveComponent, RefusesABandNarrowerThanTheNetwork) {
  const Network network = MakeNetwork(3, 1, {{0, 2}});
  SolverWorkArea work;
  EXPECT_THROW(SolveComponent(network, Component::kX, 1, Constraint::kAllControl, work), std::logic_error);
}

}  // namespace
}  // namespace korval::netadj

// The sparse solver of the normal equations against two references that
// share nothing with it: the full matrix inverted by Gauss-Jordan elimination,
// and the band solver on the same equations in their own numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/pivot_check.hpp"
#include "netadj/solution/scatter_equations.hpp"
#include "netadj/solution/solver_choice.hpp"
#include "netadj/solution/sparse_cholesky.hpp"
#include "netadj/solution/sparse_normal.hpp"
#include "netadj/solution/solver.hpp"
#include "tests/netadj/dense_inverse.hpp"

namespace korval::netadj {
namespace {

// A system of observations over stations (X, Y, Z each) and extra unknowns.
struct System {
  UnknownNumbering unknowns;
  std::vector<Equations> observations;
  int band = 0;  // of the unknowns' own numbering
};

// A random covariance of three rows of about `sigma` metres and correlations
// up to 0.6, and its inverse.
void Weigh(Equations& e, double sigma, std::mt19937& random) {
  std::uniform_real_distribution<double> rho(-0.6, 0.6), scale(0.5, 2.0);
  const double s[3] = {sigma * scale(random), sigma * scale(random), sigma * scale(random)};
  const double r01 = rho(random), r02 = rho(random) * 0.5, r12 = rho(random) * 0.5;
  const double r[3][3] = {{1, r01, r02}, {r01, 1, r12}, {r02, r12, 1}};
  dense::Matrix c(3, std::vector<double>(3));
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) c[i][j] = s[i] * r[i][j] * s[j];
  }
  const dense::Matrix w = dense::Inverse(c);
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      e.covariance[i][j] = c[i][j];
      e.weight[i][j] = w[i][j];
    }
  }
}

Equations VectorBetween(int from, int to, std::mt19937& random) {
  Equations e;
  e.rows = 3;
  e.station_count = 2;
  e.stations = {from, to, 0};
  std::uniform_real_distribution<double> misclosure(-0.02, 0.02);
  for (size_t r = 0; r < 3; ++r) {
    e.design[r][r] = -1.0;
    e.design[r][3 + r] = 1.0;
    e.misclosure[r] = misclosure(random);
  }
  Weigh(e, 0.005, random);
  return e;
}

Equations HeldAt(int station, double sigma, std::mt19937& random) {
  Equations e;
  e.rows = 3;
  e.station_count = 1;
  e.stations = {station, 0, 0};
  std::uniform_real_distribution<double> misclosure(-0.02, 0.02);
  for (size_t r = 0; r < 3; ++r) {
    e.design[r][r] = 1.0;
    e.misclosure[r] = misclosure(random);
  }
  Weigh(e, sigma, random);
  e.weight = {};
  for (size_t r = 0; r < 3; ++r) e.weight[r][r] = 1.0 / (sigma * sigma);
  return e;
}

// One row from `at` towards `to` along a random direction, optionally with
// the orientation `extra` of a set at `at`: a total station's direction of
// about 2" to a station a kilometre or so away.
Equations SightBetween(int at, int to, int extra, std::mt19937& random) {
  Equations e;
  e.rows = 1;
  e.station_count = 2;
  e.stations = {at, to, 0};
  std::normal_distribution<double> component(0.0, 1.0);
  for (size_t c = 0; c < 3; ++c) {
    const double u = component(random) * 1e-3;
    e.design[0][c] = -u;
    e.design[0][3 + c] = u;
  }
  if (extra >= 0) {
    e.extra_count = 1;
    e.extras = {extra};
    e.design[0][6] = -1.0;
  }
  e.misclosure[0] = component(random) * 1e-5;
  e.weight[0][0] = 1.0 / (1e-5 * 1e-5);
  e.covariance[0][0] = 1e-10;
  return e;
}

int BandOf(const System& system) {
  int band = 0;
  for (const Equations& e : system.observations) band = std::max(band, BandOfEquations(e, system.unknowns));
  return band;
}

// A chain of `count` stations, each joined to the next, held at its first.
System Chain(int count, unsigned seed) {
  std::mt19937 random(seed);
  System system{UnknownNumbering(count, {}), {}, 0};
  system.observations.push_back(HeldAt(0, 0.01, random));
  for (int s = 0; s + 1 < count; ++s) system.observations.push_back(VectorBetween(s, s + 1, random));
  system.band = BandOf(system);
  return system;
}

// A grid of rows x columns stations, each joined to its right and lower
// neighbours and to one on the diagonal, held at two corners (one loosely).
System Grid(int rows, int columns, unsigned seed) {
  std::mt19937 random(seed);
  System system{UnknownNumbering(rows * columns, {}), {}, 0};
  const auto at = [columns](int r, int c) { return r * columns + c; };
  system.observations.push_back(HeldAt(0, 0.01, random));
  system.observations.push_back(HeldAt(at(rows - 1, columns - 1), 999.9999, random));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c + 1 < columns) system.observations.push_back(VectorBetween(at(r, c), at(r, c + 1), random));
      if (r + 1 < rows) system.observations.push_back(VectorBetween(at(r + 1, c), at(r, c), random));
      if (r + 1 < rows && c + 1 < columns && (r + c) % 3 == 0) {
        system.observations.push_back(VectorBetween(at(r, c), at(r + 1, c + 1), random));
      }
    }
  }
  system.band = BandOf(system);
  return system;
}

// Stations joined at random, with direction sets (an extra unknown each)
// sighting several stations, three held positions, one of them held firmly
// (1e-5 m) beside others held loosely.
System RandomWithExtras(int stations, int vectors, int sets, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> station(0, stations - 1);
  std::vector<int> station_of_set;
  for (int k = 0; k < sets; ++k) station_of_set.push_back(station(random));
  System system{UnknownNumbering(stations, station_of_set), {}, 0};
  system.observations.push_back(HeldAt(0, 1e-5, random));
  system.observations.push_back(HeldAt(stations / 2, 0.01, random));
  system.observations.push_back(HeldAt(stations - 1, 999.9999, random));
  // A spanning path in a random order, then random vectors.
  std::vector<int> order(static_cast<size_t>(stations));
  for (int s = 0; s < stations; ++s) order[static_cast<size_t>(s)] = s;
  std::shuffle(order.begin(), order.end(), random);
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    system.observations.push_back(VectorBetween(order[k], order[k + 1], random));
  }
  for (int k = 0; k < vectors; ++k) {
    const int a = station(random);
    const int b = station(random);
    if (a != b) system.observations.push_back(VectorBetween(a, b, random));
  }
  for (int k = 0; k < sets; ++k) {
    for (int sight = 0; sight < 4; ++sight) {
      int to = station(random);
      if (to == station_of_set[static_cast<size_t>(k)]) to = (to + 1) % stations;
      system.observations.push_back(SightBetween(station_of_set[static_cast<size_t>(k)], to, k, random));
    }
  }
  system.band = BandOf(system);
  return system;
}

SparseNormalEquations SparseOf(const System& system) {
  SparsePattern pattern(system.unknowns.Count());
  for (const Equations& e : system.observations) pattern.Join(e, system.unknowns);
  SparseNormalEquations normal{SparseNormalMatrix(pattern), {}};
  normal.Clear();
  for (const Equations& e : system.observations) AddEquations(normal, e, system.unknowns);
  return normal;
}

NormalEquations BandOfSystem(const System& system) {
  NormalEquations normal;
  normal.n.Reset(system.unknowns.Count(), system.band);
  normal.b.assign(static_cast<size_t>(system.unknowns.Count()) + 1, 0.0);
  for (const Equations& e : system.observations) solver_steps::AddEquations(normal, e, system.unknowns);
  return normal;
}

struct DenseSystem {
  dense::Matrix inverse;
  std::vector<double> x;  // [0..n-1]
};

DenseSystem SolveDense(const System& system) {
  const auto n = static_cast<size_t>(system.unknowns.Count());
  dense::Matrix a(n, std::vector<double>(n, 0.0));
  std::vector<double> b(n + 1, 0.0);
  for (const Equations& e : system.observations) {
    const std::array<int, kMaxColumns> unknown = UnknownsOfColumns(e, system.unknowns);
    ScatterEquations(
        e, std::span<const int>(unknown.data(), static_cast<size_t>(e.Columns())),
        [&](int i, int j) -> double& { return a[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)]; }, b);
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < i; ++j) a[i][j] = a[j][i];
  }
  DenseSystem solution{dense::Inverse(a), std::vector<double>(n, 0.0)};
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) solution.x[i] += solution.inverse[i][j] * b[j + 1];
  }
  return solution;
}

// How far apart two covariances of unknowns i and j are, in units of their
// natural size sqrt(Q(i, i) Q(j, j)); two solutions in units of the largest.
double CovarianceGap(double a, double b, double qii, double qjj) { return std::fabs(a - b) / std::sqrt(qii * qjj); }

double LargestOf(const std::vector<double>& v) {
  double largest = 0;
  for (const double x : v) largest = std::max(largest, std::fabs(x));
  return largest;
}

struct Case {
  std::string name;
  System system;
};

std::vector<Case> Shapes() {
  std::vector<Case> cases;
  cases.push_back({"chain", Chain(150, 1)});
  cases.push_back({"grid", Grid(12, 15, 2)});
  cases.push_back({"random with extras", RandomWithExtras(60, 90, 12, 3)});
  return cases;
}

TEST(SparseCholesky, SolutionAndInverseInThePatternAgreeWithTheFullMatrixInverted) {
  for (const Case& c : Shapes()) {
    SCOPED_TRACE(c.name);
    const SparseNormalEquations normal = SparseOf(c.system);
    SparseCholesky cholesky(normal.n);
    ASSERT_FALSE(cholesky.Factor(normal.n));
    const UnknownVector x = cholesky.Solve(normal.b);
    cholesky.Invert();
    const DenseSystem dense = SolveDense(c.system);
    const int n = c.system.unknowns.Count();
    const double scale = LargestOf(dense.x);
    int compared = 0;
    for (int i = 1; i <= n; ++i) {
      EXPECT_LE(std::fabs(x[static_cast<size_t>(i)] - dense.x[static_cast<size_t>(i - 1)]), 1e-10 * scale) << i;
      const double qii = dense.inverse[static_cast<size_t>(i - 1)][static_cast<size_t>(i - 1)];
      for (int j = 1; j <= n; ++j) {
        if (!cholesky.InPattern(i, j)) continue;
        ++compared;
        const double qjj = dense.inverse[static_cast<size_t>(j - 1)][static_cast<size_t>(j - 1)];
        const double expected = dense.inverse[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)];
        EXPECT_LE(CovarianceGap(cholesky.Inverse(i, j), expected, qii, qjj), 1e-10) << i << ", " << j;
      }
    }
    // Every pair of unknowns of one observation is in the pattern.
    for (const Equations& e : c.system.observations) {
      const std::array<int, kMaxColumns> unknown = UnknownsOfColumns(e, c.system.unknowns);
      for (int a = 0; a < e.Columns(); ++a) {
        for (int b = 0; b < e.Columns(); ++b) {
          EXPECT_TRUE(cholesky.InPattern(unknown[static_cast<size_t>(a)], unknown[static_cast<size_t>(b)]));
        }
      }
    }
    EXPECT_GT(compared, 3 * n);
    // The factor is now the inverse; the next step factors into it anew, to
    // the same bits.
    EXPECT_THROW(cholesky.Solve(normal.b), std::logic_error);
    ASSERT_FALSE(cholesky.Factor(normal.n));
    EXPECT_EQ(cholesky.Solve(normal.b), x);
  }
}

TEST(SparseCholesky, AgreesWithTheBandSolverOnTheSameNormalEquations) {
  for (const Case& c : Shapes()) {
    SCOPED_TRACE(c.name);
    const SparseNormalEquations sparse = SparseOf(c.system);
    const NormalEquations band = BandOfSystem(c.system);
    const int n = c.system.unknowns.Count();
    // Both are given the same sums, element by element.
    for (int j = 1; j <= n; ++j) {
      EXPECT_EQ(sparse.b[static_cast<size_t>(j)], band.b[static_cast<size_t>(j)]) << j;
      for (int i = std::max(1, j - c.system.band); i <= j; ++i) {
        EXPECT_EQ(sparse.n.Holds(i, j) ? sparse.n.At(i, j) : 0.0, band.n.At(i, j)) << i << ", " << j;
      }
    }
    SparseCholesky cholesky(sparse.n);
    ASSERT_FALSE(cholesky.Factor(sparse.n));
    const UnknownVector x = cholesky.Solve(sparse.b);
    cholesky.Invert();
    BandFactor factor = FactorBand(band.n);
    ASSERT_FALSE(factor.singular);
    const UnknownVector band_x = SolveBand(factor.u, band.b);
    const BandMatrix q = InverseBand(std::move(factor.u));
    const double scale = LargestOf(band_x);
    for (int i = 1; i <= n; ++i) {
      EXPECT_LE(std::fabs(x[static_cast<size_t>(i)] - band_x[static_cast<size_t>(i)]), 1e-10 * scale) << i;
      for (int j = i; j <= std::min(n, i + c.system.band); ++j) {
        if (!cholesky.InPattern(i, j)) continue;
        EXPECT_LE(CovarianceGap(cholesky.Inverse(i, j), q.At(i, j), q.At(i, i), q.At(j, j)), 1e-10) << i << ", " << j;
      }
    }
  }
}

// Normal equations that cannot be solved name the unknown where the
// factorization meets it, in the caller's numbering, and give nothing else.
TEST(SparseCholesky, SingularAndIndefiniteMatricesNameTheirUnknown) {
  std::mt19937 random(7);
  struct Trouble {
    std::string name;
    System system;
    std::vector<int> unknowns;  // the unknowns any of which may be named
    double diagonal = 0;        // when not 0: N(k, k) of the first of them is set to it
  };
  std::vector<Trouble> cases;
  {
    // An orientation that no direction reaches: its column is empty.
    System s = RandomWithExtras(30, 40, 4, 11);
    s.unknowns = UnknownNumbering(30, std::vector<int>{0, 1, 2, 3, 4});
    cases.push_back({"unknown no observation touches", s, {s.unknowns.OfExtra(4)}, 0});
  }
  {
    // Two grids side by side, the second with no control: a datum defect.
    System s = Grid(6, 6, 12);
    System free = Grid(5, 4, 13);
    s.unknowns = UnknownNumbering(36 + 20, {});
    std::vector<int> second;
    for (Equations e : free.observations) {
      if (e.station_count == 1) continue;  // its control
      for (int k = 0; k < e.station_count; ++k) e.stations[static_cast<size_t>(k)] += 36;
      s.observations.push_back(e);
    }
    for (int station = 36; station < 56; ++station) {
      for (int axis = 0; axis < kAxes; ++axis) second.push_back(s.unknowns.OfStation(station, axis));
    }
    cases.push_back({"part of the network without control", s, second, 0});
  }
  {
    // A station that one sight alone reaches: fixed in one direction only.
    System s = Grid(5, 5, 14);
    s.unknowns = UnknownNumbering(26, {});
    s.observations.push_back(SightBetween(12, 25, -1, random));
    cases.push_back({"station fixed in one direction", s,
                     {s.unknowns.OfStation(25, 0), s.unknowns.OfStation(25, 1), s.unknowns.OfStation(25, 2)}, 0});
  }
  {
    System s = Grid(6, 5, 15);
    cases.push_back({"negative diagonal element", s, {s.unknowns.OfStation(17, 1)}, -1.0});
  }
  for (const Trouble& c : cases) {
    SCOPED_TRACE(c.name);
    SparseNormalEquations normal = SparseOf(c.system);
    if (c.diagonal != 0) normal.n.At(c.unknowns[0], c.unknowns[0]) = c.diagonal;
    SparseCholesky cholesky(normal.n);
    const std::optional<int> named = cholesky.Factor(normal.n);
    ASSERT_TRUE(named);
    EXPECT_NE(std::find(c.unknowns.begin(), c.unknowns.end(), *named), c.unknowns.end()) << *named;
    EXPECT_THROW(cholesky.Solve(normal.b), std::logic_error);
    EXPECT_THROW(cholesky.Invert(), std::logic_error);
    // The same values made sound factor again with the same analysis.
    if (c.diagonal != 0) {
      const SparseNormalEquations sound = SparseOf(c.system);
      EXPECT_FALSE(cholesky.Factor(sound.n));
    }
  }
}

TEST(PivotHolds, WeighsThePivotAgainstItsOwnDiagonal) {
  struct Pivot {
    double pivot, diagonal;
    bool holds;
  };
  const Pivot pivots[] = {
      {1e4, 1e10, true},      // a station of held observations, ordinary ones beside them
      {1e-14, 1e-6, true},    // the same share at any scale of the weights
      {4e-5, 1e5, true},      // a datum of loose control alone
      {4e-7, 1e5, false},     // a defect's rounding
      {-1e-3, 1.0, false},    // indefinite
      {0.0, 0.0, false},      // an unknown nothing touches
      {std::nan(""), 1.0, false},
      {1.0, -1.0, false},
  };
  for (const Pivot& p : pivots) EXPECT_EQ(PivotHolds(p.pivot, p.diagonal), p.holds) << p.pivot << " of " << p.diagonal;
}

// The choice of solver on systems the benchmark timed both solvers on
// (bench/netadj/sparse_solver_bench.cpp): unknowns, half band, flops of the
// sparse factorization, and which solver was the faster.
TEST(BandSolverFaster, PicksTheSolverTheBenchmarkFoundFaster) {
  struct Timed {
    int unknowns, band;
    double flops;
    bool band_faster;
  };
  const Timed timed[] = {
      {3000, 41, 1.03e6, true},     // 60 x 10 km, one component: 8 against 14 ms
      {3000, 71, 1.64e6, false},    // the largest network, one component: 21 against 14 ms
      {3000, 102, 2.32e6, false},   // 60 x 60 km
      {9000, 125, 2.71e7, false},   // 60 x 10 km, joint: 64 against 33 ms
      {9000, 215, 4.34e7, false},   // the largest network, joint
      {10000, 1324, 1.63e7, false}, // the national spread: 28 s against 86 ms
  };
  for (const Timed& t : timed) EXPECT_EQ(BandSolverFaster(t.unknowns, t.band, t.flops), t.band_faster) << t.band;
}

TEST(SparseNormalMatrix, RefusesElementsOutsideItsPattern) {
  SparsePattern pattern(5);
  pattern.Join(std::vector<int>{4, 2, 2});
  const SparseNormalMatrix m(pattern);
  EXPECT_EQ(m.Entries(), 5 + 1);  // the diagonal and (2, 4)
  EXPECT_TRUE(m.Holds(4, 2));
  EXPECT_FALSE(m.Holds(1, 2));
  EXPECT_THROW(m.At(1, 2), std::logic_error);
  EXPECT_THROW(m.At(4, 2), std::logic_error);  // the upper triangle only
  EXPECT_THROW(pattern.Join(std::vector<int>{6}), std::logic_error);
}

// A network of 20,000 stations: every station's 3 x 3 block and the block
// of every pair an observation joins, against the band solver's inverse in
// the order of the stations along the strip they lie in.
TEST(SparseCholesky, TwentyThousandStationsAgreeWithTheBandInverse) {
  constexpr int kStations = 20000;
  std::mt19937 random(20000);
  // Stations scattered along a strip 400 km long and 8 km wide, numbered
  // from one end; each joined to its three nearest among the next forty.
  std::uniform_real_distribution<double> along(0.0, 400000.0), across(0.0, 8000.0);
  std::vector<std::pair<double, double>> place(kStations);
  for (auto& p : place) p = {along(random), across(random)};
  std::sort(place.begin(), place.end());
  System system{UnknownNumbering(kStations, {}), {}, 0};
  for (int s = 0; s < kStations; s += 100) system.observations.push_back(HeldAt(s, 0.01, random));
  std::vector<std::pair<int, int>> pairs;
  for (int s = 0; s + 1 < kStations; ++s) {
    std::vector<std::pair<double, int>> near;
    for (int t = s + 1; t < std::min(kStations, s + 41); ++t) {
      near.push_back({std::hypot(place[static_cast<size_t>(t)].first - place[static_cast<size_t>(s)].first,
                                 place[static_cast<size_t>(t)].second - place[static_cast<size_t>(s)].second),
                      t});
    }
    std::sort(near.begin(), near.end());
    for (size_t k = 0; k < std::min<size_t>(3, near.size()); ++k) {
      system.observations.push_back(VectorBetween(s, near[k].second, random));
      pairs.push_back({s, near[k].second});
    }
  }
  system.band = BandOf(system);

  const SparseNormalEquations sparse = SparseOf(system);
  SparseCholesky cholesky(sparse.n);
  ASSERT_FALSE(cholesky.Factor(sparse.n));
  const UnknownVector x = cholesky.Solve(sparse.b);
  cholesky.Invert();
  NormalEquations band = BandOfSystem(system);
  BandFactor factor = FactorBand(std::move(band.n));
  ASSERT_FALSE(factor.singular);
  const UnknownVector band_x = SolveBand(factor.u, band.b);
  const BandMatrix q = InverseBand(std::move(factor.u));

  const double scale = LargestOf(band_x);
  double worst_x = 0, worst_q = 0;
  for (size_t i = 1; i < x.size(); ++i) worst_x = std::max(worst_x, std::fabs(x[i] - band_x[i]) / scale);
  const auto compare_block = [&](int s, int t) {
    for (int a = 0; a < kAxes; ++a) {
      for (int b = 0; b < kAxes; ++b) {
        const int i = system.unknowns.OfStation(s, a);
        const int j = system.unknowns.OfStation(t, b);
        const double band_value = i <= j ? q.At(i, j) : q.At(j, i);
        worst_q = std::max(worst_q, CovarianceGap(cholesky.Inverse(i, j), band_value, q.At(i, i), q.At(j, j)));
      }
    }
  };
  for (int s = 0; s < kStations; ++s) compare_block(s, s);
  for (const auto& [s, t] : pairs) compare_block(s, t);
  EXPECT_LE(worst_x, 1e-10);
  EXPECT_LE(worst_q, 1e-10);
}

}  // namespace
}  // namespace korval::netadj

// The error ellipses of a joint adjustment (vectors with correlated
// components): the whole 3 x 3 blocks of the band of the joint inverse against
// a dense computation written here, which builds the full normal matrix of
// every coordinate of every station, each vector weighted by the inverse of
// its own 3 x 3 covariance, and inverts it whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geodesy/conversions.hpp"
#include "netadj/ellipse_cofactors.hpp"
#include "netadj/error_ellipses.hpp"
#include "netadj/joint_solver.hpp"
#include "netadj/statistics.hpp"
#include "tests/netadj/dense_ellipses.hpp"

namespace korval::netadj {
namespace {

using dense::Matrix;
using dense::Mat3;
using dense::Vec3;

// Converts degrees to radians with the same pi constant the geodesy conversions use.
double Radians(double degrees) { return degrees * geodesy::kPi / 180.0; }

// A network of `stations` stations near 40.5 N 105.0 W along a chain, the
// first three of them control, vectors to the next station and to one two to
// five stations on, each with its own standard deviations and correlations
// of the size that processed baselines carry (up to 0.9).
Network MakeCorrelatedNetwork(int stations, geodesy::Datum datum, unsigned seed) {
  // Everything below draws from this one generator in a fixed order, so a seed always gives the
  // same network, and reordering any draw changes every value drawn after it.
  std::mt19937 rng(seed);
  // Each station is placed within 0.05 degrees of latitude and longitude of the centre, all at a
  // height of 1500 m.
  std::uniform_real_distribution<double> spread(-0.05, 0.05);
  // The standard deviations are 3 to 12 mm, turned into weights as 1 / sd², so 0.005 m gives a
  // weight of 40000.
  std::uniform_real_distribution<double> deviation(0.003, 0.012);
  std::uniform_real_distribution<double> correlation(-0.9, 0.9);
  std::normal_distribution<double> noise(0.0, 0.004);
  Network network;
  std::vector<Vec3> truth;
  for (int i = 0; i < stations; ++i) {
    Station s;
    // Station i is named P followed by 100 + i, padded to 8 characters, so i = 3 gives "P103    ".
    s.name = std::to_string(100 + i);
    s.name.insert(s.name.begin(), 'P');
    s.name.resize(8, ' ');
    network.stations.push_back(s);
    const geodesy::Cartesian c =
        geodesy::GeodeticToCartesian(Radians(40.5 + spread(rng)), Radians(-105.0 + spread(rng)), 1500.0, datum);
    truth.push_back({c.x, c.y, c.z});
  }
  // Each call draws a fresh deviation, so every component of every control point and vector gets
  // its own weight.
  const auto weight = [&] { return 1.0 / std::pow(deviation(rng), 2); };
  // Stations 0 to 2 are control, each coordinate moved from the true position by 4 mm normal
  // noise.
  for (int k = 0; k < 3; ++k) {
    ControlPoint point;
    point.station = k;
    point.cx = truth[static_cast<size_t>(k)][0] + noise(rng);
    point.cy = truth[static_cast<size_t>(k)][1] + noise(rng);
    point.cz = truth[static_cast<size_t>(k)][2] + noise(rng);
    point.wx = weight();
    point.wy = weight();
    point.wz = weight();
    network.control.push_back(point);
  }
  // Each vector is the true difference, to minus from, plus independent noise on each component.
  const auto add = [&](int from, int to) {
    Vector v;
    v.from = from;
    v.to = to;
    const Vec3& a = truth[static_cast<size_t>(from)];
    const Vec3& b = truth[static_cast<size_t>(to)];
    v.dx = b[0] - a[0] + noise(rng);
    v.dy = b[1] - a[1] + noise(rng);
    v.dz = b[2] - a[2] + noise(rng);
    v.wx = weight();
    v.wy = weight();
    v.wz = weight();
    // Correlations kept positive definite: |r| < 0.9 each and the determinant checked.
    for (;;) {
      const Correlations r{correlation(rng), correlation(rng), correlation(rng)};
      // This is the determinant of the unit-diagonal correlation matrix; with |r| < 1 each, every
      // 2 x 2 minor is positive, so a determinant above 0.05 makes the matrix positive definite
      // with some margin.
      const double determinant = 1 + 2 * r.xy * r.xz * r.yz - r.xy * r.xy - r.xz * r.xz - r.yz * r.yz;
      if (determinant > 0.05) {
        v.correlations = r;
        break;
      }
    }
    network.vectors.push_back(v);
  };
  std::uniform_int_distribution<int> step(2, 5);
  // The chain joins each station to the next, so every station is connected.
  for (int i = 0; i + 1 < stations; ++i) add(i, i + 1);
  // With i stepping by 2 and i + 5 below the count, i + step never passes the last station; 18
  // stations give 7 of these vectors.
  for (int i = 0; i + 5 < stations; i += 2) add(i + step(rng), i);
  add(1, 0);  // a pair joined twice, the other way round
  return network;
}

// The dense joint adjustment of `network`: unknowns 3 s + axis.
struct DenseJoint {
  // Adjusted X, Y and Z of each station, in station order.
  std::vector<Vec3> xyz;
  Matrix q;  // the whole inverse of the normal matrix
  double sigma0 = 0;

  // The 3 x 3 cofactor block between the coordinates of station s and those of station t.
  Mat3 Block(size_t s, size_t t) const {
    Mat3 b{};
    for (size_t i = 0; i < 3; ++i) {
      for (size_t j = 0; j < 3; ++j) b[i][j] = q[3 * s + i][3 * t + j];
    }
    return b;
  }
  // Multiplies the cofactors by sigma0² to turn them into covariances.
  Mat3 Scaled(Mat3 c) const {
    for (Vec3& row : c) {
      for (double& v : row) v *= sigma0 * sigma0;
    }
    return c;
  }
};

// Every vector must carry correlations, because they are dereferenced; the network builder sets
// them on all vectors. The standard deviations are recovered as 1 / sqrt(weight).
Matrix VectorWeight(const Vector& v) {
  const Vec3 sigma = {1 / std::sqrt(v.wx), 1 / std::sqrt(v.wy), 1 / std::sqrt(v.wz)};
  const Correlations r = *v.correlations;
  const double rho[3][3] = {{1, r.xy, r.xz}, {r.xy, 1, r.yz}, {r.xz, r.yz, 1}};
  Matrix covariance(3, std::vector<double>(3));
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) covariance[i][j] = sigma[i] * rho[i][j] * sigma[j];
  }
  return dense::Inverse(covariance);
}

// The minimally constrained case holds only the first control point, with a weight of 1e6 on each
// axis.
DenseJoint SolveDense(const Network& network, bool minimally_constrained) {
  const size_t n = 3 * network.stations.size();
  Matrix normal(n, std::vector<double>(n, 0.0));
  std::vector<double> rhs(n, 0.0);
  // When minimally constrained, the loop stops after k = 0.
  for (size_t k = 0; k < network.control.size() && !(minimally_constrained && k > 0); ++k) {
    const ControlPoint& p = network.control[k];
    const Vec3 value = {p.cx, p.cy, p.cz};
    const Vec3 w = minimally_constrained ? Vec3{1e6, 1e6, 1e6} : Vec3{p.wx, p.wy, p.wz};
    const size_t s = static_cast<size_t>(p.station);
    for (size_t a = 0; a < 3; ++a) {
      normal[3 * s + a][3 * s + a] += w[a];
      rhs[3 * s + a] += w[a] * value[a];
    }
  }
  // The weight matrices are kept so the residual sum below reuses them rather than inverting each
  // covariance again.
  std::vector<Matrix> weights;
  for (const Vector& v : network.vectors) {
    const Matrix w = VectorWeight(v);
    weights.push_back(w);
    const Vec3 d = {v.dx, v.dy, v.dz};
    const auto f = static_cast<size_t>(v.from), t = static_cast<size_t>(v.to);
    for (size_t i = 0; i < 3; ++i) {
      for (size_t j = 0; j < 3; ++j) {
        // The observation x_to - x_from = d adds W to both diagonal blocks and -W to both cross
        // blocks, with +W d at the to station and -W d at the from station.
        normal[3 * f + i][3 * f + j] += w[i][j];
        normal[3 * t + i][3 * t + j] += w[i][j];
        normal[3 * f + i][3 * t + j] -= w[i][j];
        normal[3 * t + i][3 * f + j] -= w[i][j];
        rhs[3 * t + i] += w[i][j] * d[j];
        rhs[3 * f + i] -= w[i][j] * d[j];
      }
    }
  }
  DenseJoint solved;
  // The inverse of the normal matrix is the cofactor matrix, which gives both the solution, q
  // times rhs, and the ellipse blocks.
  solved.q = dense::Inverse(normal);
  solved.xyz.assign(network.stations.size(), Vec3{});
  for (size_t u = 0; u < n; ++u) {
    // Unknown u is station u / 3 and axis u % 3, so u = 7 is the Y of station 2.
    for (size_t j = 0; j < n; ++j) solved.xyz[u / 3][u % 3] += solved.q[u][j] * rhs[j];
  }
  double sum = 0;
  for (size_t m = 0; m < network.vectors.size(); ++m) {
    const Vector& v = network.vectors[m];
    const Vec3& a = solved.xyz[static_cast<size_t>(v.from)];
    const Vec3& b = solved.xyz[static_cast<size_t>(v.to)];
    // The residual is adjusted minus observed, component by component.
    const Vec3 residual = {b[0] - a[0] - v.dx, b[1] - a[1] - v.dy, b[2] - a[2] - v.dz};
    for (size_t i = 0; i < 3; ++i) {
      for (size_t j = 0; j < 3; ++j) sum += residual[i] * weights[m][i][j] * residual[j];
    }
  }
  // With 18 stations and 25 vectors this is 75 - 54; the held station adds 3 (giving 24), or all 3
  // control points add 9 (giving 30).
  int dof = 3 * static_cast<int>(network.vectors.size()) - 3 * static_cast<int>(network.stations.size());
  if (minimally_constrained) {
    dof += 3;
  } else {
    for (const ControlPoint& p : network.control) {
      const Vec3& x = solved.xyz[static_cast<size_t>(p.station)];
      // Control residuals enter only when all control is weighted; in the minimal case the held
      // point is left out of the sum.
      sum += p.wx * std::pow(p.cx - x[0], 2) + p.wy * std::pow(p.cy - x[1], 2) + p.wz * std::pow(p.cz - x[2], 2);
    }
    dof += 3 * static_cast<int>(network.control.size());
  }
  solved.sigma0 = std::sqrt(sum / dof);
  return solved;
}

// The covariance of the difference between stations i and j is Qii + Qjj - Qij - Qji, scaled by
// sigma0².
Mat3 Difference(const DenseJoint& d, size_t i, size_t j) {
  const Mat3 ii = d.Block(i, i), jj = d.Block(j, j), ij = d.Block(i, j), ji = d.Block(j, i);
  Mat3 c{};
  for (size_t a = 0; a < 3; ++a) {
    for (size_t b = 0; b < 3; ++b) c[a][b] = ii[a][b] + jj[a][b] - ij[a][b] - ji[a][b];
  }
  return d.Scaled(c);
}

// Geodetic position of the point, around which the scanned ellipse sets up its local horizon.
geodesy::Geodetic At(const Vec3& x, geodesy::Datum datum) {
  return geodesy::CartesianToGeodetic(x[0], x[1], x[2], datum);
}

// Each datum and constraint pair gets its own network, because the seed is incremented on every
// case.
TEST(JointEllipses, TakeTheCorrelationsOfTheWholeBlocksAsTheDenseInverseDoes) {
  constexpr int kStations = 18;
  constexpr int kBand = 5;
  unsigned seed = 7;
  for (const geodesy::Datum datum : {geodesy::kNad83, geodesy::kNad27}) {
    for (const Constraint constraint : {Constraint::kAllControl, Constraint::kMinimal}) {
      // The trace number is the constraint times 100 plus the datum, so a failure shows which of
      // the four cases it was.
      SCOPED_TRACE(static_cast<int>(constraint) * 100 + static_cast<int>(datum));
      Network network = MakeCorrelatedNetwork(kStations, datum, seed++);
      const JointSolution joint = SolveJoint(network, kBand, constraint);
      ASSERT_FALSE(joint.singular_station.has_value());
      ApplyJointSolution(network, joint);
      EllipseCofactors cofactors;
      cofactors.KeepJoint(network, joint.inverse);
      const PassStatistics pass = EvaluatePass(network, datum, constraint);
      const DenseJoint want = SolveDense(network, constraint == Constraint::kMinimal);
      // The sigma0 values must agree first, since every ellipse compared below is scaled by it.
      ASSERT_NEAR(pass.sigma0, want.sigma0, 1e-9);
      // The multiplier turns one-sigma axes and heights into the 95% ones checked below.
      const double f = pass.multiplier;
      const NetworkEllipses got = ComputeNetworkEllipses(network, cofactors, pass.sigma0, f, datum);

      // A station's cross-component covariances are not zero: the ellipses
      // made from the diagonals alone would differ.
      double largest_cross = 0;
      for (size_t s = 0; s < network.stations.size(); ++s) {
        SCOPED_TRACE(network.stations[s].name);
        const Mat3 block = want.Block(s, s);
        // The X-Y correlation of the station's own block; at least one station must exceed 0.1, so
        // the test fails if the cross terms were dropped.
        largest_cross = std::max(largest_cross, std::fabs(block[0][1]) / std::sqrt(block[0][0] * block[1][1]));
        const dense::ScannedEllipse e = dense::EllipseByScan(want.Scaled(block), At(want.xyz[s], datum), datum);
        const StationEllipse& g = got.stations[s];
        EXPECT_NEAR(g.one_sigma.major, e.major, 1e-4);
        EXPECT_NEAR(g.one_sigma.minor, e.minor, 1e-4);
        EXPECT_NEAR(g.major95, f * e.major, 1e-4);
        EXPECT_NEAR(g.height95, f * e.height, 1e-4);
        // The azimuth is compared only when the ellipse is not nearly circular, where its
        // direction is poorly defined.
        if (e.major > 1.01 * e.minor) {
          EXPECT_LT(std::fabs(dense::AzimuthDifference(g.one_sigma.azimuth, e.azimuth)), 0.1);
        }
      }
      EXPECT_GT(largest_cross, 0.1);

      // There must be one pair ellipse for each pair the cofactors kept.
      ASSERT_EQ(got.pairs.size(), cofactors.pairs().size());
      for (const PairEllipse& p : got.pairs) {
        const auto i = static_cast<size_t>(p.pair.from), j = static_cast<size_t>(p.pair.to);
        SCOPED_TRACE(network.stations[i].name + " - " + network.stations[j].name);
        // A pair ellipse is oriented in the horizon of the midpoint of its two adjusted stations.
        const Vec3 mid = {(want.xyz[i][0] + want.xyz[j][0]) / 2, (want.xyz[i][1] + want.xyz[j][1]) / 2,
                          (want.xyz[i][2] + want.xyz[j][2]) / 2};
        const dense::ScannedEllipse e = dense::EllipseByScan(Difference(want, i, j), At(mid, datum), datum);
        EXPECT_NEAR(p.ellipse.major95, f * e.major, 1e-4);
        EXPECT_NEAR(p.ellipse.minor95, f * e.minor, 1e-4);
        EXPECT_NEAR(p.ellipse.height95, f * e.height, 1e-4);
        if (e.major > 1.01 * e.minor) {
          EXPECT_LT(std::fabs(dense::AzimuthDifference(p.ellipse.azimuth, e.azimuth)), 0.1);
        }
      }
    }
  }
}

// The cofactors of a component adjustment after a joint one (or the other
// way round) are those of the last adjustment only.
TEST(JointEllipses, TheLastAdjustmentKeptIsTheOneUsed) {
  // A small network of 8 stations, seed 3, adjusted jointly with all control weighted.
  Network network = MakeCorrelatedNetwork(8, geodesy::kNad83, 3);
  const JointSolution joint = SolveJoint(network, 5, Constraint::kAllControl);
  ASSERT_FALSE(joint.singular_station.has_value());
  EllipseCofactors cofactors;
  cofactors.KeepJoint(network, joint.inverse);
  // Station 4's block from the joint inverse carries a non-zero X-Y covariance.
  const Block3 whole = cofactors.Station(4);
  EXPECT_NE(whole[0][1], 0.0);

  SolverWorkArea work;
  for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
    const ComponentSolution solution = SolveComponent(network, component, 5, Constraint::kAllControl, work);
    ASSERT_FALSE(solution.singular_station.has_value());
    // Each component adjustment stores its cofactors in place of the joint ones.
    cofactors.Keep(network, component, work.equations.n);
  }
  const Block3 diagonal = cofactors.Station(4);
  // After the three component adjustments the cross terms are exactly zero while the diagonal
  // remains, so only the last kind of adjustment is used.
  EXPECT_EQ(diagonal[0][1], 0.0);
  EXPECT_EQ(diagonal[1][2], 0.0);
  EXPECT_GT(diagonal[2][2], 0.0);
}

}  // namespace
}  // namespace korval::netadj

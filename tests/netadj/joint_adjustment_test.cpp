// The joint adjustment of X, Y and Z with each vector's 3 x 3 covariance,
// against an independent dense solution of all three components together,
// and against the component adjustment where the correlations are zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/fields.hpp"
#include "common/session.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/solution/ordering.hpp"
#include "netadj/analysis/reliability.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/run/project_file.hpp"
#include "netadj/analysis/robust.hpp"
#include "netadj/run/run.hpp"
#include "netadj/analysis/statistics.hpp"
#include "tests/netadj/dense_ellipses.hpp"
#include "tests/netadj/end_to_end_support.hpp"
#include "tests/netadj/joint_dense_reference.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using joint_test::DenseJointAdjustment;
using korval::testing::TempProject;

constexpr double kHundredthMillimetre = 0.00001;

// What the program makes of an INFO.VEC before the first pass: the network
// read on `datum` and renumbered.
struct Prepared {
  Network network;
  BandInfo band;
};

Prepared Prepare(const std::vector<std::string>& info_vec, geodesy::Datum datum) {
  Prepared prepared;
  std::istringstream in;
  std::ostringstream out;
  // A folder of its own: runs in one folder at once refuse each other.
  const testing::TempProject project;
  RunProgram(in, out, project.dir(), [&](Session& session) {
    RecordFile* file = session.OpenScratch();
    for (const std::string& line : info_vec) file->WriteLine(line);
    file->Rewind();
    ReadProjectFile(session, *file, datum, prepared.network);
    RecordFile* temp_ppp = session.OpenScratch();
    RecordFile* report = session.OpenScratch();
    prepared.band = RenumberStations(session.console(), prepared.network, *temp_ppp, *report);
  });
  return prepared;
}

// The joint solution of a pass with the numbering of its unknowns.
struct JointSolution {
  SolverSetup setup;
  ObservationSolution solution;
  const BandMatrix& inverse() const { return solution.inverse; }
};

// One joint pass as the run makes it: solution and statistics. The
// stations keep their standard errors of unit weight.
PassStatistics JointPass(Prepared& p, Constraint constraint, geodesy::Datum datum, JointSolution* kept = nullptr) {
  JointSolution joint;
  joint.setup = JointSetupOf(p.network, p.band.band, datum);
  joint.solution = SolveJoint(p.network, joint.setup, constraint);
  EXPECT_FALSE(joint.solution.singular_station);
  ApplyJointSolution(p.network, joint.solution, joint.setup.unknowns);
  const PassStatistics stats = EvaluatePass(p.network, datum, constraint);
  if (kept != nullptr) *kept = std::move(joint);
  return stats;
}

void ExpectAgreesWithDense(const Prepared& p, const PassStatistics& stats, const DenseJointAdjustment& dense) {
  EXPECT_EQ(stats.degrees_of_freedom, dense.dof());
  // Coordinates of some 4,000 km carry about 1e-9 m of rounding, which the
  // robust weights of millimetre residuals turn into some 1e-8 of sigma0.
  EXPECT_NEAR(stats.sigma0, dense.sigma0(), 1e-7 * dense.sigma0());
  ASSERT_EQ(p.network.stations.size(), dense.station_count());
  for (const Station& s : p.network.stations) {
    SCOPED_TRACE(s.name);
    const size_t d = dense.Index(s.name);
    ASSERT_LT(d, dense.station_count());
    EXPECT_NEAR(s.x, dense.Coordinate(d, 0), kHundredthMillimetre);
    EXPECT_NEAR(s.y, dense.Coordinate(d, 1), kHundredthMillimetre);
    EXPECT_NEAR(s.z, dense.Coordinate(d, 2), kHundredthMillimetre);
    EXPECT_NEAR(s.sx * stats.sigma0, dense.StandardError(d, 0), kHundredthMillimetre);
    EXPECT_NEAR(s.sy * stats.sigma0, dense.StandardError(d, 1), kHundredthMillimetre);
    EXPECT_NEAR(s.sz * stats.sigma0, dense.StandardError(d, 2), kHundredthMillimetre);
  }
}

class JointAgainstDense : public ::testing::TestWithParam<std::tuple<Constraint, geodesy::Datum>> {};

TEST_P(JointAgainstDense, PositionsSigmaZeroStandardErrorsAndCovarianceBlocks) {
  const auto [constraint, datum] = GetParam();
  const auto info = joint_test::Correlate(e2e::MakeProject(14, 3, 22, 31), 5);
  Prepared p = Prepare(info, datum);
  ASSERT_EQ(CorrelatedVectorCount(p.network), 35);
  JointSolution solution;
  const PassStatistics stats = JointPass(p, constraint, datum, &solution);

  DenseJointAdjustment dense(info, datum);
  dense.Solve(constraint == Constraint::kMinimal);
  ExpectAgreesWithDense(p, stats, dense);
  // VectorCorrelations change the adjustment: the weighted sum is not the one of
  // the diagonal weights alone.
  double diagonal_sum = 0;
  for (size_t m = 0; m < p.network.vectors.size(); ++m) {
    const Vector& v = p.network.vectors[m];
    const VectorResidual& r = stats.vectors[m];
    diagonal_sum += v.wx * r.rx * r.rx + v.wy * r.ry * r.ry + v.wz * r.rz * r.rz;
  }
  EXPECT_GT(std::fabs(stats.vector_sum - diagonal_sum), 1e-3 * diagonal_sum);

  // The 3 x 3 blocks of the inverse, for each station and each joined pair,
  // are those of the dense inverse, seen from either end.
  const auto expect_block = [&](int s, int t) {
    const Matrix3 block = CovarianceBlock(solution.inverse(), solution.setup.unknowns, s, t);
    const Matrix3 turned = CovarianceBlock(solution.inverse(), solution.setup.unknowns, t, s);
    const size_t ds = dense.Index(p.network.stations[static_cast<size_t>(s)].name);
    const size_t dt = dense.Index(p.network.stations[static_cast<size_t>(t)].name);
    for (size_t a = 0; a < 3; ++a) {
      for (size_t b = 0; b < 3; ++b) {
        const double expected = dense.Cofactor(ds, a, dt, b);
        EXPECT_NEAR(block[a][b], expected, 1e-9 * std::fabs(dense.Cofactor(ds, a, ds, a))) << s << " " << t;
        EXPECT_EQ(turned[b][a], block[a][b]);
      }
    }
  };
  for (int s = 0; s < static_cast<int>(p.network.stations.size()); ++s) expect_block(s, s);
  for (const Vector& v : p.network.vectors) expect_block(v.from, v.to);
}

// The error ellipses of a joint pass take each station's and pair's whole
// 3 x 3 block: against the ellipses of the dense joint inverse, found by
// scanning the directions, within 0.1 mm and 0.1 degree.
TEST_P(JointAgainstDense, ErrorEllipsesOfTheWholeBlocks) {
  // Plain variables: clang 14 cannot capture a structured binding in a lambda.
  const Constraint constraint = std::get<0>(GetParam());
  const geodesy::Datum datum = std::get<1>(GetParam());
  const auto info = joint_test::Correlate(e2e::MakeProject(14, 3, 22, 41), 9);
  Prepared p = Prepare(info, datum);
  JointSolution solution;
  const PassStatistics stats = JointPass(p, constraint, datum, &solution);
  EllipseCofactors cofactors;
  cofactors.KeepJoint(p.network, solution.inverse(), solution.setup.unknowns);
  const NetworkEllipses got = ComputeNetworkEllipses(p.network, cofactors, stats.sigma0, stats.multiplier, datum);
  DenseJointAdjustment dense(info, datum);
  dense.Solve(constraint == Constraint::kMinimal);
  const double f = stats.multiplier;
  const double variance = dense.sigma0() * dense.sigma0();
  const auto index = [&](int station) { return dense.Index(p.network.stations[static_cast<size_t>(station)].name); };
  const auto position = [&](const dense::Vec3& x) { return geodesy::CartesianToGeodetic(x[0], x[1], x[2], datum); };
  const auto coordinates = [&](size_t d) {
    return dense::Vec3{dense.Coordinate(d, 0), dense.Coordinate(d, 1), dense.Coordinate(d, 2)};
  };
  // The covariance of to-minus-from (from == to: of the station itself).
  const auto covariance = [&](size_t from, size_t to) {
    dense::Mat3 c{};
    for (size_t a = 0; a < 3; ++a) {
      for (size_t b = 0; b < 3; ++b) {
        c[a][b] = from == to ? dense.Cofactor(from, a, from, b)
                             : dense.Cofactor(from, a, from, b) + dense.Cofactor(to, a, to, b) -
                                   dense.Cofactor(from, a, to, b) - dense.Cofactor(to, a, from, b);
        c[a][b] *= variance;
      }
    }
    return c;
  };
  const auto expect_azimuth = [](double got_azimuth, const dense::ScannedEllipse& e) {
    if (e.major > 1.01 * e.minor) {
      EXPECT_LT(std::fabs(dense::AzimuthDifference(got_azimuth, e.azimuth)), 0.1);
    }
  };

  double largest_correlation = 0;  // of a station's X and Y
  for (size_t s = 0; s < got.stations.size(); ++s) {
    SCOPED_TRACE(p.network.stations[s].name);
    const size_t d = index(static_cast<int>(s));
    const dense::Mat3 c = covariance(d, d);
    largest_correlation = std::max(largest_correlation, std::fabs(c[0][1]) / std::sqrt(c[0][0] * c[1][1]));
    const dense::ScannedEllipse e = dense::EllipseByScan(c, position(coordinates(d)), datum);
    const StationEllipse& g = got.stations[s];
    EXPECT_NEAR(g.one_sigma.major, e.major, 1e-4);
    EXPECT_NEAR(g.one_sigma.minor, e.minor, 1e-4);
    EXPECT_NEAR(g.major95, f * e.major, 1e-4);
    EXPECT_NEAR(g.height95, f * e.height, 1e-4);
    expect_azimuth(g.one_sigma.azimuth, e);
  }
  // The correlations reach the stations' blocks: diagonal blocks would not do.
  EXPECT_GT(largest_correlation, 0.05);

  for (const PairEllipse& pair : got.pairs) {
    const size_t i = index(pair.pair.from), j = index(pair.pair.to);
    SCOPED_TRACE(p.network.stations[static_cast<size_t>(pair.pair.from)].name + " - " +
                 p.network.stations[static_cast<size_t>(pair.pair.to)].name);
    const dense::Vec3 a = coordinates(i), b = coordinates(j);
    const dense::Vec3 mid = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    const dense::ScannedEllipse e = dense::EllipseByScan(covariance(i, j), position(mid), datum);
    EXPECT_NEAR(pair.ellipse.major95, f * e.major, 1e-4);
    EXPECT_NEAR(pair.ellipse.minor95, f * e.minor, 1e-4);
    EXPECT_NEAR(pair.ellipse.height95, f * e.height, 1e-4);
    expect_azimuth(pair.ellipse.azimuth, e);
  }
}

// ---- Station errors, standardized residuals and redundancy against dense ----

// The figures of a vector with residuals `residual` (Earth-centred) from the
// dense inverse: Qv = C - A Qxx A^T with the local axes of
// dense_ellipses.hpp, P = C^-1 there.
struct DenseFigures {
  std::array<double, 3> r{}, w{}, mdb{};
};

DenseFigures DenseReliability(const DenseJointAdjustment& dense, size_t m, const std::array<double, 3>& residual,
                              geodesy::Datum datum) {
  const size_t f = dense.From(m), t = dense.To(m);
  const geodesy::Geodetic at =
      geodesy::CartesianToGeodetic(dense.Coordinate(f, 0), dense.Coordinate(f, 1), dense.Coordinate(f, 2), datum);
  const dense::Mat3 axes = {dense::LocalDirection(at, datum, 0), dense::LocalDirection(at, datum, 1),
                            dense::LocalDirection(at, datum, 2)};
  const joint_test::Dense c = dense.ObservationCovariance(m);
  const auto local = [&](const auto& ecef) {  // axes ecef axes^T
    joint_test::Dense out(3, std::vector<double>(3, 0.0));
    for (size_t i = 0; i < 3; ++i) {
      for (size_t j = 0; j < 3; ++j) {
        for (size_t a = 0; a < 3; ++a) {
          for (size_t b = 0; b < 3; ++b) out[i][j] += axes[i][a] * ecef(a, b) * axes[j][b];
        }
      }
    }
    return out;
  };
  const joint_test::Dense cl = local([&](size_t a, size_t b) { return c[a][b]; });
  const joint_test::Dense qv = local([&](size_t a, size_t b) {
    return c[a][b] - (dense.Cofactor(f, a, f, b) + dense.Cofactor(t, a, t, b) - dense.Cofactor(f, a, t, b) -
                      dense.Cofactor(t, a, f, b));
  });
  const joint_test::Dense p = dense::Inverse(cl);
  std::array<double, 3> v{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t a = 0; a < 3; ++a) v[i] += axes[i][a] * residual[a];
  }
  DenseFigures figures;
  for (size_t i = 0; i < 3; ++i) {
    double qv_p = 0, p_qv_p = 0, p_v = 0;
    for (size_t k = 0; k < 3; ++k) {
      qv_p += qv[i][k] * p[k][i];
      p_v += p[i][k] * v[k];
      for (size_t l = 0; l < 3; ++l) p_qv_p += p[i][k] * qv[k][l] * p[l][i];
    }
    figures.r[i] = qv_p;
    figures.w[i] = p_v / std::sqrt(p_qv_p);
    figures.mdb[i] = 4.13 / std::sqrt(p_qv_p);
  }
  return figures;
}

class PrecisionAgainstDense
    : public ::testing::TestWithParam<std::tuple<bool, Constraint, geodesy::Datum>> {};

// Per component and joint (correlations up to 0.9), both constraints and
// datums: the station errors of a joint run are the extents of the dense
// covariance, w, r and the MDB those of a dense Qv, the redundancy numbers
// add up to the degrees of freedom, and a vector to a station joined to
// nothing else is checked by nothing.
TEST_P(PrecisionAgainstDense, StationErrorsAndReliability) {
  const bool joint = std::get<0>(GetParam());
  const Constraint constraint = std::get<1>(GetParam());
  const geodesy::Datum datum = std::get<2>(GetParam());
  std::vector<std::string> info = e2e::MakeProject(12, 3, 16, 57);
  std::string spur = info.back();
  spur.replace(10, 8, "SPUR    ");
  info.push_back(spur);
  // A blunder of 25 cm in Z, which the figures must flag.
  info[5].replace(58, 13, FormatDecimal(ParseDecimal(Columns(info[5], 59, 13), 4).value() + 0.25, 13, 4));
  if (joint) {
    info = joint_test::Correlate(info, 17);
    info[6] = joint_test::WithCorrelations(info[6].substr(0, 78), 0.9, 0.85, 0.8);
  }
  Prepared p = Prepare(info, datum);
  ASSERT_EQ(CorrelatedVectorCount(p.network) > 0, joint);
  EllipseCofactors cofactors;
  PassStatistics stats;
  if (joint) {
    JointSolution solution;
    stats = JointPass(p, constraint, datum, &solution);
    cofactors.KeepJoint(p.network, solution.inverse(), solution.setup.unknowns);
  } else {
    SolverWorkArea work;
    for (const Component component : {Component::kX, Component::kY, Component::kZ}) {
      const ComponentSolution solution = SolveComponent(p.network, component, p.band.band, constraint, work);
      ApplySolution(p.network, component, solution);
      cofactors.Keep(p.network, component, work.Inverse());
    }
    stats = EvaluatePass(p.network, datum, constraint);
  }
  DenseJointAdjustment dense(info, datum);
  dense.Solve(constraint == Constraint::kMinimal);
  ASSERT_EQ(stats.degrees_of_freedom, dense.dof());

  if (joint) {
    const double scale = stats.multiplier * stats.sigma0;
    for (size_t s = 0; s < p.network.stations.size(); ++s) {
      const Station& station = p.network.stations[s];
      SCOPED_TRACE(station.name);
      const StationEstimate e = EstimateStation(station, cofactors.Station(s), stats.sigma0, stats.multiplier, datum);
      const size_t d = dense.Index(station.name);
      const geodesy::Geodetic at = geodesy::CartesianToGeodetic(dense.Coordinate(d, 0), dense.Coordinate(d, 1),
                                                                dense.Coordinate(d, 2), datum);
      dense::Mat3 c{};
      for (size_t a = 0; a < 3; ++a) {
        for (size_t b = 0; b < 3; ++b) c[a][b] = dense.Cofactor(d, a, d, b);
      }
      const auto extent = [&](int which) {
        return scale * std::sqrt(dense::VarianceAlong(c, dense::LocalDirection(at, datum, which)));
      };
      EXPECT_NEAR(e.north_error, extent(0), kHundredthMillimetre);
      EXPECT_NEAR(e.east_error, extent(1), kHundredthMillimetre);
      EXPECT_NEAR(e.height_error, extent(2), kHundredthMillimetre);
    }
  }

  const PassReliability got = ComputeReliability(p.network, cofactors, datum, constraint);
  EXPECT_NEAR(got.RedundancySum(), stats.degrees_of_freedom, 1e-6);
  ASSERT_EQ(got.vectors.size(), dense.vector_count());
  int flagged = 0;
  for (size_t m = 0; m < got.vectors.size(); ++m) {
    SCOPED_TRACE(m);
    ASSERT_EQ(p.network.stations[static_cast<size_t>(p.network.vectors[m].to)].name, info[m + 3].substr(10, 8));
    const VectorResidual& residual = stats.vectors[m];
    EXPECT_NEAR(residual.rz, dense.VectorResidual(m, 2), kHundredthMillimetre);
    const DenseFigures want = DenseReliability(dense, m, {residual.rx, residual.ry, residual.rz}, datum);
    for (size_t i = 0; i < 3; ++i) {
      const ComponentReliability& g = got.vectors[m][i];
      EXPECT_NEAR(g.redundancy, want.r[i], 1e-6);
      if (want.r[i] < kNoCheckRedundancy) {
        EXPECT_FALSE(g.checked);
        continue;
      }
      EXPECT_NEAR(g.w, want.w[i], 1e-6 * std::max(1.0, std::fabs(want.w[i])));
      EXPECT_NEAR(g.mdb, want.mdb[i], 1e-6 * want.mdb[i]);
      flagged += std::fabs(want.w[i]) > kCriticalW ? 1 : 0;
    }
  }
  EXPECT_EQ(got.flagged, flagged);
  EXPECT_GT(flagged, 0);
  for (const ComponentReliability& spur_figures : got.vectors.back()) {
    EXPECT_NEAR(spur_figures.redundancy, 0.0, 1e-9);
    EXPECT_FALSE(spur_figures.checked);
  }
  EXPECT_EQ(got.unchecked, 3);
}

INSTANTIATE_TEST_SUITE_P(BothAdjustmentsModesAndDatums, PrecisionAgainstDense,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(Constraint::kMinimal, Constraint::kAllControl),
                                            ::testing::Values(geodesy::kNad27, geodesy::kNad83)));

INSTANTIATE_TEST_SUITE_P(BothModesBothDatums, JointAgainstDense,
                         ::testing::Combine(::testing::Values(Constraint::kMinimal, Constraint::kAllControl),
                                            ::testing::Values(geodesy::kNad27, geodesy::kNad83)));

TEST(JointAdjustmentTest, VectorsWithAndWithoutCorrelationsTogether) {
  // Half the vectors carry correlations; the others are weighted by their
  // three standard deviations alone, in the same system.
  const auto info = joint_test::Correlate(e2e::MakeProject(12, 2, 20, 43), 9, 0.5);
  Prepared p = Prepare(info, geodesy::kNad83);
  const int correlated = CorrelatedVectorCount(p.network);
  ASSERT_GT(correlated, 0);
  ASSERT_LT(correlated, static_cast<int>(p.network.vectors.size()));
  const PassStatistics stats = JointPass(p, Constraint::kAllControl, geodesy::kNad83);
  DenseJointAdjustment dense(info, geodesy::kNad83);
  dense.Solve(false);
  ExpectAgreesWithDense(p, stats, dense);
}

TEST(JointAdjustmentTest, RobustPassesKeepTheCorrelations) {
  auto info = e2e::MakeProject(12, 3, 20, 17);
  // A 5 cm blunder gives the re-weighting something to move.
  const double dx = ParseDecimal(Columns(info[6], 19, 13), 4).value();
  char field[16];
  std::snprintf(field, sizeof field, "%13.4f", dx + 0.05);
  info[6].replace(18, 13, field);
  info = joint_test::Correlate(info, 23);
  Prepared p = Prepare(info, geodesy::kNad83);
  DenseJointAdjustment dense(info, geodesy::kNad83);

  JointPass(p, Constraint::kAllControl, geodesy::kNad83);
  dense.Solve(false);
  for (int pass = 0; pass < 2; ++pass) {
    ReweightObservations(p.network, geodesy::kNad83);
    ReweightControl(p.network, geodesy::kNad83);
    dense.ReweightVectors();
    dense.ReweightControl();
    ASSERT_EQ(CorrelatedVectorCount(p.network), static_cast<int>(p.network.vectors.size()));
    const PassStatistics stats = JointPass(p, Constraint::kAllControl, geodesy::kNad83);
    dense.Solve(false);
    SCOPED_TRACE(pass);
    ExpectAgreesWithDense(p, stats, dense);
  }
}

TEST(JointAdjustmentTest, ZeroCorrelationsGiveTheComponentResultsExactly) {
  const auto plain = e2e::MakeProject(15, 3, 25, 57);
  std::vector<std::string> zero = plain;
  for (size_t i = 3; i < zero.size(); ++i) zero[i] = joint_test::WithCorrelations(zero[i], 0, 0, 0);
  for (const Constraint constraint : {Constraint::kMinimal, Constraint::kAllControl}) {
    Prepared component = Prepare(plain, geodesy::kNad83);
    Prepared joint = Prepare(zero, geodesy::kNad83);
    ASSERT_EQ(CorrelatedVectorCount(component.network), 0);
    ASSERT_EQ(CorrelatedVectorCount(joint.network), static_cast<int>(joint.network.vectors.size()));
    ASSERT_EQ(component.band.band, joint.band.band);

    SolverWorkArea work;
    for (const Component c : {Component::kX, Component::kY, Component::kZ}) {
      ApplySolution(component.network, c, SolveComponent(component.network, c, component.band.band, constraint, work));
    }
    const PassStatistics expected = EvaluatePass(component.network, geodesy::kNad83, constraint);
    const PassStatistics stats = JointPass(joint, constraint, geodesy::kNad83);
    EXPECT_EQ(stats.weighted_sum, expected.weighted_sum);
    EXPECT_EQ(stats.sigma0, expected.sigma0);
    for (size_t s = 0; s < joint.network.stations.size(); ++s) {
      const Station& a = joint.network.stations[s];
      const Station& b = component.network.stations[s];
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.y, b.y);
      EXPECT_EQ(a.z, b.z);
      EXPECT_NEAR(a.sx, b.sx, 1e-14 * a.sx);
      EXPECT_NEAR(a.sy, b.sy, 1e-14 * a.sy);
      EXPECT_NEAR(a.sz, b.sz, 1e-14 * a.sz);
    }
  }
}

TEST(JointAdjustmentTest, WeightIsTheInverseOfTheCovariance) {
  Vector v;
  // r^T P r of the vector's residuals r.
  const auto WeightedSquareOf = [&v](double rx, double ry, double rz) {
    Equations e;
    e.rows = 3;
    e.weight = VectorWeightMatrix(v);
    e.misclosure = {-rx, -ry, -rz};
    return WeightedSquare(e);
  };
  v.wx = 1.0 / (0.004 * 0.004);
  v.wy = 1.0 / (0.003 * 0.003);
  v.wz = 1.0 / (0.006 * 0.006);
  // Without correlations, and with zero ones, the weights to the last bit.
  for (const bool zero : {false, true}) {
    if (zero) v.correlations = VectorCorrelations{};
    const Matrix3 w = VectorWeightMatrix(v);
    EXPECT_EQ(w[0][0], v.wx);
    EXPECT_EQ(w[1][1], v.wy);
    EXPECT_EQ(w[2][2], v.wz);
    EXPECT_EQ(w[0][1], 0.0);
    EXPECT_EQ(w[0][2], 0.0);
    EXPECT_EQ(w[1][2], 0.0);
    EXPECT_EQ(WeightedSquareOf(0.01, -0.02, 0.03), v.wx * 1e-4 + v.wy * 4e-4 + v.wz * 9e-4);
  }
  v.correlations = VectorCorrelations{-0.55, 0.41, -0.38};
  const Matrix3 c = VectorCovariance(v);
  EXPECT_NEAR(c[0][1], -0.55 * 0.004 * 0.003, 1e-18);
  EXPECT_NEAR(c[1][2], -0.38 * 0.003 * 0.006, 1e-18);
  const Matrix3 w = VectorWeightMatrix(v);
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      double product = 0;
      for (size_t k = 0; k < 3; ++k) product += w[i][k] * c[k][j];
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-12) << i << j;
      EXPECT_EQ(w[i][j], w[j][i]);
    }
  }
  const std::array<double, 3> r = {0.01, -0.02, 0.03};
  double expected = 0;
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) expected += r[i] * w[i][j] * r[j];
  }
  EXPECT_NEAR(WeightedSquareOf(r[0], r[1], r[2]), expected, 1e-12 * expected);
}

TEST(JointAdjustmentTest, BandAndTermsOfTheJointSystem) {
  // X of the lower station to Z of the higher: 3B + 2.
  EXPECT_EQ(JointBandOf(1), 5);
  const UnknownNumbering unknowns(8, {});
  EXPECT_EQ(unknowns.OfStation(4, 2) - unknowns.OfStation(3, 0), JointBandOf(1));
  EXPECT_EQ(unknowns.StationOf(unknowns.OfStation(7, 0)), 7);
  EXPECT_EQ(unknowns.StationOf(unknowns.OfStation(7, 2)), 7);
  // The largest network the component limit takes: 3,000 stations, band 299.
  EXPECT_EQ(JointTermsOf(3000, 299), 8999LL * 899 + 9000);
  EXPECT_EQ(JointTermsOf(3000, 299), 9 * TermsOf(3000, 299) + 6 * 299 - 2);
}

TEST(JointAdjustmentTest, TheBandReachesOverTheOrientationsBetweenAVectorsEnds) {
  // Stations 0, 1, 2 in band order, a direction set at 1 numbered beside it:
  // a vector from 0 to 2 spans the set's orientation as well as station 1
  // (a real job's radial GPS and total-station setups met it, and the
  // normal equations stopped with an internal error).
  Network network;
  network.stations = {Station{"A"}, Station{"B"}, Station{"C"}};
  Vector vector;
  vector.to = 2;
  network.vectors = {vector};
  DirectionSet set;
  set.at = 1;
  network.sets = {set};
  const SolverSetup setup = JointSetupOf(network, 2, geodesy::kNad83);
  EXPECT_EQ(setup.unknowns.Count(), 10);
  EXPECT_GE(setup.band, setup.unknowns.OfStation(2, 2) - setup.unknowns.OfStation(0, 0));
}

TEST(JointAdjustmentTest, SingularJointEquationsNameTheStation) {
  // A station in no vector and not held: its coordinates have no equation.
  const auto info = joint_test::Correlate(e2e::MakeProject(8, 3, 6, 61), 3);
  Prepared p = Prepare(info, geodesy::kNad83);
  p.network.stations.push_back(Station{"LONELY  "});
  const ObservationSolution solution = SolveJoint(p.network, p.band.band, Constraint::kMinimal);
  ASSERT_TRUE(solution.singular_station);
  EXPECT_EQ(*solution.singular_station, static_cast<int>(p.network.stations.size()) - 1);
}

// ---- Whole runs ----

struct Outcome {
  korval::testing::RunResult result;
  std::vector<std::string> report;
};

Outcome AdjustProject(const TempProject& project, const std::vector<std::string>& info_vec, const std::string& korval_inf,
            const std::vector<std::string>& answers = {""}) {
  project.Write("INFO.VEC", info_vec);
  project.Write("KORVAL.INF", {korval_inf});
  Outcome run;
  run.result = korval::testing::RunWithAnswers(project, korval::netadj::Run, answers);
  run.report = project.Lines("OUT.VEC");
  return run;
}

TEST(JointAdjustmentRunTest, ReportSaysHowManyVectorsCarriedCorrelations) {
  TempProject project;
  const auto info = joint_test::Correlate(e2e::MakeProject(12, 3, 18, 7), 13, 0.5);
  const Outcome run = AdjustProject(project, info, e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0001));
  ASSERT_EQ(run.result.exit_status, 0) << run.result.console;
  DenseJointAdjustment dense(info, geodesy::kNad83);
  dense.Solve(false);
  int correlated = 0;
  for (const std::string& line : info) correlated += line.size() > 78 ? 1 : 0;

  // The one added line, under the count of measurements, in the report and on
  // the console; the terms are those of the joint system.
  const auto at = std::find(run.report.begin(), run.report.end(), " NUMBER OF MEASUREMENTS =    29");
  ASSERT_NE(at, run.report.end());
  char expected[96];
  std::snprintf(expected, sizeof expected, " VECTOR CORRELATIONS USED FOR %5d MEASUREMENTS - X, Y, Z ADJUSTED TOGETHER",
                correlated);
  EXPECT_EQ(*(at + 1), expected);
  EXPECT_EQ(e2e::CountLines(run.result.lines, expected), 1);
  const auto terms = e2e::FiguresAfter(run.report, "NUMBER OF REQUIRED TERMS FOR NORMAL EQUATIONS = ");
  ASSERT_EQ(terms.size(), 1u);
  Prepared p = Prepare(info, geodesy::kNad83);
  EXPECT_EQ(terms[0], static_cast<double>(JointTermsOf(12, p.band.band)));

  // The figures of the pass are the dense joint ones, to the printed digit.
  EXPECT_NEAR(e2e::FiguresAfter(run.report, "STANDARD ERROR OF UNIT WEIGHT IS").at(0), dense.sigma0(), 0.00051);
  EXPECT_EQ(e2e::FiguresAfter(run.report, "     WITH ").at(0), dense.dof());
  const auto lists = e2e::StationLists(run.report);
  ASSERT_EQ(lists.size(), 1u);
  for (const e2e::ReportedStation& s : lists[0]) {
    const size_t d = dense.Index(s.name);
    ASSERT_LT(d, dense.station_count());
    const geodesy::Geodetic g = geodesy::CartesianToGeodetic(dense.Coordinate(d, 0), dense.Coordinate(d, 1),
                                                             dense.Coordinate(d, 2), geodesy::kNad83);
    EXPECT_NEAR(s.latitude * 3600, g.latitude * 180 / geodesy::kPi * 3600, 0.0000051);
    EXPECT_NEAR(s.longitude_west * 3600, -g.longitude * 180 / geodesy::kPi * 3600, 0.0000051);
    EXPECT_NEAR(s.height, g.height, 0.000051);
  }
}

TEST(JointAdjustmentRunTest, ZeroCorrelationsChangeOnlyTheHeadingOfTheReport) {
  const auto plain = e2e::MakeProject(12, 3, 18, 77);
  std::vector<std::string> zero = plain;
  for (size_t i = 3; i < zero.size(); ++i) zero[i] = joint_test::WithCorrelations(zero[i], 0, 0, 0);
  // Robust passes of vectors and control, and the state plane listing.
  const std::string korval_inf = e2e::KorvalInf(2, 2, 2, 99, 2, 1, 0.0001);
  const std::vector<std::string> answers = {"", "Y", "Y", "N", "N"};
  TempProject a, b;
  const Outcome component = AdjustProject(a, plain, korval_inf, answers);
  const Outcome joint = AdjustProject(b, zero, korval_inf, answers);
  ASSERT_EQ(component.result.exit_status, 0) << component.result.console;
  ASSERT_EQ(joint.result.exit_status, 0) << joint.result.console;
  ASSERT_EQ(joint.report.size(), component.report.size() + 1);
  size_t j = 0;
  for (size_t i = 0; i < component.report.size(); ++i, ++j) {
    if (joint.report[j].rfind(" VECTOR CORRELATIONS USED FOR    29 MEASUREMENTS", 0) == 0) ++j;
    if (component.report[i].rfind(" NUMBER OF REQUIRED TERMS", 0) == 0) continue;
    if (joint.report[j] == component.report[i]) continue;
    // The station errors of a joint run are the extents of the ellipse (the
    // whole covariance in the local frame), those of the components come from
    // displacing X, Y and Z in turn: without correlations they agree to the
    // last printed digit's rounding.
    std::istringstream joint_line(joint.report[j]), component_line(component.report[i]);
    double joint_value = 0, component_value = 0;
    int values = 0;
    while (component_line >> component_value) {
      ASSERT_TRUE(joint_line >> joint_value) << i;
      EXPECT_NEAR(joint_value, component_value, 1.0001e-4) << i;
      ++values;
    }
    EXPECT_EQ(values, 3) << i << ": " << component.report[i];
  }
  EXPECT_EQ(b.ReadRaw("VECTOR.GEO"), a.ReadRaw("VECTOR.GEO"));
  EXPECT_EQ(b.ReadRaw("VECTOR.COR"), a.ReadRaw("VECTOR.COR"));
  // The ellipses of the joint inverse's whole blocks are those of the components.
  EXPECT_EQ(b.ReadRaw("ELLIPSE.VEC"), a.ReadRaw("ELLIPSE.VEC"));
}

TEST(JointAdjustmentRunTest, CorrelationsTurnTheErrorEllipses) {
  const auto plain = e2e::MakeProject(12, 3, 18, 7);
  const auto correlated = joint_test::Correlate(plain, 13, 0.5);
  const std::string korval_inf = e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0001);
  TempProject a, b;
  ASSERT_EQ(AdjustProject(a, plain, korval_inf).result.exit_status, 0);
  const Outcome joint = AdjustProject(b, correlated, korval_inf);
  ASSERT_EQ(joint.result.exit_status, 0) << joint.result.console;
  const std::vector<std::string> without = a.Lines("ELLIPSE.VEC");
  const std::vector<std::string> with = b.Lines("ELLIPSE.VEC");
  ASSERT_EQ(with.size(), without.size());
  // The same stations and pairs in the same places, with other axes.
  int changed = 0;
  for (size_t i = 1; i < with.size(); ++i) {
    EXPECT_EQ(with[i].substr(0, 18), without[i].substr(0, 18)) << i;
    changed += with[i] != without[i] ? 1 : 0;
  }
  EXPECT_GT(changed, static_cast<int>(with.size()) / 2);
}

}  // namespace
}  // namespace korval::netadj

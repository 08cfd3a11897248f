// A network of the generator's national spread, small enough for the
// program's reader and band solver: its records read without a complaint,
// it has the proportions of a national network and holds together, and the
// sparse solver adjusts it as the band solver does, one component at a time
// and with correlated vectors jointly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "netadj/solution/band_solver.hpp"
#include "netadj/model/connectivity.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/model/observation_list.hpp"
#include "netadj/run/project_file.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/solution/sparse_cholesky.hpp"
#include "netadj/solution/sparse_normal.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using ::korval::testing::RunWithAnswers;
using ::korval::testing::TempProject;

// The generated network of `stations` stations, read and renumbered as the
// run does; its band.
BandInfo ReadGenerated(int stations, const std::string& options, Network& network) {
  // The generated INFO.VEC lives in this folder; the caller gets back only the network, filled in
  // through `network`, and the band that renumbering reports.
  TempProject project;
  // The generator runs through the shell with a clustered spread. The paths are single-quoted, but
  // `options` goes in unquoted so that it can carry several flags, as "--seed 4 --correlations"
  // does.
  const std::string command = "python3 '" KORVAL_SOURCE_DIR "/tools/make_network.py' --spread clustered --stations " +
                              std::to_string(stations) + " " + options + " --output '" +
                              project.Path("INFO.VEC").string() + "'";
  // std::system returns the shell's status, and zero means the generator ended without error.
  EXPECT_EQ(std::system(command.c_str()), 0);
  BandInfo band;
  // The body reads the generated records in the NAD83 datum into `network` and renumbers the
  // stations as a run does, with two scratch files taking the renumbering's output. No answers are
  // fed to the console.
  const auto run = RunWithAnswers(
      project,
      [&](Session& session) {
        RecordFile* info_vec = session.Open("INFO.VEC", OpenMode::kExisting);
        RecordFile* temp_ppp = session.OpenScratch();
        RecordFile* report = session.OpenScratch();
        ReadProjectFile(session, *info_vec, geodesy::kNad83, network);
        band = RenumberStations(session.console(), network, *temp_ppp, *report);
      },
      {});
  EXPECT_EQ(run.exit_status, 0);
  // A "LINE IGNORED" complaint would mean the reader skipped a generated record, so the network
  // would not be the one generated.
  EXPECT_EQ(run.console.find("LINE IGNORED"), std::string::npos);
  EXPECT_TRUE(::korval::testing::AllLinesEndWithCrLf(project.ReadRaw("INFO.VEC")));
  return band;
}

// One component by the sparse solver: coordinates and standard errors.
void SolveSparse(const Network& network, Component component, std::vector<double>& x, std::vector<double>& sigma) {
  // Builds and solves the normal equations of one coordinate component directly. Each control
  // point is a weighted direct observation of its station and each vector a weighted difference
  // between its two ends, so the three components are independent. The results are appended to `x`
  // and `sigma` in station order.
  const int n = static_cast<int>(network.stations.size());
  const auto pick = [component](double a, double b, double c) {
    return component == Component::kX ? a : component == Component::kY ? b : c;
  };
  // Each vector joins the unknowns of its two stations, so the normal matrix built on this pattern
  // has room for every off-diagonal term added below.
  SparsePattern pattern(n);
  for (const Vector& v : network.vectors) pattern.Join(std::vector<int>{UnknownOf(v.from), UnknownOf(v.to)});
  SparseNormalEquations e{SparseNormalMatrix(pattern), {}};
  e.Clear();
  // A control point of weight w and coordinate c adds w to its diagonal and w·c to the right-hand
  // side.
  for (const ControlPoint& p : network.control) {
    const int k = UnknownOf(p.station);
    e.n.At(k, k) += pick(p.wx, p.wy, p.wz);
    e.b[static_cast<size_t>(k)] += pick(p.wx, p.wy, p.wz) * pick(p.cx, p.cy, p.cz);
  }
  // A vector observes to − from = l with weight w. With one control point c at f and one vector l
  // to t, the rows (w_c + w)f − w·t = w_c·c − w·l and −w·f + w·t = w·l solve to f = c and t = c +
  // l.
  for (const Vector& v : network.vectors) {
    const int f = UnknownOf(v.from), t = UnknownOf(v.to);
    const double w = pick(v.wx, v.wy, v.wz), l = pick(v.dx, v.dy, v.dz);
    e.n.At(f, f) += w;
    e.n.At(t, t) += w;
    // Only the upper triangle is stored, so the off-diagonal term goes to (smaller, larger),
    // whichever end is `from`.
    e.n.At(std::min(f, t), std::max(f, t)) -= w;
    e.b[static_cast<size_t>(f)] -= w * l;
    e.b[static_cast<size_t>(t)] += w * l;
  }
  SparseCholesky cholesky(e.n);
  ASSERT_FALSE(cholesky.Factor(e.n));
  const UnknownVector solved = cholesky.Solve(e.b);
  // After Invert, the square root of a station's diagonal term of the inverse is the standard
  // error compared with the band solver's sigma.
  cholesky.Invert();
  for (int s = 0; s < n; ++s) {
    x.push_back(solved[static_cast<size_t>(UnknownOf(s))]);
    sigma.push_back(std::sqrt(cholesky.Inverse(UnknownOf(s), UnknownOf(s))));
  }
}

TEST(NationalNetwork, GeneratedSpreadReadsHoldsTogetherAndAdjustsAlikeByBothSolvers) {
  Network network;
  const BandInfo band = ReadGenerated(1500, "--seed 3", network);
  ASSERT_EQ(network.stations.size(), 1500u);
  EXPECT_EQ(network.control.size(), 15u);                       // 1 %
  EXPECT_EQ(network.vectors.size(), 8033u);                     // 5.36 per station
  // Every station must reach control, so that neither solver meets a singular station.
  EXPECT_TRUE(StationsWithoutControl(network, Constraint::kAllControl).empty());

  // One work area serves all three components.
  SolverWorkArea work;
  for (const Component c : {Component::kX, Component::kY, Component::kZ}) {
    const ComponentSolution expected = SolveComponent(network, c, band.band, Constraint::kAllControl, work);
    ASSERT_FALSE(expected.singular_station);
    std::vector<double> x, sigma;
    SolveSparse(network, c, x, sigma);
    for (size_t s = 0; s < network.stations.size(); ++s) {
      EXPECT_NEAR(x[s], expected.coordinate[s], 1e-5) << s;  // metres: a tenth of the printed digit
      // Standard errors must agree to a relative 1e-10.
      EXPECT_NEAR(sigma[s], expected.sigma[s], 1e-10 * expected.sigma[s]) << s;
    }
  }
}

TEST(NationalNetwork, CorrelatedVectorsAdjustJointlyAlikeByBothSolvers) {
  Network network;
  const BandInfo band = ReadGenerated(500, "--seed 4 --correlations", network);
  // The joint solve is only exercised if the generator's --correlations flag gave the vectors
  // correlations.
  ASSERT_TRUE(network.vectors.front().correlations);
  // The sparse system below uses the joint setup's numbering of the unknowns, so unknown k is the
  // same station and axis in both solutions.
  const SolverSetup setup = JointSetupOf(network, band.band, geodesy::kNad83);
  const ObservationSolution expected = SolveJoint(network, setup, Constraint::kAllControl);
  ASSERT_FALSE(expected.singular_station);

  const std::vector<Observation> observations = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
  // The equations are formed about the positions in `zero`, and the solved unknowns are compared
  // with the band solver's positions directly.
  const std::vector<geodesy::Cartesian> zero(network.stations.size());
  Geometry at;
  at.positions = zero;
  at.datum = geodesy::kNad83;
  SparsePattern pattern(setup.unknowns.Count());
  // The pattern takes every observation's equations first; the sums are added only after Clear.
  for (const Observation& o : observations) pattern.Join(EquationsOf(o, at), setup.unknowns);
  SparseNormalEquations e{SparseNormalMatrix(pattern), {}};
  e.Clear();
  for (const Observation& o : observations) AddEquations(e, EquationsOf(o, at), setup.unknowns);
  SparseCholesky cholesky(e.n);
  ASSERT_FALSE(cholesky.Factor(e.n));
  const UnknownVector x = cholesky.Solve(e.b);
  cholesky.Invert();
  for (int s = 0; s < static_cast<int>(network.stations.size()); ++s) {
    const geodesy::Cartesian& p = expected.positions[static_cast<size_t>(s)];
    const double band_xyz[3] = {p.x, p.y, p.z};
    for (int a = 0; a < kAxes; ++a) {
      const int k = setup.unknowns.OfStation(s, a);
      EXPECT_NEAR(x[static_cast<size_t>(k)], band_xyz[a], 1e-5) << s;
      // The diagonal of the sparse inverse must match the joint solver's inverse to a relative
      // 1e-10.
      EXPECT_NEAR(cholesky.Inverse(k, k), expected.inverse.At(k, k), 1e-10 * expected.inverse.At(k, k)) << s;
    }
  }
}

}  // namespace
}  // namespace korval::netadj

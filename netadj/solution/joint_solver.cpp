/*
 * Sets up and runs the joint adjustment, in which every station's X, Y and Z and each direction
 * set's orientation are unknowns of one system, and writes its results back. JointSetupOf numbers
 * the unknowns and widens the band from 3B + 2 to cover whatever vectors and conventional
 * observations reach. SolveJoint turns the network into its list of observations and hands it,
 * with that setup, to SolveObservations. CovarianceBlock and ApplyJointSolution then read the band
 * of the inverse that the solver left.
 */
#include "netadj/solution/joint_solver.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "netadj/model/observation_list.hpp"

namespace korval::netadj {

SolverSetup JointSetupOf(const Network& network, int station_band, geodesy::Datum datum,
                         std::vector<geodesy::Cartesian> positions, std::vector<double> orientations) {
  std::vector<int> station_of_set;
  station_of_set.reserve(network.sets.size());
  // One entry per set, in set order: the station the set is observed at.
  for (const DirectionSet& set : network.sets) station_of_set.push_back(set.at);
  SolverSetup setup;
  setup.unknowns = UnknownNumbering(static_cast<int>(network.stations.size()), station_of_set);
  setup.datum = datum;
  // Starts at the band that vectors need without sets, for example 14 for a station band of 4; the
  // steps below only ever widen it.
  setup.band = JointBandOf(station_band);
  if (!network.sets.empty()) {
    // Orientations numbered beside their stations lie between the ends of a
    // vector that spans them: its band in unknowns grows by them.
    for (const Vector& v : network.vectors) {
      const auto [low, high] = std::minmax(v.from, v.to);
      // Measured from the first axis of the lower station to the last axis of the higher one,
      // whichever end of the vector is from and whichever is to.
      setup.band = std::max(setup.band, setup.unknowns.OfStation(high, kAxes - 1) - setup.unknowns.OfStation(low, 0));
    }
  }
  if (!network.conventional.empty()) {
    // The band in unknowns of the observations themselves: a direction
    // reaches the orientation of its set beside its instrument's station.
    setup.positions = std::move(positions);
    // The positions and orientations are moved into the setup first, so the geometry below must
    // take them from the setup and not from the moved-from arguments.
    setup.extras = std::move(orientations);
    solver_steps::StepGeometry geometry;
    geometry.positions = setup.positions;
    geometry.extras = setup.extras;
    geometry.datum = datum;
    // Refreshed with local frames before the view is taken, so that each conventional
    // observation's equations below are formed from this geometry.
    geometry.Refresh(solver_steps::LocalFrames::kNeeded);
    const Geometry at = geometry.View();
    for (const Conventional& c : network.conventional) {
      setup.band = std::max(setup.band, BandOfEquations(EquationsOf(ObservationOf(c), at), setup.unknowns));
    }
  }
  return setup;
}

ObservationSolution SolveJoint(const Network& network, const SolverSetup& setup, Constraint constraint,
                               ObservationSolution storage) {
  const std::vector<Observation> list = ObservationsOf(network, constraint, setup.datum);
  return SolveObservations<Observation>(list, setup, std::move(storage));
}

ObservationSolution SolveJoint(const Network& network, int station_band, Constraint constraint,
                               ObservationSolution storage) {
  // Vectors and control alone: no positions or orientations are given, and the datum is NAD83.
  return SolveJoint(network, JointSetupOf(network, station_band, geodesy::kNad83), constraint, std::move(storage));
}

Matrix3 CovarianceBlock(const BandMatrix& inverse, const UnknownNumbering& unknowns, int s, int t) {
  Matrix3 block{};
  for (int i = 0; i < kAxes; ++i) {
    for (int j = 0; j < kAxes; ++j) {
      const int row = unknowns.OfStation(s, i);
      const int column = unknowns.OfStation(t, j);
      block[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          row <= column ? inverse.At(row, column) : inverse.At(column, row);
    }
  }
  return block;
}

void ApplyJointSolution(Network& network, const ObservationSolution& solution, const UnknownNumbering& unknowns) {
  for (size_t index = 0; index < network.stations.size(); ++index) {
    const int s = static_cast<int>(index);
    Station& station = network.stations[index];
    const auto sigma = [&](int axis) {
      const int k = unknowns.OfStation(s, axis);
      // The diagonal of the inverse is that coordinate's variance of unit weight; its square root
      // is the standard error.
      return std::sqrt(solution.inverse.At(k, k));
    };
    station.x = solution.positions[index].x;
    station.y = solution.positions[index].y;
    station.z = solution.positions[index].z;
    station.sx = sigma(0);
    station.sy = sigma(1);
    station.sz = sigma(2);
  }
}

}  // namespace korval::netadj

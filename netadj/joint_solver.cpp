#include "netadj/joint_solver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace korval::netadj {
namespace {

// Adds the 3 x 3 block `w` times `sign` at the stations `s` and `t`: for s == t
// its upper triangle, otherwise all of it, rows of the lower station.
void AddBlock(BandMatrix& n, int s, int t, const Matrix3& w, double sign) {
  if (s == t) {
    for (int i = 0; i < kAxes; ++i) {
      for (int j = i; j < kAxes; ++j) n.At(JointUnknownOf(s, i), JointUnknownOf(s, j)) += sign * w[i][j];
    }
    return;
  }
  const int low = std::min(s, t);
  const int high = std::max(s, t);
  for (int i = 0; i < kAxes; ++i) {
    for (int j = 0; j < kAxes; ++j) n.At(JointUnknownOf(low, i), JointUnknownOf(high, j)) += sign * w[i][j];
  }
}

}  // namespace

NormalEquations FormJointNormalEquations(const Network& network, int band, Constraint constraint,
                                         NormalEquations storage) {
  for (const Vector& vector : network.vectors) {
    // A vector outside the band would be added to the wrong elements.
    if (std::abs(vector.from - vector.to) > band) {
      throw std::logic_error("joint normal equations formed with a band narrower than the network");
    }
  }
  const int unknowns = kAxes * static_cast<int>(network.stations.size());
  NormalEquations e = std::move(storage);
  e.n.Reset(unknowns, JointBandOf(band));
  e.b.assign(static_cast<size_t>(unknowns) + 1, 0.0);

  // In the order of the component adjustment, control first, so that
  // vectors without correlations give the same sums to the last bit.
  for (const HeldControl& held : HeldControlOf(network, constraint)) {
    const std::array<double, kAxes> value = {held.point->cx, held.point->cy, held.point->cz};
    for (int axis = 0; axis < kAxes; ++axis) {
      const int k = JointUnknownOf(held.point->station, axis);
      const auto a = static_cast<size_t>(axis);
      e.n.At(k, k) += held.weight[a];
      e.b[static_cast<size_t>(k)] += held.weight[a] * value[a];
    }
  }
  for (const Vector& vector : network.vectors) {
    const Matrix3 w = VectorWeightMatrix(vector);
    AddBlock(e.n, vector.from, vector.from, w, 1.0);
    AddBlock(e.n, vector.to, vector.to, w, 1.0);
    AddBlock(e.n, vector.from, vector.to, w, -1.0);
    const std::array<double, 3> observed = {vector.dx, vector.dy, vector.dz};
    for (int i = 0; i < kAxes; ++i) {
      const size_t row = static_cast<size_t>(i);
      // The diagonal term first: without correlations the others are zeros.
      const double weighted = w[row][row] * observed[row] + (w[row][(row + 1) % 3] * observed[(row + 1) % 3] +
                                                             w[row][(row + 2) % 3] * observed[(row + 2) % 3]);
      e.b[static_cast<size_t>(JointUnknownOf(vector.from, i))] -= weighted;
      e.b[static_cast<size_t>(JointUnknownOf(vector.to, i))] += weighted;
    }
  }
  return e;
}

JointSolution SolveJoint(const Network& network, int band, Constraint constraint, JointSolution storage) {
  BandSolution solved = SolveNormalEquations(
      FormJointNormalEquations(network, band, constraint, {std::move(storage.inverse), std::move(storage.coordinates)}));
  JointSolution solution;
  if (solved.singular_unknown) solution.singular_station = StationOfJointUnknown(*solved.singular_unknown);
  // The storage stays with the solution for the next pass.
  solution.coordinates = std::move(solved.x);
  solution.inverse = std::move(solved.inverse);
  return solution;
}

Matrix3 CovarianceBlock(const BandMatrix& inverse, int s, int t) {
  Matrix3 block{};
  for (int i = 0; i < kAxes; ++i) {
    for (int j = 0; j < kAxes; ++j) {
      const int row = JointUnknownOf(s, i);
      const int column = JointUnknownOf(t, j);
      block[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          row <= column ? inverse.At(row, column) : inverse.At(column, row);
    }
  }
  return block;
}

void ApplyJointSolution(Network& network, const JointSolution& solution) {
  for (size_t index = 0; index < network.stations.size(); ++index) {
    const int s = static_cast<int>(index);
    Station& station = network.stations[index];
    const auto coordinate = [&](int axis) { return solution.coordinates[static_cast<size_t>(JointUnknownOf(s, axis))]; };
    const auto sigma = [&](int axis) {
      const int k = JointUnknownOf(s, axis);
      return std::sqrt(solution.inverse.At(k, k));
    };
    station.x = coordinate(0);
    station.y = coordinate(1);
    station.z = coordinate(2);
    station.sx = sigma(0);
    station.sy = sigma(1);
    station.sz = sigma(2);
  }
}

}  // namespace korval::netadj

// One observation's share of the normal equations, A^T P A and A^T P l,
// scattered over the unknowns its columns belong to: the same sums in the
// same order for any storage of the normal matrix, so that two solvers given
// the same observations are given the same normal equations.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "netadj/model/kinds/observation.hpp"
#include "netadj/model/unknowns.hpp"

namespace korval::netadj {

// The unknown (from 1) of each column of `e`; the first e.Columns() are used.
inline std::array<int, kMaxColumns> UnknownsOfColumns(const Equations& e, const UnknownNumbering& unknowns) {
  std::array<int, kMaxColumns> unknown{};
  size_t c = 0;
  for (int k = 0; k < e.station_count; ++k) {
    const int station = e.stations[static_cast<size_t>(k)];
    for (int axis = 0; axis < kAxes; ++axis) unknown[c++] = unknowns.OfStation(station, axis);
  }
  for (int k = 0; k < e.extra_count; ++k) unknown[c++] = unknowns.OfExtra(e.extras[static_cast<size_t>(k)]);
  return unknown;
}

// Adds A^T P l to `b` ([1..n]) and A^T P A to the upper triangle of `matrix`
// through `element(i, j)`, i <= j, which gives a reference to element (i, j).
template <class Element, class Vector>
void ScatterEquations(const Equations& e, std::span<const int> unknown, Element&& element, Vector& b) {
  const int columns = e.Columns();
  const auto rows = static_cast<size_t>(e.rows);

  // P l, each row's diagonal term first and the others after it in turn: a
  // vector's weighted observation as the joint adjustment has always summed it.
  std::array<double, kMaxRows> weighted{};
  for (size_t r = 0; r < rows; ++r) {
    double others = 0;
    for (size_t k = 1; k < rows; ++k) {
      const size_t s = (r + k) % rows;
      others = k == 1 ? e.weight[r][s] * e.misclosure[s] : others + e.weight[r][s] * e.misclosure[s];
    }
    weighted[r] = rows == 1 ? e.weight[r][r] * e.misclosure[r] : e.weight[r][r] * e.misclosure[r] + others;
  }

  for (int c = 0; c < columns; ++c) {
    const auto cc = static_cast<size_t>(c);
    double rhs = 0;
    for (size_t r = 0; r < rows; ++r) rhs += e.design[r][cc] * weighted[r];
    b[static_cast<size_t>(unknown[cc])] += rhs;
    for (int d = 0; d < columns; ++d) {
      const auto dd = static_cast<size_t>(d);
      // The upper triangle only; an unknown touched twice adds to its
      // diagonal from both columns (d == c once, and both orders otherwise).
      if (unknown[dd] < unknown[cc] || (unknown[dd] == unknown[cc] && d < c)) continue;
      double sum = 0;
      bool any = false;
      for (size_t r = 0; r < rows; ++r) {
        if (e.design[r][cc] == 0.0) continue;
        for (size_t s = 0; s < rows; ++s) {
          if (e.design[s][dd] == 0.0) continue;
          const double term = e.design[r][cc] * e.weight[r][s] * e.design[s][dd];
          sum = any ? sum + term : term;
          any = true;
        }
      }
      if (!any) continue;
      double& target = element(unknown[cc], unknown[dd]);
      // Two columns of one unknown (a station an observation names twice)
      // meet on the diagonal twice.
      target += unknown[dd] == unknown[cc] && d != c ? 2.0 * sum : sum;
    }
  }
}

}  // namespace korval::netadj

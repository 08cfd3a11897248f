// What every kind of observation gives the adjustment: at the current
// positions of the stations, the unknowns it touches, its design rows, its
// misclosure and its covariance. One kind of observation is one header and
// one source file in netadj/kinds/ with its `EquationsOf` (and its entry in
// the list of kinds, kinds.hpp); the solver, the statistics, the robust
// re-weighting, the reliability and the error ellipses know nothing else of
// it.
//
// The model: the unknowns are the Earth-centred X, Y, Z of every station and,
// beside them, the extra unknowns some kinds need (one orientation per
// direction set). An observation of r rows (1 to 3) relates its computed
// values f(x) to what was observed, l: linearised at the positions x0,
//
//     A dx = l - f(x0) + v,      A = df/dx at x0,
//
// with the covariance C of l and its weight P = C^-1. The residual v of the
// adjusted positions is f(x) - l, adjusted minus observed, formed in one
// place (Residuals). A kind whose f is linear in the unknowns (a GNSS vector,
// a held position) has the same A at any positions: a network of such kinds
// alone is solved once, from positions of zero, so that the corrections are
// the coordinates themselves.
#pragma once

#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/local_frame.hpp"

namespace korval::netadj {

using geodesy::kAxes;
using geodesy::Matrix3;

// The one relation of a standard deviation and a weight: w = 1/s^2. A weight
// of zero (nothing observed) has no standard deviation: 0.
inline double WeightOf(double sigma) { return 1.0 / (sigma * sigma); }
inline double SigmaOf(double weight) { return weight > 0 ? 1.0 / std::sqrt(weight) : 0.0; }
// The variance of a weight, 1/w (0 without weight).
inline double VarianceOf(double weight) { return weight > 0 ? 1.0 / weight : 0.0; }

inline constexpr int kMaxRows = 3;             // a vector's or a held position's three components
inline constexpr int kMaxTouchedStations = 3;  // an angle: at, from and to
inline constexpr int kMaxTouchedExtras = 1;    // a direction: the orientation of its set
inline constexpr int kMaxColumns = kAxes * kMaxTouchedStations + kMaxTouchedExtras;

// The equations of one observation at given positions.
struct Equations {
  int rows = 1;
  int station_count = 0;
  std::array<int, kMaxTouchedStations> stations{};  // station numbers, in the kind's order
  int extra_count = 0;
  std::array<int, kMaxTouchedExtras> extras{};  // extra unknowns, by their number from 0
  // design[row][column]: the derivative of the row's computed value by the
  // unknown of the column: X, Y, Z of the first station in columns 0-2, of
  // the second in 3-5, ..., then the extras.
  std::array<std::array<double, kMaxColumns>, kMaxRows> design{};
  std::array<double, kMaxRows> misclosure{};  // observed minus computed
  Matrix3 covariance{};                       // of the rows, their unit squared
  Matrix3 weight{};                           // its inverse
  // Rows whose residuals are shown turned (a vector's in north, east, up at
  // its from-station): the turn, applied to v, C and Qv alike. None: as they are.
  bool turned = false;
  Matrix3 turn{};

  int Columns() const { return kAxes * station_count + extra_count; }
};

// The positions the equations are formed at.
struct Geometry {
  std::span<const geodesy::Cartesian> positions;  // [station], metres
  // [station]: latitude and east longitude, for the kinds that work in the
  // local frame of a station; empty when no kind of the network needs them.
  std::span<const geodesy::Geodetic> geodetic;
  // [station], with `geodetic`: the rows north, east and up at its position
  // (geodesy::LocalFrameRotation), made once per station per step.
  std::span<const Matrix3> frames;
  std::span<const double> extras;  // the current values of the extra unknowns
  geodesy::Datum datum = geodesy::kNad83;

  const Matrix3& FrameOf(int station) const { return frames[static_cast<size_t>(station)]; }
  // The ellipsoid normal at a station: the third row of its frame.
  geodesy::Cartesian UpOf(int station) const {
    const std::array<double, 3>& up = FrameOf(station)[2];
    return {up[0], up[1], up[2]};
  }
};

// What the report says of a kind: its name, the title of its residual
// section, its code in RESIDUAL.VEC and the unit its values are shown in.
enum class ShownUnit {
  kMetre,      // lengths, metres
  kArcSecond,  // angles, shown in arc-seconds (held in radians)
};
struct KindText {
  std::string_view plural;       // "DIRECTIONS"
  std::string_view residuals;    // "DIRECTION RESIDUALS"
  std::string_view code;         // "DIR"
  ShownUnit unit = ShownUnit::kMetre;
  std::string_view first;        // the heading of its first station: "AT" or "FROM"
  std::string_view middle;       // of its second station when it names three ("FROM"), else empty
};

// The residuals of equations formed at the adjusted positions: f(x) - l.
inline std::array<double, kMaxRows> Residuals(const Equations& e) {
  std::array<double, kMaxRows> v{};
  for (int i = 0; i < e.rows; ++i) v[static_cast<size_t>(i)] = -e.misclosure[static_cast<size_t>(i)];
  return v;
}

// v^T P v of equations formed at the adjusted positions. The diagonal terms
// first, then twice the others: without correlations the sum of w v^2 of
// each row, as the adjustment has always summed it.
double WeightedSquare(const Equations& e);

}  // namespace korval::netadj

// An independent model of what a GNSS receiver, a total station and a level
// observe, for the tests of the adjustment's kinds: rigorous 3-D formulas on
// the GRS 80 ellipsoid written here from their definitions (each mark's
// ellipsoid normal and its local north, east, up frame, found by an iterated
// conversion; the instrument and target points raised along their marks'
// normals), and a Gauss-Newton adjustment of any list of them by numeric
// derivatives and a dense normal matrix inverted whole. It shares nothing
// with the program's kinds, geometry or solver.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/netadj/dense_inverse.hpp"

namespace korval::netadj::sight_test {

using Vec3 = std::array<double, 3>;
using std::numbers::pi;

// GRS 80, as the NAD 83 conversions take it.
inline constexpr double kSemiMajor = 6378137.0;
inline constexpr double kFlattening = 1.0 / 298.257223563;
inline constexpr double kE2 = kFlattening * (2.0 - kFlattening);
// The earth radius of the refraction term k S / (2 R) of a zenith angle.
inline constexpr double kRefractionRadius = 6371000.0;

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 operator*(double k, const Vec3& a) { return {k * a[0], k * a[1], k * a[2]}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// An angle in (-pi, pi]: the difference of two angles.
inline double Wrapped(double a) {
  const double r = std::remainder(a, 2 * pi);
  return r <= -pi ? r + 2 * pi : r;
}
// An angle in [0, 2 pi).
inline double FullTurn(double a) {
  const double r = std::fmod(a, 2 * pi);
  return r < 0 ? r + 2 * pi : r;
}

struct Place {
  double latitude = 0;   // radians, north positive
  double longitude = 0;  // radians, east positive
  double height = 0;     // metres above the ellipsoid
};

inline Vec3 EarthCentred(const Place& p) {
  const double s = std::sin(p.latitude);
  const double n = kSemiMajor / std::sqrt(1 - kE2 * s * s);
  const double c = std::cos(p.latitude);
  return {(n + p.height) * c * std::cos(p.longitude), (n + p.height) * c * std::sin(p.longitude),
          (n * (1 - kE2) + p.height) * s};
}

// The latitude iterated until it no longer moves (a few steps near the
// surface); the height along the normal.
inline Place PlaceOf(const Vec3& x) {
  const double p = std::hypot(x[0], x[1]);
  Place g;
  g.longitude = std::atan2(x[1], x[0]);
  g.latitude = std::atan2(x[2], p * (1 - kE2));
  for (int i = 0; i < 10; ++i) {
    const double s = std::sin(g.latitude);
    const double n = kSemiMajor / std::sqrt(1 - kE2 * s * s);
    g.height = p / std::cos(g.latitude) - n;
    const double before = g.latitude;
    g.latitude = std::atan2(x[2], p * (1 - kE2 * n / (n + g.height)));
    if (std::fabs(g.latitude - before) < 1e-15) break;
  }
  const double s = std::sin(g.latitude);
  g.height = p / std::cos(g.latitude) - kSemiMajor / std::sqrt(1 - kE2 * s * s);
  return g;
}

// The local frame of a mark: unit vectors north, east and up (the ellipsoid
// normal), Earth-centred.
struct Frame {
  Vec3 north{}, east{}, up{};
};
inline Frame FrameAt(const Place& p) {
  const double sl = std::sin(p.latitude), cl = std::cos(p.latitude);
  const double so = std::sin(p.longitude), co = std::cos(p.longitude);
  return {{-sl * co, -sl * so, cl}, {-so, co, 0}, {cl * co, cl * so, sl}};
}
inline Frame FrameAt(const Vec3& x) { return FrameAt(PlaceOf(x)); }

enum class Kind {
  kDirection,  // circle reading at `at` to `to` in set `set`: azimuth less the set's orientation
  kDistance,   // slope distance, instrument point to target point
  kZenith,     // zenith angle as refraction shows it
  kAngle,      // clockwise at `at` from `back` to `to`
  kAzimuth,    // of the line from the mark `at` to the mark `to`
  kLevel,      // orthometric height of `to` less that of `at`: ellipsoid rise less the geoid's
  kVector,     // the `axis` component of `to` less `at`, Earth-centred
  kHeld,       // the `axis` coordinate of `at`, Earth-centred
  kHeldLocal,  // north (0), east (1) or up (2) of `at` in the frame of its known position
};

// One row of an observation with its standard deviation.
struct Row {
  Kind kind = Kind::kDistance;
  int at = 0, to = 0, back = 0;
  int set = 0, axis = 0;
  double hi = 0, ht = 0, ht_back = 0;
  double refraction = 0, geoid_rise = 0;
  Vec3 known{};  // kHeld, kHeldLocal
  double observed = 0;
  double sigma = 1;  // radians or metres

  bool Angular() const {
    return kind == Kind::kDirection || kind == Kind::kZenith || kind == Kind::kAngle || kind == Kind::kAzimuth;
  }
  bool Touches(int station) const {
    switch (kind) {
      case Kind::kHeld:
      case Kind::kHeldLocal:
        return at == station;
      case Kind::kAngle:
        return at == station || to == station || back == station;
      default:
        return at == station || to == station;
    }
  }
};

// The unknowns: every station's X, Y, Z and every direction set's orientation.
struct State {
  std::vector<Vec3> x;
  std::vector<double> orientation;
};

// The frames of the stations at `state`: those the program's equations hold
// fixed within one step.
inline std::vector<Frame> FramesOf(const State& state) {
  std::vector<Frame> frames;
  for (const Vec3& x : state.x) frames.push_back(FrameAt(x));
  return frames;
}

// The computed value of a row at `state`. With `pinned` the marks' frames
// (and the normals the heights of instrument and target are raised along)
// are those given, not the ones at the positions of `state`.
inline double ValueOf(const Row& r, const State& state, const std::vector<Frame>* pinned = nullptr) {
  const auto& x = state.x;
  const auto frame = [&](int s) {
    return pinned != nullptr ? (*pinned)[static_cast<size_t>(s)] : FrameAt(x[static_cast<size_t>(s)]);
  };
  const auto point = [&](int s, double raise) { return x[static_cast<size_t>(s)] + raise * frame(s).up; };
  // North, east, up at the instrument of the line to a target point.
  const auto local = [&](int from, double hi, int to, double ht) {
    const Vec3 d = point(to, ht) - point(from, hi);
    const Frame f = frame(from);
    return Vec3{Dot(f.north, d), Dot(f.east, d), Dot(f.up, d)};
  };
  const auto azimuth = [](const Vec3& l) { return FullTurn(std::atan2(l[1], l[0])); };
  switch (r.kind) {
    case Kind::kDirection:
      return FullTurn(azimuth(local(r.at, r.hi, r.to, r.ht)) - state.orientation[static_cast<size_t>(r.set)]);
    case Kind::kDistance:
      return Norm(local(r.at, r.hi, r.to, r.ht));
    case Kind::kZenith: {
      const Vec3 l = local(r.at, r.hi, r.to, r.ht);
      return std::acos(l[2] / Norm(l)) - r.refraction * Norm(l) / (2 * kRefractionRadius);
    }
    case Kind::kAngle:
      return FullTurn(azimuth(local(r.at, r.hi, r.to, r.ht)) - azimuth(local(r.at, r.hi, r.back, r.ht_back)));
    case Kind::kAzimuth:
      return azimuth(local(r.at, 0, r.to, 0));
    case Kind::kLevel:
      return PlaceOf(x[static_cast<size_t>(r.to)]).height - PlaceOf(x[static_cast<size_t>(r.at)]).height - r.geoid_rise;
    case Kind::kVector:
      return x[static_cast<size_t>(r.to)][static_cast<size_t>(r.axis)] -
             x[static_cast<size_t>(r.at)][static_cast<size_t>(r.axis)];
    case Kind::kHeld:
      return x[static_cast<size_t>(r.at)][static_cast<size_t>(r.axis)];
    case Kind::kHeldLocal: {
      const Frame f = FrameAt(r.known);
      const Vec3& axis = r.axis == 0 ? f.north : r.axis == 1 ? f.east : f.up;
      return Dot(axis, x[static_cast<size_t>(r.at)]);
    }
  }
  return 0;
}

// The observed value a row's known position gives (held rows), its computed
// value elsewhere: what exact data observe.
inline double ExactObservation(const Row& r, const State& truth) {
  if (r.kind == Kind::kHeldLocal) {
    const Frame f = FrameAt(r.known);
    return Dot(r.axis == 0 ? f.north : r.axis == 1 ? f.east : f.up, r.known);
  }
  if (r.kind == Kind::kHeld) return r.known[static_cast<size_t>(r.axis)];
  return ValueOf(r, truth);
}

// Adjusted minus observed.
inline double ResidualOf(const Row& r, const State& state, const std::vector<Frame>* pinned = nullptr) {
  const double v = ValueOf(r, state, pinned) - r.observed;
  return r.Angular() ? Wrapped(v) : v;
}

// The unknown `k` of a state: 3 s + axis for station s, then the orientations.
inline double& UnknownOf(State& state, size_t k) {
  const size_t positions = 3 * state.x.size();
  return k < positions ? state.x[k / 3][k % 3] : state.orientation[k - positions];
}

// The derivative of a row's value by unknown `k`, by the central difference
// of fourth order with the step `h` (metres or radians).
inline double NumericDerivative(const Row& r, State state, size_t k, double h,
                                const std::vector<Frame>* pinned = nullptr) {
  const double at = UnknownOf(state, k);
  const auto value = [&](double step) {
    UnknownOf(state, k) = at + step;
    return ResidualOf(r, state, pinned);
  };
  return (value(-2 * h) - 8 * value(-h) + 8 * value(h) - value(2 * h)) / (12 * h);
}

struct DenseSolution {
  State state;
  dense::Matrix cofactors;        // the inverse of the normal matrix, unknowns as UnknownOf
  std::vector<double> residuals;  // adjusted minus observed, by row
  double weighted_sum = 0;
  int dof = 0;
  double sigma0 = 0;
};

// Gauss-Newton from `start` until no unknown moves by 1e-10 (metres or
// radians): the rows weighted by their standard deviations, the derivatives
// numeric with the step `h`.
inline DenseSolution AdjustDense(const std::vector<Row>& rows, State start, double h) {
  DenseSolution s;
  s.state = std::move(start);
  const size_t n = 3 * s.state.x.size() + s.state.orientation.size();
  const auto touches = [&](const Row& r, size_t k) {
    const size_t positions = 3 * s.state.x.size();
    if (k < positions) return r.Touches(static_cast<int>(k / 3));
    return r.kind == Kind::kDirection && static_cast<size_t>(r.set) == k - positions;
  };
  for (int iteration = 0; iteration < 20; ++iteration) {
    dense::Matrix normal(n, std::vector<double>(n, 0.0));
    std::vector<double> rhs(n, 0.0);
    for (const Row& r : rows) {
      std::vector<std::pair<size_t, double>> a;
      for (size_t k = 0; k < n; ++k) {
        if (touches(r, k)) a.emplace_back(k, NumericDerivative(r, s.state, k, h) / r.sigma);
      }
      const double e = ResidualOf(r, s.state) / r.sigma;
      for (const auto& [i, ai] : a) {
        rhs[i] -= ai * e;
        for (const auto& [j, aj] : a) normal[i][j] += ai * aj;
      }
    }
    s.cofactors = dense::Inverse(normal);
    double largest = 0;
    for (size_t i = 0; i < n; ++i) {
      double dx = 0;
      for (size_t j = 0; j < n; ++j) dx += s.cofactors[i][j] * rhs[j];
      UnknownOf(s.state, i) += dx;
      largest = std::max(largest, std::fabs(dx));
    }
    if (largest < 1e-10) break;
  }
  s.weighted_sum = 0;
  for (const Row& r : rows) {
    s.residuals.push_back(ResidualOf(r, s.state));
    s.weighted_sum += (s.residuals.back() / r.sigma) * (s.residuals.back() / r.sigma);
  }
  s.dof = static_cast<int>(rows.size()) - static_cast<int>(n);
  s.sigma0 = std::sqrt(s.weighted_sum / s.dof);
  return s;
}

}  // namespace korval::netadj::sight_test

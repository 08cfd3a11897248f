// An independent dense computation of the error ellipses of a component
// adjustment, for the tests: the full normal matrix of each component,
// inverted whole by Gauss-Jordan elimination; the local north and east
// directions by differences of the geodetic-to-Cartesian conversion; and each
// ellipse by the directional variance scanned over the half circle, refined
// by a ternary search, instead of an eigen decomposition. It shares nothing
// with the band solver or the program's ellipse numerics.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"
#include "tests/netadj/dense_inverse.hpp"

namespace korval::netadj::dense {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// A network adjusted one component at a time, with the whole inverse of each
// component's normal matrix.
class DenseNetwork {
 public:
  explicit DenseNetwork(geodesy::Datum datum = geodesy::kNad83) : datum_(datum) {}

  // Control records up to the last-control mark, then vector records (lines
  // with a character in column 1 and vectors of one station are passed over).
  static DenseNetwork FromInfoVec(const std::vector<std::string>& info_vec, geodesy::Datum datum) {
    DenseNetwork network(datum);
    size_t i = 0;
    for (; i < info_vec.size(); ++i) {
      const std::string& r = info_vec[i];
      if (r[0] != ' ') continue;
      const double lat = geodesy::DmsToRadians(Int(r, 11, 2), Int(r, 14, 2), Real(r, 17, 8, 5));
      const double lon = -geodesy::DmsToRadians(Int(r, 34, 3), Int(r, 38, 2), Real(r, 41, 8, 5));
      const geodesy::Cartesian xyz = geodesy::GeodeticToCartesian(lat, lon, Real(r, 57, 12, 4), datum);
      network.control_.push_back({network.StationOf(Columns(r, 2, 8)), {xyz.x, xyz.y, xyz.z},
                                  {Weight(Real(r, 25, 8, 4)), Weight(Real(r, 49, 8, 4)), Weight(Real(r, 69, 8, 4))}});
      if (Int(r, 78, 1) != 0) break;
    }
    for (++i; i < info_vec.size(); ++i) {
      const std::string& r = info_vec[i];
      if (r[0] != ' ' || Columns(r, 2, 8) == Columns(r, 11, 8)) continue;
      const size_t from = network.StationOf(Columns(r, 2, 8));
      const size_t to = network.StationOf(Columns(r, 11, 8));
      network.vectors_.push_back({from, to, {Real(r, 19, 13, 4), Real(r, 39, 13, 4), Real(r, 59, 13, 4)},
                                  {Weight(Real(r, 32, 7, 4)), Weight(Real(r, 52, 7, 4)), Weight(Real(r, 72, 7, 4))}});
    }
    return network;
  }

  // A control point at Earth-centred `value` with the weights of X, Y, Z, and
  // a vector to-minus-from with its weights: a network made in code.
  void AddControl(const std::string& name, const Vec3& value, const Vec3& weight) {
    control_.push_back({StationOf(name), value, weight});
  }
  void AddVector(const std::string& from, const std::string& to, const Vec3& value, const Vec3& weight) {
    const size_t f = StationOf(from);
    vectors_.push_back({f, StationOf(to), value, weight});
  }

  // The adjustment: constrained by every control point with its weights, or
  // minimally by the first one held with the weight 1,000,000.
  void Solve(bool minimally_constrained) {
    const size_t n = names_.size();
    xyz_.assign(n, {});
    double weighted_sum = 0;
    for (size_t c = 0; c < 3; ++c) {
      Matrix normal(n, std::vector<double>(n, 0.0));
      std::vector<double> rhs(n, 0.0);
      for (size_t k = 0; k < control_.size() && !(minimally_constrained && k > 0); ++k) {
        const Control& p = control_[k];
        const double w = minimally_constrained ? 1.0e6 : p.weight[c];
        normal[p.station][p.station] += w;
        rhs[p.station] += w * p.value[c];
      }
      for (const Observation& o : vectors_) {
        normal[o.from][o.from] += o.weight[c];
        normal[o.to][o.to] += o.weight[c];
        normal[o.from][o.to] -= o.weight[c];
        normal[o.to][o.from] -= o.weight[c];
        rhs[o.from] -= o.weight[c] * o.value[c];
        rhs[o.to] += o.weight[c] * o.value[c];
      }
      q_[c] = Inverse(normal);
      for (size_t s = 0; s < n; ++s) {
        for (size_t j = 0; j < n; ++j) xyz_[s][c] += q_[c][s][j] * rhs[j];
      }
    }
    for (const Observation& o : vectors_) {
      for (size_t c = 0; c < 3; ++c) weighted_sum += o.weight[c] * Square(Residual(o, c));
    }
    if (!minimally_constrained) {
      for (const Control& p : control_) {
        for (size_t c = 0; c < 3; ++c) weighted_sum += p.weight[c] * Square(p.value[c] - xyz_[p.station][c]);
      }
    }
    const int nm = static_cast<int>(vectors_.size());
    const int nc = static_cast<int>(control_.size());
    const int ns = static_cast<int>(n);
    dof_ = minimally_constrained ? 3 * (nm - ns) + 3 : 3 * (nm + nc - ns);
    sigma0_ = dof_ > 0 ? std::sqrt(weighted_sum / dof_) : weighted_sum;
  }

  // Robust re-weighting with the residuals of the last solution.
  void ReweightVectors() {
    for (Observation& o : vectors_) {
      for (size_t c = 0; c < 3; ++c) o.weight[c] = Reweighted(o.weight[c], Residual(o, c));
    }
  }
  void ReweightControl() {
    for (Control& p : control_) {
      for (size_t c = 0; c < 3; ++c) p.weight[c] = Reweighted(p.weight[c], p.value[c] - xyz_[p.station][c]);
    }
  }

  size_t Index(const std::string& name) const {
    for (size_t s = 0; s < names_.size(); ++s) {
      if (names_[s] == name) return s;
    }
    return names_.size();
  }
  const std::vector<std::string>& names() const { return names_; }
  double sigma0() const { return sigma0_; }
  int dof() const { return dof_; }
  geodesy::Datum datum() const { return datum_; }
  geodesy::Geodetic Position(size_t s) const {
    return geodesy::CartesianToGeodetic(xyz_[s][0], xyz_[s][1], xyz_[s][2], datum_);
  }
  const Vec3& Coordinates(size_t s) const { return xyz_[s]; }

  // The Earth-centred covariance of station s, sigma0^2 times its cofactors.
  Mat3 StationCovariance(size_t s) const {
    Mat3 c{};
    for (size_t k = 0; k < 3; ++k) c[k][k] = sigma0_ * sigma0_ * q_[k][s][s];
    return c;
  }
  // The covariance of the difference of stations j and i.
  Mat3 DifferenceCovariance(size_t i, size_t j) const {
    Mat3 c{};
    for (size_t k = 0; k < 3; ++k) c[k][k] = sigma0_ * sigma0_ * (q_[k][i][i] + q_[k][j][j] - 2.0 * q_[k][i][j]);
    return c;
  }
  // The geodetic position of the point halfway between two stations.
  geodesy::Geodetic MidPoint(size_t i, size_t j) const {
    return geodesy::CartesianToGeodetic((xyz_[i][0] + xyz_[j][0]) / 2, (xyz_[i][1] + xyz_[j][1]) / 2,
                                        (xyz_[i][2] + xyz_[j][2]) / 2, datum_);
  }

 private:
  struct Control {
    size_t station = 0;
    Vec3 value{};
    Vec3 weight{};
  };
  struct Observation {
    size_t from = 0, to = 0;
    Vec3 value{};
    Vec3 weight{};
  };

  static double Square(double v) { return v * v; }
  static int Int(const std::string& r, int first, int width) {
    return static_cast<int>(ParseInteger(Columns(r, first, width)).value_or(0));
  }
  static double Real(const std::string& r, int first, int width, int decimals) {
    return ParseDecimal(Columns(r, first, width), decimals).value_or(0.0);
  }
  static double Weight(double sd) {
    const double s = sd < 0.0001 ? 0.0001 : sd;
    return 1.0 / (s * s);
  }
  static double Reweighted(double w, double residual) {
    const double s = (std::fabs(residual) + 1.0 / std::sqrt(w)) * 0.5;
    return 1.0 / (s * s);
  }
  size_t StationOf(const std::string& name) {
    const size_t s = Index(name);
    if (s == names_.size()) names_.push_back(name);
    return s;
  }
  double Residual(const Observation& o, size_t c) const { return (xyz_[o.to][c] - xyz_[o.from][c]) - o.value[c]; }

  geodesy::Datum datum_;
  std::vector<std::string> names_;
  std::vector<Control> control_;
  std::vector<Observation> vectors_;
  std::vector<Vec3> xyz_;
  std::array<Matrix, 3> q_;
  double sigma0_ = 0;
  int dof_ = 0;
};

// An ellipse found by scanning: axes in metres, azimuth in degrees.
struct ScannedEllipse {
  double major = 0, minor = 0, azimuth = 0, height = 0;  // one sigma
};

// The unit vector of the change of the Earth-centred position when the
// latitude (which = 0), the longitude (1) or the height (2) grows, by central
// differences.
inline Vec3 LocalDirection(const geodesy::Geodetic& at, geodesy::Datum datum, int which) {
  const double step = which == 2 ? 1.0 : 1e-7;
  auto moved = [&](double sign) {
    return geodesy::GeodeticToCartesian(at.latitude + (which == 0 ? sign * step : 0.0),
                                        at.longitude + (which == 1 ? sign * step : 0.0),
                                        at.height + (which == 2 ? sign * step : 0.0), datum);
  };
  const geodesy::Cartesian a = moved(1.0), b = moved(-1.0);
  Vec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (double& v : d) v /= length;
  return d;
}

inline double VarianceAlong(const Mat3& c, const Vec3& d) {
  double v = 0;
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) v += d[i] * c[i][j] * d[j];
  }
  return v;
}

// The ellipse of an Earth-centred covariance at a position: the direction of
// largest variance in the horizontal plane (scanned every 0.01 degree, then
// refined), its variance, the variance at right angles, and the variance up.
inline ScannedEllipse EllipseByScan(const Mat3& c, const geodesy::Geodetic& at, geodesy::Datum datum) {
  const Vec3 north = LocalDirection(at, datum, 0);
  const Vec3 east = LocalDirection(at, datum, 1);
  const Vec3 up = LocalDirection(at, datum, 2);
  auto variance = [&](double degrees) {
    const double a = degrees * geodesy::kPi / 180.0;
    Vec3 d{};
    for (size_t i = 0; i < 3; ++i) d[i] = std::cos(a) * north[i] + std::sin(a) * east[i];
    return VarianceAlong(c, d);
  };
  double best = 0.0;
  for (int k = 1; k < 18000; ++k) {
    if (variance(k * 0.01) > variance(best)) best = k * 0.01;
  }
  double low = best - 0.01, high = best + 0.01;
  for (int k = 0; k < 100; ++k) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (variance(a) < variance(b)) {
      low = a;
    } else {
      high = b;
    }
  }
  double azimuth = std::fmod((low + high) / 2 + 180.0, 180.0);
  ScannedEllipse e;
  e.major = std::sqrt(std::max(variance(azimuth), 0.0));
  e.minor = std::sqrt(std::max(variance(azimuth + 90.0), 0.0));
  e.azimuth = azimuth;
  e.height = std::sqrt(std::max(VarianceAlong(c, up), 0.0));
  return e;
}

// The difference of two axis directions, degrees, in -90..90.
inline double AzimuthDifference(double a, double b) {
  double d = std::fmod(a - b, 180.0);
  if (d > 90.0) d -= 180.0;
  if (d < -90.0) d += 180.0;
  return d;
}

}  // namespace korval::netadj::dense

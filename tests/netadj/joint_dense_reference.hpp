// An independent dense adjustment of X, Y and Z together, for the tests of
// the joint adjustment: it reads the INFO.VEC lines itself (correlations in
// columns 79-108), forms the full normal matrix of all three components with
// each vector's covariance inverted by Gauss-Jordan elimination, and inverts
// the normal matrix directly. It shares nothing with the band solver.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "tests/netadj/dense_inverse.hpp"

namespace korval::netadj::joint_test {

using Dense = dense::Matrix;

// Appends the three correlation columns to a 78-column vector record.
inline std::string WithCorrelations(std::string record, double xy, double xz, double yz) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%10.6f%10.6f%10.6f", xy, xz, yz);
  record.resize(78, ' ');
  return record + buffer;
}

// Gives every vector record after the control section (the first record with
// a last-control mark) random correlations of GPS size, of a positive definite
// matrix; `share` of the vectors get them.
inline std::vector<std::string> Correlate(std::vector<std::string> info_vec, unsigned seed, double share = 1.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> rho(-0.7, 0.7);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  size_t i = 0;
  while (i < info_vec.size() && ParseInteger(Columns(info_vec[i], 78, 1)).value_or(0) == 0) ++i;
  for (++i; i < info_vec.size(); ++i) {
    if (draw(rng) >= share) continue;
    double xy, xz, yz;
    do {
      xy = rho(rng);
      xz = rho(rng);
      yz = rho(rng);
    } while (1 + 2 * xy * xz * yz - xy * xy - xz * xz - yz * yz < 0.05);
    info_vec[i] = WithCorrelations(info_vec[i], xy, xz, yz);
  }
  return info_vec;
}

class DenseJointAdjustment {
 public:
  DenseJointAdjustment(const std::vector<std::string>& info_vec, geodesy::Datum datum) : datum_(datum) {
    size_t i = 0;
    for (; i < info_vec.size(); ++i) {
      const std::string& r = info_vec[i];
      Control c;
      c.station = Station(Columns(r, 2, 8));
      const double lat = (Int(r, 11, 2) + Int(r, 14, 2) / 60.0 + Real(r, 17, 8, 5) / 3600.0) * geodesy::kPi / 180;
      const double lon = -(Int(r, 34, 3) + Int(r, 38, 2) / 60.0 + Real(r, 41, 8, 5) / 3600.0) * geodesy::kPi / 180;
      const geodesy::Cartesian xyz = geodesy::GeodeticToCartesian(lat, lon, Real(r, 57, 12, 4), datum_);
      c.value = {xyz.x, xyz.y, xyz.z};
      c.sd = {Sd(Real(r, 25, 8, 4)), Sd(Real(r, 49, 8, 4)), Sd(Real(r, 69, 8, 4))};
      control_.push_back(c);
      if (Int(r, 78, 1) != 0) break;
    }
    for (++i; i < info_vec.size(); ++i) {
      const std::string& r = info_vec[i];
      Observation o;
      o.from = Station(Columns(r, 2, 8));
      o.to = Station(Columns(r, 11, 8));
      o.value = {Real(r, 19, 13, 4), Real(r, 39, 13, 4), Real(r, 59, 13, 4)};
      o.sd = {Sd(Real(r, 32, 7, 4)), Sd(Real(r, 52, 7, 4)), Sd(Real(r, 72, 7, 4))};
      if (r.size() >= 108) {
        o.rho = {Real(r, 79, 10, 6), Real(r, 89, 10, 6), Real(r, 99, 10, 6)};
      }
      vectors_.push_back(o);
    }
  }

  // Minimally constrained: the first control point held with the weight
  // 1,000,000 on each coordinate, the others free.
  void Solve(bool minimally_constrained) {
    const size_t n = 3 * names_.size();
    Dense normal(n, std::vector<double>(n, 0.0));
    std::vector<double> rhs(n, 0.0);
    for (size_t k = 0; k < control_.size(); ++k) {
      if (minimally_constrained && k > 0) break;
      const Control& p = control_[k];
      for (size_t c = 0; c < 3; ++c) {
        const double w = minimally_constrained ? 1.0e6 : 1.0 / (p.sd[c] * p.sd[c]);
        normal[3 * p.station + c][3 * p.station + c] += w;
        rhs[3 * p.station + c] += w * p.value[c];
      }
    }
    for (const Observation& o : vectors_) {
      const Dense w = WeightOf(o);
      for (size_t a = 0; a < 3; ++a) {
        for (size_t b = 0; b < 3; ++b) {
          normal[3 * o.from + a][3 * o.from + b] += w[a][b];
          normal[3 * o.to + a][3 * o.to + b] += w[a][b];
          normal[3 * o.from + a][3 * o.to + b] -= w[a][b];
          normal[3 * o.to + a][3 * o.from + b] -= w[a][b];
          rhs[3 * o.from + a] -= w[a][b] * o.value[b];
          rhs[3 * o.to + a] += w[a][b] * o.value[b];
        }
      }
    }
    inverse_ = dense::Inverse(normal);
    x_.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) x_[i] += inverse_[i][j] * rhs[j];
    }

    weighted_sum_ = 0;
    for (const Observation& o : vectors_) {
      const Dense w = WeightOf(o);
      for (size_t a = 0; a < 3; ++a) {
        for (size_t b = 0; b < 3; ++b) weighted_sum_ += Residual(o, a) * w[a][b] * Residual(o, b);
      }
    }
    if (!minimally_constrained) {
      for (const Control& p : control_) {
        for (size_t c = 0; c < 3; ++c) {
          const double d = p.value[c] - x_[3 * p.station + c];
          weighted_sum_ += d * d / (p.sd[c] * p.sd[c]);
        }
      }
    }
    const int nm = static_cast<int>(vectors_.size());
    const int nc = static_cast<int>(control_.size());
    const int ns = static_cast<int>(names_.size());
    dof_ = minimally_constrained ? 3 * (nm - ns) + 3 : 3 * (nm + nc - ns);
    sigma0_ = dof_ > 0 ? std::sqrt(weighted_sum_ / dof_) : weighted_sum_;
  }

  // Robust re-weighting: each standard deviation halfway to its residual,
  // the correlations kept.
  void ReweightVectors() {
    for (Observation& o : vectors_) {
      for (size_t c = 0; c < 3; ++c) o.sd[c] = (std::fabs(Residual(o, c)) + o.sd[c]) * 0.5;
    }
  }
  void ReweightControl() {
    for (Control& p : control_) {
      for (size_t c = 0; c < 3; ++c) p.sd[c] = (std::fabs(p.value[c] - x_[3 * p.station + c]) + p.sd[c]) * 0.5;
    }
  }

  size_t Index(const std::string& name) const {
    for (size_t s = 0; s < names_.size(); ++s) {
      if (names_[s] == name) return s;
    }
    return names_.size();
  }
  size_t station_count() const { return names_.size(); }
  double Coordinate(size_t s, size_t c) const { return x_[3 * s + c]; }
  // Standard error scaled by sigma0, metres.
  double StandardError(size_t s, size_t c) const { return std::sqrt(inverse_[3 * s + c][3 * s + c]) * sigma0_; }
  // Unscaled covariance of coordinate a of station s and coordinate b of station t.
  double Cofactor(size_t s, size_t a, size_t t, size_t b) const { return inverse_[3 * s + a][3 * t + b]; }
  double sigma0() const { return sigma0_; }
  double weighted_sum() const { return weighted_sum_; }
  // The vectors in file order: their stations, covariance (of the standard
  // deviations and correlations as read) and residuals, adjusted minus observed.
  size_t vector_count() const { return vectors_.size(); }
  size_t From(size_t m) const { return vectors_[m].from; }
  size_t To(size_t m) const { return vectors_[m].to; }
  Dense ObservationCovariance(size_t m) const { return CovarianceOf(vectors_[m]); }
  double VectorResidual(size_t m, size_t c) const { return Residual(vectors_[m], c); }
  int dof() const { return dof_; }

 private:
  struct Control {
    size_t station = 0;
    std::array<double, 3> value{}, sd{};
  };
  struct Observation {
    size_t from = 0, to = 0;
    std::array<double, 3> value{}, sd{};
    std::array<double, 3> rho{};  // xy, xz, yz; zero without correlations
  };

  static int Int(const std::string& r, int first, int width) {
    return static_cast<int>(ParseInteger(Columns(r, first, width)).value_or(0));
  }
  static double Real(const std::string& r, int first, int width, int decimals) {
    return ParseDecimal(Columns(r, first, width), decimals).value_or(0.0);
  }
  static double Sd(double sd) { return sd < 0.0001 ? 0.0001 : sd; }
  static Dense CovarianceOf(const Observation& o) {
    const std::array<std::array<double, 3>, 3> r = {{{1, o.rho[0], o.rho[1]}, {o.rho[0], 1, o.rho[2]}, {o.rho[1], o.rho[2], 1}}};
    Dense c(3, std::vector<double>(3, 0.0));
    for (size_t a = 0; a < 3; ++a) {
      for (size_t b = 0; b < 3; ++b) c[a][b] = o.sd[a] * r[a][b] * o.sd[b];
    }
    return c;
  }
  static Dense WeightOf(const Observation& o) { return dense::Inverse(CovarianceOf(o)); }
  size_t Station(const std::string& name) {
    for (size_t s = 0; s < names_.size(); ++s) {
      if (names_[s] == name) return s;
    }
    names_.push_back(name);
    return names_.size() - 1;
  }
  double Residual(const Observation& o, size_t c) const { return (x_[3 * o.to + c] - x_[3 * o.from + c]) - o.value[c]; }

  geodesy::Datum datum_;
  std::vector<std::string> names_;
  std::vector<Control> control_;
  std::vector<Observation> vectors_;
  Dense inverse_;
  std::vector<double> x_;
  double weighted_sum_ = 0;
  double sigma0_ = 0;
  int dof_ = 0;
};

}  // namespace korval::netadj::joint_test

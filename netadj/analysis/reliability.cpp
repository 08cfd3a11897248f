#include "netadj/analysis/reliability.hpp"

#include <algorithm>
#include <cmath>

#include "netadj/model/observation_list.hpp"

namespace korval::netadj {

namespace {

Matrix3 Product(const Matrix3& a, const Matrix3& b) {
  Matrix3 product{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      for (size_t k = 0; k < 3; ++k) product[i][j] += a[i][k] * b[k][j];
    }
  }
  return product;
}

std::array<double, 3> Product(const Matrix3& a, const std::array<double, 3>& v) {
  std::array<double, 3> product{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t k = 0; k < 3; ++k) product[i] += a[i][k] * v[k];
  }
  return product;
}

// The groups of columns of equations: each station's three, then each extra.
struct ColumnGroup {
  size_t first = 0, count = 0;
};

// A Qxx A^T of the rows. The blocks of each station with itself come first,
// then those of two stations, each pair both ways round: a vector's cofactor
// of its adjusted difference sums as Q_from + Q_to - Q_cross - Q_cross^T, as
// its relative ellipse does (DifferenceCofactor).
Matrix3 AdjustedCofactor(const Equations& e, const ColumnMatrix& q) {
  std::array<ColumnGroup, kMaxTouchedStations + kMaxTouchedExtras> groups{};
  size_t group_count = 0;
  for (int k = 0; k < e.station_count; ++k) groups[group_count++] = {kAxes * static_cast<size_t>(k), kAxes};
  for (int k = 0; k < e.extra_count; ++k) {
    groups[group_count++] = {kAxes * static_cast<size_t>(e.station_count) + static_cast<size_t>(k), 1};
  }
  Matrix3 aqa{};
  const auto rows = static_cast<size_t>(e.rows);
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < rows; ++j) {
      double sum = 0;
      bool any = false;
      const auto add_block = [&](const ColumnGroup& g, const ColumnGroup& h) {
        for (size_t c = g.first; c < g.first + g.count; ++c) {
          if (e.design[i][c] == 0.0) continue;
          for (size_t d = h.first; d < h.first + h.count; ++d) {
            if (e.design[j][d] == 0.0) continue;
            const double term = e.design[i][c] * q[c][d] * e.design[j][d];
            sum = any ? sum + term : term;
            any = true;
          }
        }
      };
      for (size_t g = 0; g < group_count; ++g) add_block(groups[g], groups[g]);
      for (size_t g = 0; g < group_count; ++g) {
        for (size_t h = g + 1; h < group_count; ++h) {
          add_block(groups[g], groups[h]);
          add_block(groups[h], groups[g]);
        }
      }
      aqa[i][j] = sum;
    }
  }
  return aqa;
}

}  // namespace

RowReliability ReliabilityOf(const Equations& e, const ColumnMatrix& cofactors) {
  return ReliabilityOf(e, AdjustedCofactor(e, cofactors));
}

RowReliability ReliabilityOf(const Equations& e, const Matrix3& adjusted) {
  Matrix3 residual_cofactor{};  // Qv = C - A Qxx A^T
  const auto rows = static_cast<size_t>(e.rows);
  for (size_t i = 0; i < rows; ++i) {
    for (size_t j = 0; j < rows; ++j) residual_cofactor[i][j] = e.covariance[i][j] - adjusted[i][j];
  }
  const std::array<double, kMaxRows> residual = Residuals(e);
  Matrix3 c = e.covariance, p = e.weight, qv = residual_cofactor;
  std::array<double, 3> v = residual;
  if (e.turned) {
    c = ToLocalFrame(e.covariance, e.turn);
    p = ToLocalFrame(e.weight, e.turn);  // R C^-1 R^T = (R C R^T)^-1
    qv = ToLocalFrame(residual_cofactor, e.turn);
    v = Product(e.turn, residual);
  }
  const Matrix3 qv_p = Product(qv, p);
  const Matrix3 p_qv_p = Product(p, qv_p);
  const std::array<double, 3> p_v = Product(p, v);

  RowReliability figures;
  for (size_t i = 0; i < rows; ++i) {
    ComponentReliability& f = figures[i];
    f.residual = v[i];
    f.sd = std::sqrt(std::max(c[i][i], 0.0));
    f.redundancy = qv_p[i][i];
    // Without redundancy the residual stays 0 whatever the blunder: w and the
    // MDB would be 0 / 0 and infinite.
    f.checked = f.redundancy >= kNoCheckRedundancy && p_qv_p[i][i] > 0.0;
    if (!f.checked) continue;
    const double root = std::sqrt(p_qv_p[i][i]);
    f.w = p_v[i] / root;
    f.mdb = kBiasFactor / root;
    f.flagged = std::fabs(f.w) > kCriticalW;
  }
  return figures;
}

PassReliability ComputeReliability(const Network& network, const EllipseCofactors& cofactors, geodesy::Datum datum,
                                   Constraint constraint) {
  PassReliability pass;
  pass.vectors.reserve(network.vectors.size());
  pass.conventional.reserve(network.conventional.size());
  const solver_steps::StepGeometry geometry = AdjustedGeometry(network, datum);
  const Geometry at = geometry.View();
  for (const Observation& o : ObservationsOf(network, constraint, datum)) {
    const Equations e = EquationsOf(o, at);
    // A vector's and a control station's A Qxx A^T straight from their
    // blocks (the same sums in the same order as the general product, which
    // the run makes for every vector and would spend most of its time in).
    RowReliability figures;
    if (const auto* v = std::get_if<GnssVector>(&o)) {
      const int from = v->vector.from, to = v->vector.to;
      figures = ReliabilityOf(e, DifferenceCofactor(cofactors.Block(from, from), cofactors.Block(to, to),
                                                    cofactors.Block(from, to)));
    } else if (const auto* h = std::get_if<HeldPosition>(&o); h != nullptr && h->frame == ControlFrame::kEarthCentred) {
      figures = ReliabilityOf(e, cofactors.Block(h->station, h->station));
    } else {
      figures = ReliabilityOf(e, cofactors.Of(e));
    }
    if (std::holds_alternative<HeldPosition>(o)) {
      for (size_t i = 0; i < kAxes; ++i) pass.control_redundancy += figures[i].redundancy;
      continue;
    }
    for (size_t i = 0; i < static_cast<size_t>(e.rows); ++i) {
      const ComponentReliability& f = figures[i];
      (std::holds_alternative<GnssVector>(o) ? pass.vector_redundancy : pass.conventional_redundancy) += f.redundancy;
      pass.flagged += f.flagged ? 1 : 0;
      pass.unchecked += f.checked ? 0 : 1;
    }
    if (std::holds_alternative<GnssVector>(o)) {
      pass.vectors.push_back(figures);
    } else {
      pass.conventional.push_back(figures[0]);
    }
  }
  return pass;
}

}  // namespace korval::netadj

#include "rawimp/vectors.hpp"

#include <cmath>

namespace korval::rawimp {

namespace {

// Correlations are written with 6 decimals; the check of the matrix uses them
// as the adjustment will read them.
constexpr double kCorrelationScale = 1e6;

double Length(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

double AsWritten(double correlation) { return std::round(correlation * kCorrelationScale) / kCorrelationScale; }

}  // namespace

ImportedVector VectorFromPositions(const std::string& from, const std::string& to, const geodesy::Cartesian& base,
                                   const geodesy::Cartesian& point, const VectorErrorModel& model) {
  ImportedVector vector;
  VectorRecord& r = vector.record;
  r.from = from;
  r.to = to;
  r.dx = point.x - base.x;
  r.dy = point.y - base.y;
  r.dz = point.z - base.z;
  r.sx = r.sy = r.sz = model.ComponentSigma(Length(r.dx, r.dy, r.dz));
  return vector;
}

ImportedVector VectorFromMeasurement(const std::string& from, const std::string& to, const FieldVector& measured,
                                     const VectorErrorModel& model, CovarianceUse& use) {
  ImportedVector vector;
  VectorRecord& r = vector.record;
  r.from = from;
  r.to = to;
  r.dx = measured.vector.dx;
  r.dy = measured.vector.dy;
  r.dz = measured.vector.dz;
  const double s = model.ComponentSigma(Length(r.dx, r.dy, r.dz));
  if (!measured.variances) {
    r.sx = r.sy = r.sz = s;
    use = CovarianceUse::kErrorModelOnly;
    return vector;
  }
  const std::array<double, 3>& v = *measured.variances;
  const double cxx = v[0] + s * s;
  const double cyy = v[1] + s * s;
  const double czz = v[2] + s * s;
  r.sx = std::sqrt(cxx);
  r.sy = std::sqrt(cyy);
  r.sz = std::sqrt(czz);
  if (!measured.covariances) {
    use = CovarianceUse::kVariances;
    return vector;
  }
  const std::array<double, 3>& c = *measured.covariances;
  const std::array<double, 3> correlations = {AsWritten(c[0] / std::sqrt(cxx * cyy)),
                                              AsWritten(c[1] / std::sqrt(cxx * czz)),
                                              AsWritten(c[2] / std::sqrt(cyy * czz))};
  if (!PositiveDefinite(VectorCorrelations{correlations[0], correlations[1], correlations[2]})) {
    use = CovarianceUse::kNotPositiveDefinite;
    return vector;
  }
  vector.correlations = correlations;
  use = CovarianceUse::kCorrelated;
  return vector;
}

std::string FormatImportedVector(const ImportedVector& vector) {
  if (!vector.correlations) return FormatVectorRecord(vector.record);
  const std::array<double, 3>& rho = *vector.correlations;
  return FormatVectorRecord(vector.record, VectorCorrelations{rho[0], rho[1], rho[2]});
}

}  // namespace korval::rawimp

/*
 * Builds the vector records from a base to a surveyed point, either as the difference of two
 * positions or as the receiver's measured vector, with each component weighted by the error
 * model's sigma for the vector's length. A measured vector's variances get that sigma squared
 * added, and correlations are drawn from the resulting matrix. The CovarianceUse out-parameter
 * reports which of these paths was taken.
 */
#include "rawimp/vectors.hpp"

#include <cmath>

namespace korval::rawimp {

namespace {

// Correlations are written with 6 decimals; the check of the matrix uses them
// as the adjustment will read them.
constexpr double kCorrelationScale = 1e6;

double Length(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

// Rounds to six decimals, e.g. 0.1234567 becomes 0.123457.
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
  // All three components share one sigma, taken from the vector's length.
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
  const VectorVariances& v = *measured.variances;
  // For example, a variance of 0.0001 with s = 0.005 gives 0.000125, so sx is about 0.01118.
  const double cxx = v.xx + s * s;
  const double cyy = v.yy + s * s;
  const double czz = v.zz + s * s;
  r.sx = std::sqrt(cxx);
  r.sy = std::sqrt(cyy);
  r.sz = std::sqrt(czz);
  if (!measured.covariances) {
    use = CovarianceUse::kVariances;
    return vector;
  }
  const VectorCovariances& c = *measured.covariances;
  // The covariances are divided by the enlarged sigmas, and the check then sees the values exactly
  // as they will be written.
  const VectorCorrelations correlations{AsWritten(c.xy / std::sqrt(cxx * cyy)), AsWritten(c.xz / std::sqrt(cxx * czz)),
                                        AsWritten(c.yz / std::sqrt(cyy * czz))};
  // When refused, the enlarged sigmas stay and correlations stays empty, so the record is written
  // without correlation columns.
  if (!PositiveDefinite(correlations)) {
    use = CovarianceUse::kNotPositiveDefinite;
    return vector;
  }
  vector.correlations = correlations;
  use = CovarianceUse::kCorrelated;
  return vector;
}

std::string FormatImportedVector(const ImportedVector& vector) {
  if (!vector.correlations) return FormatVectorRecord(vector.record);
  return FormatVectorRecord(vector.record, *vector.correlations);
}

}  // namespace korval::rawimp

// The vector records that RAWIMP writes: from the base to a surveyed point,
// either as the difference of the two positions or as the vector the receiver
// measured, with standard deviations from the error model and, where the
// receiver gave its full covariance, the correlations of the components.
#pragma once

#include <optional>
#include <string>

#include "common/project_records.hpp"
#include "common/vector_error_model.hpp"
#include "geodesy/conversions.hpp"
#include "rawimp/raw_reader.hpp"

namespace korval::rawimp {

struct ImportedVector {
  VectorRecord record;
  // None for a vector whose components are weighted apart.
  std::optional<VectorCorrelations> correlations;
};

// The vector from `base` to `point` as the difference of their positions;
// each component's standard deviation is the error model's for its length.
ImportedVector VectorFromPositions(const std::string& from, const std::string& to, const geodesy::Cartesian& base,
                                   const geodesy::Cartesian& point, const VectorErrorModel& model);

// What became of the receiver's covariance of a measured vector.
enum class CovarianceUse {
  kErrorModelOnly,    // no variances given: the error model alone
  kVariances,         // variances, no covariances
  kCorrelated,        // the full covariance: correlations written
  kNotPositiveDefinite,  // covariances refused: variances alone
};

// The measured vector (G1). Its covariance is that of the receiver (G2, G3)
// with s^2 added on the diagonal, s the error model's term for the vector's
// length: each standard deviation is sqrt(variance + s^2), and the
// correlations are those of that matrix. Covariances that do not give a
// positive-definite correlation matrix (once rounded as written) are refused.
ImportedVector VectorFromMeasurement(const std::string& from, const std::string& to, const FieldVector& measured,
                                     const VectorErrorModel& model, CovarianceUse& use);

// The record as written to INFO.VEC: 78 columns, then the correlation columns
// when there are correlations.
std::string FormatImportedVector(const ImportedVector& vector);

}  // namespace korval::rawimp

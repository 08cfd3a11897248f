// The weight of a vector whose three components are correlated.
//
// A vector record may carry the correlation coefficients of its three
// components. Its covariance is then C = D R D, D the diagonal of its three
// current standard deviations (1/sqrt of the weights of the vector table, so
// that robust re-weighting, which moves the standard deviations, keeps the
// correlations) and R the correlation matrix; its weight is the inverse of C.
// A vector without correlations has the diagonal C of its three weights.
#pragma once

#include <array>

#include "netadj/matrix3.hpp"
#include "netadj/network.hpp"

namespace korval::netadj {


// C = D R D of `vector` (the diagonal of the inverse weights without correlations).
Matrix3 VectorCovariance(const Vector& vector);

// C^-1 of `vector`. The diagonal of a vector without correlations, or with
// correlations that are all zero, is its weights themselves, to the last bit.
Matrix3 VectorWeightMatrix(const Vector& vector);

// The number of vectors in use that carry correlations; the components are
// adjusted together when it is not zero.
int CorrelatedVectorCount(const Network& network);

}  // namespace korval::netadj

// The entries of the inverse of a sparse symmetric positive definite matrix
// that lie in the pattern of its Cholesky factor, computed from the factor
// alone (Takahashi's recurrences, supernode by supernode), never the whole
// inverse: the variances and covariances of every station, of every pair of
// stations an observation joins and of the unknowns of any one observation,
// all of which lie in that pattern.
//
// The factor is supernodal, as CHOLMOD makes it: consecutive columns with one
// row structure form a supernode, stored as a dense nsrow x nscol block in
// column order, its first nscol rows the supernode's own columns (a lower
// triangle) and the rows below them ascending. With A = L L^T, Z = A^-1, a
// supernode of columns J and rows R below them:
//
//     U    = L(R, J) L(J, J)^-1
//     Z(R, J) = -Z(R, R) U
//     Z(J, J) = (L(J, J) L(J, J)^T)^-1 - U^T Z(R, J)
//
// Z(R, R) lies in the pattern of the supernodes after J (the rows of a column
// below any of its rows are rows of that row's column too), so the supernodes
// are replaced by their part of Z from the last one back. The work is of the
// order of the factorization's; the memory that of the factor, in which Z is
// made, and of a dense block of the largest |R|^2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korval::netadj {

// The arrays of a supernodal factor, numbered from 0 in its own (permuted)
// order of the unknowns.
struct SupernodalFactor {
  std::int64_t columns = 0;
  std::int64_t supernodes = 0;
  const std::int64_t* first_column = nullptr;  // [supernodes + 1]: the supernode's first column, then the end
  const std::int64_t* row_start = nullptr;     // [supernodes + 1]: where its rows start in `rows`
  const std::int64_t* value_start = nullptr;   // [supernodes + 1]: where its block starts in `values`
  const std::int64_t* rows = nullptr;          // each supernode's rows, its columns first, ascending
  double* values = nullptr;                    // each supernode's block, column by column
};

// Where each entry of a supernodal factor lies.
class SupernodalIndex {
 public:
  SupernodalIndex() = default;
  // Also checks that each supernode's rows ascend and begin with its columns
  // (std::logic_error otherwise).
  explicit SupernodalIndex(const SupernodalFactor& factor);

  // The place in `values` of entry (row, column), row >= column, or nothing
  // when it lies outside the factor's pattern.
  std::optional<size_t> Position(const SupernodalFactor& factor, std::int64_t row, std::int64_t column) const;

  std::int64_t SupernodeOf(std::int64_t column) const { return supernode_of_column_[static_cast<size_t>(column)]; }

  size_t BytesHeld() const { return supernode_of_column_.capacity() * sizeof(std::int64_t); }

 private:
  std::vector<std::int64_t> supernode_of_column_;
};

// Replaces the factor L by the entries of A^-1 within its pattern, in its own
// storage and layout (the lower triangle of each diagonal block).
void InvertSupernodal(const SupernodalFactor& factor, const SupernodalIndex& index);

}  // namespace korval::netadj

// The entries of the inverse of a normal matrix that the analysis of a pass
// reads (the variances and covariances of every station and of the unknowns
// any one observation joins), from whichever solver made them: the band of
// the inverse (band_matrix.hpp, InverseBand) or the sparse solver's entries
// within the pattern of its factor (sparse_cholesky.hpp, Invert). Both hold
// every such entry. A view: the storage it reads must outlive it.
#pragma once

#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/sparse_cholesky.hpp"

namespace korval::netadj {

class InverseEntries {
 public:
  InverseEntries() = default;
  explicit InverseEntries(const BandMatrix& band) : band_(&band) {}
  explicit InverseEntries(const SparseCholesky& sparse) : sparse_(&sparse) {}

  // Q(i, j) = Q(j, i), unknowns numbered from 1.
  double operator()(int i, int j) const {
    if (sparse_ != nullptr) return sparse_->Inverse(i, j);
    return i <= j ? band_->At(i, j) : band_->At(j, i);
  }

  int unknowns() const {
    if (sparse_ != nullptr) return sparse_->unknowns();
    return band_ != nullptr ? band_->unknowns() : 0;
  }

 private:
  const BandMatrix* band_ = nullptr;
  const SparseCholesky* sparse_ = nullptr;
};

}  // namespace korval::netadj

#include "netadj/solution/selected_inverse.hpp"

#include <algorithm>
#include <climits>
#include <stdexcept>

// The BLAS and LAPACK routines of the recurrences (OpenBLAS), by their
// Fortran names.
extern "C" {
void dtrsm_(const char* side, const char* uplo, const char* trans, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dsymm_(const char* side, const char* uplo, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* b, const int* ldb, const double* beta, double* c, const int* ldc);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dpotri_(const char* uplo, const int* n, double* a, const int* lda, int* info);
}

namespace korval::netadj {
namespace {

int BlasSize(std::int64_t size) {
  if (size > INT_MAX) throw std::length_error("a supernode too large for the BLAS");
  return static_cast<int>(size);
}

struct Supernode {
  std::int64_t first = 0;   // its first column
  std::int64_t columns = 0; // nscol
  std::int64_t rows = 0;    // nsrow: its columns and the rows below them
  const std::int64_t* row = nullptr;
  double* block = nullptr;  // rows x columns, column by column
};

Supernode NodeOf(const SupernodalFactor& f, std::int64_t s) {
  const auto i = static_cast<size_t>(s);
  // A factor laid out but not yet computed has no values.
  return {f.first_column[i], f.first_column[i + 1] - f.first_column[i], f.row_start[i + 1] - f.row_start[i],
          f.rows + f.row_start[i], f.values == nullptr ? nullptr : f.values + f.value_start[i]};
}

// The dense work of the recurrences, sized once for the largest supernode.
struct Work {
  std::vector<double> below_below;   // Z(R, R), lower triangle, |R| x |R|
  std::vector<double> u;             // L(R, J) L(J, J)^-1, |R| x |J|
  std::vector<double> below_columns; // Z(R, J), |R| x |J|
  std::vector<double> product;       // U^T Z(R, J), |J| x |J|
  std::vector<std::int64_t> place;   // [q]: the place of row R[q] among the rows of the supernode of R[p]
};

// Z(R, R) of supernode `node`, gathered column by column from the supernodes
// of its rows, whose columns hold Z already.
void GatherBelow(const SupernodalFactor& f, const SupernodalIndex& index, const Supernode& node, Work& work) {
  const std::int64_t below = node.rows - node.columns;
  const std::int64_t* r = node.row + node.columns;
  double* z = work.below_below.data();
  std::int64_t p = 0;
  while (p < below) {
    const Supernode owner = NodeOf(f, index.SupernodeOf(r[p]));
    // Rows R[p..] of the owner's columns: their places among the owner's rows,
    // found by walking both ascending lists.
    std::int64_t at = r[p] - owner.first;
    for (std::int64_t q = p; q < below; ++q) {
      if (owner.row[at] != r[q]) {
        at = std::lower_bound(owner.row + at, owner.row + owner.rows, r[q]) - owner.row;
        if (at == owner.rows || owner.row[at] != r[q]) {
          throw std::logic_error("a supernodal factor whose pattern does not hold its own fill");
        }
      }
      work.place[static_cast<size_t>(q)] = at;
    }
    std::int64_t end = p;
    while (end < below && r[end] < owner.first + owner.columns) ++end;
    for (std::int64_t c = p; c < end; ++c) {
      const double* column = owner.block + (r[c] - owner.first) * owner.rows;
      double* target = z + c * below;
      for (std::int64_t q = c; q < below; ++q) target[q] = column[work.place[static_cast<size_t>(q)]];
    }
    p = end;
  }
}

}  // namespace

SupernodalIndex::SupernodalIndex(const SupernodalFactor& f) {
  supernode_of_column_.assign(static_cast<size_t>(f.columns), 0);
  for (std::int64_t s = 0; s < f.supernodes; ++s) {
    const Supernode node = NodeOf(f, s);
    for (std::int64_t k = 0; k < node.columns; ++k) {
      supernode_of_column_[static_cast<size_t>(node.first + k)] = s;
      if (node.row[k] != node.first + k) throw std::logic_error("a supernode whose rows do not begin with its columns");
    }
    for (std::int64_t k = node.columns; k < node.rows; ++k) {
      if (node.row[k] <= node.row[k - 1] || node.row[k] >= f.columns) {
        throw std::logic_error("a supernode whose rows do not ascend");
      }
    }
  }
}

std::optional<size_t> SupernodalIndex::Position(const SupernodalFactor& f, std::int64_t row,
                                                std::int64_t column) const {
  if (column < 0 || row < column || row >= f.columns) return std::nullopt;
  const std::int64_t s = supernode_of_column_[static_cast<size_t>(column)];
  const Supernode node = NodeOf(f, s);
  const std::int64_t k = column - node.first;
  const std::int64_t* at = std::lower_bound(node.row + k, node.row + node.rows, row);
  if (at == node.row + node.rows || *at != row) return std::nullopt;
  return static_cast<size_t>(f.value_start[static_cast<size_t>(s)] + k * node.rows + (at - node.row));
}

void InvertSupernodal(const SupernodalFactor& f, const SupernodalIndex& index) {
  std::int64_t widest = 0, deepest = 0;
  for (std::int64_t s = 0; s < f.supernodes; ++s) {
    const Supernode node = NodeOf(f, s);
    widest = std::max(widest, node.columns);
    deepest = std::max(deepest, node.rows - node.columns);
  }
  Work work;
  work.below_below.resize(static_cast<size_t>(deepest * deepest));
  work.u.resize(static_cast<size_t>(deepest * widest));
  work.below_columns.resize(static_cast<size_t>(deepest * widest));
  work.product.resize(static_cast<size_t>(widest * widest));
  work.place.resize(static_cast<size_t>(deepest));

  const double one = 1.0, minus_one = -1.0, zero = 0.0;
  for (std::int64_t s = f.supernodes - 1; s >= 0; --s) {
    const Supernode node = NodeOf(f, s);
    const int nc = BlasSize(node.columns);
    const int ld = BlasSize(node.rows);
    const int nr = BlasSize(node.rows - node.columns);
    double* diagonal = node.block;            // L(J, J), then Z(J, J)
    double* below = node.block + node.columns;  // L(R, J), then Z(R, J)
    if (nr > 0) {
      for (std::ptrdiff_t j = 0; j < nc; ++j) std::copy_n(below + j * ld, nr, work.u.data() + j * nr);
      dtrsm_("R", "L", "N", "N", &nr, &nc, &one, diagonal, &ld, work.u.data(), &nr);
      GatherBelow(f, index, node, work);
      dsymm_("L", "L", &nr, &nc, &minus_one, work.below_below.data(), &nr, work.u.data(), &nr, &zero,
             work.below_columns.data(), &nr);
    }
    int info = 0;
    dpotri_("L", &nc, diagonal, &ld, &info);
    if (info != 0) throw std::logic_error("a supernode with a zero pivot in its diagonal block");
    if (nr > 0) {
      dgemm_("T", "N", &nc, &nc, &nr, &one, work.u.data(), &nr, work.below_columns.data(), &nr, &zero,
             work.product.data(), &nc);
      for (std::ptrdiff_t j = 0; j < nc; ++j) {
        for (std::ptrdiff_t i = j; i < nc; ++i) diagonal[i + j * ld] -= work.product[static_cast<size_t>(i + j * nc)];
        std::copy_n(work.below_columns.data() + j * nr, nr, below + j * ld);
      }
    }
  }
}

}  // namespace korval::netadj

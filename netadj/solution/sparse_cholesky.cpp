/*
 * Wraps CHOLMOD's supernodal Cholesky factorization behind SparseCholesky, whose State holds the
 * CHOLMOD workspace, the factor, and a view of the factor's supernodes that the selected inverse
 * reads and overwrites. The constructor analyses the pattern once, keeping the elimination order
 * and a SupernodalIndex of the factor's layout. Factor then fills that same factor with values and
 * checks each pivot against the matrix diagonal. A stage field enforces the order of calls: Solve
 * needs a factor whose pivots held, Invert turns the factor's values into entries of N^-1 in
 * place, and Inverse needs Invert. Unknowns are 1-based outside and mapped to 0-based elimination
 * places inside.
 */
#include "netadj/solution/sparse_cholesky.hpp"

#include <suitesparse/cholmod.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "netadj/solution/pivot_check.hpp"
#include "netadj/solution/selected_inverse.hpp"

// OpenBLAS's own control of its threads.
extern "C" void openblas_set_num_threads(int threads);

namespace korval::netadj {

// The matrix's int64_t index arrays are handed to CHOLMOD as its long indices (CHOLMOD_LONG)
// without conversion, so the two types must be the same.
static_assert(std::is_same_v<SuiteSparse_long, std::int64_t>, "CHOLMOD's long indices are the matrix's int64_t");

namespace {

// kAnalysed until the first Factor, kFactored once every pivot held, kInverted after Invert;
// kSingular marks a factor that Solve and Invert refuse.
enum class Stage { kAnalysed, kFactored, kSingular, kInverted };

// The matrix as CHOLMOD reads it: the upper triangle, columns sorted and
// packed, in the matrix's own storage (CHOLMOD does not write to it).
cholmod_sparse ViewOf(const SparseNormalMatrix& m) {
  // The const_casts only satisfy cholmod_sparse's non-const pointers; stype 1 makes CHOLMOD read
  // the upper triangle, which is all the matrix stores.
  cholmod_sparse a{};
  a.nrow = a.ncol = static_cast<size_t>(m.unknowns());
  a.nzmax = m.rows().size();
  a.p = const_cast<std::int64_t*>(m.column_starts().data());
  a.i = const_cast<std::int64_t*>(m.rows().data());
  a.x = const_cast<double*>(m.values().data());
  a.stype = 1;
  a.itype = CHOLMOD_LONG;
  a.xtype = CHOLMOD_REAL;
  a.dtype = CHOLMOD_DOUBLE;
  a.sorted = 1;
  a.packed = 1;
  return a;
}

// An out-of-memory status becomes std::bad_alloc, as the header promises for the constructor; any
// other failure becomes std::runtime_error naming the stage in `what` and CHOLMOD's numeric
// status.
[[noreturn]] void Fail(const cholmod_common& common, const char* what) {
  if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
  throw std::runtime_error(std::string("sparse Cholesky factorization: ") + what + " failed (CHOLMOD status " +
                           std::to_string(common.status) + ")");
}

// Names the ordering CHOLMOD settled on, for SparseFactorFigures::ordering.
const char* OrderingName(int ordering) {
  switch (ordering) {
    case CHOLMOD_NATURAL: return "natural";
    case CHOLMOD_GIVEN: return "given";
    case CHOLMOD_AMD: return "AMD";
    case CHOLMOD_METIS: return "METIS";
    case CHOLMOD_NESDIS: return "NESDIS";
    case CHOLMOD_COLAMD: return "COLAMD";
    case CHOLMOD_POSTORDERED: return "postordered";
    default: return "unknown";
  }
}

}  // namespace

struct SparseCholesky::State {
  cholmod_common common{};
  cholmod_factor* factor = nullptr;
  int n = 0;
  long long entries = 0;  // of the matrix analysed
  std::vector<std::int64_t> place;  // [unknown from 0]: its place in the order of elimination
  // The supernodes as SupernodalFactor sees them: its values pointer is null after the analysis
  // and points into CHOLMOD's factor after each Factor.
  SupernodalFactor view;
  // Built once from the analysed layout; InPattern and Inverse find positions through it.
  SupernodalIndex index;
  Stage stage = Stage::kAnalysed;
  double smallest_share = 0;  // of the last factorization

  State() {
    // One thread: the sums of every block are then made in one order on any
    // machine, so that a network gives the same figures to the last digit
    // wherever it is adjusted; and the blocks of a survey network are small
    // (measured: threads made the factorization and the inverse slower).
    openblas_set_num_threads(1);
    cholmod_l_start(&common);
    common.print = 0;  // errors become exceptions; nothing goes to the console
    common.error_handler = nullptr;
    // A supernodal factor is required because the view, the index and the selected inverse read
    // CHOLMOD's supernode arrays; the constructor and Factor throw if the factor is not
    // supernodal.
    common.supernodal = CHOLMOD_SUPERNODAL;
  }
  ~State() {
    // The factor is freed while the common it was allocated with is still started.
    if (factor != nullptr) cholmod_l_free_factor(&factor, &common);
    cholmod_l_finish(&common);
  }
  // Copying is deleted because two copies would free the same factor.
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

// Analysis only: it finds the ordering and the symbolic factor, then derives each unknown's place
// and the index of the factor's layout.
SparseCholesky::SparseCholesky(const SparseNormalMatrix& matrix) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.n = matrix.unknowns();
  s.entries = matrix.Entries();
  // An empty system skips CHOLMOD altogether. The factor stays null, Factor succeeds at once, and
  // Figures reports only the count.
  if (s.n == 0) return;
  cholmod_sparse a = ViewOf(matrix);
  s.factor = cholmod_l_analyze(&a, &s.common);
  if (s.factor == nullptr || s.common.status < CHOLMOD_OK) Fail(s.common, "the analysis");
  const auto* perm = static_cast<const std::int64_t*>(s.factor->Perm);
  s.place.assign(static_cast<size_t>(s.n), 0);
  // Perm[k] is the 0-based unknown eliminated k-th, and place inverts it. For example, Perm = {2,
  // 0, 1} gives place = {1, 2, 0}.
  for (std::int64_t k = 0; k < s.n; ++k) s.place[static_cast<size_t>(perm[k])] = k;
  // The symbolic factor already holds the supernodes and their rows; the
  // values come with each factorization, in the same layout.
  const cholmod_factor& l = *s.factor;
  if (!l.is_super) throw std::logic_error("CHOLMOD laid out a factor that is not supernodal");
  s.view = {s.n,
            static_cast<std::int64_t>(l.nsuper),
            static_cast<const std::int64_t*>(l.super),
            static_cast<const std::int64_t*>(l.pi),
            static_cast<const std::int64_t*>(l.px),
            static_cast<const std::int64_t*>(l.s),
            nullptr};
  s.index = SupernodalIndex(s.view);
}

SparseCholesky::~SparseCholesky() = default;
// Moving hands over the State; the moved-from object holds none, so none of its members may be
// called.
SparseCholesky::SparseCholesky(SparseCholesky&&) noexcept = default;
SparseCholesky& SparseCholesky::operator=(SparseCholesky&&) noexcept = default;

int SparseCholesky::unknowns() const { return state_->n; }

std::optional<int> SparseCholesky::Factor(const SparseNormalMatrix& matrix) {
  State& s = *state_;
  // Only the count of unknowns and the count of stored entries are compared with those of the
  // analysis.
  if (matrix.unknowns() != s.n || matrix.Entries() != s.entries) {
    throw std::logic_error("a normal matrix factored with the analysis of another");
  }
  // Set before any work, so that an exception from CHOLMOD or a failed pivot leaves the factor
  // refused by Solve and Invert.
  s.stage = Stage::kSingular;
  if (s.n == 0) {
    s.stage = Stage::kFactored;
    return std::nullopt;
  }
  cholmod_sparse a = ViewOf(matrix);
  if (!cholmod_l_factorize(&a, s.factor, &s.common) || s.common.status < CHOLMOD_OK) {
    Fail(s.common, "the factorization");
  }
  const cholmod_factor& l = *s.factor;
  // The view and the index were laid out from the analysis; a factor with another count of
  // supernodes would not match them.
  if (!l.is_super || static_cast<std::int64_t>(l.nsuper) != s.view.supernodes) {
    throw std::logic_error("CHOLMOD changed the layout of the factor it analysed");
  }
  // Rebuilt each time because l.x, the values, is only filled by the factorization.
  s.view = {s.n,
            static_cast<std::int64_t>(l.nsuper),
            static_cast<const std::int64_t*>(l.super),
            static_cast<const std::int64_t*>(l.pi),
            static_cast<const std::int64_t*>(l.px),
            static_cast<const std::int64_t*>(l.s),
            static_cast<double*>(l.x)};
  // CHOLMOD stops at the first pivot that is not positive (l.minor; n when
  // none). Each pivot before it is held against its own diagonal element, in
  // the order of elimination: the first one that fails names the unknown.
  const auto* perm = static_cast<const std::int64_t*>(l.Perm);
  const std::int64_t reached = std::min<std::int64_t>(static_cast<std::int64_t>(l.minor), s.n);
  const auto& starts = matrix.column_starts();
  const auto& values = matrix.values();
  // When CHOLMOD stopped early the share starts at 0 and so stays 0, unless a checked pivot fails
  // first; with every column factored it starts at 1 and falls to the smallest share met.
  s.smallest_share = reached < s.n ? 0.0 : 1.0;
  for (std::int64_t super = 0; super < s.view.supernodes; ++super) {
    const std::int64_t first = s.view.first_column[super];
    // Columns at or past the one CHOLMOD stopped at are not checked.
    const std::int64_t last = std::min(s.view.first_column[super + 1], reached);
    // Each supernode is a dense column-major block of `rows` rows whose first rows are its own
    // columns, so the diagonal of column k lies at row and column k - first of the block.
    const std::int64_t rows = s.view.row_start[super + 1] - s.view.row_start[super];
    const double* block = s.view.values + s.view.value_start[super];
    for (std::int64_t k = first; k < last; ++k) {
      const double l_kk = block[(k - first) * rows + (k - first)];
      const auto original = static_cast<size_t>(perm[k]);
      // N(k, k) is the last stored element of the unknown's original column, since the diagonal
      // always comes last in the upper triangle.
      const double diagonal = values[static_cast<size_t>(starts[original + 1] - 1)];
      // The pivot is the square of L's diagonal. For example, L(k, k) = 0.5 gives 0.25, which
      // against N(k, k) = 4 is a share of 0.0625.
      const double pivot = l_kk * l_kk;
      if (!PivotHolds(pivot, diagonal)) {
        s.smallest_share = pivot / diagonal;
        // Returned 1-based, in the caller's numbering.
        return static_cast<int>(original) + 1;
      }
      s.smallest_share = std::min(s.smallest_share, pivot / diagonal);
    }
  }
  // No checked pivot failed, but CHOLMOD stopped at `reached`, so the unknown it could not factor
  // is named.
  if (reached < s.n) return static_cast<int>(perm[reached]) + 1;
  s.stage = Stage::kFactored;
  return std::nullopt;
}

UnknownVector SparseCholesky::Solve(UnknownVector b) const {
  State& s = *state_;
  // Also refused after Invert, since the factor's values then hold the inverse.
  if (s.stage != Stage::kFactored) throw std::logic_error("a solution asked of a sparse factor that does not hold");
  if (b.size() != static_cast<size_t>(s.n) + 1) throw std::logic_error("a right-hand side of another size");
  if (s.n == 0) return b;
  // b[0] is unused. The dense header points straight at b[1..n], and the solution CHOLMOD
  // allocates is copied back there and freed.
  cholmod_dense rhs{};
  rhs.nrow = static_cast<size_t>(s.n);
  rhs.ncol = 1;
  rhs.nzmax = rhs.nrow;
  rhs.d = rhs.nrow;
  rhs.x = b.data() + 1;
  rhs.xtype = CHOLMOD_REAL;
  rhs.dtype = CHOLMOD_DOUBLE;
  // CHOLMOD_A solves with N itself, the fill-reducing permutation applied and undone inside, so b
  // and x stay in the caller's order.
  cholmod_dense* x = cholmod_l_solve(CHOLMOD_A, s.factor, &rhs, &s.common);
  if (x == nullptr) Fail(s.common, "the solution");
  std::copy_n(static_cast<const double*>(x->x), s.n, b.begin() + 1);
  cholmod_l_free_dense(&x, &s.common);
  return b;
}

void SparseCholesky::Invert() {
  State& s = *state_;
  if (s.stage != Stage::kFactored) throw std::logic_error("an inverse asked of a sparse factor that does not hold");
  // The stage moves on even for n = 0, where there is nothing to invert.
  if (s.n > 0) InvertSupernodal(s.view, s.index);
  s.stage = Stage::kInverted;
}

// Tests the pattern of the factor, not of N. The pair is mapped to elimination places and looked
// up as a lower-triangle element (larger place, smaller place). It works at any stage after the
// analysis, and gives false outside 1..n.
bool SparseCholesky::InPattern(int i, int j) const {
  const State& s = *state_;
  if (i < 1 || j < 1 || i > s.n || j > s.n) return false;
  const std::int64_t a = s.place[static_cast<size_t>(i - 1)];
  const std::int64_t b = s.place[static_cast<size_t>(j - 1)];
  return s.index.Position(s.view, std::max(a, b), std::min(a, b)).has_value();
}

double SparseCholesky::Inverse(int i, int j) const {
  const State& s = *state_;
  if (s.stage != Stage::kInverted) throw std::logic_error("an element of an inverse not yet made");
  if (i < 1 || j < 1 || i > s.n || j > s.n) throw std::logic_error("an element outside the inverse");
  const std::int64_t a = s.place[static_cast<size_t>(i - 1)];
  const std::int64_t b = s.place[static_cast<size_t>(j - 1)];
  // Taking the larger and smaller place makes Inverse(i, j) and Inverse(j, i) read the same
  // position.
  const std::optional<size_t> at = s.index.Position(s.view, std::max(a, b), std::min(a, b));
  if (!at) throw std::logic_error("an element of the inverse outside the pattern of the factor");
  return s.view.values[*at];
}

// Everything but the count needs the analysis, so an empty system reports only its unknowns.
// factor_flops is CHOLMOD's count in common.fl, the figure BandSolverFaster weighs.
SparseFactorFigures SparseCholesky::Figures() const {
  const State& s = *state_;
  SparseFactorFigures figures;
  figures.unknowns = s.n;
  if (s.factor == nullptr) return figures;
  figures.ordering = OrderingName(s.factor->ordering);
  figures.supernodes = static_cast<int>(s.factor->nsuper);
  figures.factor_entries = static_cast<long long>(s.factor->xsize);
  figures.factor_flops = s.common.fl;
  figures.smallest_pivot_share = s.smallest_share;
  // Adds CHOLMOD's own memory in use to the index and the place table held here.
  figures.bytes_held = static_cast<size_t>(s.common.memory_inuse) + s.index.BytesHeld() +
                       s.place.capacity() * sizeof(std::int64_t);
  return figures;
}

}  // namespace korval::netadj

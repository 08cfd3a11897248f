/*
 * Builds the sparse normal matrix in two passes. First, SparsePattern gathers the sorted,
 * distinct, 0-based unknowns each observation touches. SparseNormalMatrix then turns them into
 * compressed upper-triangle columns in which every pair of one observation's unknowns meets and
 * every diagonal is present. The values live in one array: At reaches them through a binary search
 * in the column, Clear zeroes them between steps, and AddEquations scatters each observation into
 * them.
 */
#include "netadj/solution/sparse_normal.hpp"

#include <algorithm>
#include <stdexcept>

#include "netadj/solution/scatter_equations.hpp"

namespace korval::netadj {

// The first Join seeds starts_ with 0. Each call then appends one observation, its members
// checked, shifted to 0-based, sorted and stripped of repeats within that observation only; an
// empty span adds an observation with no members.
void SparsePattern::Join(std::span<const int> unknowns) {
  if (starts_.empty()) starts_.push_back(0);
  const size_t first = members_.size();
  for (const int u : unknowns) {
    if (u < 1 || u > n_) throw std::logic_error("an observation joins an unknown outside the normal equations");
    members_.push_back(u - 1);
  }
  std::sort(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end());
  members_.erase(std::unique(members_.begin() + static_cast<std::ptrdiff_t>(first), members_.end()), members_.end());
  starts_.push_back(members_.size());
}

void SparsePattern::Join(const Equations& equations, const UnknownNumbering& unknowns) {
  // Only the first Columns() entries of the array belong to this observation.
  const std::array<int, kMaxColumns> unknown = UnknownsOfColumns(equations, unknowns);
  Join(std::span<const int>(unknown.data(), static_cast<size_t>(equations.Columns())));
}

SparseNormalMatrix::SparseNormalMatrix(const SparsePattern& pattern) : n_(pattern.n_) {
  const auto n = static_cast<size_t>(n_);
  const size_t observations = pattern.starts_.empty() ? 0 : pattern.starts_.size() - 1;
  // Each observation's member t (ascending) brings rows 0..t of its members
  // to its column; every column its diagonal. Counted, placed, then each
  // column sorted and its repeats dropped.
  std::vector<size_t> place(n + 1, 0);
  // Counting pass: each column gets 1 for its diagonal, plus, for each observation, the position
  // of the column among that observation's members plus one. For example, members {2, 5, 7} add 1
  // to column 2, 2 to column 5 and 3 to column 7. Repeats are counted here and dropped later.
  for (size_t j = 0; j < n; ++j) place[j + 1] = 1;
  for (size_t o = 0; o < observations; ++o) {
    const size_t first = pattern.starts_[o];
    for (size_t t = first; t < pattern.starts_[o + 1]; ++t) {
      place[static_cast<size_t>(pattern.members_[t]) + 1] += t - first + 1;
    }
  }
  // Prefix sums turn the counts into each column's first slot in gathered.
  for (size_t j = 0; j < n; ++j) place[j + 1] += place[j];
  std::vector<int> gathered(place[n]);
  std::vector<size_t> next(place.begin(), place.end() - 1);
  // Diagonals are placed first; the sort below moves each to the end, as the largest row of its
  // column.
  for (size_t j = 0; j < n; ++j) gathered[next[j]++] = static_cast<int>(j);
  for (size_t o = 0; o < observations; ++o) {
    const size_t first = pattern.starts_[o];
    for (size_t t = first; t < pattern.starts_[o + 1]; ++t) {
      const auto column = static_cast<size_t>(pattern.members_[t]);
      // Members are ascending within an observation, so no row r up to t exceeds the column: only
      // the upper triangle is made.
      for (size_t r = first; r <= t; ++r) gathered[next[column]++] = pattern.members_[r];
    }
  }
  starts_.assign(n + 1, 0);
  rows_.clear();
  // Each column's segment is sorted and deduplicated in place, and its distinct count gives
  // starts_; the distinct rows are copied out in a second pass once the total is known.
  for (size_t j = 0; j < n; ++j) {
    const auto begin = gathered.begin() + static_cast<std::ptrdiff_t>(place[j]);
    auto end = gathered.begin() + static_cast<std::ptrdiff_t>(place[j + 1]);
    std::sort(begin, end);
    end = std::unique(begin, end);
    starts_[j + 1] = starts_[j] + (end - begin);
  }
  rows_.reserve(static_cast<size_t>(starts_[n]));
  for (size_t j = 0; j < n; ++j) {
    const auto begin = gathered.begin() + static_cast<std::ptrdiff_t>(place[j]);
    rows_.insert(rows_.end(), begin, begin + (starts_[j + 1] - starts_[j]));
  }
  values_.assign(rows_.size(), 0.0);
}

size_t SparseNormalMatrix::Slot(int i, int j) const {
  // Only i <= j is accepted here; Holds is the symmetric test, swapping instead of throwing.
  if (i < 1 || i > j || j > n_) throw std::logic_error("an element outside the upper triangle of the normal matrix");
  const auto column = static_cast<size_t>(j - 1);
  const auto begin = rows_.begin() + starts_[column];
  const auto end = rows_.begin() + starts_[column + 1];
  // Rows within a column are sorted, so a binary search finds the slot; its index serves both
  // rows_ and values_.
  const auto at = std::lower_bound(begin, end, static_cast<std::int64_t>(i - 1));
  if (at == end || *at != i - 1) throw std::logic_error("an element outside the pattern of the normal matrix");
  return static_cast<size_t>(at - rows_.begin());
}

bool SparseNormalMatrix::Holds(int i, int j) const {
  if (i > j) std::swap(i, j);
  if (i < 1 || j > n_) return false;
  const auto column = static_cast<size_t>(j - 1);
  return std::binary_search(rows_.begin() + starts_[column], rows_.begin() + starts_[column + 1],
                            static_cast<std::int64_t>(i - 1));
}

void SparseNormalMatrix::Clear() { std::fill(values_.begin(), values_.end(), 0.0); }

void AddEquations(SparseNormalEquations& normal, const Equations& equations, const UnknownNumbering& unknowns) {
  const std::array<int, kMaxColumns> unknown = UnknownsOfColumns(equations, unknowns);
  // Every element the scatter touches goes through At, so a pair of unknowns outside the pattern
  // throws std::logic_error.
  ScatterEquations(equations, std::span<const int>(unknown.data(), static_cast<size_t>(equations.Columns())),
                   [&](int i, int j) -> double& { return normal.n.At(i, j); }, normal.b);
}

}  // namespace korval::netadj

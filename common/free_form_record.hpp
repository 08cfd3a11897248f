// Free-form reading into the named members of a record: the numbers of a
// console number entry or of a small settings file (POS.TOL), typed in any
// columns and separated by blanks or commas (free_format.hpp), each stored in
// the member of its field of a RecordLayout (typed_layout.hpp). The layout
// gives the order and the kind of the values; the record given at the start
// holds the presets that values left out keep.
//
//   FreeFormEntry<Tolerance> entry(kToleranceRecord, Tolerance{});
//   file.ReadList(entry.values(), entry.kinds());
//   const double constant = entry.Value(&Tolerance::constant);
#pragma once

#include <cmath>
#include <span>
#include <type_traits>
#include <vector>

#include "common/free_format.hpp"
#include "common/typed_layout.hpp"

namespace korval {

template <class R>
class FreeFormEntry {
 public:
  // A layout of Integer and Decimal fields only: any other value field is a
  // fault of the program.
  FreeFormEntry(const RecordLayout<R>& layout, const R& presets) : layout_(layout) {
    for (const FieldKind kind : layout_check::ValueKinds(layout.layout())) {
      layout_check::Require(kind == FieldKind::kInteger || kind == FieldKind::kDecimal,
                            "a free-form entry of a field that holds no number");
      kinds_.push_back(kind == FieldKind::kInteger ? ListKind::kInteger : ListKind::kReal);
    }
    const Values values = layout.ToValues(presets);
    for (size_t k = 0; k < values.size(); ++k) values_.push_back(values.Real(k));
  }

  // The values in the layout's order, to be read into; the presets until then.
  std::span<double> values() { return values_; }
  std::span<const ListKind> kinds() const { return kinds_; }

  // The value of `member`'s field (a member without a field of the layout is
  // a fault of the program).
  template <class M>
  M Value(M R::*member) const {
    const double value = values_[layout_.ValueIndexOf(member)];
    if constexpr (std::is_integral_v<M>) {
      return static_cast<M>(std::llround(value));
    } else {
      return value;
    }
  }

 private:
  const RecordLayout<R>& layout_;
  std::vector<ListKind> kinds_;
  std::vector<double> values_;
};

}  // namespace korval

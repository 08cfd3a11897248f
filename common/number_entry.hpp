// A console number entry whose values are the members of a struct, named as
// the fields of a record layout name theirs.
//
// The entry is read free-form (values separated by blanks or commas, over one
// line or more, console.hpp) in the order of its layout: a double member reads
// a real, an int member an integer.
//
//   const EntryLayout<VectorErrorModel> kErrorModelEntry = {
//       &VectorErrorModel::constant,  // metres
//       &VectorErrorModel::ppm,       // parts per million of the length
//   };
//   const VectorErrorModel model = kErrorModelEntry.Ask(console, {" INPUT ... (2 VALUES)"}, preset,
//                                                       [](const VectorErrorModel& m) { return m.constant > 0; });
#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/console.hpp"
#include "common/free_format.hpp"

namespace korval {

// One value of an entry: the member of R that holds it, a double (a real) or
// an int (an integer).
template <class R>
class EntryField {
 public:
  template <class M>
    requires std::same_as<M, double> || std::same_as<M, int>
  EntryField(M R::*member)
      : kind_(std::is_same_v<M, int> ? ListKind::kInteger : ListKind::kReal),
        get_([member](const R& record) { return static_cast<double>(record.*member); }),
        set_([member](R& record, double value) { record.*member = static_cast<M>(value); }) {}

  ListKind kind() const { return kind_; }
  double Get(const R& record) const { return get_(record); }
  void Set(R& record, double value) const { set_(record, value); }

 private:
  ListKind kind_;
  std::function<double(const R&)> get_;
  std::function<void(R&, double)> set_;
};

template <class R>
class EntryLayout {
 public:
  EntryLayout(std::initializer_list<EntryField<R>> fields) : fields_(fields) {
    for (const EntryField<R>& field : fields_) kinds_.push_back(field.kind());
  }

  // Writes the prompt lines and reads the values into a record, the prompt
  // written again while the entry cannot be read or `accept` refuses the
  // record. Values that the entry leaves out (a slash, two commas) keep those
  // of `preset`.
  R Ask(Console& console, std::initializer_list<std::string_view> prompt, const R& preset,
        const std::function<bool(const R&)>& accept = {}) const {
    std::vector<double> values;
    for (const EntryField<R>& field : fields_) values.push_back(field.Get(preset));
    R record = preset;
    console.AskNumbers(
        prompt, values,
        [&](std::span<const double> typed) {
          record = preset;
          auto value = typed.begin();
          for (const EntryField<R>& field : fields_) field.Set(record, *value++);
          return !accept || accept(record);
        },
        kinds_);
    return record;
  }

 private:
  std::vector<EntryField<R>> fields_;
  std::vector<ListKind> kinds_;
};

}  // namespace korval

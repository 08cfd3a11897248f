// Record layouts bound to the values they carry, so that a layout and the
// values written with it or read from it cannot disagree.
//
// An untyped Layout (record.hpp) takes its values as a list matched to its
// value fields by position: a value missing from the list writes blanks and an
// extra one is dropped without a word. The two forms here close that gap:
//
//  - RecordLayout<R> binds each value field to a member of the struct R:
//
//      const RecordLayout<VectorRecord> kVectorLayout = {
//          CharacterOf(&VectorRecord::flag),    // 1      flag
//          TextOf(8, &VectorRecord::from),      // 2-9    from-station
//          Skip(1),                             // 10
//          ...
//      };
//
//    Writing takes every value from its member and reading stores every value
//    in its member. A member of the wrong type for its field (a double for a
//    text field) does not compile; a value field without a member is refused
//    when the layout is built.
//
//  - LineLayout<T...> is a line of a few values given in order (a console or
//    report line with a count or a name in it):
//
//      const LineLayout<int> kBandLine = {Fixed(" BAND IS "), Integer(3), Fixed(" STATIONS")};
//      kBandLine.Format(band);
//
//    The number of values and their types are fixed by T...; the layout is
//    checked against them when it is built.
//
// A layout that does not match is a fault of the program: it throws
// std::logic_error when it is built, which for the layouts of a program is at
// its start, so that every test of the program fails at once.
//
// Both forms write and read through the one engine of record.hpp; the untyped
// Layout of either is at hand (`layout()`) for code that still works with
// value lists.
//
// Readers read named, typed values: a RecordLayout fills its struct
// (`Parse`, `Read`), a LineLayout gives its values in order (`Parse`). A file
// whose values may have grown too wide for their fields (asterisks) is read
// field by field (`ReadFields`): a field of asterisks costs its own value only.
// `Matches` tells a line by the fixed texts of the layout.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/console.hpp"
#include "common/record.hpp"
#include "common/record_file.hpp"

namespace korval {

namespace layout_check {

// Throws std::logic_error with `what` when `ok` is false.
void Require(bool ok, const char* what);

}  // namespace layout_check

// The two members of R that hold a signed angle's whole degrees (a Degrees
// field): their size and the sign of the whole angle.
template <class R>
struct DegreesMembers {
  bool R::*negative;
  int R::*degrees;
};

// One field of a RecordLayout<R>: a field without a value (Skip, Fixed,
// NewLine), or a value field with the member of R that holds its value (a
// bool member is a sign column: '-' for true, a blank for false). An optional
// number holds no value where its field could not be read (ReadFields), and
// without a value it is written as asterisks, as a value its field cannot hold.
template <class R>
class BoundField {
 public:
  using Member = std::variant<std::monostate, std::string R::*, char R::*, int R::*, long long R::*, double R::*,
                              std::optional<double> R::*, bool R::*, DegreesMembers<R>>;

  // A field that carries no value. A value field must name its member
  // (TextOf, CharacterOf, IntegerOf, DecimalOf).
  BoundField(Field field) : field_(std::move(field)) {
    layout_check::Require(!CarriesValue(field_.kind) && field_.kind != FieldKind::kRepeat,
                          "a value field of a record layout is bound to no member");
  }
  BoundField(Field field, Member member) : field_(std::move(field)), member_(member) {}

  const Field& field() const { return field_; }
  Field& field() { return field_; }
  bool bound() const { return member_.index() != 0; }

  // True when the field's value is held in `member`.
  template <class M>
  bool Holds(M R::*member) const {
    if (const auto* pair = std::get_if<DegreesMembers<R>>(&member_)) {
      if constexpr (std::is_same_v<M, bool>) return pair->negative == member;
      if constexpr (std::is_same_v<M, int>) return pair->degrees == member;
    }
    const auto* held = std::get_if<M R::*>(&member_);
    return held != nullptr && *held == member;
  }

  FieldValue Get(const R& record) const {
    return std::visit(
        [&](auto member) -> FieldValue {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, std::monostate>) {
            return FieldValue(std::string());
          } else if constexpr (std::is_same_v<M, bool R::*>) {
            return FieldValue(record.*member ? '-' : ' ');
          } else if constexpr (std::is_same_v<M, std::optional<double> R::*>) {
            const std::optional<double>& value = record.*member;
            return FieldValue(value ? *value : std::numeric_limits<double>::quiet_NaN());
          } else if constexpr (std::is_same_v<M, DegreesMembers<R>>) {
            const long long degrees = record.*member.degrees;
            std::string text(record.*member.negative || degrees < 0 ? "-" : "");
            text += std::to_string(degrees < 0 ? -degrees : degrees);
            return FieldValue(std::move(text));
          } else {
            return FieldValue(record.*member);
          }
        },
        member_);
  }

  void Set(R& record, const Values& values, size_t index) const {
    std::visit(
        [&](auto member) {
          using M = decltype(member);
          if constexpr (std::is_same_v<M, std::string R::*>) {
            record.*member = values.Text(index);
          } else if constexpr (std::is_same_v<M, char R::*>) {
            record.*member = values.Char(index);
          } else if constexpr (std::is_same_v<M, int R::*>) {
            record.*member = static_cast<int>(values.Int(index));
          } else if constexpr (std::is_same_v<M, long long R::*>) {
            record.*member = values.Int(index);
          } else if constexpr (std::is_same_v<M, double R::*> || std::is_same_v<M, std::optional<double> R::*>) {
            record.*member = values.Real(index);
          } else if constexpr (std::is_same_v<M, bool R::*>) {
            record.*member = values.Char(index) == '-';
          } else if constexpr (std::is_same_v<M, DegreesMembers<R>>) {
            const std::string text = values.Text(index);
            const bool negative = !text.empty() && text[0] == '-';
            const long long degrees = values.Int(index);
            record.*member.negative = negative;
            record.*member.degrees = static_cast<int>(negative ? -degrees : degrees);
          }
        },
        member_);
  }

  // An optional member forgets its value (its field could not be read).
  void Forget(R& record) const {
    if (const auto* member = std::get_if<std::optional<double> R::*>(&member_)) (record.**member).reset();
  }

 private:
  Field field_;
  Member member_;
};

template <class R>
BoundField<R> TextOf(int width, std::string R::*member) {
  return BoundField<R>(Text(width), member);
}
template <class R>
BoundField<R> CharacterOf(char R::*member) {
  return BoundField<R>(Character(), member);
}
template <class R>
BoundField<R> IntegerOf(int width, int R::*member) {
  return BoundField<R>(Integer(width), member);
}
template <class R>
BoundField<R> IntegerOf(int width, long long R::*member) {
  return BoundField<R>(Integer(width), member);
}
template <class R>
BoundField<R> DecimalOf(int width, int decimals, double R::*member) {
  return BoundField<R>(Decimal(width, decimals), member);
}
template <class R>
BoundField<R> DecimalOf(int width, int decimals, std::optional<double> R::*member) {
  return BoundField<R>(Decimal(width, decimals), member);
}
// The same decimal field keeping a blank before its number (record.hpp, Spaced).
template <class R>
BoundField<R> Spaced(BoundField<R> decimal) {
  decimal.field() = Spaced(decimal.field());
  return decimal;
}
// The same decimal field writing a number too wide for it in E notation
// (record.hpp, Widening).
template <class R>
BoundField<R> Widening(BoundField<R> decimal) {
  decimal.field() = Widening(decimal.field());
  return decimal;
}
// A sign column: '-' when `*member` is true, a blank when false; read as true
// for a '-' and false for anything else.
template <class R>
BoundField<R> SignOf(bool R::*member) {
  return BoundField<R>(Character(), member);
}
// The whole degrees of a signed angle (record.hpp, Degrees): their size in
// `degrees`, the sign of the whole angle in `negative`.
template <class R>
BoundField<R> DegreesOf(int width, bool R::*negative, int R::*degrees) {
  return BoundField<R>(Degrees(width), DegreesMembers<R>{negative, degrees});
}
// The same number field, taking no sign (record.hpp, Unsigned).
template <class R>
BoundField<R> Unsigned(BoundField<R> number) {
  number.field() = Unsigned(number.field());
  return number;
}

template <class R>
class RecordLayout;

// A record read field by field (RecordLayout::ReadFields): the record, with 0
// in a member whose field could not be read (asterisks, or damage), and which
// fields those were.
template <class R>
class RecordReading {
 public:
  RecordReading(const RecordLayout<R>& layout, R record, FieldByField fields)
      : layout_(&layout), record_(std::move(record)), fields_(std::move(fields)) {}

  const R& record() const { return record_; }

  // The value of `member`; nothing where its field could not be read.
  template <class M>
  std::optional<M> Value(M R::*member) const {
    if (!fields_.read[layout_->ValueIndexOf(member)]) return std::nullopt;
    return record_.*member;
  }

  // A numeric field holds something that is neither a number nor asterisks.
  bool damaged() const { return fields_.damaged; }

  // Every field was read.
  bool complete() const {
    for (const bool read : fields_.read) {
      if (!read) return false;
    }
    return true;
  }

  // A numeric field was all blanks: it read as 0, but a writer that always
  // fills its fields did not write it (the line was cut short).
  bool has_blank_number() const { return fields_.blank_number; }

 private:
  const RecordLayout<R>* layout_;
  R record_;
  FieldByField fields_;
};

// A record layout whose value fields are the members of R.
template <class R>
class RecordLayout {
 public:
  RecordLayout(std::initializer_list<BoundField<R>> fields) : RecordLayout(std::vector<BoundField<R>>(fields)) {}
  explicit RecordLayout(const std::vector<BoundField<R>>& fields) {
    for (const BoundField<R>& bound : fields) Add(bound);
  }

  const Layout& layout() const { return layout_; }

  // This layout's fields followed by those of `later`, a layout of the
  // columns after them whose first field skips to where its own begin: a line
  // made whole in one pass rather than two made and overlaid (JoinColumns).
  RecordLayout Then(const RecordLayout& later) const {
    int width = 0;
    for (const Field& field : layout_) width += field.width;
    layout_check::Require(!later.fields_.empty() && later.layout_.front().kind == FieldKind::kSkip &&
                              later.layout_.front().width >= width,
                          "a layout continued by one that does not begin after it");
    RecordLayout joined(fields_);
    if (later.layout_.front().width > width) joined.Add(BoundField<R>(Skip(later.layout_.front().width - width)));
    for (size_t k = 1; k < later.fields_.size(); ++k) joined.Add(later.fields_[k]);
    return joined;
  }

  // The values of `record` in layout order, for code that works with value lists.
  Values ToValues(const R& record) const {
    Values values;
    values.Reserve(value_count_);
    AddValues(record, values);
    return values;
  }

  // A record from values in layout order; members whose values are missing
  // keep their defaults.
  R FromValues(const Values& values) const {
    R record{};
    size_t index = 0;
    for (const BoundField<R>& bound : fields_) {
      if (!bound.bound()) continue;
      if (index >= values.size()) break;
      bound.Set(record, values, index++);
    }
    return record;
  }

  std::vector<std::string> Format(const R& record) const { return FormatRecord(layout_, ToValues(record)); }
  std::string FormatLine(const R& record) const {
    // One value list for every line of the thread: a file's lines are made
    // by the ten thousand, each would allocate its own.
    thread_local Values values;
    values.Clear();
    AddValues(record, values);
    return korval::FormatLine(layout_, values);
  }

  // Reads a record of one line; nothing when a numeric field cannot be read.
  std::optional<R> Parse(std::string_view line) const {
    Values values;
    values.Reserve(value_count_);
    if (ParseLine(layout_, line, values) != ReadStatus::kOk) return std::nullopt;
    return FromValues(values);
  }

  // Reads a record of one line field by field: a field that cannot be read
  // (asterisks, or damage) costs its own value only (RecordReading::Value;
  // an optional member holds no value).
  RecordReading<R> ReadFields(std::string_view line) const {
    FieldByField fields = ReadFieldByField(layout_, line);
    R record = FromValues(fields.values);
    if (std::find(fields.read.begin(), fields.read.end(), false) != fields.read.end()) {
      size_t index = 0;
      for (const BoundField<R>& bound : fields_) {
        if (!bound.bound()) continue;
        if (!fields.read[index++]) bound.Forget(record);
      }
    }
    return RecordReading<R>(*this, std::move(record), std::move(fields));
  }

  // True when the fixed texts of the (one-line) layout stand in `line`.
  bool Matches(std::string_view line) const { return HoldsFixedTexts(layout_, line); }

  // The place of `member`'s field among the value fields (its last field
  // when it has two). A member without a field is a fault of the program.
  template <class M>
  size_t ValueIndexOf(M R::*member) const {
    size_t index = 0;
    std::optional<size_t> found;
    for (const BoundField<R>& bound : fields_) {
      if (!bound.bound()) continue;
      if (bound.Holds(member)) found = index;
      ++index;
    }
    layout_check::Require(found.has_value(), "a member without a field of the record layout");
    return *found;
  }

  // Reads the next record of `file` (as many lines as the layout spans).
  // On kUnreadable, `record` holds the fields read before the one that failed.
  ReadStatus Read(RecordFile& file, R& record) const {
    Values values;
    values.Reserve(value_count_);
    const ReadStatus status = file.Read(layout_, values);
    if (status != ReadStatus::kEndOfFile) record = FromValues(values);
    return status;
  }

  void Write(RecordFile& file, const R& record) const { file.Write(layout_, ToValues(record)); }
  void Write(Console& console, const R& record) const { console.Write(layout_, ToValues(record)); }

 private:
  void Add(const BoundField<R>& bound) {
    fields_.push_back(bound);
    layout_.push_back(bound.field());
    if (bound.bound()) ++value_count_;
  }

  void AddValues(const R& record, Values& values) const {
    for (const BoundField<R>& bound : fields_) {
      if (bound.bound()) values.Add(bound.Get(record));
    }
  }

  std::vector<BoundField<R>> fields_;
  Layout layout_;
  size_t value_count_ = 0;
};

namespace layout_check {

// Whether a value of type T may stand in a field of `kind`.
template <class T>
bool Fits(FieldKind kind) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, char>) {
    return kind == FieldKind::kCharacter || kind == FieldKind::kText;
  } else if constexpr (std::is_integral_v<V>) {
    return kind == FieldKind::kInteger;
  } else if constexpr (std::is_floating_point_v<V>) {
    return kind == FieldKind::kDecimal;
  } else {
    static_assert(std::is_convertible_v<V, std::string_view>, "a line value is text, a character or a number");
    return kind == FieldKind::kText || kind == FieldKind::kCharacter || kind == FieldKind::kDegrees;
  }
}

// The value fields of a layout in order (Repeat groups are not allowed).
std::vector<FieldKind> ValueKinds(const Layout& layout);

}  // namespace layout_check

// The type in which a value of a line layout is read back: text as a string,
// numbers and characters as they are written.
template <class T>
using ReadType = std::conditional_t<std::is_arithmetic_v<std::remove_cvref_t<T>>, std::remove_cvref_t<T>, std::string>;

namespace layout_check {

template <class T>
ReadType<T> ValueAs(const Values& values, size_t index) {
  using V = ReadType<T>;
  if constexpr (std::is_same_v<V, std::string>) {
    return values.Text(index);
  } else if constexpr (std::is_same_v<V, char>) {
    return values.Char(index);
  } else if constexpr (std::is_integral_v<V>) {
    return static_cast<V>(values.Int(index));
  } else {
    return static_cast<V>(values.Real(index));
  }
}

template <class... T>
struct ParsedOf {
  using type = std::tuple<ReadType<T>...>;
};
template <class T>
struct ParsedOf<T> {
  using type = ReadType<T>;
};

}  // namespace layout_check

// A line read field by field (LineLayout::ReadFields): its values in order,
// each nothing where its field could not be read, and each field as it stands.
template <class... T>
class LineReading {
 public:
  using ValueTuple = std::tuple<std::optional<ReadType<T>>...>;

  LineReading(ValueTuple values, std::vector<std::string> written, bool damaged)
      : values_(std::move(values)), written_(std::move(written)), damaged_(damaged) {}

  // The I-th value of the line; nothing where its field could not be read.
  template <size_t I>
  const auto& Value() const { return std::get<I>(values_); }

  // A numeric field holds something that is neither a number nor asterisks.
  bool damaged() const { return damaged_; }

  // The columns of the I-th value field as they stand in the line.
  template <size_t I>
  const std::string& Written() const { return written_[I]; }

 private:
  ValueTuple values_;
  std::vector<std::string> written_;
  bool damaged_ = false;
};

// A layout of a few values of the types T..., given in order.
template <class... T>
class LineLayout {
 public:
  // The values of a line as read: the one value itself, or all in a tuple.
  using Parsed = typename layout_check::ParsedOf<T...>::type;

  LineLayout(std::initializer_list<Field> fields) : layout_(fields) {
    const std::vector<FieldKind> kinds = layout_check::ValueKinds(layout_);
    layout_check::Require(kinds.size() == sizeof...(T), "a line layout has another number of values than its types");
    size_t k = 0;
    const bool fits = (layout_check::Fits<T>(kinds[k++]) && ...);
    layout_check::Require(fits, "a line layout has a value of the wrong type for its field");
  }

  const Layout& layout() const { return layout_; }

  // True when the fixed texts of the layout stand in `line`.
  bool Matches(std::string_view line) const { return HoldsFixedTexts(layout_, line); }

  // Reads the values of `line`; nothing when a field cannot be read.
  std::optional<Parsed> Parse(std::string_view line) const {
    Values values;
    values.Reserve(sizeof...(T));
    if (ParseLine(layout_, line, values) != ReadStatus::kOk) return std::nullopt;
    return Take(values, std::index_sequence_for<T...>{});
  }

  // Reads `line` field by field: a field that cannot be read (asterisks, or
  // damage) costs its own value only.
  LineReading<T...> ReadFields(std::string_view line) const {
    FieldByField fields = ReadFieldByField(layout_, line, /*keep_written=*/true);
    return TakeFields(fields, std::index_sequence_for<T...>{});
  }

  std::vector<std::string> Format(const T&... values) const { return FormatRecord(layout_, Values{FieldValue(values)...}); }
  std::string FormatLine(const T&... values) const { return korval::FormatLine(layout_, Values{FieldValue(values)...}); }

  void Write(RecordFile& file, const T&... values) const { file.Write(layout_, Values{FieldValue(values)...}); }
  void Write(Console& console, const T&... values) const { console.Write(layout_, Values{FieldValue(values)...}); }

 private:
  template <size_t... I>
  static Parsed Take(const Values& values, std::index_sequence<I...>) {
    return Parsed{layout_check::ValueAs<T>(values, I)...};
  }

  template <size_t... I>
  static LineReading<T...> TakeFields(FieldByField& fields, std::index_sequence<I...>) {
    typename LineReading<T...>::ValueTuple values{
        (fields.read[I] ? std::optional<ReadType<T>>(layout_check::ValueAs<T>(fields.values, I)) : std::nullopt)...};
    return LineReading<T...>(std::move(values), std::move(fields.written), fields.damaged);
  }

  Layout layout_;
};

}  // namespace korval

// Reading single lines with a layout: telling a line apart by the fixed texts
// of its layout, and reading its fields one by one so that a value too wide
// for its field (asterisks) costs that value only, not the whole line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.hpp"

namespace korval::view {

class FieldReading {
 public:
  // The values of the layout's value-bearing fields, in order.
  std::string Text(size_t index) const;
  char Char(size_t index) const;
  // Nothing when the field holds asterisks or cannot be read.
  std::optional<double> Number(size_t index) const;
  // True when a numeric field holds something that is neither a number nor
  // the asterisks of a value too wide for it: the line is damaged.
  bool damaged() const { return damaged_; }
  // True when a numeric field is all blanks (it reads as 0, but a writer that
  // always fills the field did not write it: the line was cut short).
  bool has_blank_number() const { return has_blank_number_; }

 private:
  friend FieldReading ReadFields(const Layout& layout, std::string_view line);
  std::vector<std::string> texts_;
  std::vector<std::optional<double>> numbers_;
  bool damaged_ = false;
  bool has_blank_number_ = false;
};

// Reads a one-line layout field by field.
FieldReading ReadFields(const Layout& layout, std::string_view line);

}  // namespace korval::view

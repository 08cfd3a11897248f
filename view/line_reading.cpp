/*
 * Reads one line against a layout field by field, starting at column 1 and advancing by each
 * field's width. For each field that carries a value, it keeps the raw text and the parsed number.
 * A numeric field that fails to parse marks the reading damaged unless it holds overflow
 * asterisks, and an all-blank numeric field is noted on its own.
 */
#include "view/line_reading.hpp"

#include "common/fields.hpp"

namespace korval::view {

// An index past the end gives an empty text, a blank character or no number, so asking for a field
// the line never reached does not throw.
std::string FieldReading::Text(size_t index) const { return index < texts_.size() ? texts_[index] : std::string(); }

char FieldReading::Char(size_t index) const {
  const std::string text = Text(index);
  return text.empty() ? ' ' : text.front();
}

std::optional<double> FieldReading::Number(size_t index) const {
  return index < numbers_.size() ? numbers_[index] : std::nullopt;
}

FieldReading ReadFields(const Layout& layout, std::string_view line) {
  FieldReading reading;
  int column = 1;
  for (const Field& field : layout) {
    const std::string columns = Columns(line, column, field.width);
    column += field.width;
    std::optional<double> number;
    switch (field.kind) {
      case FieldKind::kText:
      case FieldKind::kCharacter:
        break;
      case FieldKind::kInteger:
        if (const auto value = ParseInteger(columns)) number = static_cast<double>(*value);
        break;
      case FieldKind::kDecimal:
        number = ParseDecimal(columns, field.decimals);
        break;
      // Kinds with no value still advance the column but add no entry, so indexes count only text,
      // character and numeric fields.
      default:
        continue;  // no value
    }
    const bool numeric = field.kind == FieldKind::kInteger || field.kind == FieldKind::kDecimal;
    // Overflow asterisks give no number but are not counted as damage, so one value too wide for
    // its field costs only itself.
    if (numeric && !number && !IsOverflow(columns)) reading.damaged_ = true;
    if (numeric && columns.find_first_not_of(' ') == std::string::npos) reading.has_blank_number_ = true;
    reading.texts_.push_back(columns);
    reading.numbers_.push_back(number);
  }
  return reading;
}

}  // namespace korval::view

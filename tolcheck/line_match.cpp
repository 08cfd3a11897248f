/*
 * Walks the layout's fields from column 1, moving by each width, and compares only the Fixed texts
 * with the line.
 */
#include "tolcheck/line_match.hpp"

#include "common/fields.hpp"

namespace korval::tolcheck {

bool HoldsFixedTexts(std::string_view line, const Layout& layout) {
  int column = 1;
  for (const Field& field : layout) {
    if (field.kind == FieldKind::kFixed && Columns(line, column, field.width) != field.fixed) return false;
    column += field.width;
  }
  return true;
}

}  // namespace korval::tolcheck

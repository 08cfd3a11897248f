/*
 * Layout checks: Require throws std::logic_error when its condition fails, and ValueKinds lists a
 * layout's value field kinds in order.
 */
#include "common/typed_layout.hpp"

namespace korval::layout_check {

void Require(bool ok, const char* what) {
  if (!ok) throw std::logic_error(what);
}

std::vector<FieldKind> ValueKinds(const Layout& layout) {
  std::vector<FieldKind> kinds;
  for (const Field& field : layout) {
    Require(field.kind != FieldKind::kRepeat, "a line layout holds a repeated group");
    // Only value fields count, so each kind's position matches a type of LineLayout's T....
    if (CarriesValue(field.kind)) kinds.push_back(field.kind);
  }
  return kinds;
}

}  // namespace korval::layout_check

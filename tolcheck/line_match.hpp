// Recognising a line by the fixed texts of its layout.
#pragma once

#include <string_view>

#include "common/record.hpp"

namespace korval::tolcheck {

// True when every Fixed field of the single-line `layout` stands in `line` in
// its columns (columns beyond the end of the line read as blanks). The other
// fields are not looked at.
bool HoldsFixedTexts(std::string_view line, const Layout& layout);

}  // namespace korval::tolcheck

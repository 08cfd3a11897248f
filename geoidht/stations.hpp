// The stations GEOIDHT finds geoid heights for: the adjusted positions of
// VECTOR.GEO, or, before the first adjustment, the control stations of
// INFO.VEC.
#pragma once

#include <string>
#include <vector>

#include "common/adjusted_positions.hpp"
#include "common/record_file.hpp"

namespace korval::geoidht {

// The control stations of INFO.VEC as the adjustment takes them: every record
// in use up to the one with the last-control mark. A station named again
// keeps its first position, as the adjustment keeps it.
struct ControlPositions {
  std::vector<ListedPosition> positions;
  std::vector<std::string> notes;  // the lines passed over, each with its number and reason
  std::string refusal;             // why the control section cannot be taken; empty when it can
};
ControlPositions ReadControlPositions(RecordFile& project);

}  // namespace korval::geoidht

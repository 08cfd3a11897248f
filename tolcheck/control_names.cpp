/*
 * Collects the control names from INFO.VEC in record order, skipping marks with a non-blank flag,
 * until a kept mark carries the last-control marker.
 */
#include "tolcheck/control_names.hpp"

#include "common/project_records.hpp"

namespace korval::tolcheck {

ControlSection ReadControlNames(RecordFile& info_vec, std::vector<std::string>& names) {
  names.clear();
  ControlMark mark;
  for (;;) {
    // Running out of records before that marker gives kIncomplete.
    if (kControlMarkLayout.Read(info_vec, mark) != ReadStatus::kOk) return ControlSection::kIncomplete;
    if (mark.flag != ' ') continue;
    names.push_back(mark.name);
    if (mark.last_control_mark != 0) return ControlSection::kComplete;
  }
}

}  // namespace korval::tolcheck

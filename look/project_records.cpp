/*
 * Reads INFO.VEC's control records up to the last-control mark and then its vector records,
 * skipping each record whose flag is not blank. ReadVectorLines reads on from wherever the file
 * stands, so it must follow ReadControlRecords.
 */
#include "look/project_records.hpp"

#include "common/project_records.hpp"

namespace korval::look {
namespace {

constexpr char kInUse = ' ';
constexpr std::string_view kBlankName = "        ";

bool CanBeDrawn(const std::string& name) { return name != kBlankName && name != kEndMarkName; }

}  // namespace

std::optional<std::vector<ControlRecord>> ReadControlRecords(RecordFile& project) {
  std::vector<ControlRecord> controls;
  ControlMark mark;
  while (kControlMarkLayout.Read(project, mark) == ReadStatus::kOk) {
    if (mark.flag != kInUse) continue;
    controls.push_back({mark.name, mark.last_control_mark});
    if (mark.last_control_mark != 0) return controls;
  }
  // Running out of readable records before a marked one gives no list, which Run reports as an
  // unreadable INFO.VEC.
  return std::nullopt;
}

std::vector<JobVector> ReadVectorLines(RecordFile& project) {
  std::vector<JobVector> vectors;
  VectorEnds ends;
  while (kVectorEndsLayout.Read(project, ends) == ReadStatus::kOk) {
    if (ends.flag != kInUse) continue;
    if (CanBeDrawn(ends.from) && CanBeDrawn(ends.to)) vectors.push_back(JobVector{ends.from, ends.to, kVectorLineWeight});
  }
  return vectors;
}

}  // namespace korval::look

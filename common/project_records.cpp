#include "common/project_records.hpp"

namespace korval {

std::optional<ControlRecord> ReadControlRecord(std::string_view line) { return kControlLayout.Parse(line); }

std::optional<VectorRecord> ReadVectorRecord(std::string_view line) { return kVectorLayout.Parse(line); }

std::optional<ControlMark> ReadControlMark(std::string_view line) { return kControlMarkLayout.Parse(line); }

VectorEnds ReadVectorEnds(std::string_view line) {
  // Text fields only: every line can be read.
  return kVectorEndsLayout.Parse(line).value_or(VectorEnds{});
}

std::string FormatControlRecord(const ControlRecord& record) { return kControlLayout.FormatLine(record); }

std::string FormatVectorRecord(const VectorRecord& record) { return kVectorLayout.FormatLine(record); }

ControlLine::Kind AdjustmentKind(const ControlRecord& record) {
  if (record.flag != ' ') return ControlLine::kIgnored;
  return record.last_control_mark != 0 ? ControlLine::kLastControl : ControlLine::kControl;
}

VectorLine::Kind AdjustmentKind(const VectorRecord& record) {
  // A vector from a station to itself measures nothing, whatever its flag.
  if (record.from == record.to) return VectorLine::kSameEnds;
  if (record.flag != ' ') return VectorLine::kIgnored;
  return record.from == kEndMarkName ? VectorLine::kEndMark : VectorLine::kVector;
}

namespace {

// A line as the adjustment takes it: unreadable lines are ignored, the others
// go by their record.
template <class Line, class Record>
Line Taken(std::optional<Record> record) {
  Line taken;
  if (!record) return taken;
  taken.kind = AdjustmentKind(*record);
  taken.record = std::move(*record);
  return taken;
}

}  // namespace

ControlLine AdjustmentControlLine(std::string_view line) { return Taken<ControlLine>(ReadControlRecord(line)); }

VectorLine AdjustmentVectorLine(std::string_view line) { return Taken<VectorLine>(ReadVectorRecord(line)); }

Values ToValues(const ControlRecord& record) { return kControlLayout.ToValues(record); }

Values ToValues(const VectorRecord& record) { return kVectorLayout.ToValues(record); }

ControlRecord ControlFromValues(const Values& values) { return kControlLayout.FromValues(values); }

VectorRecord VectorFromValues(const Values& values) { return kVectorLayout.FromValues(values); }

bool ParseControlRecord(std::string_view line, ControlRecord& record) {
  std::optional<ControlRecord> read = ReadControlRecord(line);
  if (!read) return false;
  record = std::move(*read);
  return true;
}

bool ParseVectorRecord(std::string_view line, VectorRecord& record) {
  std::optional<VectorRecord> read = ReadVectorRecord(line);
  if (!read) return false;
  record = std::move(*read);
  return true;
}

bool IsEndMark(std::string_view line) { return AdjustmentVectorLine(line).kind == VectorLine::kEndMark; }

size_t VectorSectionStart(const std::vector<std::string>& lines) {
  for (size_t k = 0; k < lines.size(); ++k) {
    if (AdjustmentControlLine(lines[k]).kind == ControlLine::kLastControl) return k + 1;
  }
  return lines.size();
}

size_t VectorInsertionPoint(const std::vector<std::string>& lines) {
  for (size_t k = VectorSectionStart(lines); k < lines.size(); ++k) {
    if (IsEndMark(lines[k])) return k;
  }
  return lines.size();
}

VectorAppender::VectorAppender(RecordFile& file) : file_(file) {
  const std::vector<std::string>& lines = file.lines();
  const size_t insertion = VectorInsertionPoint(lines);
  tail_.assign(lines.begin() + static_cast<std::ptrdiff_t>(insertion), lines.end());
  file_.SeekEnd();
  for (size_t k = 0; k < tail_.size(); ++k) file_.Backspace();
}

void VectorAppender::Append(const VectorRecord& record) { AppendLine(FormatVectorRecord(record)); }

void VectorAppender::AppendLine(std::string_view line) {
  // Writing drops the records after the position, so the tail is written
  // again behind the new record and the position stepped back in front of it.
  file_.WriteLine(line);
  for (const std::string& kept : tail_) file_.WriteLine(kept);
  for (size_t k = 0; k < tail_.size(); ++k) file_.Backspace();
}

}  // namespace korval

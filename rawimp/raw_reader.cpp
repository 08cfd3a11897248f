#include "rawimp/raw_reader.hpp"

#include <utility>

namespace korval::rawimp {

RawReader::RawReader(RawEvents events) : events_(std::move(events)) {}

RawReader::RawReader(std::function<void(const Base&)> on_base,
                     std::function<void(const std::optional<Base>&, const RoverPoint&)> on_point)
    : events_{std::move(on_base), std::move(on_point), nullptr, nullptr} {}

void RawReader::ReadFile(const std::vector<std::string>& lines, ReaderMode mode) {
  size_t k = 0;
  while (k < lines.size()) {
    k = mode == ReaderMode::kBase ? ReadInBaseMode(lines, k, mode) : ReadInRoverMode(lines, k, mode);
  }
}

bool RawReader::ReadInEitherMode(const std::vector<std::string>& lines, size_t k) {
  switch (KindOf(lines[k])) {
    case RecordKind::kFieldPoint:
      ReadFieldPoint(lines, k);
      return true;
    case RecordKind::kComment:
      if (const auto ids = DeletedPointIds(lines[k]); ids && events_.deleted) events_.deleted(*ids);
      return true;
    default:
      return false;
  }
}

void RawReader::ReadFieldPoint(const std::vector<std::string>& lines, size_t k) {
  const std::optional<PointName> name = FindPointName(lines[k]);
  if (!name) return;
  const std::optional<RawPosition> position = ParseFieldPosition(lines[k], name);
  if (!position) return;
  RoverPoint point{name->name, name->full_name, ToCartesian(*position), MeasuredVectorAfter(lines, k, name->full_name)};
  if (events_.point) events_.point(base_, point);
}

size_t RawReader::ReadInBaseMode(const std::vector<std::string>& lines, size_t k, ReaderMode& mode) {
  const std::string& line = lines[k];
  if (ReadInEitherMode(lines, k)) return k + 1;
  switch (KindOf(line)) {
    case RecordKind::kRoverPosition:
      mode = ReaderMode::kRover;
      return k;  // read again in rover mode
    case RecordKind::kBasePosition: {
      const std::optional<PointName> name = FindPointName(line);
      if (!name) break;
      if (LacksBaseHeight(line, name)) {
        base_.reset();
        if (events_.base_without_height) events_.base_without_height(k + 1, line);
        break;
      }
      const std::optional<RawPosition> position = ParseBasePosition(line, name);
      if (!position) break;
      base_ = Base{name->name, name->full_name, *position, ToCartesian(*position)};
      if (events_.base) events_.base(*base_);
      break;
    }
    default:
      break;
  }
  return k + 1;
}

size_t RawReader::ReadInRoverMode(const std::vector<std::string>& lines, size_t k, ReaderMode& mode) {
  if (ReadInEitherMode(lines, k)) return k + 1;
  const RecordKind kind = KindOf(lines[k]);
  if (kind == RecordKind::kBasePosition) {
    mode = ReaderMode::kBase;
    return k;  // read again in base mode
  }
  if (kind != RecordKind::kRoverPosition) return k + 1;
  const std::optional<RawPosition> position = ParsePosition(lines[k], std::nullopt);
  if (!position) return k + 1;
  // Look for the point record that names this position. A newer rover
  // position, of either family, replaces this one.
  for (size_t next = k + 1; next < lines.size(); ++next) {
    const RecordKind next_kind = KindOf(lines[next]);
    if (next_kind == RecordKind::kRoverPosition || next_kind == RecordKind::kFieldPoint) return next;
    if (next_kind != RecordKind::kPointRecord) continue;
    const std::optional<PointName> name = FindPointName(lines[next]);
    if (!name) continue;
    if (events_.point) events_.point(base_, RoverPoint{name->name, name->full_name, ToCartesian(*position), {}});
    return next + 1;
  }
  return lines.size();
}

std::optional<FieldVector> MeasuredVectorAfter(const std::vector<std::string>& lines, size_t k,
                                               const std::string& full_name) {
  std::optional<FieldVector> found;
  for (size_t next = k + 1; next < lines.size(); ++next) {
    const RecordKind kind = KindOf(lines[next]);
    if (kind == RecordKind::kComment) continue;
    if (!found) {
      if (kind == RecordKind::kOtherVectorRecord) continue;
      if (kind != RecordKind::kMeasuredVector) return std::nullopt;
      const std::optional<MeasuredVector> vector = ParseMeasuredVector(lines[next]);
      if (!vector || vector->point != full_name) return std::nullopt;
      found = FieldVector{*vector, std::nullopt, std::nullopt};
    } else if (kind == RecordKind::kVectorVariances && !found->variances && !found->covariances) {
      found->variances = ParseVariances(lines[next]);
      if (!found->variances) break;
    } else if (kind == RecordKind::kVectorCovariances && found->variances && !found->covariances) {
      found->covariances = ParseCovariances(lines[next]);
      break;
    } else {
      break;
    }
  }
  return found;
}

}  // namespace korval::rawimp

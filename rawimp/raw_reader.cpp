/*
 * Reads a raw file's GPS records through two modes, each step returning the index of the next
 * record to read; a step that switches modes returns its own index, so that record is read again
 * in the new mode. Field points and comments read alike in either mode. Base position records set
 * base_, which every later point event carries and which stays in force from one ReadFile call to
 * the next. In rover mode a position waits for the point record that names it, and
 * MeasuredVectorAfter gathers the G1, G2 and G3 after a field point.
 */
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
    // The loop cannot stall: a step that returns k has flipped the mode, and in the other mode
    // that same record kind is read and passed.
    k = mode == ReaderMode::kBase ? ReadInBaseMode(lines, k, mode) : ReadInRoverMode(lines, k, mode);
  }
}

void RawReader::Unusable(RecordKind kind, const std::vector<std::string>& lines, size_t k,
                         const std::string& problem) {
  if (events_.unusable) events_.unusable(kind, k + 1, lines[k], problem);
}

bool RawReader::ReadInEitherMode(const std::vector<std::string>& lines, size_t k) {
  switch (KindOf(lines[k])) {
    case RecordKind::kFieldPoint:
      ReadFieldPoint(lines, k);
      return true;
    case RecordKind::kComment:
      // Only deletion comments produce an event; any other comment is passed over.
      if (const auto ids = DeletedPointIds(lines[k]); ids && events_.deleted) events_.deleted(*ids);
      return true;
    default:
      return false;
  }
}

void RawReader::ReadFieldPoint(const std::vector<std::string>& lines, size_t k) {
  const std::optional<PointName> name = FindPointName(lines[k]);
  if (!name) {
    Unusable(RecordKind::kFieldPoint, lines, k, PointNameProblem(lines[k]));
    return;
  }
  const Reading<RawPosition> position = ReadFieldPosition(lines[k], name);
  RoverPoint point{name->name, name->full_name, k + 1, lines[k], std::nullopt, position.problem,
                   MeasuredVectorAfter(lines, k, name->full_name)};
  // A point whose position cannot be read still reaches the point event, with no xyz, the problem
  // noted and its measured vector, which may still be used.
  if (position.value) point.xyz = ToCartesian(*position.value);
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
      const Reading<RawPosition> position =
          name ? ReadBasePosition(line, name) : Reading<RawPosition>{std::nullopt, PointNameProblem(line)};
      if (!position.value) {
        // Reset so that points after an unreadable base carry no base rather than the one before
        // it.
        base_.reset();
        Unusable(RecordKind::kBasePosition, lines, k, position.problem);
        break;
      }
      // name is set here: a missing name gives a reading with no value, which has already
      // returned.
      base_ = Base{name->name, name->full_name, *position.value, ToCartesian(*position.value)};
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
  const Reading<RawPosition> position = ReadPosition(lines[k], std::nullopt);
  if (!position.value) {
    Unusable(RecordKind::kRoverPosition, lines, k, position.problem);
    return k + 1;
  }
  // Look for the point record that names this position. A newer rover
  // position, of either family, replaces this one.
  for (size_t next = k + 1; next < lines.size(); ++next) {
    const RecordKind next_kind = KindOf(lines[next]);
    // Returning next, not next + 1, drops this position and reads the new one; a field point also
    // ends the wait.
    if (next_kind == RecordKind::kRoverPosition || next_kind == RecordKind::kFieldPoint) return next;
    if (next_kind != RecordKind::kPointRecord) continue;
    const std::optional<PointName> name = FindPointName(lines[next]);
    if (!name) continue;
    if (events_.point) {
      // The event carries the EP's own line and record, not the GS that names it, and no position
      // problem or measurement.
      events_.point(base_, RoverPoint{name->name, name->full_name, k + 1, lines[k], ToCartesian(*position.value), {}, {}});
    }
    return next + 1;
  }
  // With no point record before the end of the file, the position is dropped.
  return lines.size();
}

MeasuredAfter MeasuredVectorAfter(const std::vector<std::string>& lines, size_t k, const std::string& full_name) {
  std::optional<FieldVector> found;
  for (size_t next = k + 1; next < lines.size(); ++next) {
    const RecordKind kind = KindOf(lines[next]);
    const size_t number = next + 1;
    if (kind == RecordKind::kComment) continue;
    if (!found) {
      if (kind == RecordKind::kOtherVectorRecord) continue;
      // Before a G1, only comments and other G records are passed over; any other record means no
      // vector.
      if (kind != RecordKind::kMeasuredVector) return {};
      // A G1 of another point is not this point's vector.
      const std::optional<std::string> point = MeasuredPointName(lines[next]);
      // A G1 without a PN is taken as this point's.
      if (point && *point != full_name) return {};
      const Reading<MeasuredVector> vector = ReadMeasuredVector(lines[next]);
      if (!vector.value) return MeasuredAfter{std::nullopt, RecordNote{number, vector.problem}};
      found = FieldVector{*vector.value, number, std::nullopt, 0, std::nullopt, 0, std::nullopt, std::nullopt};
    } else if (kind == RecordKind::kVectorVariances && !found->variances && !found->covariances) {
      const Reading<VectorVariances> variances = ReadVariances(lines[next]);
      if (!variances.value) {
        found->refused_variances = RecordNote{number, variances.problem};
        // After a refused G2, no G3 is looked at.
        break;
      }
      found->variances = variances.value;
      found->variances_line = number;
    } else if (kind == RecordKind::kVectorCovariances && !found->covariances) {
      if (!found->variances) {
        found->refused_covariances = RecordNote{number, "FOLLOWS NO G2"};
        break;
      }
      const Reading<VectorCovariances> covariances = ReadCovariances(lines[next]);
      if (covariances.value) {
        found->covariances = covariances.value;
        found->covariances_line = number;
      } else {
        found->refused_covariances = RecordNote{number, covariances.problem};
      }
      // A G3, used or refused, is always the last record of the group.
      break;
    } else {
      break;
    }
  }
  return MeasuredAfter{found, std::nullopt};
}

}  // namespace korval::rawimp

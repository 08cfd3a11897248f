#include "tolcheck/error_ellipses.hpp"

#include <algorithm>
#include <optional>

#include "common/fields.hpp"
#include "tolcheck/layouts.hpp"

namespace korval::tolcheck {

namespace {

// Reads the file line by line, counting lines for the messages.
class LineCursor {
 public:
  explicit LineCursor(RecordFile& file) : file_(file) { file_.Rewind(); }

  std::optional<std::string> Next() {
    std::optional<std::string> line = file_.ReadLine();
    if (line) ++number_;
    return line;
  }
  int number() const { return number_; }

 private:
  RecordFile& file_;
  int number_ = 0;
};

bool IsBlank(std::string_view line) { return TrimRight(line).empty(); }

// Moves past `title` and the heading line after it; false when the file ends first.
bool SkipToSection(LineCursor& cursor, std::string_view title) {
  while (const std::optional<std::string> line = cursor.Next()) {
    if (TrimRight(*line) == title) return cursor.Next().has_value();
  }
  return false;
}

EllipseFileReading Incomplete(EllipseFileStatus status) {
  EllipseFileReading reading;
  reading.status = status;
  return reading;
}

EllipseFileReading BadLine(const LineCursor& cursor, const std::string& line) {
  return EllipseFileReading{EllipseFileStatus::kBadLine, cursor.number(), line};
}

}  // namespace

EllipseFileReading ReadErrorEllipses(RecordFile& file, ErrorEllipses& ellipses) {
  ellipses = ErrorEllipses{};
  LineCursor cursor(file);
  Values values;

  const std::optional<std::string> heading = cursor.Next();
  if (!heading) return Incomplete(EllipseFileStatus::kNoStationSection);
  if (!kEllipseHeadingLine.Matches(*heading) ||
      ParseLine(kEllipseHeadingLine.layout(), *heading, values) != ReadStatus::kOk) {
    return BadLine(cursor, *heading);
  }
  ellipses.datum = static_cast<int>(values.Int(0));
  ellipses.sigma0 = values.Real(1);
  ellipses.degrees_of_freedom = static_cast<int>(values.Int(2));
  ellipses.multiplier = values.Real(3);

  if (!SkipToSection(cursor, kStationEllipseTitle)) return Incomplete(EllipseFileStatus::kNoStationSection);
  while (const std::optional<std::string> line = cursor.Next()) {
    if (IsBlank(*line)) break;
    if (ParseLine(kStationEllipseLine.layout(), *line, values) != ReadStatus::kOk) return BadLine(cursor, *line);
    for (size_t axis = 1; axis <= 6; ++axis) {
      if (axis != 3 && values.Real(axis) < 0) return BadLine(cursor, *line);  // all but the azimuth
    }
    ellipses.stations.push_back(values.Text(0));
  }

  if (!SkipToSection(cursor, kRelativeEllipseTitle)) return Incomplete(EllipseFileStatus::kNoRelativeEllipses);
  const auto is_station = [&](const std::string& name) {
    return std::find(ellipses.stations.begin(), ellipses.stations.end(), name) != ellipses.stations.end();
  };
  while (const std::optional<std::string> line = cursor.Next()) {
    if (IsBlank(*line)) break;
    if (ParseLine(kRelativeEllipseLine.layout(), *line, values) != ReadStatus::kOk) return BadLine(cursor, *line);
    RelativeEllipse pair{values.Text(0), values.Text(1), values.Real(2), values.Real(3),
                         values.Real(4), values.Real(5), values.Real(6)};
    if (pair.distance < 0 || pair.major < 0 || pair.minor < 0 || pair.height < 0) return BadLine(cursor, *line);
    if (!is_station(pair.from) || !is_station(pair.to)) return BadLine(cursor, *line);
    ellipses.pairs.push_back(std::move(pair));
  }
  if (ellipses.pairs.empty()) return Incomplete(EllipseFileStatus::kNoRelativeEllipses);
  return EllipseFileReading{};
}

}  // namespace korval::tolcheck

#include "common/ellipse_records.hpp"

#include "common/fields.hpp"

namespace korval {

namespace {

bool IsBlank(std::string_view line) { return TrimRight(line).empty(); }

// A data line that can be used: nothing damaged, nothing cut short, a name.
template <class Row>
bool Usable(const RecordReading<Row>& read, const std::string& name) {
  return !read.damaged() && !read.has_blank_number() && !IsBlank(name);
}

// The two accuracies of accuracy columns: nothing where a column is blank
// (a file written before them, a station without pairs) or asterisks.
struct AccuracyPair {
  bool damaged = false;
  std::optional<double> horizontal, vertical;
};

AccuracyPair ReadAccuracies(const LineLayout<double, double>& columns, std::string_view line) {
  const auto read = columns.ReadFields(line);
  AccuracyPair pair;
  pair.damaged = read.damaged();
  if (!IsBlank(read.Written<0>())) pair.horizontal = read.Value<0>();
  if (!IsBlank(read.Written<1>())) pair.vertical = read.Value<1>();
  return pair;
}

// A station line: its ellipse columns as read, its number and its accuracies.
std::optional<StationEllipseRow> StationRow(size_t line_number, std::string_view line,
                                            const RecordReading<StationEllipseRow>& read) {
  const AccuracyPair network = ReadAccuracies(kStationNetworkAccuracyColumns, line);
  const AccuracyPair local = ReadAccuracies(kStationLocalAccuracyColumns, line);
  if (network.damaged || local.damaged) return std::nullopt;
  StationEllipseRow row = read.record();
  row.line = line_number;
  row.network_horizontal = network.horizontal;
  row.network_vertical = network.vertical;
  row.local_horizontal = local.horizontal;
  row.local_vertical = local.vertical;
  return row;
}

// A pair line: its ellipse columns as read, its number and its accuracy.
std::optional<RelativeEllipseRow> RelativeRow(size_t line_number, std::string_view line,
                                              const RecordReading<RelativeEllipseRow>& read) {
  const AccuracyPair local = ReadAccuracies(kRelativeAccuracyColumns, line);
  if (local.damaged) return std::nullopt;
  RelativeEllipseRow row = read.record();
  row.line = line_number;
  row.local_horizontal = local.horizontal;
  row.local_vertical = local.vertical;
  return row;
}

class EllipseFileReader {
 public:
  explicit EllipseFileReader(RecordFile& file) : file_(file) { file_.Rewind(); }

  EllipseFileReading Read() {
    const std::optional<std::string> heading = file_.ReadLine();
    if (!heading) return Stopped(EllipseFileStatus::kNoStationSection);
    if (!ReadHeading(*heading)) return Stopped(EllipseFileStatus::kBadLine);
    bool stations_found = false;
    while (const std::optional<std::string> line = file_.ReadLine()) {
      if (IsBlank(*line)) continue;
      if (TrimRight(*line) == kAprioriScaleLine) {
        reading_.file.a_priori_scale = true;
      } else if (kLargeSampleFactorsLine.Matches(*line)) {
        reading_.file.a_priori_scale = true;
        reading_.file.large_sample_factors = true;
      } else if (TrimRight(*line) == kStationEllipseTitle) {
        stations_found = true;
        if (!ReadSection(kStationEllipseLine, &StationEllipseRow::name, reading_.file.stations, StationRow)) {
          return Stopped(EllipseFileStatus::kBadLine);
        }
      } else if (TrimRight(*line) == kRelativeEllipseTitle) {
        reading_.file.relative_section = true;
        if (!ReadSection(kRelativeEllipseLine, &RelativeEllipseRow::from, reading_.file.pairs, RelativeRow)) {
          return Stopped(EllipseFileStatus::kBadLine);
        }
      }
    }
    if (!stations_found) return Stopped(EllipseFileStatus::kNoStationSection);
    return std::move(reading_);
  }

 private:
  bool ReadHeading(const std::string& line) {
    // A network of any size may give its degrees of freedom in the wide field.
    const auto& heading = kWideEllipseHeadingLine.Matches(line) ? kWideEllipseHeadingLine : kEllipseHeadingLine;
    if (!heading.Matches(line)) return false;
    const auto read = heading.ReadFields(line);
    if (read.damaged() || !read.Value<2>()) return false;
    for (const std::string& written : {read.Written<0>(), read.Written<1>(), read.Written<2>(), read.Written<3>()}) {
      if (IsBlank(written)) return false;  // cut short
    }
    EllipseFile& file = reading_.file;
    if (const std::optional<int> datum = read.Value<0>(); datum && (*datum == 27 || *datum == 83)) file.datum = datum;
    file.sigma0 = read.Value<1>();
    file.sigma0_field = WithoutBlanks(read.Written<1>());
    file.degrees_of_freedom = *read.Value<2>();
    file.multiplier = read.Value<3>();
    return true;
  }

  // Passes over a section's column heading, then reads its data lines up to
  // an empty line or the end of the file. False at a line that cannot be used.
  template <class Row, class MakeRow>
  bool ReadSection(const RecordLayout<Row>& layout, std::string Row::*name, std::vector<Row>& rows,
                   MakeRow make_row) {
    if (!file_.ReadLine()) return true;
    while (const std::optional<std::string> line = file_.ReadLine()) {
      if (IsBlank(*line)) return true;
      const RecordReading<Row> read = layout.ReadFields(*line);
      if (!Usable(read, read.record().*name)) return false;
      std::optional<Row> row = make_row(file_.position(), *line, read);
      if (!row) return false;
      rows.push_back(std::move(*row));
    }
    return true;
  }

  // The reading as it stands, stopped at the current line.
  EllipseFileReading Stopped(EllipseFileStatus status) {
    reading_.status = status;
    reading_.line_number = file_.position() == 0 ? 1 : file_.position();
    return std::move(reading_);
  }

  RecordFile& file_;
  EllipseFileReading reading_;
};

}  // namespace

EllipseFileReading ReadEllipseFile(RecordFile& file) { return EllipseFileReader(file).Read(); }

}  // namespace korval

#include "common/residual_records.hpp"

#include <algorithm>

#include "common/fields.hpp"

namespace korval {

namespace {

bool IsBlank(std::string_view line) { return TrimRight(line).empty(); }

bool IsComponent(char letter) {
  if (letter == ' ') return false;
  // Only N, E or U count as a component.
  return std::find(std::begin(kComponentLetters), std::end(kComponentLetters), letter) != std::end(kComponentLetters);
}

class ResidualFileReader {
 public:
  explicit ResidualFileReader(RecordFile& file) : file_(file) { file_.Rewind(); }

  ResidualFileReading Read() {
    const std::optional<std::string> heading = file_.ReadLine();
    if (!heading) return Stopped(ResidualFileStatus::kNoColumns);
    if (!ReadHeading(*heading)) return Stopped(ResidualFileStatus::kBadLine);
    while (const std::optional<std::string> line = file_.ReadLine()) {
      // Either column heading, with or without kind and unit, starts the data rows; the reading is
      // returned whole only when they all read.
      if (TrimRight(*line) == kResidualColumnHeading || TrimRight(*line) == kVectorResidualColumnHeading) {
        if (!ReadEntries()) return Stopped(ResidualFileStatus::kBadLine);
        return std::move(reading_);
      }
      // Lines above the columns that match no figures layout are passed over.
      ReadFigures(*line);
    }
    return Stopped(ResidualFileStatus::kNoColumns);
  }

 private:
  bool ReadHeading(const std::string& line) {
    // A network of any size may give its degrees of freedom in the wide field.
    const auto& heading = kWideResidualHeadingLine.Matches(line) ? kWideResidualHeadingLine : kResidualHeadingLine;
    if (!heading.Matches(line)) return false;
    const auto read = heading.ReadFields(line);
    // The degrees of freedom must read as a number, since the member holding them has no empty
    // state.
    if (read.damaged() || !read.Value<2>()) return false;
    for (const std::string& written : {read.Written<0>(), read.Written<1>(), read.Written<2>()}) {
      // A blank field means a line cut short, e.g. one ending before column 44 has a blank sigma0.
      if (IsBlank(written)) return false;  // cut short
    }
    ResidualFile& file = reading_.file;
    // Any other datum leaves datum empty without rejecting the line.
    if (const std::optional<int> datum = read.Value<0>(); datum && (*datum == 27 || *datum == 83)) file.datum = datum;
    file.sigma0 = read.Value<1>();
    file.sigma0_field = WithoutBlanks(read.Written<1>());
    file.degrees_of_freedom = *read.Value<2>();
    return true;
  }

  // The counts and sums above the columns, each by its fixed texts.
  void ReadFigures(const std::string& line) {
    ResidualFile& file = reading_.file;
    if (kResidualTestLine.Matches(line)) {
      // Field 2 is the limit of |w|; the level, power and bias factor are not kept.
      file.critical_w = kResidualTestLine.ReadFields(line).Value<2>();
    } else if (kResidualCountsLine.Matches(line)) {
      const auto read = kResidualCountsLine.ReadFields(line);
      file.flagged_count = read.Value<0>();
      file.no_check_below = read.Value<1>();
      file.unchecked_count = read.Value<2>();
    } else if (kRedundancyPartsLine.Matches(line)) {
      const auto read = kRedundancyPartsLine.ReadFields(line);
      file.vector_redundancy = read.Value<0>();
      file.control_redundancy = read.Value<1>();
    } else if (kRedundancySumLine.Matches(line)) {
      file.redundancy_sum = kRedundancySumLine.ReadFields(line).Value<0>();
    }
  }

  // The data lines up to an empty line or the end of the file. False at a
  // line that cannot be used.
  bool ReadEntries() {
    while (const std::optional<std::string> line = file_.ReadLine()) {
      if (IsBlank(*line)) return true;
      // A row is checked unless the NO CHECK mark stands at kNoCheckColumn.
      const bool checked = !ColumnsHold(*line, kNoCheckColumn, kNoCheckMark);
      ResidualRow entry;
      // The number of the line just read, counting from 1.
      entry.line = file_.position();
      // The kind and unit, where the file writes them.
      const RecordReading<ResidualRow> kind = kResidualKindColumns.ReadFields(*line);
      // Blank kind columns, as in a file without kinds, keep the defaults VEC and M, so the row
      // reads as a vector's.
      if (!IsBlank(kind.record().kind)) {
        entry.kind = WithoutBlanks(kind.record().kind);
        entry.unit = WithoutBlanks(kind.record().unit);
      }
      if (entry.IsVector()) {
        const RecordReading<ResidualRow> names = kResidualLine.ReadFields(*line);
        const ResidualRow& row = names.record();
        // A vector row needs readable numbers, both station names and a component letter.
        if (names.damaged() || names.has_blank_number() || IsBlank(row.from) || IsBlank(row.to) ||
            !IsComponent(row.component)) {
          return false;
        }
        entry.vector = row.vector;
        entry.from = row.from;
        entry.to = row.to;
        entry.component = row.component;
      } else {
        const RecordReading<ResidualRow> names = kConventionalResidualLine.ReadFields(*line);
        const RecordReading<ResidualRow> source = kResidualSourceColumns.ReadFields(*line);
        // A conventional row needs both names and its INFO.OBS line number; it gets vector 0 and a
        // blank component.
        if (names.damaged() || IsBlank(names.record().from) || IsBlank(names.record().to) || source.damaged() ||
            source.has_blank_number()) {
          return false;
        }
        entry.vector = 0;
        entry.from = names.record().from;
        entry.to = names.record().to;
        entry.component = ' ';
        entry.source_line = source.record().source_line;
      }
      // A field of asterisks reads as nothing: its member holds no value.
      const RecordReading<ResidualRow> read = kResidualValueColumns.ReadFields(*line);
      // Every row needs its value columns; asterisks pass as empty values, but a blank numeric
      // field rejects the line.
      if (read.damaged() || read.has_blank_number()) return false;
      const RecordReading<ResidualRow> test = kResidualTestColumns.ReadFields(*line);
      // The test columns are required only on a checked row; an unchecked row keeps w and mdb
      // empty and a blank flag.
      if (checked && (test.damaged() || test.has_blank_number())) return false;
      entry.residual = read.record().residual;
      entry.sd = read.record().sd;
      entry.redundancy = read.record().redundancy;
      entry.checked = checked;
      if (checked) {
        entry.w = test.record().w;
        entry.mdb = test.record().mdb;
        // Any character other than the flag mark is stored as blank.
        entry.flag = test.record().flag == kFlaggedMark ? kFlaggedMark : ' ';
      }
      reading_.file.entries.push_back(std::move(entry));
    }
    return true;
  }

  ResidualFileReading Stopped(ResidualFileStatus status) {
    reading_.status = status;
    reading_.line_number = file_.position() == 0 ? 1 : file_.position();
    return std::move(reading_);
  }

  RecordFile& file_;
  ResidualFileReading reading_;
};

}  // namespace

namespace {

// The four whole lines, each made in one pass (the file has three lines for
// every vector of the network): a vector's or a conventional observation's,
// with the test columns or with the mark of a component nothing checks.
struct WholeLines {
  static RecordLayout<ResidualRow> Unchecked() {
    // Blanks up to kNoCheckColumn, then the mark where w and the flag would stand.
    return {Skip(kNoCheckColumn - 1), BoundField<ResidualRow>(Fixed(kNoCheckMark))};
  }
  // Each layout joins the column ranges of one line, left to right.
  RecordLayout<ResidualRow> vector_checked =
      kResidualLine.Then(kResidualValueColumns).Then(kResidualTestColumns).Then(kResidualKindColumns);
  RecordLayout<ResidualRow> vector_unchecked =
      kResidualLine.Then(kResidualValueColumns).Then(Unchecked()).Then(kResidualKindColumns);
  RecordLayout<ResidualRow> conventional_checked = kConventionalResidualLine.Then(kResidualValueColumns)
                                                       .Then(kResidualTestColumns)
                                                       .Then(kResidualKindColumns)
                                                       .Then(kResidualSourceColumns);
  RecordLayout<ResidualRow> conventional_unchecked = kConventionalResidualLine.Then(kResidualValueColumns)
                                                         .Then(Unchecked())
                                                         .Then(kResidualKindColumns)
                                                         .Then(kResidualSourceColumns);
};

}  // namespace

std::string FormatResidualLine(const ResidualRow& row) {
  // Built on the first call and kept for every later one.
  static const WholeLines lines;
  if (row.IsVector()) return (row.checked ? lines.vector_checked : lines.vector_unchecked).FormatLine(row);
  return (row.checked ? lines.conventional_checked : lines.conventional_unchecked).FormatLine(row);
}

ResidualFileReading ReadResidualFile(RecordFile& file) { return ResidualFileReader(file).Read(); }

}  // namespace korval

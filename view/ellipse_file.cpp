/*
 * Reads ELLIPSE.VEC into an EllipseFile. The heading line must match and give the degrees of
 * freedom; otherwise the result carries only a fault line. The reader then scans the rest of the
 * file for the station and relative ellipse titles. Each title's section is read by ReadSection up
 * to a blank line. Any bad data line, or a file with no station title, gives the line where
 * reading stopped.
 */
#include "view/ellipse_file.hpp"

#include "common/fields.hpp"
#include "view/layouts.hpp"
#include "view/line_reading.hpp"

namespace korval::view {
namespace {

// Every blank is removed, including any between characters, not only at the ends.
std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

bool IsTitle(std::string_view title, const std::string& line) { return TrimRight(line) == TrimRight(title); }

// Passes over a section's heading line, then reads its data lines up to an
// empty line or the end of the file into `rows`. False at a line that cannot
// be read.
bool ReadSection(RecordFile& file, const Layout& layout, std::vector<FieldReading>& rows) {
  // A file that ends right after the heading line gives an empty section, not a fault.
  if (!file.ReadLine()) return true;
  while (const std::optional<std::string> line = file.ReadLine()) {
    if (TrimRight(*line).empty()) return true;
    FieldReading row = ReadFields(layout, *line);
    // A row fails when it is damaged, has a blank number or has an empty name.
    if (row.damaged() || row.has_blank_number() || TrimRight(row.Text(0)).empty()) return false;
    rows.push_back(std::move(row));
  }
  return true;
}

// The line at which reading stopped, as the fault's line number.
EllipseFileReading FaultAt(const RecordFile& file) {
  EllipseFileReading reading;
  reading.fault_line = file.position() == 0 ? 1 : file.position();
  return reading;
}

}  // namespace

EllipseFileReading ReadEllipseFile(RecordFile& file) {
  file.Rewind();
  const std::optional<std::string> heading = file.ReadLine();
  if (!heading || !HoldsFixedTexts(kEllipseHeadingLine.layout(), *heading)) return FaultAt(file);
  const FieldReading fields = ReadFields(kEllipseHeadingLine.layout(), *heading);
  if (fields.damaged() || fields.has_blank_number() || !fields.Number(2)) return FaultAt(file);
  EllipseFile ellipses;
  // A datum other than 27 or 83 leaves ellipses.datum unset, without a fault.
  if (const auto datum = fields.Number(0); datum && (*datum == 27.0 || *datum == 83.0)) {
    ellipses.datum = static_cast<int>(*datum);
  }
  ellipses.sigma0_field = WithoutBlanks(fields.Text(1));
  // The degrees of freedom are truncated toward zero.
  ellipses.dof = static_cast<long long>(*fields.Number(2));
  ellipses.multiplier = fields.Number(3);

  bool stations_found = false;
  while (const std::optional<std::string> line = file.ReadLine()) {
    std::vector<FieldReading> rows;
    // Lines that are neither title are passed over, so the sections may come in either order.
    if (IsTitle(kStationEllipseTitle, *line)) {
      stations_found = true;
      if (!ReadSection(file, kStationEllipseLine.layout(), rows)) return FaultAt(file);
      for (const FieldReading& row : rows) {
        ellipses.stations.push_back({row.Text(0), row.Number(1), row.Number(2), row.Number(3), row.Number(4),
                                     row.Number(5), row.Number(6)});
      }
    } else if (IsTitle(kRelativeEllipseTitle, *line)) {
      if (!ReadSection(file, kRelativeEllipseLine.layout(), rows)) return FaultAt(file);
      for (const FieldReading& row : rows) {
        ellipses.pairs.push_back({row.Text(0), row.Text(1), row.Number(2), row.Number(3), row.Number(4),
                                  row.Number(5), row.Number(6)});
      }
    }
  }
  // Relative ellipses alone are not enough; the station title must appear.
  if (!stations_found) return FaultAt(file);
  EllipseFileReading reading;
  reading.file = std::move(ellipses);
  return reading;
}

}  // namespace korval::view

/*
 * Reads an adjustment report held in a RecordFile, either whole through ReportParser or piece by
 * piece through the free functions. ReportParser rewinds the file and hands each line to Take,
 * which sorts lines by their fixed texts and layouts. A results heading opens a new pass, and
 * later pass lines go to TakePassLine, which may read further lines itself (the chi-square bounds,
 * the control names, the station list). The flags in_pass_, in_residuals_ and station_list_seen_
 * and the count width fields_ carry over from line to line, so the order of the lines decides how
 * each one is read. SkipToStationList, ReadNextStation and ReadElevations read on from the file's
 * current line and must be called in the report's order, while ReadReportDatum,
 * ReadStatePlaneSection and ReportDidNotSettle rewind first.
 */
#include "common/report_reader.hpp"

#include <utility>

#include "common/fields.hpp"
#include "geodesy/dms.hpp"
#include "geodesy/units.hpp"

namespace korval {

double StationRow::LatitudeRadians() const {
  // The `south` flag gives the sign; the longitude below has no such flag and is read unsigned.
  return geodesy::SignedDmsToRadians(south, latitude_degrees, latitude_minutes, latitude_seconds);
}

double StationRow::LongitudeRadians() const {
  return geodesy::DmsToRadians(longitude_degrees, longitude_minutes, longitude_seconds);
}

namespace {

// True when `line` begins with the text of a line that carries no values.
bool Begins(std::string_view line, std::string_view text) { return ColumnsHold(line, 1, text); }

// The line without its trailing blanks.
std::string_view Trimmed(std::string_view line) {
  // Only blanks are stripped; a line of nothing but blanks gives an empty view, which callers take
  // as an empty line.
  const size_t end = line.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of blanks only gives an empty string; otherwise blanks go from both ends.
  if (first == std::string_view::npos) return {};
  return TrimRight(text.substr(first));
}

bool IsElevationHeading(std::string_view line) { return ColumnsHold(line, 2, "GPS DERIV"); }

// A line of a residual list: not empty, its column 2 not blank.
bool IsListLine(std::string_view line) { return !Trimmed(line).empty() && !ColumnsHold(line, 2, " "); }

// The datum of a datum line: 27 or 83, nothing for any other number.
std::optional<int> DatumOf(const std::optional<int>& number) {
  // An unreadable field or any other number gives nothing, e.g. 84 → nullopt.
  if (!number || (*number != 27 && *number != 83)) return std::nullopt;
  return *number;
}

// A residual line; nothing when the line is no residual line (a blank line
// or the end of the list) or is damaged.
std::optional<ReportResidual> ResidualOf(const std::string& line) {
  // Tested before reading, so a blank line or a line with column 2 blank ends the list quietly
  // instead of counting as damaged.
  if (!IsListLine(line)) return std::nullopt;
  const RecordReading<VectorResidualRow> read = kVectorResidualLine.ReadFields(line);
  // A damaged line gives nothing, which in Take ends the residual list just as a blank line does.
  if (read.damaged()) return std::nullopt;
  ReportResidual residual;
  residual.from = read.record().from;
  residual.to = read.record().to;
  residual.horizontal = read.Value(&VectorResidualRow::horizontal);
  residual.vertical = read.Value(&VectorResidualRow::vertical);
  residual.three_d = read.Value(&VectorResidualRow::three_d);
  residual.error_estimate = read.Value(&VectorResidualRow::error_estimate);
  residual.snooping = read.Value(&VectorResidualRow::snooping);
  residual.ppm = read.Value(&VectorResidualRow::ppm);
  residual.length = read.Value(&VectorResidualRow::observed_length);
  // The flag is the adjustment's own verdict on the unrounded number (2.96
  // is written 3.0 and not flagged).
  residual.flagged = read.record().flag == '*';
  return residual;
}

// The state plane section from its datum line on (the line just read).
std::optional<StatePlaneSection> StatePlaneSectionAfter(RecordFile& file, const std::string& datum_line) {
  StatePlaneSection section;
  // Any datum other than 27 or 83 is stored as 0.
  section.datum = DatumOf(kStatePlaneDatumLine.ReadFields(datum_line).Value<0>()).value_or(0);
  std::optional<std::string> line;
  // The zone's name is the first line that is not empty.
  while ((line = file.ReadLine()) && Trimmed(*line).empty()) {
  }
  // The file ended before the zone's name: no section.
  if (!line) return std::nullopt;
  section.zone = Trim(*line);
  // Lines between the zone and the units heading are passed over; the feet heading sets `feet`,
  // the metre heading leaves it false, and the end of the file gives no section.
  for (;;) {
    line = file.ReadLine();
    if (!line) return std::nullopt;
    if (Begins(*line, kFeetHeading)) {
      section.feet = true;
      break;
    }
    if (Begins(*line, kMetreHeading)) break;
  }
  // The station lines run to the first empty line; the end of the file also ends them and still
  // yields the section.
  while ((line = file.ReadLine()) && !Trimmed(*line).empty()) {
    if (Begins(*line, kUsFeetLabel) || Begins(*line, kInternationalFeetLabel)) continue;
    section.station_lines.push_back(TrimRight(*line));
  }
  return section;
}

// Reads the whole report line by line, filling report_; each instance is used for one Parse, since
// Parse moves report_ out.
class ReportParser {
 public:
  ReportParser(RecordFile& file, Residuals residuals) : file_(file), read_residuals_(residuals == Residuals::kRead) {}

  AdjustmentReport Parse() {
    // Parse always starts at the file's first line, whatever was read before.
    file_.Rewind();
    while (const std::optional<std::string> line = file_.ReadLine()) Take(*line);
    return std::move(report_);
  }

 private:
  // Null before the first results heading and after a state plane datum line clears in_pass_, so
  // pass lines outside a pass are dropped.
  ReportPass* Pass() { return in_pass_ && !report_.passes.empty() ? &report_.passes.back() : nullptr; }

  void Take(const std::string& line) {
    // In a residual list, a list line is either swallowed (residuals passed over) or appended to
    // the last pass; any other line ends the list and falls through to the tests below, so the
    // line that ends the list is still read.
    if (in_residuals_) {
      if (!read_residuals_) {
        if (IsListLine(line)) return;
      } else if (const std::optional<ReportResidual> residual = ResidualOf(line)) {
        // passes is not empty here: in_residuals_ is set only in TakePassLine, which is reached
        // only through a non-null Pass().
        report_.passes.back().residuals.push_back(*residual);
        return;
      }
      in_residuals_ = false;
    }
    if (Trimmed(line) == kResultsHeading) {
      // station_list_seen_ is reset so each pass reads its own first station list.
      report_.passes.emplace_back();
      in_pass_ = true;
      station_list_seen_ = false;
    } else if (!in_pass_ && report_.network_title.empty() && Trimmed(line).ends_with(kNetworkAdjustmentTitleEnd) &&
               !ColumnsHold(line, 2, " ")) {
      // The title is taken once, before any pass, from a line ending with the title's end whose
      // column 2 is not blank.
      report_.network_title = Trim(line);
    } else if (kDatumLine.Matches(line)) {
      // A later datum line overwrites an earlier one.
      report_.datum = DatumOf(kDatumLine.ReadFields(line).Value<0>());
    } else if (Begins(line, kMinimallyConstrainedLine)) {
      report_.minimally_constrained = true;
    } else if (Begins(line, kWideCountsLine)) {
      // From here on, every count line and degrees-of-freedom line is read with the wide layouts;
      // a count line seen before this line was read with the standard ones.
      fields_ = CountFields::kWide;
    } else if (Counts().control.Matches(line)) {
      report_.control_count = Counts().control.ReadFields(line).Value<0>();
    } else if (Counts().stations.Matches(line)) {
      report_.station_count = Counts().stations.ReadFields(line).Value<0>();
    } else if (Counts().vectors.Matches(line)) {
      report_.vector_count = Counts().vectors.ReadFields(line).Value<0>();
    } else if (kStatePlaneDatumLine.Matches(line)) {
      // The state plane datum line ends the last pass; lines after it no longer reach
      // TakePassLine.
      in_pass_ = false;
      ReadStatePlane(line);
    } else if (ReportPass* pass = Pass()) {
      TakePassLine(*pass, line);
    }
  }

  CountLayouts Counts() const { return CountLayoutsOf(fields_); }

  void TakePassLine(ReportPass& pass, const std::string& line) {
    if (Begins(line, kVectorResidualHeading2)) {
      // The heading opens the list only while the pass has no residuals, so a second residual
      // heading in the same pass adds nothing.
      in_residuals_ = pass.residuals.empty();
    } else if (kPpmPrecisionLine.Matches(line)) {
      pass.ppm_precision = kPpmPrecisionLine.ReadFields(line).Value<0>();
    } else if (kUnitWeightLine.Matches(line)) {
      const auto read = kUnitWeightLine.ReadFields(line);
      pass.sigma0 = read.Value<0>();
      // Kept as written so a field of asterisks, which leaves sigma0 empty, can still be shown.
      pass.sigma0_field = Trim(read.Written<0>());
    } else if (Counts().degrees_of_freedom.Matches(line)) {
      pass.dof = Counts().degrees_of_freedom.ReadFields(line).Value<0>();
    } else if (Begins(line, kChiSquareHeading)) {
      // The bounds are on the line after the heading; fields 0 and 2 are taken as low and high,
      // and at the end of the file both stay empty.
      if (const std::optional<std::string> bounds = file_.ReadLine()) {
        const auto read = kChiSquareBoundsLine.ReadFields(*bounds);
        pass.chi_low = read.Value<0>();
        pass.chi_high = read.Value<2>();
      }
    } else if (Begins(line, kChiSquarePasses)) {
      pass.passes = true;
    } else if (Begins(line, kChiSquareFails)) {
      pass.passes = false;
    } else if (Counts().multiplier.Matches(line)) {
      pass.multiplier = Counts().multiplier.ReadFields(line).Value<1>();
    } else if (kSetAsideCountLine.Matches(line)) {
      pass.set_aside = kSetAsideCountLine.ReadFields(line).Value<0>();
    } else if (Begins(line, kControlResidualTitle)) {
      ReadControlNames(pass);
    } else if (!station_list_seen_ && IsStationHeading(line)) {
      station_list_seen_ = true;
      ReadStationList(pass);
    }
  }

  // The station names of the control residual lines, up to the empty line
  // after them.
  void ReadControlNames(ReportPass& pass) {
    if (!file_.ReadLine()) return;  // the column heading
    while (const std::optional<std::string> row = file_.ReadLine()) {
      // The line that stops the names is put back, so the main loop in Parse reads it again; a
      // station heading then reaches the station list branch.
      if (Trimmed(*row).empty() || IsStationHeading(*row)) {
        file_.Backspace();
        return;
      }
      pass.control.push_back(Columns(*row, 2, 8));
    }
  }

  void ReadStationList(ReportPass& pass) {
    // ReadStationList: after the heading line, blocks are read until ReadNextStation fails; the
    // line that ends a list normally stays unread for Take.
    if (!file_.ReadLine()) return;  // the standard deviation heading
    ReportStation station;
    while (ReadNextStation(file_, station.position)) {
      // The last line ReadNextStation read: the errors line of the block, or the side shot line
      // for a side shot.
      const std::string& errors = file_.lines()[file_.position() - 1];
      station.height_error = kStationHeightErrorAsRead.ReadFields(errors).Value(&StationRow::height_error);
      pass.stations.push_back(station);
    }
  }

  void ReadStatePlane(const std::string& datum_line) {
    std::optional<StatePlaneSection> section = StatePlaneSectionAfter(file_, datum_line);
    // When the section runs out before its units heading, an earlier state_plane is kept.
    if (section) report_.state_plane = std::move(section);
  }

  RecordFile& file_;
  // read_residuals_: fixed at construction; false makes residual list lines be passed over unread.
  const bool read_residuals_;
  AdjustmentReport report_;
  // in_pass_: whether pass lines go to the last pass.
  bool in_pass_ = false;
  // The width of the counts, from the line under the datum line.
  CountFields fields_ = CountFields::kStandard;
  // in_residuals_: set by a vector residual heading, cleared by the first line that is not a
  // residual line.
  bool in_residuals_ = false;
  // station_list_seen_: whether this pass's station list has been read.
  bool station_list_seen_ = false;
};

}  // namespace

bool ReportDidNotSettle(RecordFile& report) {
  // Rewinds before and after, so whatever the outcome the file is left at its start.
  report.Rewind();
  bool unsettled = false;
  while (const std::optional<std::string> line = report.ReadLine()) {
    if (TrimRight(*line) == kNotSettledLine) {
      unsettled = true;
      break;
    }
  }
  report.Rewind();
  return unsettled;
}

bool IsStationHeading(std::string_view line) {
  if (!ColumnsHold(line, 2, "STATION  ")) return false;
  // A station named STATION writes the same columns on its residual and
  // station lines; those lines hold numbers, a heading none.
  return line.find_first_of("0123456789") == std::string_view::npos;
}

// Reads up to the station heading, then the standard deviation heading line, which must exist.
bool SkipToStationList(RecordFile& report) {
  for (;;) {
    const std::optional<std::string> line = report.ReadLine();
    if (!line) return false;
    if (IsStationHeading(*line)) break;
  }
  return report.ReadLine().has_value();
}

bool ReadNextStation(RecordFile& report, StationRow& station) {
  const std::optional<std::string> first = report.ReadLine();
  // A blank column 2 ends the list; that line is put back so the caller reads it next.
  if (!first || ColumnsHold(*first, 2, " ")) {
    if (first) report.Backspace();
    return false;
  }
  const std::optional<std::string> second = report.ReadLine();
  if (!second) return false;
  // Both lines of the block are read before parsing, so a bad block leaves both consumed.
  const std::optional<StationRow> position = kStationPositionAsRead.Parse(*first);
  if (!position) return false;
  station = *position;
  station.side_shot = TrimRight(*second) == TrimRight(kSideShotLine);
  // A side shot has no errors line, so its north and east errors are not read.
  if (station.side_shot) return true;
  const std::optional<StationRow> errors = kStationErrorsAsRead.Parse(*second);
  if (!errors) return false;
  station.north_error = errors->north_error;
  station.east_error = errors->east_error;
  return true;
}

// Does not rewind: the search starts at the current line, after the station list.
std::optional<ElevationSection> ReadElevations(RecordFile& report) {
  std::optional<std::string> heading;
  while ((heading = report.ReadLine()) && !IsElevationHeading(*heading)) {
  }
  if (!heading || !report.ReadLine()) return std::nullopt;

  ElevationSection section;
  // The heading itself tells the one-separation section from the one with individual geoid
  // heights.
  section.one_separation = Begins(*heading, kSeparationTitle);
  std::optional<double> separation;
  if (section.one_separation) {
    // The separation in the heading serves every station of the section.
    separation = kSeparationHeading.Parse(*heading);
    if (!separation) return std::nullopt;
    // The column heading follows the empty line passed over above.
    const std::optional<std::string> column_heading = report.ReadLine();
    if (!column_heading) return section;
    // When the column heading is missing, the line is put back to be read as a station line.
    if (!IsStationHeading(*column_heading)) report.Backspace();
  }

  while (const std::optional<std::string> line = report.ReadLine()) {
    // Only in the individual-height section are the lines without a geoid height passed over.
    if (!section.one_separation && kNoGeoidHeightLine.Matches(*line)) continue;
    const std::optional<ElevationAsRead> read = kElevationLineAsRead.Parse(*line);
    // The first unreadable line ends the section and stays consumed.
    if (!read) break;
    section.stations.push_back({read->name, separation.value_or(read->geoid_height), read->metres});
  }
  return section;
}

AdjustmentReport ReadAdjustmentReport(RecordFile& report, Residuals residuals) {
  return ReportParser(report, residuals).Parse();
}

std::optional<int> ReadReportDatum(RecordFile& report) {
  report.Rewind();
  while (const std::optional<std::string> line = report.ReadLine()) {
    // Only the first datum line counts; the file is left just past it.
    if (kDatumLine.Matches(*line)) return DatumOf(kDatumLine.ReadFields(*line).Value<0>());
  }
  return std::nullopt;
}

std::optional<StatePlaneSection> ReadStatePlaneSection(RecordFile& report) {
  report.Rewind();
  std::optional<StatePlaneSection> section;
  while (const std::optional<std::string> line = report.ReadLine()) {
    // Every state plane datum line is read through; a later complete section replaces an earlier
    // one, so the last one stands.
    if (!kStatePlaneDatumLine.Matches(*line)) continue;
    if (std::optional<StatePlaneSection> found = StatePlaneSectionAfter(report, *line)) section = std::move(found);
  }
  return section;
}

bool ListingBelongsToReport(const std::vector<std::string>& listing_lines,
                            const std::optional<StatePlaneSection>& section) {
  // Without a section, no listing belongs.
  if (!section) return false;
  std::vector<std::string> listed;
  listed.reserve(listing_lines.size());
  for (const std::string& line : listing_lines) listed.push_back(TrimRight(line));
  while (!listed.empty() && listed.back().empty()) listed.pop_back();
  // Exact match of count and order: e.g. a listing of "A  ", "B", "" against the station lines
  // "A", "B" gives true.
  return listed == section->station_lines;
}

}  // namespace korval

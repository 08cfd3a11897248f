/*
 * Reads the adjustment report one line at a time into an AdjustmentReport. ReportParser::Take
 * identifies each line by its fixed texts. Report-wide lines fill the report's own fields. A pass
 * line opens a new pass, and later lines go to TakePassLine for that pass until the state plane
 * datum line closes the passes. Three flags carry state between lines: whether a pass is open,
 * whether a residual list is being read, and whether the current pass's station list has been
 * read. Some handlers read further lines from the file themselves, so Take never sees those lines.
 */
#include "view/adjustment_report.hpp"

#include <algorithm>

#include "common/fields.hpp"
#include "view/layouts.hpp"
#include "view/line_reading.hpp"

namespace korval::view {
namespace {

// An all-blank or empty text gives an empty string.
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return TrimRight(text.substr(first));
}

// The cast truncates toward zero, so a field read as 12.9 gives 12.
std::optional<long long> WholeNumber(const FieldReading& reading, size_t index) {
  const std::optional<double> number = reading.Number(index);
  if (!number) return std::nullopt;
  return static_cast<long long>(*number);
}

// A residual line; nothing when the line is no residual line (a blank line
// or the end of the list).
std::optional<VectorResidual> ResidualOf(const std::string& line) {
  // A blank line, or one whose one-character field from Columns(line, 2, 1) is a blank, ends the
  // residual list.
  if (TrimRight(line).empty() || Columns(line, 2, 1) == " ") return std::nullopt;
  const FieldReading fields = ReadFields(kReportResidualLine, line);
  // An unreadable line also ends the list, so the lines after it are treated as ordinary report
  // lines.
  if (fields.damaged()) return std::nullopt;
  VectorResidual residual;
  residual.from = fields.Text(0);
  residual.to = fields.Text(1);
  residual.horizontal = fields.Number(2);
  residual.vertical = fields.Number(3);
  residual.three_d = fields.Number(4);
  residual.error_estimate = fields.Number(5);
  residual.snooping = fields.Number(7);
  residual.ppm = fields.Number(9);
  residual.length = fields.Number(10);
  // The flag is the adjustment's own verdict on the unrounded number (2.96
  // is written 3.0 and not flagged).
  residual.flagged = fields.Char(6) == '*' || fields.Char(8) == '*';
  // Fields 6 and 8 hold the flags, which is why the numbers skip those indices.
  return residual;
}

class ReportParser {
 public:
  explicit ReportParser(RecordFile& file) : file_(file) {}

  // report_ is moved out, so a parser gives its report once; ReadAdjustmentReport builds a fresh
  // parser for each call.
  AdjustmentReport Parse() {
    file_.Rewind();
    while (const std::optional<std::string> line = file_.ReadLine()) Take(*line);
    return std::move(report_);
  }

 private:
  // Null after the state plane datum line, so later lines are not taken as belonging to the last
  // pass.
  ReportPass* Pass() { return in_pass_ && !report_.passes.empty() ? &report_.passes.back() : nullptr; }

  void Take(const std::string& line) {
    if (in_residuals_) {
      if (const std::optional<VectorResidual> residual = ResidualOf(line)) {
        report_.passes.back().residuals.push_back(*residual);
        return;
      }
      // The line that ended the list falls through to the dispatch below, so it is not lost.
      in_residuals_ = false;
    }
    // The length check accepts only a line of exactly 22 characters after trailing blanks are
    // removed. A longer line holding the same fixed texts does not open a new pass.
    if (HoldsFixedTexts(kReportPassLine, line) && TrimRight(line).size() == 22) {
      report_.passes.emplace_back();
      in_pass_ = true;
      // Each pass reads its own station list once.
      station_list_seen_ = false;
    } else if (HoldsFixedTexts(kReportDatumLine, line)) {
      report_.datum = WholeDatum(ReadFields(kReportDatumLine, line));
    } else if (HoldsFixedTexts(kReportMinimalLine, line)) {
      report_.minimally_constrained = true;
    } else if (HoldsFixedTexts(kReportControlCountLine, line)) {
      report_.control_count = WholeNumber(ReadFields(kReportControlCountLine, line), 0);
    } else if (HoldsFixedTexts(kReportStationCountLine, line)) {
      report_.station_count = WholeNumber(ReadFields(kReportStationCountLine, line), 0);
    } else if (HoldsFixedTexts(kReportVectorCountLine, line)) {
      report_.vector_count = WholeNumber(ReadFields(kReportVectorCountLine, line), 0);
    } else if (HoldsFixedTexts(kReportStatePlaneDatumLine, line)) {
      in_pass_ = false;
      ReadStatePlane(line);
    } else if (ReportPass* pass = Pass()) {
      TakePassLine(*pass, line);
    }
  }

  static std::optional<int> WholeDatum(const FieldReading& fields) {
    const std::optional<double> datum = fields.Number(0);
    // Only 27 and 83 are accepted: 83.0 gives 83, while 84.0 or an unreadable field gives nothing.
    if (!datum || (*datum != 27.0 && *datum != 83.0)) return std::nullopt;
    return static_cast<int>(*datum);
  }

  void TakePassLine(ReportPass& pass, const std::string& line) {
    if (HoldsFixedTexts(kReportResidualHeading, line)) {
      // A residual heading opens a list only while the pass has no residuals yet, so a repeated
      // heading cannot add the same residuals twice.
      in_residuals_ = pass.residuals.empty();
    } else if (HoldsFixedTexts(kReportPrecisionLine, line)) {
      pass.ppm_precision = ReadFields(kReportPrecisionLine, line).Number(0);
    } else if (HoldsFixedTexts(kReportUnitWeightLine, line)) {
      const FieldReading fields = ReadFields(kReportUnitWeightLine, line);
      pass.sigma0 = fields.Number(0);
      pass.sigma0_field = Trim(fields.Text(0));
    } else if (HoldsFixedTexts(kReportFreedomLine, line)) {
      pass.dof = WholeNumber(ReadFields(kReportFreedomLine, line), 0);
    } else if (HoldsFixedTexts(kReportChiSquareTitle, line)) {
      // The bounds stand on the line after the title and are read here, so Take never sees that
      // line.
      if (const std::optional<std::string> bounds = file_.ReadLine()) {
        const FieldReading fields = ReadFields(kReportChiSquareLine, *bounds);
        pass.chi_low = fields.Number(0);
        pass.chi_high = fields.Number(2);
      }
    } else if (HoldsFixedTexts(kReportPassesLine, line)) {
      // When a pass holds several verdict lines, the last one stands.
      pass.passes = true;
    } else if (HoldsFixedTexts(kReportFailsLine, line)) {
      pass.passes = false;
    } else if (HoldsFixedTexts(kReportMultiplierLine, line)) {
      pass.multiplier = ReadFields(kReportMultiplierLine, line).Number(1);
    } else if (!station_list_seen_ && IsStationHeading(line)) {
      station_list_seen_ = true;
      ReadStationList(pass);
    }
  }

  void ReadStationList(ReportPass& pass) {
    // The end of the file right after the station heading leaves the list empty.
    if (!file_.ReadLine()) return;  // the standard deviation heading
    ReportStation station;
    while (ReadNextStation(file_, station)) {
      AdjustedStation adjusted{station, std::nullopt};
      // Backspacing rereads the last line ReadNextStation consumed, which is the line that carries
      // the station's height error.
      file_.Backspace();
      if (const std::optional<std::string> errors = file_.ReadLine()) {
        adjusted.height_error = ReadFields(kReportStationErrorLine, *errors).Number(0);
      }
      pass.stations.push_back(adjusted);
    }
  }

  void ReadStatePlane(const std::string& datum_line) {
    StatePlaneSection section;
    // A datum other than 27 or 83 is stored as 0.
    section.datum = WholeDatum(ReadFields(kReportStatePlaneDatumLine, datum_line)).value_or(0);
    std::optional<std::string> line;
    // The zone's name is the first line that is not empty.
    while ((line = file_.ReadLine()) && TrimRight(*line).empty()) {
    }
    if (!line) return;
    section.zone = Trim(*line);
    for (;;) {
      line = file_.ReadLine();
      // When the file ends before a feet or metres heading, report_.state_plane stays empty.
      if (!line) return;
      if (HoldsFixedTexts(kReportStatePlaneFeetHeading, *line)) {
        section.feet = true;
        break;
      }
      if (HoldsFixedTexts(kReportStatePlaneMetresHeading, *line)) break;
    }
    // The station lines run up to the first blank line or the end of the file; the unit lines
    // among them are skipped.
    while ((line = file_.ReadLine()) && !TrimRight(*line).empty()) {
      if (HoldsFixedTexts(kReportSurveyFeetLine, *line) || HoldsFixedTexts(kReportInternationalFeetLine, *line)) {
        continue;
      }
      section.station_lines.push_back(TrimRight(*line));
    }
    report_.state_plane = std::move(section);
  }

  RecordFile& file_;
  AdjustmentReport report_;
  bool in_pass_ = false;
  bool in_residuals_ = false;
  bool station_list_seen_ = false;
};

}  // namespace

AdjustmentReport ReadAdjustmentReport(RecordFile& report) { return ReportParser(report).Parse(); }

}  // namespace korval::view

#include "tolcheck/reported_adjustment.hpp"

#include "common/report_reader.hpp"
#include "tolcheck/layouts.hpp"

namespace korval::tolcheck {

ReportedAdjustment ReadReportedAdjustment(RecordFile& report) {
  ReportedAdjustment adjustment;
  bool list_expected = false;  // a pass has begun and its station list not yet
  Values values;
  report.Rewind();
  while (const std::optional<std::string> line = report.ReadLine()) {
    if (HoldsFixedTexts(kReportDatumLine, *line)) {
      if (ParseLine(kReportDatumLine, *line, values) == ReadStatus::kOk) {
        adjustment.datum = static_cast<int>(values.Int(0));
      }
    } else if (HoldsFixedTexts(kReportUnitWeightLine, *line)) {
      adjustment.sigma0.reset();
      adjustment.degrees_of_freedom.reset();
      adjustment.stations.clear();
      list_expected = true;
      if (ParseLine(kReportUnitWeightLine, *line, values) == ReadStatus::kOk) adjustment.sigma0 = values.Real(0);
      const std::optional<std::string> next = report.ReadLine();
      if (!next) break;
      if (HoldsFixedTexts(kReportDegreesOfFreedomLine, *next) &&
          ParseLine(kReportDegreesOfFreedomLine, *next, values) == ReadStatus::kOk) {
        adjustment.degrees_of_freedom = static_cast<int>(values.Int(0));
      } else {
        report.Backspace();
      }
    } else if (list_expected && IsStationHeading(*line)) {
      list_expected = false;
      if (!report.ReadLine()) break;  // the standard deviation heading
      ReportStation station;
      while (ReadNextStation(report, station)) adjustment.stations.push_back(station.name);
    }
  }
  return adjustment;
}

}  // namespace korval::tolcheck

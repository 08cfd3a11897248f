#include "tolcheck/reported_adjustment.hpp"

#include "common/report_reader.hpp"

namespace korval::tolcheck {

ReportedAdjustment ReadReportedAdjustment(RecordFile& report) {
  const AdjustmentReport whole = ReadAdjustmentReport(report, Residuals::kPassedOver);
  ReportedAdjustment adjustment;
  adjustment.datum = whole.datum;
  if (const ReportPass* last = whole.LastPass()) {
    adjustment.sigma0 = last->sigma0;
    if (last->dof) adjustment.degrees_of_freedom = static_cast<int>(*last->dof);
    for (const ReportStation& station : last->stations) adjustment.stations.push_back(station.position.name);
  }
  return adjustment;
}

}  // namespace korval::tolcheck

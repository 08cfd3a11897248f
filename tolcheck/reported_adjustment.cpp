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
    // ELLIPSE.VEC has the adjusted stations; the side shots listed after
    // them have no ellipse.
    for (const ReportStation& station : last->stations) {
      if (!station.position.side_shot) adjustment.stations.push_back(station.position.name);
    }
  }
  return adjustment;
}

}  // namespace korval::tolcheck

// REPORT.HTM: one self-contained page (inline SVG and CSS, no script, nothing
// fetched) that shows the picture, the run's key figures, the flagged vectors,
// a histogram of the snooping numbers, the standardized residuals (the largest
// |w| of the vectors and of each kind of conventional observation, their
// histogram, the rows nothing checks), the station table and the FGDC
// accuracies, and prints on A4.
#pragma once

#include <string>
#include <vector>

#include "common/ellipse_records.hpp"
#include "common/observation_records.hpp"
#include "common/report_reader.hpp"
#include "common/residual_records.hpp"
#include "view/network.hpp"
#include "view/svg_picture.hpp"

namespace korval::view {

struct ReportContent {
  const Network* network = nullptr;
  const PictureFacts* facts = nullptr;  // facts->pass: the last pass, when OUT.VEC belongs
  const Picture* picture = nullptr;
  const AdjustmentReport* report = nullptr;  // when OUT.VEC belongs
  const EllipseFile* ellipses = nullptr;     // when ELLIPSE.VEC belongs
  const ResidualFile* residuals = nullptr;   // when RESIDUAL.VEC belongs
  const ObservationFile* observations = nullptr;  // INFO.OBS, when read for the conventional observations
};

// The lines of the page.
std::vector<std::string> WriteHtmlReport(const ReportContent& content);

// The bins of the snooping number histogram: [0, 0.5), [0.5, 1.0), ...,
// [2.5, 3.0), and 3.0 or more (with the flagged vectors whose number was too
// large to be written).
inline constexpr size_t kSnoopingBins = 7;
inline constexpr double kSnoopingBinWidth = 0.5;
std::vector<size_t> SnoopingHistogram(const std::vector<ReportResidual>& residuals);

// The bins of the |w| histogram of the components that something checks:
// [0, 0.5), ..., [2.5, 3.0), [3.0, 3.29] and flagged (above 3.29, with the
// flagged components whose w was too large to be written).
inline constexpr size_t kStandardizedBins = 8;
std::vector<size_t> StandardizedHistogram(const std::vector<ResidualRow>& entries);

}  // namespace korval::view

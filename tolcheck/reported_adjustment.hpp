// What the report OUT.VEC tells of the adjustment it comes from, as far as
// the relative precision test needs it to recognise the error ellipses
// (ELLIPSE.VEC) of the same run: the datum, and the sigma0, degrees of
// freedom and station names of its last pass.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/record_file.hpp"

namespace korval::tolcheck {

struct ReportedAdjustment {
  std::optional<int> datum;                   // 27 or 83, from the opening line
  std::optional<double> sigma0;               // of the last pass, when readable
  std::optional<int> degrees_of_freedom;      // of the last pass, when readable
  std::vector<std::string> stations;          // the last pass's station list, in order
};

// Reads the whole report from its start (common/report_reader.hpp): the
// figures and the station list of its last pass.
ReportedAdjustment ReadReportedAdjustment(RecordFile& report);

}  // namespace korval::tolcheck

// What VIEW takes from the adjustment report OUT.VEC: the opening figures,
// for every pass its vector residuals, its statistics and its station list,
// and the state plane listing written after the last pass.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/record_file.hpp"
#include "common/report_reader.hpp"

namespace korval::view {

struct VectorResidual {
  std::string from;  // 8 characters
  std::string to;
  // Nothing where the report wrote asterisks (a value too wide for its field).
  std::optional<double> horizontal;  // metres, signed
  std::optional<double> vertical;
  std::optional<double> three_d;     // signed
  std::optional<double> error_estimate;
  std::optional<double> snooping;
  std::optional<double> ppm;
  std::optional<double> length;      // observed 3-D length
  bool flagged = false;              // snooping number 3.0 or more: the report's flag
};

struct AdjustedStation {
  ReportStation position;             // name, latitude, west longitude, height, north and east error
  std::optional<double> height_error;  // metres, 95 %
};

struct ReportPass {
  std::vector<VectorResidual> residuals;
  std::optional<double> ppm_precision;
  std::optional<double> sigma0;
  std::string sigma0_field;  // the sigma0 field as written, blanks removed (asterisks kept)
  std::optional<long long> dof;
  std::optional<double> chi_low;   // the report's bounds on sigma0
  std::optional<double> chi_high;
  std::optional<bool> passes;      // the report's verdict
  std::optional<double> multiplier;
  std::vector<AdjustedStation> stations;
};

struct StatePlaneSection {
  int datum = 0;                           // 27 or 83
  std::string zone;                        // the zone's name as written, blanks around it removed
  bool feet = false;                       // coordinates in U.S. survey feet (NAD 27), else metres
  std::vector<std::string> station_lines;  // the station lines, trailing blanks removed
};

struct AdjustmentReport {
  std::optional<int> datum;  // 27 or 83
  bool minimally_constrained = false;
  std::optional<long long> control_count;
  std::optional<long long> station_count;
  std::optional<long long> vector_count;
  std::vector<ReportPass> passes;
  std::optional<StatePlaneSection> state_plane;

  // The pass whose results stand: the last one; null without any.
  const ReportPass* LastPass() const { return passes.empty() ? nullptr : &passes.back(); }
};

// Reads the whole report. Lines that match nothing are passed over; a
// residual line or station block that cannot be read ends its list.
AdjustmentReport ReadAdjustmentReport(RecordFile& report);

}  // namespace korval::view

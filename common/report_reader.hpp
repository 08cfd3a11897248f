// Reading the adjustment report OUT.VEC, for the programs that work from it:
// the tolerance test, the coordinate export and the viewer. The lines and
// their columns are those of common/adjustment_report.hpp.
//
// Two ways in:
//  - step by step, as the coordinate export and the tolerance test go through
//    the report: the first station list (SkipToStationList, ReadNextStation),
//    then the elevation section after it (ReadElevations);
//  - the whole report at once (ReadAdjustmentReport): the opening figures,
//    every pass with its vector residuals, statistics and station list, and
//    the state plane listing after the last pass.
//
// A value too wide for its field is written as asterisks; the whole-report
// reader reads such a field as no value and goes on, while a line holding
// anything else that is not a number ends its list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/adjustment_report.hpp"
#include "common/record_file.hpp"

namespace korval {

// ---- The station list, step by step ----

// True for the heading line of a station list: "STATION" and two blanks in
// columns 2 to 10, and no digit on the line (so that the lines of a station
// named STATION are not taken for it). The headings of the elevation sections
// look the same; they come after every station list.
bool IsStationHeading(std::string_view line);

// Reads up to and including the station heading and passes over the standard
// deviation heading after it. False when the file ends first.
bool SkipToStationList(RecordFile& report);

// Reads the next station block of the list (kStationPositionAsRead and
// kStationErrorsAsRead, or a side shot's kSideShotLine; every value
// but the height error). False when the list is over: the file ends, column 2
// of the next line is blank, or the block cannot be read. The line that ends
// the list is left unread (except at a bad block).
bool ReadNextStation(RecordFile& report, StationRow& station);

// ---- The elevation section, after the station list ----

struct ReportElevation {
  std::string name;         // 8 characters
  double geoid_height = 0;  // metres: the station's own, or the one separation
  double elevation = 0;     // metres
};

struct ElevationSection {
  // The section with one assumed geoid separation for every station (else
  // the one with individual geoid heights).
  bool one_separation = false;
  std::vector<ReportElevation> stations;  // in report order
};

// Reads on from the current line to the elevation section ("GPS DERIV" in
// columns 2-10) and its station lines, up to the first line that cannot be
// read. Stations without a provided geoid height are passed over. Nothing
// when the report holds no section, or the separation of a one-separation
// section cannot be read.
std::optional<ElevationSection> ReadElevations(RecordFile& report);

// ---- The whole report ----

struct ReportResidual {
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

struct ReportStation {
  StationRow position;                 // every value of the block but the height error
  std::optional<double> height_error;  // metres, 95 %
};

struct ReportPass {
  std::vector<ReportResidual> residuals;
  std::optional<double> ppm_precision;
  std::optional<double> sigma0;
  std::string sigma0_field;  // the sigma0 field as written, blanks removed (asterisks kept)
  std::optional<long long> dof;
  std::optional<double> chi_low;   // the report's bounds on sigma0
  std::optional<double> chi_high;
  std::optional<bool> passes;      // the report's verdict
  std::optional<double> multiplier;
  // The lines of INFO.VEC and INFO.OBS that the run set aside: nothing when
  // the report names none (it writes the count only when there are some).
  std::optional<long long> set_aside;
  // The stations of its control residual lines, in their order (none in a
  // minimally constrained adjustment, which prints no control residuals).
  std::vector<std::string> control;
  std::vector<ReportStation> stations;
};

// The state plane listing written after the last pass.
struct StatePlaneSection {
  int datum = 0;                           // 27 or 83
  std::string zone;                        // the zone's name as written, blanks around it removed
  bool feet = false;                       // coordinates in U.S. survey feet (NAD 27), else metres
  std::vector<std::string> station_lines;  // the lines of VECTOR.COR, trailing blanks removed
};

struct AdjustmentReport {
  std::optional<int> datum;  // 27 or 83
  // What the run adjusted, as the heading of the network's size says it:
  // "GPS NETWORK ADJUSTMENT", "TOTAL STATION AND LEVELING NETWORK
  // ADJUSTMENT", ...; empty when the report has no such heading.
  std::string network_title;
  bool minimally_constrained = false;
  std::optional<long long> control_count;
  std::optional<long long> station_count;
  std::optional<long long> vector_count;
  std::vector<ReportPass> passes;
  std::optional<StatePlaneSection> state_plane;

  // The pass whose results stand: the last one; null without any.
  const ReportPass* LastPass() const { return passes.empty() ? nullptr : &passes.back(); }
};

// The vector residuals of every pass are the bulk of a report: a reader that
// does not show them passes over them.
enum class Residuals { kRead, kPassedOver };

// Reads the whole report from its start. A pass begins at its " RESULTS OF
// ADJUSTMENT" line. Lines that match nothing are passed over; a residual line
// or station block that cannot be read ends its list.
AdjustmentReport ReadAdjustmentReport(RecordFile& report, Residuals residuals = Residuals::kRead);

// The datum of the report's opening line: 27 or 83; nothing when the report
// has no such line (or another number in it).
std::optional<int> ReadReportDatum(RecordFile& report);

// The state plane listing after the last pass; nothing when the report has
// none.
std::optional<StatePlaneSection> ReadStatePlaneSection(RecordFile& report);

// Whether the lines of a state plane listing (VECTOR.COR) are the station
// lines of the report's state plane section, line for line: the listing that
// the same run wrote. Trailing blanks and blank lines at the end of the file
// do not count. A listing left from an earlier run (a later run without state
// plane output, another zone, other stations) does not belong.
bool ListingBelongsToReport(const std::vector<std::string>& listing_lines,
                            const std::optional<StatePlaneSection>& section);

}  // namespace korval

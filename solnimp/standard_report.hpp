// Reading the standard solution report of the OPUS and OPUS-RS services.
//
// A standard report names the reference stations it used but gives no
// coordinates for them, so it yields no vectors. What it does give is the
// solved station's position in two frames side by side: the NAD 83 realisation
// first (NAD_83(2011), NAD_83(PA11), NAD_83(MA11) ...), then ITRF, each value
// with its accuracy:
//
//    REF FRAME: NAD_83(2011)(EPOCH:2010.0000)              ITRF2014 (EPOCH:2024.3301)
//          LAT:   36 21  0.18896      0.022(m)        36 21  0.20210      0.022(m)
//        E LON:  241 14 10.16711      0.012(m)       241 14 10.10206      0.012(m)
//        W LON:  118 45 49.83289      0.012(m)       118 45 49.89794      0.012(m)
//       EL HGT:         1094.647(m)   0.012(m)              1094.000(m)   0.012(m)
//
// The station's position is taken from the first frame as printed, to the
// last digit, so that the control record holds exactly the report's figures.
// OPUS prints its accuracies as peak-to-peak values, OPUS-RS as 1-sigma values.
//
// Numbered notes may stand before the title, lines may run past 80 columns,
// and the text may hold UTF-8 quotes: the keys are found by their text, not
// by their columns, and only after the title.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/project_records.hpp"

namespace korval::solnimp {

// The report titles that announce a standard report.
inline constexpr std::string_view kOpusTitle = "NGS OPUS SOLUTION REPORT";
inline constexpr std::string_view kOpusRsTitle = "NGS OPUS-RS SOLUTION REPORT";

// An angle as a report prints it: degrees, minutes and seconds, with the sign
// of the degrees kept apart (a report prints -0 for a latitude just south of
// the equator).
struct ReportAngle {
  bool negative = false;
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
};

struct StandardSolution {
  bool rapid_static = false;   // an OPUS-RS report
  std::string accuracy_kind;   // "PEAK-TO-PEAK" or "1-SIGMA"
  std::string frame;           // the first frame of the REF FRAME line, e.g. NAD_83(2011)
  std::string epoch;           // its epoch as printed, e.g. 2010.0000 (empty when not printed)
  std::string rinex_name;      // the RINEX FILE name as printed
  ReportAngle latitude;        // north positive
  double latitude_accuracy = 0;   // metres
  ReportAngle west_longitude;  // 0 to 360 degrees, as the W LON column prints it
  double longitude_accuracy = 0;  // metres
  double height = 0;           // ellipsoidal, metres
  double height_accuracy = 0;  // metres
};

// True when a line of the report holds one of the two titles.
bool IsStandardReport(const std::vector<std::string>& lines);

// The solved station of a standard report; nothing when the report lacks the
// title, the REF FRAME, LAT, longitude or EL HGT lines, or when they cannot be
// read. A report without a W LON line gives 360 degrees less its E LON.
std::optional<StandardSolution> ReadStandardReport(const std::vector<std::string>& lines);

// The station's name as offered at the name question: the first four
// characters of the RINEX file name, upper case.
std::string StationNameOf(const StandardSolution& solution);

// True when the station lies south of the equator (a latitude of -0 0 0.00000
// lies on it).
bool LiesSouthOfEquator(const StandardSolution& solution);

// Smallest standard deviation written for a position value, metres.
inline constexpr double kSmallestPositionSd = 0.0001;

// The control record of the solved station: the first frame's position with
// each accuracy as its standard deviation (raised to 0.0001 m at least), and
// the last-control mark.
ControlRecord SolvedStationControlRecord(const StandardSolution& solution, const std::string& name);

}  // namespace korval::solnimp

// Hand-made adjustment reports (OUT.VEC) for the tests of the programs that
// read them: the lines written through the layouts the adjustment writes
// with (common/adjustment_report.hpp), so that a reader is tested against the
// written columns, not against its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/adjustment_report.hpp"
#include "geodesy/units.hpp"

namespace korval::testing {

struct ReportBlock {
  std::string name;
  int latitude_degrees = 40;
  int latitude_minutes = 0;
  double latitude_seconds = 0;
  int longitude_degrees = 105;  // west
  int longitude_minutes = 0;
  double longitude_seconds = 0;
  double height = 1500;
  double north_error = 0.01;
  double east_error = 0.01;
  double height_error = 0.02;
};

using Lines = std::vector<std::string>;

// A station block at the latitude (north) and longitude (west) given in
// degrees, minutes and seconds; the other values keep their defaults.
inline ReportBlock BlockAt(std::string name, int lat_d, int lat_m, double lat_s, int lon_d, int lon_m,
                           double lon_s) {
  ReportBlock b;
  b.name = std::move(name);
  b.latitude_degrees = lat_d;
  b.latitude_minutes = lat_m;
  b.latitude_seconds = lat_s;
  b.longitude_degrees = lon_d;
  b.longitude_minutes = lon_m;
  b.longitude_seconds = lon_s;
  return b;
}

inline void Append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

inline StationRow RowOf(const ReportBlock& b) {
  return {.name = b.name,
          .latitude_degrees = b.latitude_degrees,
          .latitude_minutes = b.latitude_minutes,
          .latitude_seconds = b.latitude_seconds,
          .longitude_degrees = b.longitude_degrees,
          .longitude_minutes = b.longitude_minutes,
          .longitude_seconds = b.longitude_seconds,
          .height = b.height,
          .north_error = b.north_error,
          .east_error = b.east_error,
          .height_error = b.height_error};
}

// The opening lines of a run: datum, the minimally constrained marker when
// asked for, and the counts.
inline Lines ReportOpening(bool minimally_constrained, int datum = 83) {
  Lines lines = {"", kDatumLine.FormatLine(datum), ""};
  if (minimally_constrained) Append(lines, {std::string(kMinimallyConstrainedLine), ""});
  Append(lines, {std::string(kNetworkSizeHeading), "", kControlCountLine.FormatLine(1),
                 kStationCountLine.FormatLine(3), kVectorCountLine.FormatLine(2), kTermsLine.FormatLine(9), "", ""});
  return lines;
}

// One result section with a vector residual, its statistics and the station
// list of `blocks`.
inline Lines ReportPass(const std::vector<ReportBlock>& blocks) {
  const VectorResidualRow residual{.from = "STATION1", .to = "STATION2", .horizontal = 0.0012, .vertical = 0.0034,
                                   .three_d = 0.0036, .error_estimate = 0.0100, .flag = ' ', .snooping = 0.5,
                                   .ppm = 0.4, .observed_length = 5000.123};
  const ControlResidualRow control{.name = "STATION1", .dx = 0.0, .ex = 0.001, .dy = 0.0, .ey = 0.001, .dz = 0.0,
                                   .ez = 0.001};
  Lines lines = {std::string(kResultsHeading), "", "", std::string(kVectorResidualTitle),
                 std::string(kVectorResidualHeading1), std::string(kVectorResidualHeading2),
                 kVectorResidualLine.FormatLine(residual), "", kRmsLine.FormatLine('X', 0.001), "", "",
                 kUnitWeightLine.FormatLine(1.0), kDegreesOfFreedomLine.FormatLine(3), "",
                 kMultiplierLine.FormatLine(3, 2.45), std::string(kConfidenceNote), "", "",
                 std::string(kControlResidualTitle), std::string(kControlResidualHeading),
                 kControlResidualLine.FormatLine(control), "", std::string(kStationHeading),
                 std::string(kStationErrorHeading)};
  for (const ReportBlock& b : blocks) Append(lines, kStationBlock.Format(RowOf(b)));
  return lines;
}

// The robust re-weighting lines that follow a pass when another one comes.
inline Lines ReportReweighting() { return {"", std::string(kVectorsReweightedLine), ""}; }

struct GeoidLine {
  std::string name;
  double geoid_height = 0;  // 0: the station has no provided geoid height
  double elevation = 0;     // metres
};

// The elevation section with individual geoid heights.
inline Lines ReportIndividualElevations(const std::vector<GeoidLine>& stations) {
  Lines lines = {"", "", std::string(kGeoidElevationTitle), std::string(kGeoidElevationHeading)};
  for (const GeoidLine& s : stations) {
    if (s.geoid_height == 0) {
      lines.push_back(kNoGeoidHeightLine.FormatLine(s.name));
    } else {
      lines.push_back(kGeoidElevationLine.FormatLine(
          {s.name, s.geoid_height, s.elevation, s.elevation * geodesy::kReportUsSurveyFeetPerMetre}));
    }
  }
  return lines;
}

// The elevation section with one assumed geoid separation.
inline Lines ReportSingleSeparationElevations(double separation, const std::vector<GeoidLine>& stations) {
  Lines lines = {"", "", kSeparationHeading.FormatLine(separation), "", std::string(kSeparationElevationHeading)};
  for (const GeoidLine& s : stations) {
    lines.push_back(kSeparationElevationLine.FormatLine(
        {s.name, 0.0, s.elevation, s.elevation * geodesy::kReportUsSurveyFeetPerMetre}));
  }
  return lines;
}

}  // namespace korval::testing

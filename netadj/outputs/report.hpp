// The lines of the adjustment report OUT.VEC, of VECTOR.GEO and of the
// console blocks that repeat parts of the report.
//
// Each function formats one block (or one line) through the record layouts
// of layouts.hpp and returns its lines without line endings; the run decides
// where they go. Report and console lines begin with one blank in column 1;
// an empty string is an empty line. Readers of the report (the coordinate
// export and the tolerance test) find the station list by "STATION" in
// columns 2-8 and read its blocks by column, so the columns here are part of
// the format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/adjustment_report.hpp"
#include "common/console.hpp"
#include "common/record_file.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/kinds/gnss_vector.hpp"
#include "netadj/model/kinds/held_position.hpp"
#include "netadj/analysis/reliability.hpp"
#include "netadj/analysis/statistics.hpp"
#include "netadj/solution/solver.hpp"

namespace korval::netadj {

using Lines = std::vector<std::string>;

void WriteLines(RecordFile& file, const Lines& lines);
void WriteLines(Console& console, const Lines& lines);

// True when `count` goes into a widened field of a file: a network of any
// size, and a count past what the standard field holds.
inline bool WideCount(const Network& network, long long count) {
  return network.size == NetworkSize::kLarge && count > kLargestStandardCount;
}

// Opening lines, once per run; with wide count fields (adjustment_report.hpp),
// the line that says so.
Lines DatumLines(geodesy::Datum datum, CountFields fields = CountFields::kStandard);
Lines MinimallyConstrainedLines();
// What a network adjusts, for the heading of its size block.
struct AdjustedKinds {
  bool vectors = true;
  bool total_station = false;  // directions, distances, zenith angles, angles or azimuths
  bool leveling = false;       // height differences
};
AdjustedKinds AdjustedKindsOf(const Network& network);

// The "GPS NETWORK ADJUSTMENT" block (report and console), headed by what
// the network adjusts; with the line of the correlated vectors when there
// are any; without the count of vectors when it has none but adjusts other
// kinds.
Lines NetworkSizeBlock(int control_points, int stations, int vectors, long long terms, int correlated_vectors = 0,
                       AdjustedKinds kinds = {}, CountFields fields = CountFields::kStandard);

// After the size block, with conventional observations: how many of each
// kind, the direction sets and side shots, the control's frame, and whether
// the geoid is taken as parallel to the ellipsoid for the height differences.
Lines ConventionalCountBlock(const Network& network, bool parallel_geoid);
// How many steps the solution of a pass took, how many of them were
// shortened, and whether it came to rest short of the least correction.
Lines IterationLines(const ObservationSolution& solution);
// A solution that did not settle, in the place of the results: why, the
// stations that moved most in its last step and the observations that closed
// worst at its starting positions (with their lines in INFO.VEC or INFO.OBS),
// the list solved being that of ObservationsOf(network, constraint). One that
// came to rest with the standard error of unit weight `sigma0` of a blunder
// (`worst_at_rest` given): that, and the observations that close worst there.
Lines NotSettledBlock(const Network& network, const ObservationSolution& solution, Constraint constraint,
                      const std::vector<StartMisclosure>* worst_at_rest = nullptr, double sigma0 = 0);
// The residual sections of the conventional observations of a pass, one per
// kind that the network holds, with the reliability figures of each row.
Lines ConventionalResidualSections(const Network& network, const PassStatistics& pass,
                                   const std::vector<ComponentReliability>& figures);
// The observations of each kind and the unknowns of a pass.
Lines ObservationCountBlock(const Network& network, const PassStatistics& pass, Constraint constraint);

// The result section of one pass, in the order it is written.
Lines ResultsHeading();
Lines VectorResidualHeading();
std::string VectorResidualLine(std::string_view from, std::string_view to, const VectorResidual& residual);
// RMS errors, network precision and the largest residual (report and console).
// `from` and `to` name the vector of the largest residual (blank without vectors).
Lines PrecisionBlock(const NetworkPrecision& precision, std::string_view from, std::string_view to);
// Standard error of unit weight and degrees of freedom (report and console).
Lines UnitWeightBlock(double sigma0, int degrees_of_freedom, CountFields fields = CountFields::kStandard);
Lines ChiSquareBlock(double sigma0, const ChiSquareResult& result);
Lines MultiplierBlock(int degrees_of_freedom, double multiplier, CountFields fields = CountFields::kStandard);
// The lines of INFO.VEC and INFO.OBS set aside, each as the console named it,
// under their count; nothing when there are none.
Lines SetAsideBlock(const std::vector<std::string>& notes);
Lines ControlResidualHeading(ControlFrame frame = ControlFrame::kEarthCentred);
std::string ControlResidualLine(std::string_view name, const ControlResidual& residual);
Lines StationHeading();
// The two lines of one station: position and 95 % error estimates.
Lines StationBlock(std::string_view name, const StationEstimate& estimate);
// The two lines of a side shot: its position, and that it has no error estimate.
Lines SideShotBlock(std::string_view name, const StationEstimate& estimate);
// The VECTOR.GEO record of one station.
std::string PositionRecord(std::string_view name, const StationEstimate& estimate);
// Notes written after the robust questions, before the next result section.
Lines VectorsReweightedLines();
// The same with conventional observations, which the re-weighting takes with the vectors.
Lines ObservationsReweightedLines();
Lines ControlReweightedLines();

// Elevation sections, after the last pass and the state plane section.
Lines GeoidElevationHeading();
std::string GeoidElevationLine(std::string_view name, double geoid_height, double elevation_metres,
                               double elevation_feet);
std::string NoGeoidHeightLine(std::string_view name);
Lines SeparationElevationHeading(double separation);
std::string SeparationElevationLine(std::string_view name, double elevation_metres, double elevation_feet);

}  // namespace korval::netadj

/*
 * Builds the report's sections as blocks of lines from the shared layouts: counts, iteration
 * results, settling failures, residuals, statistics, station positions and elevations, and
 * WriteLines sends a block to a file or to the console. The functions keep no state, and the
 * caller chooses the order of the sections. Every station position goes through RowOf, which turns
 * radians into degrees, minutes and seconds with longitude west from 0 to 360, so the report
 * block, the side-shot block and the adjusted-position record print the same figures. WorstLines
 * maps an index in the solved observation list back to the record it came from.
 */
#include "netadj/outputs/report.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/adjusted_positions.hpp"
#include "common/fields.hpp"
#include "common/observation_records.hpp"
#include "geodesy/dms.hpp"
#include "geodesy/units.hpp"
#include "netadj/model/observation_list.hpp"
#include "netadj/outputs/layouts.hpp"

namespace korval::netadj {

namespace {

char FlagOf(const VectorResidual& residual) { return residual.flagged ? '*' : ' '; }

constexpr int kDegreesPerTurn = 360;

// West longitude from 0 up to 360 degrees, as INFO.VEC holds it: a station
// east of Greenwich (or beyond 180 degrees west, in the western Aleutians) is
// written as 360 degrees less its east longitude, so that every program reads
// it back. West longitudes below 180 degrees are the conversion's own value.
geodesy::Dms WestLongitude(double east_longitude) {
  // For example, an east longitude of -77 degrees gives 77 west; +10 east gives -10, and one turn
  // is added to give 350 west.
  constexpr double kTurn = 2.0 * geodesy::kPi;
  double west = -east_longitude;
  if (west < 0.0) west += kTurn;
  // Only an east longitude of a full turn west or more reaches this.
  if (west >= kTurn) west -= kTurn;
  geodesy::Dms dms = geodesy::RadiansToDms(west);
  // A west longitude that rounds up to a whole turn prints as 0 degrees instead of 360.
  if (dms.degrees >= kDegreesPerTurn) dms.degrees -= kDegreesPerTurn;  // 359 59 59.999995 and up
  return dms;
}

// The printed form of a station's position: latitude (north or south) and
// longitude west in degrees, minutes and seconds.
StationRow RowOf(std::string_view name, const StationEstimate& e) {
  // The sign goes into the south flag, so the printed degrees are never negative.
  const geodesy::Dms latitude = geodesy::RadiansToSignedDms(e.latitude);
  const geodesy::Dms longitude = WestLongitude(e.longitude);
  StationRow row;
  row.name = std::string(name);
  row.south = latitude.negative;
  row.latitude_degrees = latitude.degrees;
  row.latitude_minutes = latitude.minutes;
  row.latitude_seconds = latitude.seconds;
  row.longitude_degrees = longitude.degrees;
  row.longitude_minutes = longitude.minutes;
  row.longitude_seconds = longitude.seconds;
  row.height = e.height;
  row.north_error = e.north_error;
  row.east_error = e.east_error;
  row.height_error = e.height_error;
  return row;
}

}  // namespace

void WriteLines(RecordFile& file, const Lines& lines) {
  for (const std::string& line : lines) file.WriteLine(line);
}

void WriteLines(Console& console, const Lines& lines) {
  for (const std::string& line : lines) console.WriteLine(line);
}

Lines DatumLines(geodesy::Datum datum, CountFields fields) {
  Lines lines = {"", kDatumLine.FormatLine(geodesy::DatumYear(datum))};
  // Only the wide count fields add the extra counts line.
  if (fields == CountFields::kWide) lines.emplace_back(kWideCountsLine);
  lines.emplace_back("");
  return lines;
}

Lines MinimallyConstrainedLines() { return {std::string(kMinimallyConstrainedLine), ""}; }

AdjustedKinds AdjustedKindsOf(const Network& network) {
  AdjustedKinds kinds;
  kinds.vectors = !network.vectors.empty();
  for (const Conventional& c : network.conventional) {
    (std::holds_alternative<HeightDifference>(c) ? kinds.leveling : kinds.total_station) = true;
  }
  return kinds;
}

Lines NetworkSizeBlock(int control_points, int stations, int vectors, long long terms, int correlated_vectors,
                       AdjustedKinds kinds, CountFields fields) {
  const CountLayouts layouts = CountLayoutsOf(fields);
  Lines block = {
      " " + NetworkAdjustmentTitle(kinds.vectors, kinds.total_station, kinds.leveling),
      "",
      layouts.control.FormatLine(control_points),
      layouts.stations.FormatLine(stations),
  };
  // The vector count also prints when nothing at all is adjusted, so such a network still shows
  // its vector count.
  if (kinds.vectors || (!kinds.total_station && !kinds.leveling)) block.push_back(layouts.vectors.FormatLine(vectors));
  if (correlated_vectors > 0) block.push_back(kCorrelatedVectorsLine.FormatLine(correlated_vectors));
  block.push_back(kTermsLine.FormatLine(terms));
  block.push_back("");
  block.push_back("");
  return block;
}

Lines ConventionalCountBlock(const Network& network, bool parallel_geoid) {
  // Counts are indexed by the variant index, so kConventionalTexts needs one entry per alternative
  // of Conventional, in the same order.
  std::array<int, kConventionalTexts.size()> counts{};
  for (const Conventional& c : network.conventional) ++counts[c.index()];
  Lines block = {std::string(kConventionalCountTitle), ""};
  for (size_t k = 0; k < counts.size(); ++k) block.push_back(kConventionalCountLine.FormatLine(kConventionalTexts[k].plural, counts[k]));
  block.push_back(kDirectionSetCountLine.FormatLine(static_cast<int>(network.sets.size())));
  block.push_back(kSideShotCountLine.FormatLine(static_cast<int>(network.side_shots.size())));
  block.push_back(std::string(kLocalControlLine));
  if (parallel_geoid) block.push_back(std::string(kParallelGeoidLine));
  block.push_back("");
  block.push_back("");
  return block;
}

Lines IterationLines(const ObservationSolution& solution) {
  Lines lines = {kIterationsLine.FormatLine(solution.iterations)};
  // Damped steps and resting are reported only when they happened.
  if (solution.damped_steps > 0) lines.push_back(kDampedStepsLine.FormatLine(solution.damped_steps));
  if (solution.rested) lines.emplace_back(kRestedLine);
  lines.emplace_back();
  return lines;
}

namespace {

// One line for each observation of `worst`, of the list ObservationsOf(network, constraint).
void WorstLines(const Network& network, Constraint constraint, const std::vector<StartMisclosure>& worst_list,
                Lines& lines) {
  const auto name = [&](int s) -> std::string_view { return network.stations[static_cast<size_t>(s)].name; };
  // The list solved: the control held, the vectors, then INFO.OBS in its order.
  const size_t held = HeldPositionsOf(network, constraint).size();
  const size_t vectors = network.vectors.size();
  for (const StartMisclosure& worst : worst_list) {
    std::string_view code, file;
    // Unused name slots stay as empty views, so an observation joining fewer stations prints
    // blanks in the rest.
    std::array<std::string_view, kMostJoinedStations> names{};
    int line = 0;
    // With 2 held positions and 5 vectors, index 1 is control point 1, index 6 is vector 4, and
    // index 7 is conventional observation 0.
    if (worst.observation < held) {
      const ControlPoint& point = network.control[worst.observation];
      code = HeldPosition::kText.code;
      names[0] = name(point.station);
      file = "INFO.VEC";
      line = point.line;
    } else if (worst.observation < held + vectors) {
      const Vector& vector = network.vectors[worst.observation - held];
      code = GnssVector::kText.code;
      names = {name(vector.from), name(vector.to)};
      file = "INFO.VEC";
      line = vector.line;
    } else {
      const Conventional& c = network.conventional[worst.observation - held - vectors];
      code = kConventionalTexts[c.index()].code;
      size_t k = 0;
      // The names are filled in the order StationsOf gives them.
      for (const int* station : StationsOf(c)) names[k++] = name(*station);
      file = kObservationFileName;
      line = SightOf(c).line;
    }
    lines.push_back(kWorstAtStartLine.FormatLine(code, names[0], names[1], names[2], file, line, worst.ratio));
  }
}

}  // namespace

Lines NotSettledBlock(const Network& network, const ObservationSolution& solution, Constraint constraint,
                      const std::vector<StartMisclosure>* worst_at_rest, double sigma0) {
  const auto name = [&](int s) -> std::string_view { return network.stations[static_cast<size_t>(s)].name; };
  Lines lines = {"", std::string(kNotSettledLine)};
  // Given the worst observations at rest, the block shows the gross sigma0 and those observations;
  // otherwise it says whether the solution diverged or kept moving and lists the stations that
  // moved most.
  if (worst_at_rest != nullptr) {
    lines.push_back(kGrossSigmaLine.FormatLine(sigma0));
    lines.emplace_back();
    lines.emplace_back(kWorstAtRestTitle);
    WorstLines(network, constraint, *worst_at_rest, lines);
  } else {
    lines.push_back(solution.settling == Settling::kDiverged ? kDivergedLine.FormatLine(solution.iterations)
                                                             : kStillMovingLine.FormatLine(solution.iterations));
    lines.emplace_back();
    lines.emplace_back(kMovedMostTitle);
    for (const StationMove& move : solution.largest_moves) {
      lines.push_back(kMovedMostLine.FormatLine(name(move.station), move.distance));
    }
  }
  lines.emplace_back();
  lines.emplace_back(kWorstAtStartTitle);
  // The worst observations at the start are listed in either case.
  WorstLines(network, constraint, solution.worst_at_start, lines);
  lines.emplace_back();
  return lines;
}

Lines ConventionalResidualSections(const Network& network, const PassStatistics& pass,
                                   const std::vector<ComponentReliability>& figures) {
  Lines lines;
  const auto name = [&](int s) { return network.stations[static_cast<size_t>(s)].name; };
  // One section per kind, in kConventionalTexts order, and only kinds that have at least one
  // observation get a heading.
  for (size_t kind = 0; kind < kConventionalTexts.size(); ++kind) {
    const KindText& text = kConventionalTexts[kind];
    bool first = true;
    for (size_t i = 0; i < network.conventional.size(); ++i) {
      const Conventional& c = network.conventional[i];
      if (c.index() != kind) continue;
      if (first) {
        std::string heading(kConventionalResidualHeading);
        // The heading template is overwritten in place: the first station's title at column 1, the
        // middle one at column 10 for kinds that have one, and TO at column 19.
        heading.replace(1, text.first.size(), text.first);
        if (!text.middle.empty()) heading.replace(10, text.middle.size(), text.middle);
        heading.replace(19, 2, "TO");
        lines.insert(lines.end(), {"", " " + std::string(text.residuals), heading});
        first = false;
      }
      const Sight& sight = SightOf(c);
      const JoinedStations<const int> joined = StationsOf(c);
      // The reliability figures and pass.conventional are indexed like network.conventional.
      const ComponentReliability& f = figures[i];
      const bool angular = text.unit == ShownUnit::kArcSecond;
      // Residuals and standard deviations are held in radians and printed in arc-seconds for
      // angular kinds, and in metres for the rest.
      const double scale = angular ? geodesy::kArcSecondsPerRadian : 1.0;
      ConventionalResidualRow row;
      row.first = name(joined.first());
      if (const int* back = joined.middle()) row.middle = name(*back);
      row.last = name(joined.last());
      if (angular) {
        const geodesy::Dms dms = geodesy::RadiansToDms(sight.observed);
        char printed[32];
        // Degrees, minutes and seconds to five decimals.
        std::snprintf(printed, sizeof printed, "%4d %02d %08.5f", dms.degrees, dms.minutes, dms.seconds);
        row.observed = printed;
      } else {
        row.observed = FormatDecimal(sight.observed, 16, 4);
      }
      // Right-aligned in 16 characters; a value already 16 characters or longer gets no padding.
      row.observed = std::string(16 - std::min<size_t>(16, row.observed.size()), ' ') + row.observed;
      row.residual = pass.conventional[i].residual * scale;
      row.sd = pass.conventional[i].sd * scale;
      row.w = f.w;
      row.flag = f.flagged ? '*' : ' ';
      row.line = sight.line;
      std::string line = JoinColumns(kConventionalResidualColumns.FormatLine(row),
                                     (angular ? kAngularResidualColumns : kLinearResidualColumns).FormatLine(row));
      // Observations that were not checked print the no-check columns in place of w and the flag.
      line = JoinColumns(std::move(line),
                         (f.checked ? kConventionalTestColumns : kConventionalNoCheckColumns).FormatLine(row));
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

Lines ObservationCountBlock(const Network& network, const PassStatistics& pass, Constraint constraint) {
  std::array<int, kConventionalTexts.size()> counts{};
  for (const Conventional& c : network.conventional) ++counts[c.index()];
  // Under kAllControl every control point counts; otherwise at most one does, so 4 control points
  // count as 1 times kAxes components.
  const int control = constraint == Constraint::kAllControl ? static_cast<int>(network.control.size())
                                                            : std::min<int>(1, static_cast<int>(network.control.size()));
  Lines block = {"", std::string(kObservationCountTitle), ""};
  block.push_back(kConventionalCountLine.FormatLine(GnssVector::kText.plural, kAxes * static_cast<int>(network.vectors.size())));
  block.push_back(kConventionalCountLine.FormatLine(HeldPosition::kText.plural, kAxes * control));
  for (size_t k = 0; k < counts.size(); ++k) block.push_back(kConventionalCountLine.FormatLine(kConventionalTexts[k].plural, counts[k]));
  const int unknowns = UnknownsOf(network);
  // The total is the degrees of freedom plus the unknowns, since the degrees of freedom are the
  // observations less the unknowns.
  block.push_back(kObservationTotalLine.FormatLine(pass.degrees_of_freedom + unknowns));
  block.push_back(kUnknownCountLine.FormatLine(unknowns, static_cast<int>(network.stations.size()),
                                               static_cast<int>(network.sets.size())));
  return block;
}

Lines ResultsHeading() { return {std::string(kResultsHeading), ""}; }

Lines VectorResidualHeading() {
  return {"", std::string(kVectorResidualTitle), std::string(kVectorResidualHeading1),
          std::string(kVectorResidualHeading2)};
}

std::string VectorResidualLine(std::string_view from, std::string_view to, const VectorResidual& r) {
  return kVectorResidualLine.FormatLine({std::string(from), std::string(to), r.horizontal, r.vertical, r.three_d,
                                         r.error_estimate, FlagOf(r), r.snooping, r.ppm, r.observed_length});
}

Lines PrecisionBlock(const NetworkPrecision& p, std::string_view from, std::string_view to) {
  return {
      "",
      kRmsLine.FormatLine('X', p.rms_x),
      kRmsLine.FormatLine('Y', p.rms_y),
      kRmsLine.FormatLine('Z', p.rms_z),
      kPpmPrecisionLine.FormatLine(p.ppm_precision),
      kLargestResidualLine.FormatLine(from, to, p.largest_residual),
  };
}

Lines UnitWeightBlock(double sigma0, int degrees_of_freedom, CountFields fields) {
  return {"", "", kUnitWeightLine.FormatLine(sigma0), CountLayoutsOf(fields).degrees_of_freedom.FormatLine(degrees_of_freedom),
          ""};
}

Lines ChiSquareBlock(double sigma0, const ChiSquareResult& result) {
  return {
      std::string(kChiSquareHeading),
      kChiSquareBoundsLine.FormatLine(result.low, sigma0, result.high),
      std::string(kChiSquareLegend),
      std::string(result.passes ? kChiSquarePasses : kChiSquareFails),
      "",
  };
}

Lines MultiplierBlock(int degrees_of_freedom, double multiplier, CountFields fields) {
  return {"", CountLayoutsOf(fields).multiplier.FormatLine(degrees_of_freedom, multiplier), std::string(kConfidenceNote),
          ""};
}

Lines SetAsideBlock(const std::vector<std::string>& notes) {
  // No notes give no lines at all, not even the count line.
  if (notes.empty()) return {};
  Lines block = {kSetAsideCountLine.FormatLine(static_cast<int>(notes.size()))};
  block.insert(block.end(), notes.begin(), notes.end());
  block.push_back("");
  return block;
}

Lines ControlResidualHeading(ControlFrame frame) {
  return {"", "", std::string(kControlResidualTitle),
          std::string(frame == ControlFrame::kLocal ? kLocalControlResidualHeading : kControlResidualHeading)};
}

std::string ControlResidualLine(std::string_view name, const ControlResidual& r) {
  return kControlResidualLine.FormatLine({std::string(name), r.dx, r.ex, r.dy, r.ey, r.dz, r.ez});
}

Lines StationHeading() { return {"", std::string(kStationHeading), std::string(kStationErrorHeading)}; }

Lines StationBlock(std::string_view name, const StationEstimate& e) { return kStationBlock.Format(RowOf(name, e)); }

Lines SideShotBlock(std::string_view name, const StationEstimate& e) {
  // The side shot takes the station block with its last line replaced by the side-shot line.
  Lines block = kStationBlock.Format(RowOf(name, e));
  block.back() = std::string(kSideShotLine);
  return block;
}

std::string PositionRecord(std::string_view name, const StationEstimate& e) {
  // Built through RowOf so the record's latitude and longitude match the report's station block.
  const StationRow row = RowOf(name, e);
  return kAdjustedPositionLayout.FormatLine({row.latitude_degrees, row.latitude_minutes, row.latitude_seconds,
                                             row.longitude_degrees, row.longitude_minutes, row.longitude_seconds,
                                             row.name, row.south});
}

Lines VectorsReweightedLines() { return {"", std::string(kVectorsReweightedLine), ""}; }

Lines ObservationsReweightedLines() { return {"", std::string(kObservationsReweightedLine), ""}; }

Lines ControlReweightedLines() { return {"", std::string(kControlReweightedLine), ""}; }

Lines GeoidElevationHeading() {
  return {"", "", std::string(kGeoidElevationTitle), std::string(kGeoidElevationHeading)};
}

std::string GeoidElevationLine(std::string_view name, double geoid_height, double elevation_metres,
                               double elevation_feet) {
  return kGeoidElevationLine.FormatLine({std::string(name), geoid_height, elevation_metres, elevation_feet});
}

std::string NoGeoidHeightLine(std::string_view name) { return kNoGeoidHeightLine.FormatLine(name); }

Lines SeparationElevationHeading(double separation) {
  return {"", "", kSeparationHeading.FormatLine(separation), "", std::string(kSeparationElevationHeading)};
}

std::string SeparationElevationLine(std::string_view name, double elevation_metres, double elevation_feet) {
  // The geoid height column gets 0, since one separation is used for every point.
  return kSeparationElevationLine.FormatLine({std::string(name), 0.0, elevation_metres, elevation_feet});
}

}  // namespace korval::netadj

/*
 * Writes the error-ellipse report: a heading with the datum year, sigma0, degrees of freedom and
 * multiplier, a table of station ellipses, and a table of relative ellipses per joined pair. One
 * formatter feeds both outputs through a sink, so the returned lines and ELLIPSE.VEC are
 * identical. Each ellipse is computed only as its line is formatted.
 */
#include "netadj/ellipse_file.hpp"

#include <string>

#include "common/fields.hpp"
#include "netadj/layouts.hpp"

namespace korval::netadj {

namespace {

// An azimuth that would print as 180.00 is the same direction as 0.00, and
// is printed so, to keep every azimuth of the file below 180.
double PrintedAzimuth(double azimuth) {
  // Only an azimuth above 179.99 can round up to 180.
  constexpr double kHighestKept = 179.99;
  // Example: an azimuth of 179.996 that prints as 180.00 becomes 0.0, while 179.994 prints as
  // 179.99 and is kept.
  if (azimuth <= kHighestKept) return azimuth;
  const auto printed = [](double value) {
    return FormatDecimal(value, kEllipseAzimuthWidth, kEllipseAzimuthDecimals);
  };
  // Compares the printed texts, so the rounding follows the azimuth width and decimals of the
  // format.
  return printed(azimuth) == printed(180.0) ? 0.0 : azimuth;
}

const std::string& NameOf(const Network& network, int station) {
  return network.stations[static_cast<size_t>(station)].name;
}

// The lines of the file, each handed to `put` as it is formatted, each
// ellipse made as its line is.
template <typename Put>
void FormatEllipseLines(const Network& network, const PassEllipses& ellipses, geodesy::Datum datum,
                        const PassStatistics& pass, Put put) {
  put(kEllipseHeadingLine.FormatLine(geodesy::DatumYear(datum), pass.sigma0, pass.degrees_of_freedom,
                                     pass.multiplier));
  put("");
  put(kStationEllipseTitle);
  put(kStationEllipseHeading);
  for (size_t s = 0; s < ellipses.station_count(); ++s) {
    const StationEllipse e = ellipses.Station(s);
    // The station's 1-sigma axes and azimuth, then its 95 % axes and height.
    put(kStationEllipseLine.FormatLine({network.stations[s].name, e.one_sigma.major, e.one_sigma.minor,
                                        PrintedAzimuth(e.one_sigma.azimuth), e.major95, e.minor95, e.height95}));
  }
  put("");
  put(kRelativeEllipseTitle);
  put(kRelativeEllipseHeading);
  for (size_t p = 0; p < ellipses.pair_count(); ++p) {
    const PairEllipse pair = ellipses.Pair(p);
    const RelativeEllipse& e = pair.ellipse;
    put(kRelativeEllipseLine.FormatLine({NameOf(network, pair.pair.from), NameOf(network, pair.pair.to),
                                         pair.distance, e.major95, e.minor95, PrintedAzimuth(e.azimuth),
                                         e.height95}));
  }
}

}  // namespace

Lines ErrorEllipseLines(const Network& network, const EllipseCofactors& cofactors, const PassStatistics& pass,
                        geodesy::Datum datum) {
  const PassEllipses ellipses(network, cofactors, pass.sigma0, pass.multiplier, datum);
  Lines lines;
  // Seven extra lines: the heading, two blank lines, and two titles and two headings.
  lines.reserve(ellipses.station_count() + ellipses.pair_count() + 7);
  FormatEllipseLines(network, ellipses, datum, pass, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

void WriteErrorEllipses(Session& session, const Network& network, const EllipseCofactors& cofactors,
                        const PassStatistics& pass, geodesy::Datum datum) {
  const PassEllipses ellipses(network, cofactors, pass.sigma0, pass.multiplier, datum);
  // Stops with the message if the file cannot be opened.
  RecordFile& file = session.OpenOrStop(kEllipseFileName, OpenMode::kUnknown, " ELLIPSE.VEC CANNOT BE OPENED - STOP");
  FormatEllipseLines(network, ellipses, datum, pass, [&](std::string_view line) { file.WriteLine(line); });
  // Ends the file at the last line written.
  file.TruncateHere();
  session.Close(file);
}

}  // namespace korval::netadj

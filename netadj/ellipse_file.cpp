#include "netadj/ellipse_file.hpp"

#include <string>

#include "common/fields.hpp"
#include "netadj/layouts.hpp"

namespace korval::netadj {

namespace {

constexpr std::string_view kEllipseFileName = "ELLIPSE.VEC";

// An azimuth that would print as 180.00 is the same direction as 0.00, and
// is printed so, to keep every azimuth of the file below 180.
double PrintedAzimuth(double azimuth) {
  const auto printed = [](double value) { return FormatDecimal(value, kEllipseAzimuthWidth, kEllipseAzimuthDecimals); };
  return printed(azimuth) == printed(180.0) ? 0.0 : azimuth;
}

const std::string& NameOf(const Network& network, int station) {
  return network.stations[static_cast<size_t>(station)].name;
}

}  // namespace

Lines ErrorEllipseLines(const Network& network, const NetworkEllipses& ellipses, geodesy::Datum datum,
                        const PassStatistics& pass) {
  Lines lines;
  lines.reserve(ellipses.stations.size() + ellipses.pairs.size() + 7);
  lines.push_back(kEllipseHeadingLine.FormatLine(geodesy::DatumYear(datum), pass.sigma0, pass.degrees_of_freedom,
                                                 pass.multiplier));
  lines.emplace_back();
  lines.emplace_back(kStationEllipseTitle);
  lines.emplace_back(kStationEllipseHeading);
  for (size_t s = 0; s < ellipses.stations.size(); ++s) {
    const StationEllipse& e = ellipses.stations[s];
    lines.push_back(kStationEllipseLine.FormatLine({network.stations[s].name, e.one_sigma.major, e.one_sigma.minor,
                                                    PrintedAzimuth(e.one_sigma.azimuth), e.major95, e.minor95,
                                                    e.height95}));
  }
  lines.emplace_back();
  lines.emplace_back(kRelativeEllipseTitle);
  lines.emplace_back(kRelativeEllipseHeading);
  for (const PairEllipse& p : ellipses.pairs) {
    const RelativeEllipse& e = p.ellipse;
    lines.push_back(kRelativeEllipseLine.FormatLine({NameOf(network, p.pair.from), NameOf(network, p.pair.to),
                                                     p.distance, e.major95, e.minor95, PrintedAzimuth(e.azimuth),
                                                     e.height95}));
  }
  return lines;
}

void WriteErrorEllipses(Session& session, const Network& network, const EllipseCofactors& cofactors,
                        const PassStatistics& pass, geodesy::Datum datum) {
  const NetworkEllipses ellipses = ComputeNetworkEllipses(network, cofactors, pass.sigma0, pass.multiplier, datum);
  RecordFile& file = session.OpenOrStop(kEllipseFileName, OpenMode::kUnknown, " ELLIPSE.VEC CANNOT BE OPENED - STOP");
  WriteLines(file, ErrorEllipseLines(network, ellipses, datum, pass));
  file.TruncateHere();
  session.Close(file);
}

void RemoveErrorEllipses(Session& session) {
  RecordFile* old = session.Open(kEllipseFileName, OpenMode::kExisting);
  if (old != nullptr) session.Close(old, /*delete_file=*/true);
}

}  // namespace korval::netadj

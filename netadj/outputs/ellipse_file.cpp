#include "netadj/outputs/ellipse_file.hpp"

#include <string>
#include <vector>

#include "common/fields.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/outputs/report.hpp"

namespace korval::netadj {

namespace {

// An azimuth that would print as 180.00 is the same direction as 0.00, and
// is printed so, to keep every azimuth of the file below 180.
double PrintedAzimuth(double azimuth) {
  // Only an azimuth above 179.99 can round up to 180.
  constexpr double kHighestKept = 179.99;
  if (azimuth <= kHighestKept) return azimuth;
  const auto printed = [](double value) {
    return FormatDecimal(value, kEllipseAzimuthWidth, kEllipseAzimuthDecimals);
  };
  return printed(azimuth) == printed(180.0) ? 0.0 : azimuth;
}

const std::string& NameOf(const Network& network, int station) {
  return network.stations[static_cast<size_t>(station)].name;
}

// A pass without redundancy has no sigma0 to scale by, nor an F multiplier of
// one: its ellipses take the a priori errors with the large-sample factors.
bool WithoutRedundancy(const PassStatistics& pass) { return pass.degrees_of_freedom <= 0; }

// The scale of the ellipses of a pass: its sigma0, or without redundancy,
// where sigma0 says nothing, the a priori scale 1.
double EllipseScale(const PassStatistics& pass) { return WithoutRedundancy(pass) ? 1.0 : pass.sigma0; }

// The factor of the 95 % axes: the pass's F multiplier, or without redundancy
// the large-sample factor of a horizontal position.
double HorizontalFactor(const PassStatistics& pass) {
  return WithoutRedundancy(pass) ? kLargeSampleHorizontal95 : pass.multiplier;
}

// The 95 % height error of an ellipse: F times the standard error of the
// height, or without redundancy the large-sample factor of a height times it.
template <class Ellipse>
double Height95(const Ellipse& e, const PassStatistics& pass) {
  return WithoutRedundancy(pass) ? kLargeSampleVertical95 * e.height : e.height95;
}

// The lines of the file, each handed to `put` as it is formatted. The
// relative ellipses are made first: a station's local accuracy is the mean
// of the relative accuracies of its pairs.
template <typename Put>
void FormatEllipseLines(const Network& network, const PassEllipses& ellipses, geodesy::Datum datum,
                        const PassStatistics& pass, Put put) {
  std::vector<PairEllipse> pairs;
  pairs.reserve(ellipses.pair_count());
  std::vector<Accuracy95> local_sum(ellipses.station_count());
  std::vector<int> pairs_of_station(ellipses.station_count(), 0);
  for (size_t p = 0; p < ellipses.pair_count(); ++p) {
    pairs.push_back(ellipses.Pair(p));
    const Accuracy95 accuracy = AccuracyOf(pairs.back().ellipse);
    for (const int s : {pairs.back().pair.from, pairs.back().pair.to}) {
      local_sum[static_cast<size_t>(s)].horizontal += accuracy.horizontal;
      local_sum[static_cast<size_t>(s)].vertical += accuracy.vertical;
      ++pairs_of_station[static_cast<size_t>(s)];
    }
  }

  const auto& heading = WideCount(network, pass.degrees_of_freedom) ? kWideEllipseHeadingLine : kEllipseHeadingLine;
  put(heading.FormatLine(geodesy::DatumYear(datum), pass.sigma0, pass.degrees_of_freedom, pass.multiplier));
  if (WithoutRedundancy(pass)) put(kLargeSampleFactorsLine.FormatLine(kLargeSampleHorizontal95, kLargeSampleVertical95));
  put("");
  put(std::string(kStationEllipseTitle));
  put(std::string(kStationEllipseHeading));
  for (size_t s = 0; s < ellipses.station_count(); ++s) {
    const StationEllipse e = ellipses.Station(s);
    const Accuracy95 network_accuracy = AccuracyOf(e);
    std::string line =
        JoinColumns(kStationEllipseLine.FormatLine({.name = network.stations[s].name,
                                                    .major = e.one_sigma.major,
                                                    .minor = e.one_sigma.minor,
                                                    .azimuth = PrintedAzimuth(e.one_sigma.azimuth),
                                                    .major95 = e.major95,
                                                    .minor95 = e.minor95,
                                                    .height95 = Height95(e, pass)}),
                            kStationNetworkAccuracyColumns.FormatLine(network_accuracy.horizontal,
                                                                      network_accuracy.vertical));
    if (const int count = pairs_of_station[s]; count > 0) {
      line = JoinColumns(std::move(line), kStationLocalAccuracyColumns.FormatLine(
                                                      local_sum[s].horizontal / count, local_sum[s].vertical / count));
    }
    put(std::move(line));
  }
  put("");
  put(std::string(kRelativeEllipseTitle));
  put(std::string(kRelativeEllipseHeading));
  for (const PairEllipse& pair : pairs) {
    const RelativeEllipse& e = pair.ellipse;
    const Accuracy95 accuracy = AccuracyOf(e);
    put(JoinColumns(
        kRelativeEllipseLine.FormatLine({.from = NameOf(network, pair.pair.from),
                                         .to = NameOf(network, pair.pair.to),
                                         .distance = pair.distance,
                                         .major95 = e.major95,
                                         .minor95 = e.minor95,
                                         .azimuth = PrintedAzimuth(e.azimuth),
                                         .height95 = Height95(e, pass)}),
        kRelativeAccuracyColumns.FormatLine(accuracy.horizontal, accuracy.vertical)));
  }
}

}  // namespace

Lines ErrorEllipseLines(const Network& network, const EllipseCofactors& cofactors, const PassStatistics& pass,
                        geodesy::Datum datum) {
  const PassEllipses ellipses(network, cofactors, EllipseScale(pass), HorizontalFactor(pass), datum);
  Lines lines;
  lines.reserve(ellipses.station_count() + ellipses.pair_count() + 7);
  FormatEllipseLines(network, ellipses, datum, pass, [&](std::string line) { lines.push_back(std::move(line)); });
  return lines;
}

void WriteErrorEllipses(Session& session, const Network& network, const EllipseCofactors& cofactors,
                        const PassStatistics& pass, geodesy::Datum datum) {
  const PassEllipses ellipses(network, cofactors, EllipseScale(pass), HorizontalFactor(pass), datum);
  RecordFile& file = session.OpenOrStop(kEllipseFileName, OpenMode::kUnknown, " ELLIPSE.VEC CANNOT BE OPENED - STOP");
  FormatEllipseLines(network, ellipses, datum, pass, [&](std::string line) { file.WriteLine(std::move(line)); });
  file.TruncateHere();
  session.Close(file);
}

}  // namespace korval::netadj

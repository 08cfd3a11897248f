/*
 * Formats the lines of RESIDUAL.VEC in one place, FormatResidualLines, and hands each finished
 * line to a callback. That lets ResidualFileLines gather the lines in memory while
 * WriteResidualFile writes the same lines straight to the opened file. The heading lines come from
 * the pass statistics and the summed redundancy numbers. After them comes one row per vector
 * component, then one row per conventional observation. Both row loops index the network's lists
 * by position in the reliability lists, so network.vectors and network.conventional must be in the
 * same order as reliability.vectors and reliability.conventional.
 */
#include "netadj/outputs/residual_file.hpp"

#include <cmath>
#include <string>

#include "common/residual_records.hpp"
#include "geodesy/units.hpp"
#include "netadj/outputs/report.hpp"

namespace korval::netadj {

namespace {

const std::string& NameOf(const Network& network, int station) {
  return network.stations[static_cast<size_t>(station)].name;
}

// The lines of the file, each handed to `put` as it is formatted.
template <typename Put>
void FormatResidualLines(const Network& network, const PassReliability& reliability, const PassStatistics& pass,
                         geodesy::Datum datum, Put put) {
  // The widened heading layout is used only when the network is large and the degrees of freedom
  // overflow the standard count field.
  const auto& heading = WideCount(network, pass.degrees_of_freedom) ? kWideResidualHeadingLine : kResidualHeadingLine;
  put(heading.FormatLine(geodesy::DatumYear(datum), pass.sigma0, pass.degrees_of_freedom));
  put(std::string(kResidualFramesLine));
  const bool conventional = !network.conventional.empty();
  // The conventional frames line here, and the conventional redundancy line below, appear only
  // when the network holds conventional observations.
  if (conventional) put(std::string(kConventionalFramesLine));
  put(kResidualTestLine.FormatLine(kReliabilityAlphaPercent, kReliabilityPowerPercent, kCriticalW, kBiasFactor));
  put(kResidualCountsLine.FormatLine(reliability.flagged, kNoCheckRedundancy, reliability.unchecked));
  put(kRedundancyPartsLine.FormatLine(reliability.vector_redundancy, reliability.control_redundancy));
  if (conventional) put(kConventionalRedundancyLine.FormatLine(reliability.conventional_redundancy));
  put(kRedundancySumLine.FormatLine(reliability.RedundancySum(), pass.degrees_of_freedom));
  // When the redundancy sum strays from the degrees of freedom by more than
  // kRedundancySumTolerance, a line saying so follows the sum line, before the blank line.
  if (!RedundancyAddsUp(reliability, pass)) put(std::string(kRedundancyFaultLine));
  put("");
  put(std::string(kResidualColumnHeading));
  // Vectors are numbered from 1 by their index, and each component index picks its letter from
  // kComponentLetters.
  for (size_t m = 0; m < reliability.vectors.size(); ++m) {
    const Vector& vector = network.vectors[m];
    for (size_t c = 0; c < reliability.vectors[m].size(); ++c) {
      const ComponentReliability& f = reliability.vectors[m][c];
      put(FormatResidualLine({.vector = static_cast<int>(m) + 1,
                              .from = NameOf(network, vector.from),
                              .to = NameOf(network, vector.to),
                              .component = kComponentLetters[c],
                              .residual = f.residual,
                              .sd = f.sd,
                              .redundancy = f.redundancy,
                              .checked = f.checked,
                              .w = f.w,
                              .mdb = f.mdb,
                              .flag = f.flagged ? kFlaggedMark : ' '}));
    }
  }
  // The conventional observations, in the unit of each kind.
  for (size_t i = 0; i < reliability.conventional.size(); ++i) {
    const Conventional& c = network.conventional[i];
    const KindText& text = kConventionalTexts[c.index()];
    // Angular kinds are scaled by kArcSecondsPerRadian into arc seconds. The residual, its
    // standard deviation and the MDB carry the unit and are scaled, while the redundancy number
    // and w have no unit and are not.
    const bool angular = text.unit == ShownUnit::kArcSecond;
    const double scale = angular ? geodesy::kArcSecondsPerRadian : 1.0;
    const ComponentReliability& f = reliability.conventional[i];
    const Sight& sight = SightOf(c);
    // Vector number 0 and a blank component letter set these rows apart from the vector rows; the
    // sight's source line takes the place of the vector number.
    put(FormatResidualLine({.vector = 0,
                            .from = NameOf(network, sight.from),
                            .to = NameOf(network, sight.to),
                            .component = ' ',
                            .kind = std::string(text.code),
                            .unit = std::string(angular ? kArcSecondUnit : kMetreUnit),
                            .source_line = sight.line,
                            .residual = f.residual * scale,
                            .sd = f.sd * scale,
                            .redundancy = f.redundancy,
                            .checked = f.checked,
                            .w = f.w,
                            .mdb = f.mdb * scale,
                            .flag = f.flagged ? kFlaggedMark : ' '}));
  }
}

}  // namespace

// The difference is compared against a fixed absolute tolerance, not one relative to the degrees
// of freedom.
bool RedundancyAddsUp(const PassReliability& reliability, const PassStatistics& pass) {
  return std::fabs(reliability.RedundancySum() - pass.degrees_of_freedom) <= kRedundancySumTolerance;
}

Lines ResidualFileLines(const Network& network, const PassReliability& reliability, const PassStatistics& pass,
                        geodesy::Datum datum) {
  Lines lines;
  // This is only a capacity hint, so extra heading lines or conventional rows just grow the
  // vector.
  lines.reserve(3 * reliability.vectors.size() + 10);
  FormatResidualLines(network, reliability, pass, datum, [&](std::string line) { lines.push_back(std::move(line)); });
  return lines;
}

void WriteResidualFile(Session& session, const Network& network, const PassReliability& reliability,
                       const PassStatistics& pass, geodesy::Datum datum) {
  RecordFile& file = session.OpenOrStop(kResidualFileName, OpenMode::kUnknown, " RESIDUAL.VEC CANNOT BE OPENED - STOP");
  FormatResidualLines(network, reliability, pass, datum, [&](std::string line) { file.WriteLine(std::move(line)); });
  // The file is rewritten in place, so the end is cut at the last line written and no tail of a
  // longer earlier file survives.
  file.TruncateHere();
  session.Close(file);
}

}  // namespace korval::netadj

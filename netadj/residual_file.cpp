/*
 * Formats the residual report of a pass. Heading lines give the datum year, sigma0 and degrees of
 * freedom, the test settings, the counts of flagged and unchecked components, and the redundancy
 * parts with their sum. Then comes one row per vector component. One formatter feeds both the
 * in-memory line list and RESIDUAL.VEC, so the two always hold the same text.
 */
#include "netadj/residual_file.hpp"

#include <cmath>
#include <string>

#include "common/residual_records.hpp"

namespace korval::netadj {

namespace {

const std::string& NameOf(const Network& network, int station) {
  return network.stations[static_cast<size_t>(station)].name;
}

// The lines of the file, each handed to `put` as it is formatted.
template <typename Put>
void FormatResidualLines(const Network& network, const PassReliability& reliability, const PassStatistics& pass,
                         geodesy::Datum datum, Put put) {
  put(kResidualHeadingLine.FormatLine(geodesy::DatumYear(datum), pass.sigma0, pass.degrees_of_freedom));
  put(std::string(kResidualFramesLine));
  put(kResidualTestLine.FormatLine(kReliabilityAlphaPercent, kReliabilityPowerPercent, kCriticalW, kBiasFactor));
  put(kResidualCountsLine.FormatLine(reliability.flagged, reliability.unchecked));
  put(kRedundancyPartsLine.FormatLine(reliability.vector_redundancy, reliability.control_redundancy));
  put(kRedundancySumLine.FormatLine(reliability.RedundancySum(), pass.degrees_of_freedom));
  // The fault line appears only when the redundancy sum misses the degrees of freedom by more than
  // kRedundancySumTolerance.
  if (!RedundancyAddsUp(reliability, pass)) put(std::string(kRedundancyFaultLine));
  put("");
  put(std::string(kResidualColumnHeading));
  ResidualRow row;
  // Vector m of the reliability is read as vector m of the network, and rows number the vectors
  // from 1.
  for (size_t m = 0; m < reliability.vectors.size(); ++m) {
    const Vector& vector = network.vectors[m];
    row.vector = static_cast<int>(m) + 1;
    row.from = NameOf(network, vector.from);
    row.to = NameOf(network, vector.to);
    // Components run north, east, up, so c picks the letter from kComponentLetters in that order.
    for (size_t c = 0; c < reliability.vectors[m].size(); ++c) {
      const ComponentReliability& f = reliability.vectors[m][c];
      row.component = kComponentLetters[c];
      row.residual = f.residual;
      row.sd = f.sd;
      row.redundancy = f.redundancy;
      row.w = f.w;
      row.mdb = f.mdb;
      row.flag = f.flagged ? kFlaggedMark : ' ';
      // The checked flag goes with the row because an unchecked component carries a w and an MDB
      // of 0.
      put(FormatResidualLine(row, f.checked));
    }
  }
}

}  // namespace

bool RedundancyAddsUp(const PassReliability& reliability, const PassStatistics& pass) {
  // A sum of 7.0000004 against 7 degrees of freedom passes, and 7.00001 does not.
  return std::fabs(reliability.RedundancySum() - pass.degrees_of_freedom) <= kRedundancySumTolerance;
}

Lines ResidualFileLines(const Network& network, const PassReliability& reliability, const PassStatistics& pass,
                        geodesy::Datum datum) {
  Lines lines;
  // This allows three rows per vector and up to ten heading lines (nine with the fault line), so
  // the list is not regrown.
  lines.reserve(3 * reliability.vectors.size() + 10);
  FormatResidualLines(network, reliability, pass, datum, [&](std::string line) { lines.push_back(std::move(line)); });
  return lines;
}

void WriteResidualFile(Session& session, const Network& network, const PassReliability& reliability,
                       const PassStatistics& pass, geodesy::Datum datum) {
  RecordFile& file = session.OpenOrStop(kResidualFileName, OpenMode::kUnknown, " RESIDUAL.VEC CANNOT BE OPENED - STOP");
  FormatResidualLines(network, reliability, pass, datum, [&](std::string line) { file.WriteLine(std::move(line)); });
  // Cuts off whatever an older, longer residual file held past the new end.
  file.TruncateHere();
  session.Close(file);
}

}  // namespace korval::netadj

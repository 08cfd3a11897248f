#include "netadj/run/renumbering.hpp"

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fields.hpp"
#include "common/stop.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/outputs/report.hpp"
#include "netadj/model/connectivity.hpp"
#include "netadj/outputs/station_lists.hpp"
#include "netadj/run/observation_file.hpp"
#include "netadj/solution/ordering_neighbours.hpp"

namespace korval::netadj {

namespace {

std::string UpperCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The number of vectors that reach each station.
std::vector<int> VectorsOf(const Network& network) {
  std::vector<int> vectors_of(network.stations.size(), 0);
  for (const Vector& v : network.vectors) {
    ++vectors_of[static_cast<size_t>(v.from)];
    ++vectors_of[static_cast<size_t>(v.to)];
  }
  return vectors_of;
}

// Names on the console every station that one record alone reaches, one
// vector or one line of INFO.OBS (with its line): nothing checks its
// position, and a name typed once in another way (p3 for P3, a misspelt
// target) makes such a station, which the report's connection warnings alone
// would leave unseen until the results are read. Station names are
// case-sensitive: each pair of names that differ only in case, one of them
// such a station, is named too.
void SayStationsOfOneRecord(Console& console, const Network& network) {
  const std::vector<int> vectors_of = VectorsOf(network);
  const std::vector<std::vector<int>> lines_of = ObservationLinesOfStations(network, LinesReaching::kObservations);
  const auto one_record = [&](size_t s) { return vectors_of[s] + lines_of[s].size() == 1; };
  std::vector<std::string> names;
  // The stations of each name in upper case, in station order.
  std::unordered_map<std::string, std::vector<size_t>> by_upper_case;
  for (size_t s = 0; s < network.stations.size(); ++s) {
    by_upper_case[UpperCase(network.stations[s].name)].push_back(s);
    if (one_record(s) && vectors_of[s] == 1) names.push_back(network.stations[s].name);
  }
  WriteLines(console, StationListLines(names, "IS REACHED BY ONE VECTOR ONLY (NOTHING CHECKS ITS POSITION)",
                                       "ARE REACHED BY ONE VECTOR ONLY (NOTHING CHECKS THEIR POSITIONS)"));
  WriteLines(console, StationsOfOneLine(network));
  for (size_t s = 0; s < network.stations.size(); ++s) {
    if (!one_record(s)) continue;
    for (const size_t other : by_upper_case[UpperCase(network.stations[s].name)]) {
      // A pair of two such stations is named once, at its first.
      if (other == s || (one_record(other) && other < s)) continue;
      console.Say("STATIONS " + TrimRight(network.stations[s].name) + " AND " +
                  TrimRight(network.stations[other].name) + " DIFFER ONLY IN CASE: NAMES ARE CASE-SENSITIVE");
    }
  }
}

// The station names through the working file, in the network's order.
void WriteNames(const Network& network, RecordFile& temp_ppp) {
  temp_ppp.Rewind();
  for (const Station& station : network.stations) kNameRecord.Write(temp_ppp, {station.name});
  temp_ppp.TruncateHere();
}

}  // namespace

std::vector<std::string> StationsOfOneLine(const Network& network) {
  const std::vector<int> vectors_of = VectorsOf(network);
  const std::vector<std::vector<int>> lines_of = ObservationLinesOfStations(network, LinesReaching::kObservations);
  std::vector<std::string> lines;
  for (size_t s = 0; s < network.stations.size(); ++s) {
    if (vectors_of[s] != 0 || lines_of[s].size() != 1) continue;
    lines.push_back(" STATION " + TrimRight(network.stations[s].name) + " IS REACHED BY " +
                    ObservationLinesText(lines_of[s]) + " ONLY (NOTHING CHECKS ITS POSITION)");
  }
  return lines;
}

BandInfo RenumberStations(Console& console, Network& network, RecordFile& temp_ppp, RecordFile& report,
                          NumberingPassFunction pass) {
  const Ordering ordering = OrderStations(network, pass);
  if (ordering.failure == OrderingFailure::kNoControl) {
    StopWith(console, " *** INSUFFICIENT AMOUNT OF CONTROL TO PERFORM THE         ADJUSTMENT ***");
  }
  for (const int band : ordering.pass_bands) kBandLine.Write(console, band);
  // The names go through the working file in their new order.
  WriteNames(network, temp_ppp);
  for (const WeakConnection& weak : ordering.weak_connections) kConnectionWarning.Write(report, weak.name, weak.neighbours);
  SayStationsOfOneRecord(console, network);
  if (ordering.failure == OrderingFailure::kTooManyTerms) {
    StopWith(console, " NUMBER OF TERMS EXCEEDS THE PROGRAM LIMIT-STOP");
  }
  return ordering.band;
}

void KeepStationOrder(Console& console, Network& network, RecordFile& temp_ppp, RecordFile& report) {
  if (network.control.empty()) {
    StopWith(console, " *** INSUFFICIENT AMOUNT OF CONTROL TO PERFORM THE         ADJUSTMENT ***");
  }
  console.Say(kNoBandLine);
  WriteNames(network, temp_ppp);
  const NeighbourLists lists = BuildNeighbourLists(network);
  for (int k = 1; k <= lists.stations; ++k) {
    const int count = lists.count[static_cast<size_t>(k)];
    if (count < kWellConnected) kConnectionWarning.Write(report, network.stations[static_cast<size_t>(k - 1)].name, count);
  }
  SayStationsOfOneRecord(console, network);
}

}  // namespace korval::netadj

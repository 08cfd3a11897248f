#include "netadj/run/renumbering.hpp"

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fields.hpp"
#include "common/stop.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/outputs/report.hpp"
#include "netadj/outputs/station_lists.hpp"

namespace korval::netadj {

namespace {

std::string UpperCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Names on the console every station that too few observations reach for
// any of them to be checked: nothing checks its position, and a name typed
// once in another way (p3 for P3) makes such a station, which the report's
// connection warnings alone would leave unseen until the results are read.
// Every kind counts, by its rows: a vector three, every observation of
// INFO.OBS one (an angle at each of its stations); a station that three rows
// or fewer reach is so named (in a project of vectors alone, a station of one
// vector). Station names are case-sensitive: each pair of names that differ
// only in case, one of them such a station, is named too.
void SayStationsWithoutCheck(Console& console, const Network& network) {
  std::vector<int> rows_at(network.stations.size(), 0);
  for (const Vector& v : network.vectors) {
    rows_at[static_cast<size_t>(v.from)] += kAxes;
    rows_at[static_cast<size_t>(v.to)] += kAxes;
  }
  for (const Conventional& c : network.conventional) {
    for (const int* s : StationsOf(c)) ++rows_at[static_cast<size_t>(*s)];
  }
  const auto unchecked = [&](size_t s) { return rows_at[s] > 0 && rows_at[s] <= kAxes; };
  std::vector<std::string> names;
  // The stations of each name in upper case, in station order.
  std::unordered_map<std::string, std::vector<size_t>> by_upper_case;
  for (size_t s = 0; s < network.stations.size(); ++s) {
    by_upper_case[UpperCase(network.stations[s].name)].push_back(s);
    if (unchecked(s)) names.push_back(network.stations[s].name);
  }
  if (network.conventional.empty()) {
    WriteLines(console, StationListLines(names, "IS REACHED BY ONE VECTOR ONLY (NOTHING CHECKS ITS POSITION)",
                                         "ARE REACHED BY ONE VECTOR ONLY (NOTHING CHECKS THEIR POSITIONS)"));
  } else {
    WriteLines(console, StationListLines(names,
                                         "IS REACHED BY THREE OBSERVATIONS OR FEWER, A VECTOR COUNTING THREE "
                                         "(NOTHING CHECKS ITS POSITION)",
                                         "ARE REACHED BY THREE OBSERVATIONS OR FEWER, A VECTOR COUNTING THREE "
                                         "(NOTHING CHECKS THEIR POSITIONS)"));
  }
  for (size_t s = 0; s < network.stations.size(); ++s) {
    if (!unchecked(s)) continue;
    for (const size_t other : by_upper_case[UpperCase(network.stations[s].name)]) {
      // A pair of two such stations is named once, at its first.
      if (other == s || (unchecked(other) && other < s)) continue;
      console.Say("STATIONS " + TrimRight(network.stations[s].name) + " AND " +
                  TrimRight(network.stations[other].name) + " DIFFER ONLY IN CASE: NAMES ARE CASE-SENSITIVE");
    }
  }
}

}  // namespace

BandInfo RenumberStations(Console& console, Network& network, RecordFile& temp_ppp, RecordFile& report,
                          NumberingPassFunction pass) {
  const Ordering ordering = OrderStations(network, pass);
  if (ordering.failure == OrderingFailure::kNoControl) {
    StopWith(console, " *** INSUFFICIENT AMOUNT OF CONTROL TO PERFORM THE         ADJUSTMENT ***");
  }
  for (const int band : ordering.pass_bands) kBandLine.Write(console, band);
  // The names go through the working file in their new order.
  temp_ppp.Rewind();
  for (const Station& station : network.stations) kNameRecord.Write(temp_ppp, {station.name});
  temp_ppp.TruncateHere();
  for (const WeakConnection& weak : ordering.weak_connections) kConnectionWarning.Write(report, weak.name, weak.neighbours);
  SayStationsWithoutCheck(console, network);
  if (ordering.failure == OrderingFailure::kTooManyTerms) {
    StopWith(console, " NUMBER OF TERMS EXCEEDS THE PROGRAM LIMIT-STOP");
  }
  return ordering.band;
}

}  // namespace korval::netadj

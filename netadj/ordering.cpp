#include "netadj/ordering.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/stop.hpp"
#include "netadj/layouts.hpp"
#include "netadj/ordering_neighbours.hpp"
#include "netadj/ordering_rcm.hpp"

namespace korval::netadj {
namespace {

// The band of the first pass is compared with this: wider than any band the
// terms allow, so that the first pass is always followed by a second.
constexpr int kBandBeforeTheFirstPass = 10000;
// A station with fewer neighbours than this is named in the report.
constexpr int kWellConnected = 2;

// The outcome of one renumbering pass, in the numbering the pass started from.
struct Pass {
  int band = 0;
  std::vector<int> neighbour_count;  // [1..n]
  std::vector<int> new_number;       // [1..n]
};

// Puts station station_at[p] at position p (1-based): control station
// numbers, vector ends and, through the working file, the station table.
void ApplyNumbering(Network& network, RecordFile& temp_ppp, const std::vector<int>& station_at,
                    std::vector<int>& new_number) {
  const int n = static_cast<int>(network.stations.size());
  new_number.assign(static_cast<size_t>(n) + 1, 0);
  for (int p = 1; p <= n; ++p) new_number[static_cast<size_t>(station_at[static_cast<size_t>(p)])] = p;
  const auto renumbered = [&](int station) { return StationOf(new_number[static_cast<size_t>(UnknownOf(station))]); };
  for (ControlPoint& point : network.control) point.station = renumbered(point.station);
  for (Vector& vector : network.vectors) {
    vector.from = renumbered(vector.from);
    vector.to = renumbered(vector.to);
  }

  // The names go out in position order and come back as the new table; the
  // rest of each station's record is not yet computed and stays with its slot.
  temp_ppp.Rewind();
  for (int p = 1; p <= n; ++p) {
    kNameRecord.Write(temp_ppp, {network.stations[static_cast<size_t>(StationOf(station_at[static_cast<size_t>(p)]))].name});
  }
  temp_ppp.TruncateHere();
  temp_ppp.Rewind();
  NameRecord record;
  for (Station& station : network.stations) {
    record = NameRecord{};
    kNameRecord.Read(temp_ppp, record);
    station.name = record.name;
  }
}

Pass RenumberPass(Network& network, RecordFile& temp_ppp, NumberingPassFunction numbering) {
  const PassNumbering found = numbering(network);
  Pass pass;
  pass.neighbour_count = found.neighbour_count;
  // A network without vectors has no band; its stations reach nowhere.
  pass.band = std::max(found.reduction.band, 0);
  ApplyNumbering(network, temp_ppp, found.reduction.station_at, pass.new_number);
  return pass;
}

void WriteBandLine(Session& session, int band) { kBandLine.Write(session.console(), band); }

void WriteConnectionWarnings(const Network& network, const Pass& pass, RecordFile& report) {
  const int n = static_cast<int>(network.stations.size());
  for (int k = 1; k <= n; ++k) {
    const int count = pass.neighbour_count[static_cast<size_t>(k)];
    if (count >= kWellConnected) continue;
    const std::string& name = network.stations[static_cast<size_t>(StationOf(pass.new_number[static_cast<size_t>(k)]))].name;
    kConnectionWarning.Write(report, name, count);
  }
}

// The half-band moves can settle far above the band a network needs. Where
// their result does not fit the terms, the stations are numbered by reverse
// Cuthill-McKee instead.
int RenumberByReverseCuthillMcKee(Network& network, RecordFile& temp_ppp) {
  const std::vector<int> order = ReverseCuthillMcKee(network);
  std::vector<int> station_at(order.size() + 1, 0);
  for (size_t p = 0; p < order.size(); ++p) station_at[p + 1] = UnknownOf(order[p]);
  std::vector<int> new_number;
  ApplyNumbering(network, temp_ppp, station_at, new_number);
  std::vector<int> position(network.stations.size());
  for (size_t s = 0; s < position.size(); ++s) position[s] = static_cast<int>(s);
  return BandOfNumbering(network, position);
}

[[noreturn]] void StopWith(Session& session, std::string_view message) {
  session.console().Say(message);
  Stop();
}

}  // namespace

PassNumbering NumberingPass(const Network& network) {
  const NeighbourLists lists = BuildNeighbourLists(network);
  return {ReduceBand(lists), lists.count};
}

BandInfo OrderStations(Session& session, Network& network, RecordFile& temp_ppp, RecordFile& report,
                       NumberingPassFunction numbering) {
  if (network.control.empty()) {
    StopWith(session, " *** INSUFFICIENT AMOUNT OF CONTROL TO PERFORM THE         ADJUSTMENT ***");
  }
  for (size_t c = 0; c < network.control.size(); ++c) network.control[c].station = static_cast<int>(c);

  BandInfo info;
  int previous_band = kBandBeforeTheFirstPass;
  Pass pass;
  for (;;) {
    pass = RenumberPass(network, temp_ppp, numbering);
    ++info.passes;
    WriteBandLine(session, pass.band);
    if (pass.band >= previous_band) break;
    previous_band = pass.band;
  }
  info.band = pass.band;
  WriteConnectionWarnings(network, pass, report);

  const int n = static_cast<int>(network.stations.size());
  info.terms = TermsOf(n, info.band);
  if (info.terms > kMaxTerms) {
    info.band = RenumberByReverseCuthillMcKee(network, temp_ppp);
    info.reverse_cuthill_mckee = true;
    WriteBandLine(session, info.band);
    info.terms = TermsOf(n, info.band);
  }
  if (info.terms > kMaxTerms) StopWith(session, " NUMBER OF TERMS EXCEEDS THE PROGRAM LIMIT-STOP");
  return info;
}

}  // namespace korval::netadj

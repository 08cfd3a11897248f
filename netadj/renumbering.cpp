/*
 * Orders the stations with OrderStations and the given numbering pass, then shows each pass's band
 * on the console. It rewrites the working file with the station names in the order
 * network.stations now holds, and lists weakly connected stations in the report. It stops when
 * control is lacking or the terms exceed the limit.
 */
#include "netadj/renumbering.hpp"

#include "common/stop.hpp"
#include "netadj/layouts.hpp"

namespace korval::netadj {

BandInfo RenumberStations(Console& console, Network& network, RecordFile& temp_ppp, RecordFile& report,
                          NumberingPassFunction pass) {
  const Ordering ordering = OrderStations(network, pass);
  // The control check runs before anything is written, so a network without control leaves the
  // working file as it was; the term-limit stop comes only after the names and warnings are out.
  if (ordering.failure == OrderingFailure::kNoControl) {
    StopWith(console, " *** INSUFFICIENT AMOUNT OF CONTROL TO PERFORM THE         ADJUSTMENT ***");
  }
  for (const int band : ordering.pass_bands) kBandLine.Write(console, band);
  // The names go through the working file in their new order.
  temp_ppp.Rewind();
  for (const Station& station : network.stations) kNameRecord.Write(temp_ppp, {station.name});
  // Drops any names an earlier, longer write left past the new end.
  temp_ppp.TruncateHere();
  for (const WeakConnection& weak : ordering.weak_connections) kConnectionWarning.Write(report, weak.name, weak.neighbours);
  if (ordering.failure == OrderingFailure::kTooManyTerms) {
    StopWith(console, " NUMBER OF TERMS EXCEEDS THE PROGRAM LIMIT-STOP");
  }
  return ordering.band;
}

}  // namespace korval::netadj

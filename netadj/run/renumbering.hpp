// The renumbering step of an adjustment run: the stations ordered for a
// narrow band (ordering.hpp), and what the run shows of it.
#pragma once

#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "netadj/model/network.hpp"
#include "netadj/solution/ordering.hpp"

namespace korval::netadj {

// Orders the stations of `network` and writes, as the run always has: a band
// line on the console for each numbering tried, the station names in their
// new order to the working file `temp_ppp`, and a connection warning in
// `report` for each station with fewer than two neighbours, and on the console
// the list of the stations that one vector alone reaches, each station that
// one line of INFO.OBS alone reaches (StationsOfOneLine), and each station
// whose name differs from one of them only in case. Stops the run,
// with its console message, when there is no control point or the terms
// exceed the program limit.
BandInfo RenumberStations(Console& console, Network& network, RecordFile& temp_ppp, RecordFile& report,
                          NumberingPassFunction pass = NumberingPass);

// The same step for a network the sparse solver adjusts without a band: the
// stations stay in the order read (the solver orders the unknowns itself,
// and the band moves would cost far more than the solution at that size);
// the console says so instead of the band lines. The working file, the
// connection warnings, the list of stations one vector reaches and the stop
// without control are as above.
void KeepStationOrder(Console& console, Network& network, RecordFile& temp_ppp, RecordFile& report);

// A line for each station that one line of INFO.OBS alone reaches, and no
// vector, with that line: nothing checks its position (a misspelt target
// makes such a station).
std::vector<std::string> StationsOfOneLine(const Network& network);

}  // namespace korval::netadj

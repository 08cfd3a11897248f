// Station renumbering for a narrow band of the normal equations.
#pragma once

#include <vector>

#include "common/record_file.hpp"
#include "common/session.hpp"
#include "netadj/network.hpp"
#include "netadj/ordering_reduce.hpp"

namespace korval::netadj {

// What one renumbering pass finds for the network as it stands.
struct PassNumbering {
  Reduction reduction;               // band and station at each position (1-based, ordering_reduce.hpp)
  std::vector<int> neighbour_count;  // [1..n]: distinct stations sharing a vector with each station
};

// The program's pass: the neighbour lists in one sweep over the vectors, then
// the band reduction.
PassNumbering NumberingPass(const Network& network);

// A pass of the same moves; the tests and benchmarks give a reference one.
using NumberingPassFunction = PassNumbering (*)(const Network& network);

// Renumbers the stations of `network` in place (names, vector ends, control
// station numbers), writing the band lines to the console and the connection
// warnings to `report`. Stops when there is no control point or the terms
// exceed the program limit. `temp_ppp` is the run's working file.
BandInfo OrderStations(Session& session, Network& network, RecordFile& temp_ppp, RecordFile& report,
                       NumberingPassFunction pass = NumberingPass);

}  // namespace korval::netadj

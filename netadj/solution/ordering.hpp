// Station renumbering for a narrow band of the normal equations: pure
// numerics on the run's tables. What the run shows of it (the band lines, the
// connection warnings) and the stops are the run's (renumbering.hpp).
#pragma once

#include <string>
#include <vector>

#include "netadj/model/network.hpp"
#include "netadj/solution/ordering_reduce.hpp"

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

// Why a network cannot be numbered for the adjustment.
enum class OrderingFailure {
  kNone,
  kNoControl,     // no control point: nothing to number from
  kTooManyTerms,  // no numbering brings the terms within kMaxTerms (a network within the program's limits)
};

// A station with fewer neighbours than this is named in the report.
inline constexpr int kWellConnected = 2;

// A station that shares vectors with fewer than two other stations.
struct WeakConnection {
  std::string name;  // 8 characters
  int neighbours = 0;
};

struct Ordering {
  OrderingFailure failure = OrderingFailure::kNone;
  BandInfo band;
  std::vector<int> pass_bands;  // the band after each pass, and after the fallback numbering when it was needed
  std::vector<WeakConnection> weak_connections;  // found by the last pass of the moves, in its station order
};

// Renumbers the stations of `network` in place (station order, vector ends,
// control station numbers): passes of `pass` while the band narrows, then,
// when the terms exceed the program limit, the reverse Cuthill-McKee
// numbering. Without control the network is left as it is.
Ordering OrderStations(Network& network, NumberingPassFunction pass = NumberingPass);

}  // namespace korval::netadj

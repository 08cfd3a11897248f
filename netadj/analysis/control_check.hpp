// The control positions checked against the vectors before an adjustment that
// holds all control: each control station's position against the positions
// that the vectors carry to it from the other control stations.
//
// GPS vectors and sound control agree within centimetres. A control station
// kilometres from where its vectors put it has a position typed wrongly (a
// latitude turned south by its column 10, a degree or a minute), or a vector
// joins the wrong station; held with its weight, it would pull the network
// apart and fill the report with numbers too wide for their columns.
#pragma once

#include <vector>

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// The distance (metres) between a control position and where the vectors put
// it beyond which they disagree.
inline constexpr double kControlDisagreementLimit = 1000.0;

// A control station whose control position lies beyond the limit from where
// the vectors put it, starting from another control station.
struct ControlDisagreement {
  int control = 0;  // index into Network::control: the station named
  int from = 0;     // index into Network::control: the control station the vectors started from
  double distance = 0;  // metres
};

// The control stations that disagree with the vectors from more of the other
// control stations than any other does (each with the first control station
// it disagrees with, in control order); none when all agree. The vectors
// carry positions from station to station along one tree of them through each
// part of the network (the fewest vectors from its first station). Pure
// numerics.
std::vector<ControlDisagreement> ControlDisagreements(const Network& network);

// With all control held: names on the console and in the report each control
// station that disagrees with its vectors by kilometres, and stops the run.
// Returns when they agree, or when one control station alone is held.
void CheckControlAgainstVectors(Console& console, RecordFile& report, const Network& network, Constraint constraint);

}  // namespace korval::netadj

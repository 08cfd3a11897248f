// Band reduction: the heuristic that moves one station at a time by half the
// current band, keeping the best band seen.
//
// Works on 1-based station numbers and positions (ordering_neighbours.hpp);
// all divisions are integer divisions.
#pragma once

#include <vector>

#include "netadj/solution/ordering_neighbours.hpp"

namespace korval::netadj {

// The moves from the numbering the lists describe (position = station
// number): the band is measured, and the station at the lowest position that
// reaches it either climbs half the band towards its farthest neighbour or
// (when it did not change since the last move, or is where the last move put
// a station) brings its farthest neighbour down half the band. After n scans
// the smallest band seen wins.
//
// The moves do not always narrow the band, and where they lead depends on
// the order of the neighbour lists: the numbering of a network is that of
// exactly these moves, so both stay as they are.

// Sentinel larger than any band, for the smallest band seen.
inline constexpr int kNoBandYet = 100000;

struct Reduction {
  int band = 0;                    // band of the numbering returned
  std::vector<int> station_at;     // [1..n]: the station at each position
  long long moves = 0;             // stations moved
};

// Reduces the band of the numbering `lists` describes.
Reduction ReduceBand(const NeighbourLists& lists);

}  // namespace korval::netadj

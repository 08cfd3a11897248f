// The numberings that meet in an adjustment, and the conversions between them.
//
//  - A station number is the index of the station in the run's tables
//    (network.hpp), from 0: vector ends and control points name stations so.
//  - The normal equations of one component number their unknowns from 1, as
//    the formulas of the banded solver do (band_matrix.hpp): station s is
//    unknown s + 1. The renumbering counts its stations and positions from 1
//    in the same way (its neighbour lists, ordering_neighbours.hpp).
//  - The joint normal equations number the X, Y and Z of station s
//    3s + 1, 3s + 2 and 3s + 3, so that each station is a 3 x 3 block.
//  - A renumbering maps each station to its new place (Renumbering).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace korval::netadj {

// The unknown of a component's normal equations that belongs to station
// `station`, which is also its number from 1 in the renumbering; and back.
inline int UnknownOf(int station) { return station + 1; }
inline int StationOf(int unknown) { return unknown - 1; }

// A new numbering of the stations, as the renumbering finds it: the station
// put at each position, both counted from 1.
class Renumbering {
 public:
  // `station_at[p]` (p = 1..n) is the number from 1 of the station put at
  // position p; entry 0 is not used.
  explicit Renumbering(std::vector<int> station_at) : station_at_(std::move(station_at)) {
    new_number_.assign(station_at_.size(), 0);
    for (size_t p = 1; p < station_at_.size(); ++p) new_number_[static_cast<size_t>(station_at_[p])] = static_cast<int>(p);
  }

  // The station number that station `station` takes.
  int NewStation(int station) const { return StationOf(new_number_[static_cast<size_t>(UnknownOf(station))]); }

  // The station number that the station taking number `station` had before.
  int OldStation(int station) const { return StationOf(station_at_[static_cast<size_t>(UnknownOf(station))]); }

 private:
  std::vector<int> station_at_;  // [position]: station there, both from 1
  std::vector<int> new_number_;  // [station from 1]: its position
};

}  // namespace korval::netadj

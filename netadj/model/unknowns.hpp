// The numbering of the unknowns of the adjustment: X, Y and Z of each station
// in the station order of the renumbering, each followed by the extra
// unknowns that belong to that station (the orientation of each direction
// set observed from it), so that an observation touches unknowns within the
// band of the stations it joins. Numbers run from 1, as the formulas of the
// band solver do (band_matrix.hpp). Without extra unknowns station s has
// 3s + 1, 3s + 2 and 3s + 3.
#pragma once

#include <span>
#include <vector>

#include "netadj/model/numbering.hpp"

namespace korval::netadj {

class UnknownNumbering {
 public:
  UnknownNumbering() = default;
  // `station_of_extra[e]` is the station that extra unknown e belongs to.
  UnknownNumbering(int stations, std::span<const int> station_of_extra);

  int OfStation(int station, int axis) const { return first_[static_cast<size_t>(station)] + axis; }
  int OfExtra(int extra) const { return extra_[static_cast<size_t>(extra)]; }
  int Count() const { return count_; }
  int Stations() const { return static_cast<int>(first_.size()); }
  int Extras() const { return static_cast<int>(extra_.size()); }
  // The station an unknown belongs to (an extra's own station).
  int StationOf(int unknown) const;

 private:
  std::vector<int> first_;  // [station]: its X
  std::vector<int> extra_;  // [extra]: its unknown
  int count_ = 0;
};

}  // namespace korval::netadj

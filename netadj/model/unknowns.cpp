/*
 * Assigns unknown numbers from 1, station by station, with each station's extras right after its
 * Z.
 */
#include "netadj/model/unknowns.hpp"

#include <algorithm>

#include "geodesy/local_frame.hpp"

namespace korval::netadj {

using geodesy::kAxes;

// Example: two stations, extras on stations {1, 0, 1}: station 0 takes 1..3 and extra 4, station 1
// takes 5..7 and extras 8, 9, so Count is 9.
UnknownNumbering::UnknownNumbering(int stations, std::span<const int> station_of_extra) {
  std::vector<int> extras_at(static_cast<size_t>(stations), 0);
  for (const int s : station_of_extra) ++extras_at[static_cast<size_t>(s)];
  first_.resize(static_cast<size_t>(stations));
  std::vector<int> next_extra(static_cast<size_t>(stations));
  int next = 1;
  for (size_t s = 0; s < first_.size(); ++s) {
    first_[s] = next;
    next_extra[s] = next + kAxes;
    next += kAxes + extras_at[s];
  }
  count_ = next - 1;
  extra_.reserve(station_of_extra.size());
  for (const int s : station_of_extra) extra_.push_back(next_extra[static_cast<size_t>(s)]++);
}

int UnknownNumbering::StationOf(int unknown) const {
  // The last station whose X comes at or before the unknown.
  const auto after = std::upper_bound(first_.begin(), first_.end(), unknown);
  // An unknown below 1 gives -1.
  return static_cast<int>(after - first_.begin()) - 1;
}

}  // namespace korval::netadj

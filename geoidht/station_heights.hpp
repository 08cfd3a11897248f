// The geoid height of each station from the grids given, in their order: the
// first grid that gives a height at the station gives it. Overlapping grids
// (the eight parts of a conterminous model, or a region's grid named before
// the whole model's) so give each station one value, from the grid the
// surveyor named first.
#pragma once

#include <cstddef>
#include <vector>

#include "common/adjusted_positions.hpp"
#include "geoidht/geoid_grid.hpp"

namespace korval::geoidht {

struct StationHeight {
  // kHeight: `geoid_height` from grid `grid`; kNoData: no grid gives a height,
  // and grid `grid` is the first that holds the station with a no-data node
  // around it; kOutside: the station lies outside every grid.
  GridValue::Coverage coverage = GridValue::kOutside;
  size_t grid = 0;          // index into the grids
  double geoid_height = 0;  // N, metres
};

std::vector<StationHeight> HeightsOfStations(const std::vector<ListedPosition>& stations,
                                             const std::vector<const GeoidGrid*>& grids);

}  // namespace korval::geoidht

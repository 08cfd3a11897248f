/*
 * Scans the grids in order for each station and keeps the first height found. A no-data result is
 * kept only while no earlier grid has reported anything, so `grid` names the first grid holding
 * the station with a no-data node.
 */
#include "geoidht/station_heights.hpp"

namespace korval::geoidht {

std::vector<StationHeight> HeightsOfStations(const std::vector<ListedPosition>& stations,
                                             const std::vector<const GeoidGrid*>& grids) {
  std::vector<StationHeight> heights;
  heights.reserve(stations.size());
  for (const ListedPosition& station : stations) {
    // The files hold west longitudes.
    const double latitude = station.Latitude();
    // Negating the west longitude gives degrees east, so 105 W becomes -105, which At accepts as
    // any turn.
    const double east_longitude = -station.WestLongitude();
    StationHeight height;
    for (size_t g = 0; g < grids.size() && height.coverage != GridValue::kHeight; ++g) {
      const GridValue value = grids[g]->At(latitude, east_longitude);
      if (value.coverage == GridValue::kHeight) {
        height = {GridValue::kHeight, g, value.geoid_height};
      } else if (value.coverage == GridValue::kNoData && height.coverage == GridValue::kOutside) {
        height = {GridValue::kNoData, g, 0};
      }
    }
    heights.push_back(height);
  }
  return heights;
}

}  // namespace korval::geoidht

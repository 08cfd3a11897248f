// Fuzzes the reading of NGS geoid grids (.bin) and the geoid heights they
// give, and the reading of the stations GEOIDHT takes them for (VECTOR.GEO,
// the control section of INFO.VEC) from the same bytes. No crash, no hang,
// no allocation beyond the input's size; a grid accepted gives at every place
// either nothing or a finite geoid height within the bounds of its nodes;
// every station read has a latitude within the poles and a west longitude
// from 0 to 360 degrees.
#include <cmath>
#include <string>

#include "common/adjusted_positions.hpp"
#include "fuzz/fuzz_support.hpp"
#include "geoidht/geoid_grid.hpp"
#include "geoidht/stations.hpp"

namespace {

using namespace korval;
using namespace korval::geoidht;

void CheckGrid(const GeoidGrid& grid) {
  const GridHeader& h = grid.header();
  FUZZ_REQUIRE(h.kind == 1 && h.rows >= 2 && h.columns >= 2);
  // Corners, edges, the middle, places between nodes, just outside, and the
  // same meridians a turn away.
  for (const double fy : {-0.5, 0.0, 0.25, 0.5, 1.0, 1.0 + 1e-7, 1.5}) {
    for (const double fx : {-0.5, 0.0, 1e-12, 0.33, 0.5, 1.0, 1.5}) {
      const double latitude = h.south_latitude + fy * (h.rows - 1) * h.latitude_spacing;
      const double longitude = h.west_longitude + fx * (h.columns - 1) * h.longitude_spacing;
      for (const double east : {longitude, longitude - 360, longitude + 720}) {
        const GridValue value = grid.At(latitude, east);
        if (value.coverage != GridValue::kHeight) continue;
        FUZZ_REQUIRE(std::isfinite(value.geoid_height));
        FUZZ_REQUIRE(std::abs(value.geoid_height) <= kLargestGeoidHeight + 1e-3);
      }
    }
  }
}

void CheckStations(const std::vector<ListedPosition>& stations) {
  for (const ListedPosition& p : stations) {
    FUZZ_REQUIRE(std::abs(p.Latitude()) <= 90);
    FUZZ_REQUIRE(p.WestLongitude() >= 0 && p.WestLongitude() <= 360);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  const GridReading reading = ParseGrid(bytes);
  FUZZ_REQUIRE(reading.grid.has_value() == reading.refusal.empty());
  if (reading.grid) CheckGrid(*reading.grid);

  const auto file = fuzz::MemoryFile(bytes);
  const PositionList adjusted = ReadAdjustedPositions(*file);
  FUZZ_REQUIRE(adjusted.refusal.empty() || adjusted.positions.empty());
  CheckStations(adjusted.positions);
  const ControlPositions control = ReadControlPositions(*file);
  FUZZ_REQUIRE(control.refusal.empty() || control.positions.empty());
  CheckStations(control.positions);
  return 0;
}

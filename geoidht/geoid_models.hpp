// The NGS hybrid geoid model a grid file belongs to, told by its name as NGS
// publishes it: g2018u0.bin is GEOID18 over the conterminous states (g2018u1
// to g2018u8 its eight overlapping parts), g2012bh0.bin GEOID12B over Hawaii.
// A hybrid model turns ellipsoid heights of one NAD 83 realization into
// elevations of one vertical datum; the console names both, so that the
// surveyor sees which heights the grid expects and which elevations it gives.
#pragma once

#include <optional>
#include <string_view>

namespace korval::geoidht {

struct GeoidModel {
  std::string_view model;   // "GEOID18"
  std::string_view region;  // "THE CONTERMINOUS UNITED STATES"
  std::string_view datums;  // "NAD 83(2011) ELLIPSOID HEIGHTS TO NAVD 88 ELEVATIONS"
};

// The model of a grid file from its name (any folder, any case of letters);
// nothing when the name is not one of NGS's.
std::optional<GeoidModel> ModelOfGridFile(std::string_view path);

}  // namespace korval::geoidht

/*
 * Maps an NGS grid file name to its geoid model, region and datums by matching the lowercased file
 * name against a fixed table of name stems. ModelOfGridFile drops any folder, lowercases the rest
 * and walks kModelGrids in order, returning the first entry whose stem plus one digit plus ".bin"
 * makes up the whole name.
 */
#include "geoidht/geoid_models.hpp"

#include <array>
#include <cctype>
#include <string>

namespace korval::geoidht {

namespace {

// A model's grids: the file names begin with `prefix`, the region letter and a
// digit (0 the whole region, 1 to 8 the parts of the conterminous grid).
struct ModelGrid {
  std::string_view prefix;
  char region_letter;
  GeoidModel model;
};

constexpr std::string_view kNavd88 = "NAD 83(2011) ELLIPSOID HEIGHTS TO NAVD 88 ELEVATIONS";
constexpr std::string_view kConterminous = "THE CONTERMINOUS UNITED STATES";
constexpr std::string_view kPuertoRico = "PUERTO RICO AND THE U.S. VIRGIN ISLANDS";
constexpr std::string_view kCaribbeanDatums =
    "NAD 83(2011) ELLIPSOID HEIGHTS TO PRVD02 (PUERTO RICO) AND VIVD09 (VIRGIN ISLANDS) ELEVATIONS";

// Each prefix and region letter pair appears once; a repeated pair would leave its later entry
// unreachable.
constexpr std::array<ModelGrid, 8> kModelGrids = {{
    {"g2018", 'u', {"GEOID18", kConterminous, kNavd88}},
    {"g2018", 'p', {"GEOID18", kPuertoRico, kCaribbeanDatums}},
    {"g2012b", 'u', {"GEOID12B", kConterminous, kNavd88}},
    {"g2012b", 'a', {"GEOID12B", "ALASKA", kNavd88}},
    {"g2012b", 'p', {"GEOID12B", kPuertoRico, kCaribbeanDatums}},
    {"g2012b", 'h', {"GEOID12B", "HAWAII", "NAD 83(PA11) ELLIPSOID HEIGHTS; HAWAII HAS NO NATIONAL VERTICAL DATUM"}},
    {"g2012b", 'g',
     {"GEOID12B", "GUAM AND THE NORTHERN MARIANA ISLANDS",
      "NAD 83(MA11) ELLIPSOID HEIGHTS TO GUVD04 (GUAM) AND NMVD03 (NORTHERN MARIANAS) ELEVATIONS"}},
    {"g2012b", 's', {"GEOID12B", "AMERICAN SAMOA", "NAD 83(PA11) ELLIPSOID HEIGHTS TO ASVD02 ELEVATIONS"}},
}};

}  // namespace

std::optional<GeoidModel> ModelOfGridFile(std::string_view path) {
  // Both slash kinds count as folder separators, so "data\g2018u0.bin" and "data/g2018u0.bin" both
  // leave "g2018u0.bin".
  const size_t slash = path.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const ModelGrid& grid : kModelGrids) {
    const std::string stem = std::string(grid.prefix) + grid.region_letter;
    // The length test pins the name to stem, one character and ".bin": the stem "g2018u" has 6
    // characters and "g2018u0.bin" 11, while "g2018u10.bin" (12) is refused.
    if (name.size() == stem.size() + 5 && name.starts_with(stem) && std::isdigit(static_cast<unsigned char>(name[stem.size()])) &&
        name.ends_with(".bin")) {
      return grid.model;
    }
  }
  return std::nullopt;
}

}  // namespace korval::geoidht

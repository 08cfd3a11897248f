// The datum of a project as the files give it, turned into its type where it
// is read:
//  - by the datum code of the adjustment parameters (KORVAL.INF): 1 is NAD 27,
//    and the adjustment takes every other code for NAD 83;
//  - by the year in its name, as the report and its listings print it
//    ("NAD 27", "NAD 83").
#pragma once

#include <optional>

#include "geodesy/ellipsoid.hpp"

namespace korval {

inline constexpr long long kNad27Code = 1;

inline geodesy::Datum DatumOfCode(long long code) { return code == kNad27Code ? geodesy::kNad27 : geodesy::kNad83; }

// Nothing for a year that names neither datum.
inline std::optional<geodesy::Datum> DatumOfYear(std::optional<int> year) {
  if (!year) return std::nullopt;
  if (*year == geodesy::DatumYear(geodesy::kNad27)) return geodesy::kNad27;
  if (*year == geodesy::DatumYear(geodesy::kNad83)) return geodesy::kNad83;
  return std::nullopt;
}

}  // namespace korval

// The unit of the grid coordinates: U.S. survey feet on NAD 27, metres on
// NAD 83, as the datum of the adjustment says; and the datum and state plane
// zone of the adjustment parameters (KORVAL.INF).
#pragma once

#include <optional>
#include <string>

#include "common/parameter_file.hpp"
#include "common/record_file.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval::view {

struct GridUnit {
  std::string name;            // written after lengths: "m", "US ft" or "grid units"
  double metres_per_unit = 0;  // 0 when the unit is not known
};

// The grid unit of a listing in `unit`; an unknown unit without one.
GridUnit GridUnitOf(std::optional<geodesy::LengthUnit> unit);

// The datum of the parameter file (its first number, the datum code);
// nothing when the file holds none.
std::optional<geodesy::Datum> ReadDatum(RecordFile& parameters);

// The state plane zone pick number of the parameter file (its fifth number)
// when its fourth number turns state plane output on (2) and the zone is one
// of the 121 or a UTM zone; nothing otherwise.
std::optional<int> ReadZonePick(RecordFile& parameters);

}  // namespace korval::view

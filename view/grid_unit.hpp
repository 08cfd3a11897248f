// The unit of the grid coordinates: U.S. survey feet on NAD 27, metres on
// NAD 83, as the datum of the adjustment says; and the datum and state plane
// zone of the adjustment parameters (KORVAL.INF).
#pragma once

#include <optional>
#include <string>

#include "common/parameter_file.hpp"
#include "common/record_file.hpp"

namespace korval::view {

struct GridUnit {
  std::string name;            // written after lengths: "m", "US ft" or "grid units"
  double metres_per_unit = 0;  // 0 when the unit is not known
};

// The unit of a datum code (1 = NAD 27, any other = NAD 83, as the adjustment
// takes it); an unknown unit without a code.
GridUnit GridUnitOfDatum(std::optional<long long> datum_code);

// The datum code of the parameter file (its first number); nothing when the
// file holds none.
std::optional<long long> ReadDatumCode(RecordFile& parameters);

// The state plane zone pick number of the parameter file (its fifth number)
// when its fourth number turns state plane output on (2) and the zone is one
// of the 121 or a UTM zone; nothing otherwise.
std::optional<int> ReadZonePick(RecordFile& parameters);

// The datum number written in reports: 27 for the code 1, else 83.
inline int DatumNumber(long long datum_code) { return datum_code == 1 ? 27 : 83; }

}  // namespace korval::view

/*
 * Turns an optional length unit into the name and metre factor written after grid lengths, and
 * reads the datum and the state plane zone pick from the parameter file. Each reader scans the
 * file afresh with default parameter codes and trusts a value only when enough leading numbers
 * were read.
 */
#include "view/grid_unit.hpp"

#include "common/file_datum.hpp"
#include "common/zone_names.hpp"

namespace korval::view {

namespace {

constexpr int kLastZone = 121;

}  // namespace

GridUnit GridUnitOf(std::optional<geodesy::LengthUnit> unit) {
  // An unknown unit gets a factor of 0, so callers can tell that lengths cannot be turned into
  // metres.
  if (!unit) return {"grid units", 0.0};
  const double metres_per_unit = geodesy::ConvertLength(1.0, *unit, geodesy::LengthUnit::kMetre);
  switch (*unit) {
    case geodesy::LengthUnit::kUsSurveyFoot: return {"US ft", metres_per_unit};
    case geodesy::LengthUnit::kInternationalFoot: return {"ft", metres_per_unit};
    // Metres, and any unit the switch does not name, are labelled "m" with the factor that
    // ConvertLength gave.
    case geodesy::LengthUnit::kMetre: break;
  }
  return {"m", metres_per_unit};
}

std::optional<geodesy::Datum> ReadDatum(RecordFile& parameters) {
  const ParameterCodesRead read = ReadParameterCodes(parameters, ParameterCodes{});
  // The datum code is the first number, so at least one number must have been read.
  if (read.read < 1) return std::nullopt;
  return DatumOfCode(read.codes.datum);
}

std::optional<int> ReadZonePick(RecordFile& parameters) {
  const ParameterCodesRead read = ReadParameterCodes(parameters, ParameterCodes{});
  if (read.read < 5) return std::nullopt;
  const int zone = read.codes.zone;
  // The zone is accepted only when state plane output is on (2) and the pick is 1 to 121 or a UTM
  // pick. For example, zone 0 with output on gives nothing unless IsUtmPick accepts it.
  if (read.codes.state_plane != 2 || ((zone < 1 || zone > kLastZone) && !IsUtmPick(zone))) return std::nullopt;
  return zone;
}

}  // namespace korval::view

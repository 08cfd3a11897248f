#include "view/grid_unit.hpp"

#include "common/zone_names.hpp"
#include "geodesy/units.hpp"

namespace korval::view {

GridUnit GridUnitOfDatum(std::optional<long long> datum_code) {
  if (!datum_code) return {"grid units", 0.0};
  if (*datum_code == 1) return {"US ft", geodesy::kMetresPerUsSurveyFoot};
  return {"m", 1.0};
}

std::optional<long long> ReadDatumCode(RecordFile& parameters) {
  const ParameterCodesRead read = ReadParameterCodes(parameters, ParameterCodes{});
  if (read.read < 1) return std::nullopt;
  return read.codes.datum;
}

std::optional<int> ReadZonePick(RecordFile& parameters) {
  const ParameterCodesRead read = ReadParameterCodes(parameters, ParameterCodes{});
  if (read.read < 5) return std::nullopt;
  const int zone = read.codes.zone;
  if (read.codes.state_plane != 2 || !IsZonePick(zone)) return std::nullopt;
  return zone;
}

}  // namespace korval::view

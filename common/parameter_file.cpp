#include "common/parameter_file.hpp"

#include <algorithm>
#include <array>
#include <climits>

namespace korval {

namespace {

int ToInt(double value) {
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

ParameterCodesRead ReadParameterCodes(RecordFile& file, const ParameterCodes& defaults) {
  std::array<double, 8> values = {
      static_cast<double>(defaults.datum),     static_cast<double>(defaults.constraint),
      static_cast<double>(defaults.robust),    static_cast<double>(defaults.state_plane),
      static_cast<double>(defaults.zone),      static_cast<double>(defaults.units),
      static_cast<double>(defaults.elevation), defaults.separation};
  const std::array<ListKind, 8> kinds = {ListKind::kInteger, ListKind::kInteger, ListKind::kInteger,
                                         ListKind::kInteger, ListKind::kInteger, ListKind::kInteger,
                                         ListKind::kInteger, ListKind::kReal};
  file.Rewind();
  const ListResult result = file.ReadList(values, kinds);
  file.Rewind();
  ParameterCodesRead read;
  read.codes = {ToInt(values[0]), ToInt(values[1]), ToInt(values[2]), ToInt(values[3]),
                ToInt(values[4]), ToInt(values[5]), ToInt(values[6]), values[7]};
  read.read = result.assigned;
  return read;
}

}  // namespace korval

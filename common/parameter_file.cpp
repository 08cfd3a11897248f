#include "common/parameter_file.hpp"

#include <algorithm>
#include <climits>
#include <vector>

namespace korval {

namespace {

// A whole number read free-form, held within the range of an int.
int WholeNumber(double value) {
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

ParameterCodesRead ReadParameterCodes(RecordFile& file, const ParameterCodes& defaults) {
  // The record is read free-form in the order of its layout's value fields:
  // an integer field reads a whole number, the decimal field a real, and each
  // member takes the value of the field that the layout binds to it.
  const std::vector<FieldKind> fields = layout_check::ValueKinds(kParameterRecord.layout());
  const Values preset = kParameterRecord.ToValues(defaults);
  std::vector<double> numbers;
  std::vector<ListKind> kinds;
  for (size_t k = 0; k < fields.size(); ++k) {
    numbers.push_back(preset.Real(k));
    kinds.push_back(fields[k] == FieldKind::kInteger ? ListKind::kInteger : ListKind::kReal);
  }
  file.Rewind();
  const ListResult result = file.ReadList(numbers, kinds);
  file.Rewind();

  const auto value_of = [&](auto member) { return numbers[kParameterRecord.ValueIndexOf(member)]; };
  ParameterCodesRead read;
  read.codes.datum = WholeNumber(value_of(&ParameterCodes::datum));
  read.codes.constraint = WholeNumber(value_of(&ParameterCodes::constraint));
  read.codes.robust = WholeNumber(value_of(&ParameterCodes::robust));
  read.codes.state_plane = WholeNumber(value_of(&ParameterCodes::state_plane));
  read.codes.zone = WholeNumber(value_of(&ParameterCodes::zone));
  read.codes.units = WholeNumber(value_of(&ParameterCodes::units));
  read.codes.elevation = WholeNumber(value_of(&ParameterCodes::elevation));
  read.codes.separation = value_of(&ParameterCodes::separation);
  read.read = result.reached;
  read.unreadable = result.status == ListStatus::kUnreadable;
  return read;
}

}  // namespace korval

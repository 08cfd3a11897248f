#include "common/vector_error_model.hpp"

#include <cmath>

#include "common/number_entry.hpp"

namespace korval {

namespace {

// The values of the entry, in the order they are typed.
const EntryLayout<VectorErrorModel> kErrorModelEntry = {
    &VectorErrorModel::constant,  // the constant part, metres
    &VectorErrorModel::ppm,       // the part proportional to the length, parts per million
};

}  // namespace

double VectorErrorModel::ComponentSigma(double length) const {
  return (constant + ppm / 1000000.0 * length) / std::sqrt(3.0);
}

VectorErrorModel AskVectorErrorModel(Console& console, const VectorErrorModel& preset) {
  return kErrorModelEntry.Ask(console, {" INPUT CONSTANT AND PPM ERROR ESTIMATES (2 VALUES)"}, preset,
                              [](const VectorErrorModel& model) { return model.constant > 0.0 && model.ppm >= 0.0; });
}

}  // namespace korval

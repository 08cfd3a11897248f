// Fuzzes the reader of the conventional observations file INFO.OBS. No crash,
// no hang; every record it keeps has the stations, values and standard errors
// of its code, every value finite and in its range (directions reduced to a
// turn, zenith angles between 0 and 180 degrees, distances above 0), every
// name one that INFO.OBS can write back, every direction in a set of the file
// that holds it; the notes stand in line order at lines of the file.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/observation_records.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using namespace korval;
using Code = ObservationCode;

// The stations a record of `code` names, as its members hold them.
std::vector<const std::string*> StationsOf(const ObservationRecord& r) {
  switch (r.code) {
    case Code::kDirection:
    case Code::kDirectionMeasure: return {&r.to};
    case Code::kAngle:
    case Code::kMeasure:
    case Code::kSideShot: return {&r.at, &r.from, &r.to};
    default: return {&r.from, &r.to};
  }
}

// The name as the record holds it, written and read back.
void RequireWritableName(const std::string& name) {
  FUZZ_REQUIRE(!name.empty() && name.size() <= kObservationNameLength && name.back() != ' ');
  std::string written = ObservationName(name);
  FUZZ_REQUIRE(!written.empty());
  std::replace(written.begin(), written.end(), '_', ' ');
  FUZZ_REQUIRE(written == name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const ObservationFile file = ReadObservationFile(text);
  // Every line end is one of these; a line may end without one.
  const auto lines = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
                                        return c == '\n' || c == '\r';
                                      })) + 1;

  std::vector<size_t> directions(file.sets.size(), 0);
  int previous_line = 0;
  for (const ObservationRecord& record : file.records) {
    const Code code = record.code;
    FUZZ_REQUIRE(code != Code::kSetBegin && code != Code::kSetEnd);
    FUZZ_REQUIRE(record.line > previous_line && record.line <= lines);
    previous_line = record.line;
    const std::vector<const std::string*> stations = StationsOf(record);
    size_t named = 0;
    for (const std::string* name : {&record.at, &record.from, &record.to}) named += name->empty() ? 0 : 1;
    FUZZ_REQUIRE(named == stations.size());
    for (const std::string* name : stations) RequireWritableName(*name);
    const MeasuredValue* values[] = {&record.horizontal, &record.slope_distance, &record.zenith,
                                     &record.height_difference, &record.run_length};
    for (const MeasuredValue* measured : values) {
      FUZZ_REQUIRE(std::isfinite(measured->value));
      const GivenError& error = measured->error;
      if (error.kind == GivenError::Kind::kGiven) FUZZ_REQUIRE(std::isfinite(error.value) && error.value > 0);
      if (code == Code::kSideShot) FUZZ_REQUIRE(error.kind == GivenError::Kind::kDefault);
    }
    const double horizontal = record.horizontal.value;
    FUZZ_REQUIRE(horizontal >= 0 && horizontal < 2 * geodesy::kPi && !std::signbit(horizontal));
    const bool zenith = code == Code::kDirectionMeasure || code == Code::kMeasure || code == Code::kSideShot ||
                        code == Code::kZenith;
    if (zenith) FUZZ_REQUIRE(record.zenith.value > 0 && record.zenith.value < geodesy::kPi);
    const bool distance = code == Code::kDirectionMeasure || code == Code::kMeasure || code == Code::kSideShot ||
                          code == Code::kDistance;
    if (distance) FUZZ_REQUIRE(record.slope_distance.value > 0);
    FUZZ_REQUIRE(record.run_length.value >= 0 && record.run_length.error.kind == GivenError::Kind::kDefault);
    FUZZ_REQUIRE(std::isfinite(record.hi) && std::isfinite(record.ht) && std::isfinite(record.ht_back));
    FUZZ_REQUIRE(std::isfinite(record.refraction) && record.defaults.angle_seconds > 0 &&
                 record.defaults.zenith_seconds > 0 && record.defaults.leveling_per_root_km > 0);
    if (code == Code::kDirection || code == Code::kDirectionMeasure) {
      FUZZ_REQUIRE(record.set >= 0 && static_cast<size_t>(record.set) < file.sets.size());
      const DirectionSet& set = file.sets[static_cast<size_t>(record.set)];
      FUZZ_REQUIRE(set.line < record.line && set.at != record.to);
      ++directions[static_cast<size_t>(record.set)];
    } else {
      FUZZ_REQUIRE(record.set == -1);
    }
  }
  for (size_t k = 0; k < file.sets.size(); ++k) {
    RequireWritableName(file.sets[k].at);
    FUZZ_REQUIRE(directions[k] > 0);
    FUZZ_REQUIRE(k == 0 || file.sets[k - 1].line < file.sets[k].line);
  }
  previous_line = 1;
  for (const ObservationNote& note : file.notes) {
    FUZZ_REQUIRE(note.line >= previous_line && note.line <= lines && !note.reason.empty());
    previous_line = note.line;
  }
  // An angle field alone: radians or nothing, never a value that is no number.
  if (const std::optional<double> angle = ParseAngle(text.substr(0, 40))) FUZZ_REQUIRE(std::isfinite(*angle));
  return 0;
}

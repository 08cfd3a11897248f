// Fuzzes the .RW5 raw file reading: record kinds, point names, packed angles
// and positions of both families of records, the measured vectors with their
// covariance, deleted-point comments, and the reader's base and rover modes
// over one file read twice (once from base mode, once going on in rover mode,
// as a second file of a run is read). Every position is finite, every name 8
// characters, every correlation written below 1 in size, and the vector
// records made hold no NaN or Inf.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/project_records.hpp"
#include "common/vector_error_model.hpp"
#include "fuzz/fuzz_support.hpp"
#include "rawimp/raw_reader.hpp"
#include "rawimp/raw_record.hpp"
#include "rawimp/vectors.hpp"

namespace {

using namespace korval;

void RequireFinite(const geodesy::Cartesian& xyz) {
  FUZZ_REQUIRE(std::isfinite(xyz.x) && std::isfinite(xyz.y) && std::isfinite(xyz.z));
}

// A position read is within the globe; one refused says why.
void RequireReading(const rawimp::Reading<rawimp::RawPosition>& reading) {
  FUZZ_REQUIRE(reading.value.has_value() == reading.problem.empty());
  const std::optional<rawimp::RawPosition>& position = reading.value;
  if (!position) return;
  FUZZ_REQUIRE(position->latitude.degrees <= 90 && std::fabs(position->height) <= kLargestHeight);
  // (A packed angle may hold up to 99 minutes: the file's digits, taken as they stand.)
  FUZZ_REQUIRE(position->latitude.minutes >= 0 && position->latitude.minutes < 100);
  FUZZ_REQUIRE(position->longitude.degrees >= 0 && position->longitude.degrees < 360);
  RequireFinite(rawimp::ToCartesian(*position));
  FUZZ_REQUIRE(std::isfinite(rawimp::FullCircleLess(position->longitude).seconds));
}

void CheckVector(const rawimp::ImportedVector& vector, bool check_output) {
  const std::string line = rawimp::FormatImportedVector(vector);
  FUZZ_REQUIRE(line.size() == (vector.correlations ? 108u : 78u));
  if (vector.correlations) {
    const VectorCorrelations& rho = *vector.correlations;
    for (double r : {rho.xy, rho.xz, rho.yz}) FUZZ_REQUIRE(std::fabs(r) < 1.0);
  }
  if (check_output) fuzz::CheckNoNonFinite(line, "INFO.VEC");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string> lines = SplitRecords(text);
  const bool check_output = !fuzz::CarriesNonFiniteText(text);

  for (const std::string& line : lines) {
    (void)rawimp::KindOf(line);
    const std::optional<rawimp::PointName> name = rawimp::FindPointName(line);
    if (name) FUZZ_REQUIRE(name->name.size() == 8 && name->first_column >= 1 && name->last_column >= name->first_column);
    RequireReading(rawimp::ReadPosition(line, name));
    RequireReading(rawimp::ReadBasePosition(line, name));
    RequireReading(rawimp::ReadFieldPosition(line, name));
    if (!name) FUZZ_REQUIRE(!rawimp::PointNameProblem(line).empty());
    const auto g1 = rawimp::ReadMeasuredVector(line);
    FUZZ_REQUIRE(g1.value.has_value() == g1.problem.empty());
    if (const auto variances = rawimp::ReadVariances(line).value) {
      for (double v : {variances->xx, variances->yy, variances->zz}) FUZZ_REQUIRE(v >= 0.0 && std::isfinite(v));
    }
    const auto g3 = rawimp::ReadCovariances(line);
    FUZZ_REQUIRE(g3.value.has_value() == g3.problem.empty());
    if (const auto ids = rawimp::DeletedPointIds(line)) {
      for (const std::string& id : *ids) FUZZ_REQUIRE(!id.empty());
    }
  }

  const VectorErrorModel model{0.01, 1.0};
  rawimp::RawReader reader(rawimp::RawEvents{
      [&](const rawimp::Base& base) {
        FUZZ_REQUIRE(base.name.size() == 8);
        RequireFinite(base.xyz);
      },
      [&](const std::optional<rawimp::Base>& base, const rawimp::RoverPoint& point) {
        FUZZ_REQUIRE(point.name.size() == 8 && point.line >= 1);
        FUZZ_REQUIRE(point.xyz.has_value() == point.position_problem.empty());
        if (point.xyz) RequireFinite(*point.xyz);
        if (!base) return;
        if (point.xyz) {
          CheckVector(rawimp::VectorFromPositions(base->name, point.name, base->xyz, *point.xyz, model), check_output);
        }
        if (point.measurement.measured) {
          rawimp::CovarianceUse use = rawimp::CovarianceUse::kErrorModelOnly;
          CheckVector(rawimp::VectorFromMeasurement(base->name, point.name, *point.measurement.measured, model, use),
                      check_output);
        }
      },
      [&](const std::vector<std::string>& ids) { FUZZ_REQUIRE(ids.size() <= text.size()); },
      [&](rawimp::RecordKind, size_t line_number, const std::string&, const std::string& problem) {
        FUZZ_REQUIRE(line_number >= 1 && !problem.empty());
      }});
  reader.ReadFile(lines, rawimp::ReaderMode::kBase);
  reader.ReadFile(lines, rawimp::ReaderMode::kRover);
  return 0;
}

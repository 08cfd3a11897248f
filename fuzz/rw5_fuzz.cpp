// Fuzzes the .RW5 raw file reading: record kinds, point names, packed angles
// and positions of both families of records, the measured vectors with their
// covariance, deleted-point comments, and the reader's base and rover modes
// over one file read twice (once from base mode, once going on in rover mode,
// as a second file of a run is read). Every position is finite, every name 8
// characters, every correlation written below 1 in size, and the vector
// records made hold no NaN or Inf. The total-station work read from the same
// lines holds only angles of the circle, zenith angles between 0 and 180
// degrees and distances above 0, and every INFO.OBS line made of it reads
// back without a note.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/observation_records.hpp"
#include "common/project_records.hpp"
#include "common/vector_error_model.hpp"
#include "fuzz/fuzz_support.hpp"
#include "rawimp/raw_reader.hpp"
#include "rawimp/observation_lines.hpp"
#include "rawimp/raw_record.hpp"
#include "rawimp/station_work.hpp"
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

// A point name as the run names it through the register, for names that
// need no register: those INFO.OBS takes as they stand, without the blank
// that INFO.OBS writes as `_` (two such names would meet there).
bool Writable(const std::string& name) {
  return !ObservationName(name).empty() && name.find_first_of(" _") == std::string::npos;
}

void CheckStationWork(const std::vector<std::string>& lines) {
  rawimp::StationWork work = rawimp::ReadStationWork(lines, "JOB.RW5");
  const rawimp::ExactDecimal half = rawimp::Seconds(rawimp::kSecondsPerHalfCircle);
  std::vector<rawimp::Setup> writable;
  for (rawimp::Setup& setup : work.setups) {
    for (const rawimp::SetupShot& shot : setup.shots) {
      FUZZ_REQUIRE(shot.direction.units >= 0 &&
                   rawimp::Compare(shot.direction, rawimp::Seconds(rawimp::kSecondsPerFullCircle)) < 0);
      FUZZ_REQUIRE(shot.zenith.units > 0 && rawimp::Compare(shot.zenith, half) < 0);
      FUZZ_REQUIRE(!shot.distance || shot.distance->units > 0);
      FUZZ_REQUIRE(shot.target != setup.occupied);
    }
    if (!Writable(setup.occupied)) continue;
    if (setup.backsight && !Writable(setup.backsight->point)) continue;
    std::erase_if(setup.shots, [](const rawimp::SetupShot& shot) { return !Writable(shot.target); });
    writable.push_back(setup);
  }
  std::vector<rawimp::ImportedWork> jobs = {{"JOB.RW5", {writable, {}}}};
  rawimp::MarkChecks(jobs, {});
  rawimp::ObservationCounts counts;
  std::string text;
  for (const std::string& line : rawimp::ObservationLines(jobs, geodesy::LengthUnit::kMetre, counts)) {
    text += line + "\n";
  }
  const ObservationFile read = ReadObservationFile(text);
  FUZZ_REQUIRE(read.notes.empty());
  FUZZ_REQUIRE(read.sets.size() == counts.sets);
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
  CheckStationWork(lines);
  return 0;
}

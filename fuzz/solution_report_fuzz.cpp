// Fuzzes the reading of an online positioning solution report: the
// coordinate list, the solved positions, and the control and vector records
// built from them and merged into a project file; and the standard report's
// solved station as a control record. No crash, no hang, and no NaN or Inf in
// any record written.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/project_records.hpp"
#include "common/vector_error_model.hpp"
#include "fuzz/fuzz_support.hpp"
#include "solnimp/project_merge.hpp"
#include "solnimp/solution_records.hpp"
#include "solnimp/solution_report.hpp"
#include "solnimp/standard_report.hpp"

namespace {

using namespace korval;

const std::vector<std::string> kProject = {
    " CTRL     40 00  0.00000  0.0001 105 00  0.00000  0.0001   1500.0000  0.0001 1"};

// The standard report's station: an angle within its range, a name of 8
// characters, a control record that reads back with the mark 1 when it fits.
void CheckStandardReport(const std::vector<std::string>& lines, bool check_output) {
  const std::optional<solnimp::StandardSolution> solution = solnimp::ReadStandardReport(lines);
  if (!solution) return;
  FUZZ_REQUIRE(solnimp::IsStandardReport(lines));
  FUZZ_REQUIRE(solution->latitude.minutes >= 0 && solution->latitude.minutes < 60);
  FUZZ_REQUIRE(solution->west_longitude.degrees >= 0 && solution->west_longitude.degrees < 360);
  FUZZ_REQUIRE(solution->latitude_accuracy >= 0.0 && solution->height_accuracy >= 0.0);
  const std::string name = solnimp::StationNameOf(*solution);
  FUZZ_REQUIRE(name.size() == 8);
  const ControlRecord record = solnimp::SolvedStationControlRecord(*solution, name);
  FUZZ_REQUIRE(record.latitude_sd >= solnimp::kSmallestPositionSd && record.height_sd >= solnimp::kSmallestPositionSd);
  const std::string line = FormatControlRecord(record);
  FUZZ_REQUIRE(line.size() == 78);
  if (check_output) fuzz::CheckNoNonFinite(line, "OPUS.VEC");
  // A record that does not fit its fields (asterisks) cannot be read back:
  // the program refuses such a report before anything is written.
  ControlRecord read;
  if (!ParseControlRecord(line, read)) return;
  const std::vector<std::string> merged = solnimp::MergeIntoProject(kProject, {record}, {});
  const bool known = name == "CTRL    ";
  FUZZ_REQUIRE(merged.size() == (known ? 1u : 2u));
  FUZZ_REQUIRE(known || merged[0] == solnimp::WithLastControlMark(kProject[0], '0'));
  FUZZ_REQUIRE(solnimp::ControlSectionHolds(merged, name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string> lines = SplitRecords(text);
  const bool check_output = !fuzz::CarriesNonFiniteText(text);
  CheckStandardReport(lines, check_output);

  const std::optional<solnimp::CoordinateList> list = solnimp::ReadCoordinateList(lines);
  if (list) FUZZ_REQUIRE(solnimp::HasCoordinateList(lines));
  if (!list || list->stations.empty()) return 0;
  FUZZ_REQUIRE(list->stations.size() <= solnimp::kMaxSolutionStations && list->next_line <= lines.size());
  for (const size_t k : list->unreadable_stations) FUZZ_REQUIRE(k < list->next_line);
  const solnimp::SolvedPositions positions =
      solnimp::ReadSolvedPositions(lines, list->next_line, list->stations.size() - 1);
  FUZZ_REQUIRE(!positions.unreadable || (!positions.complete && *positions.unreadable < lines.size()));
  if (!positions.complete) return 0;
  FUZZ_REQUIRE(positions.positions.size() == list->stations.size() - 1);

  const solnimp::SolutionRecords records =
      solnimp::BuildSolutionRecords(list->stations, positions.positions, VectorErrorModel{0.005, 0.5});
  const std::vector<std::string> merged = solnimp::MergeIntoProject(kProject, records.controls, records.vectors);
  if (!check_output) return 0;
  for (const std::string& line : merged) fuzz::CheckNoNonFinite(line, "INFO.VEC");
  return 0;
}

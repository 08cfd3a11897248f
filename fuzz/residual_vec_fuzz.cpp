// Fuzzes the reader of the standardized residuals file RESIDUAL.VEC, which
// VIEW takes to its page, and whether it belongs to the report's last pass. A
// bad line is named by a line number of the file; the figures of a file that
// reads are finite where they are given, a checked component has its w and
// MDB fields, an unchecked one neither.
//
// Input: RESIDUAL.VEC, then OUT.VEC, separated by the byte 0x1e.
#include <cmath>
#include <optional>

#include "common/report_reader.hpp"
#include "common/residual_records.hpp"
#include "fuzz/fuzz_support.hpp"
#include "view/belonging.hpp"

namespace {

bool FiniteOrAbsent(const std::optional<double>& value) { return !value || std::isfinite(*value); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korval;
  const std::string_view text = fuzz::AsText(data, size);
  const auto [residual_vec, out_vec] = fuzz::SplitOnce(text);

  const auto file = fuzz::MemoryFile(residual_vec);
  const ResidualFileReading reading = ReadResidualFile(*file);
  if (reading.status != ResidualFileStatus::kRead) {
    FUZZ_REQUIRE(reading.line_number >= 1 && reading.line_number <= file->size() + 1);
    return 0;
  }
  const ResidualFile& read = reading.file;
  FUZZ_REQUIRE(FiniteOrAbsent(read.sigma0) && FiniteOrAbsent(read.redundancy_sum));
  for (const ResidualRow& entry : read.entries) {
    FUZZ_REQUIRE(entry.line >= 1 && entry.line <= file->size());
    FUZZ_REQUIRE(FiniteOrAbsent(entry.residual) && FiniteOrAbsent(entry.sd) && FiniteOrAbsent(entry.redundancy));
    FUZZ_REQUIRE(FiniteOrAbsent(entry.w) && FiniteOrAbsent(entry.mdb));
    FUZZ_REQUIRE(entry.checked || (!entry.w && !entry.mdb && !entry.flagged()));
  }
  const auto report = fuzz::MemoryFile(out_vec);
  const AdjustmentReport adjustment = ReadAdjustmentReport(*report);
  if (const ReportPass* last = adjustment.LastPass()) view::ResidualsBelongToReport(read, *last);
  return 0;
}

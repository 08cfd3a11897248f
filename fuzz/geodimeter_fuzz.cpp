// Fuzzes the reading of a Geodimeter GPS baseline report: the key lines of
// each baseline, its differences and its standard errors, and the vector
// records written from them. Every value is finite, every standard error
// within the bounds a vector record can hold, and no record holds NaN or Inf.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "baseimp/baseline_report.hpp"
#include "common/project_records.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korval;
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string> lines = SplitRecords(text);
  const bool check_output = !fuzz::CarriesNonFiniteText(text);
  for (const baseimp::Baseline& found : baseimp::ExtractBaselines(lines)) {
    const VectorRecord& baseline = found.record;
    FUZZ_REQUIRE(found.from_line >= 1 && found.from_line < found.to_line && found.to_line < found.sigma_line &&
                 found.sigma_line <= lines.size());
    FUZZ_REQUIRE(found.from_name.substr(0, 8) == baseline.from && found.to_name.substr(0, 8) == baseline.to);
    for (const baseimp::CappedSigma& capped : found.capped) FUZZ_REQUIRE(!capped.millimetres.empty());
    for (double value : {baseline.dx, baseline.dy, baseline.dz}) {
      FUZZ_REQUIRE(std::isfinite(value));
    }
    for (double sigma : {baseline.sx, baseline.sy, baseline.sz}) {
      FUZZ_REQUIRE(sigma >= baseimp::kSmallestSigma && sigma <= baseimp::kLargestSigma);
    }
    FUZZ_REQUIRE(baseline.flag == ' ' && baseline.from.size() == 8 && baseline.to.size() == 8);
    if (check_output) fuzz::CheckNoNonFinite(FormatVectorRecord(baseline), "the output file");
  }
  return 0;
}

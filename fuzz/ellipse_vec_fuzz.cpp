// Fuzzes the readers of TOLCHECK's relative positional precision test: the
// error ellipses file ELLIPSE.VEC, and the datum, last-pass statistics and
// last station list of OUT.VEC that it must belong to. A bad line is named
// by a line number of the file; the ellipses of a file that reads hold
// finite, non-negative lengths and pairs of its own stations; the listing of
// the pairs holds no NaN or Inf.
//
// Input: ELLIPSE.VEC, then OUT.VEC, separated by the byte 0x1e.
#include <algorithm>
#include <cmath>

#include "common/record_file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "tolcheck/error_ellipses.hpp"
#include "tolcheck/relative_precision.hpp"
#include "tolcheck/reported_adjustment.hpp"

namespace {

using namespace korval;

bool IsLength(double value) { return std::isfinite(value) && value >= 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const auto [ellipse_vec, out_vec] = fuzz::SplitOnce(text);

  const auto report = fuzz::MemoryFile(out_vec);
  const tolcheck::ReportedAdjustment adjustment = tolcheck::ReadReportedAdjustment(*report);
  FUZZ_REQUIRE(!adjustment.sigma0 || std::isfinite(*adjustment.sigma0));

  const auto file = fuzz::MemoryFile(ellipse_vec);
  tolcheck::ErrorEllipses ellipses;
  const tolcheck::EllipseFileCheck check = tolcheck::ReadErrorEllipses(*file, ellipses);
  if (check.use == tolcheck::EllipseFileUse::kBadLine) {
    FUZZ_REQUIRE(check.line_number >= 1 && check.line_number <= file->size());
    FUZZ_REQUIRE(check.line == file->lines()[check.line_number - 1]);
  }
  if (check.use != tolcheck::EllipseFileUse::kUsable) return 0;

  FUZZ_REQUIRE(std::isfinite(ellipses.sigma0) && !ellipses.pairs.empty());
  for (const tolcheck::RelativeEllipse& pair : ellipses.pairs) {
    FUZZ_REQUIRE(IsLength(pair.distance) && IsLength(pair.major) && IsLength(pair.minor) && IsLength(pair.height));
    for (const std::string& name : {pair.from, pair.to}) {
      FUZZ_REQUIRE(std::find(ellipses.stations.begin(), ellipses.stations.end(), name) != ellipses.stations.end());
    }
  }
  (void)tolcheck::CompareWithReport(ellipses, adjustment);

  const bool check_output = !fuzz::CarriesNonFiniteText(text);
  fuzz::RunReader(
      [&](Session& session) {
        const auto listing = RecordFile::Scratch();
        const int failures = tolcheck::WriteRelativePrecisionListing(*listing, session.console(),
                                                                     tolcheck::RelativePrecision{}, ellipses.pairs);
        FUZZ_REQUIRE(failures >= 0 && static_cast<size_t>(failures) <= ellipses.pairs.size());
        if (check_output) fuzz::CheckNoNonFinite(fuzz::JoinedLines(*listing), "PT.VEC");
      },
      {}, check_output);
  return 0;
}

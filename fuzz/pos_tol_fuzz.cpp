// Fuzzes the tolerance file POS.TOL and the tolerance dialogue: the stored
// values are read, corrected, shown, perhaps changed by the answers, and
// stored again with the relative precision of the second record. Every value
// is finite and in its range, and what is stored reads back as what was
// settled (to the printed decimals).
//
// Input: POS.TOL, then optionally the console answers, separated by the byte
// 0x1e.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_support.hpp"
#include "tolcheck/tolerance.hpp"
#include "tolcheck/tolerance_dialogue.hpp"

namespace {

using namespace korval;


void RequireUsable(const tolcheck::Tolerance& tolerance) {
  FUZZ_REQUIRE(std::isfinite(tolerance.constant) && tolerance.constant >= 0 && tolerance.constant <= 9.9999);
  FUZZ_REQUIRE(std::isfinite(tolerance.denominator) && tolerance.denominator >= 10 && tolerance.denominator <= 1e9);
}

void RequireUsable(const tolcheck::RelativePrecision& relative) {
  FUZZ_REQUIRE(std::isfinite(relative.constant) && relative.constant >= 0 && relative.constant <= 9.9999);
  FUZZ_REQUIRE(std::isfinite(relative.ppm) && relative.ppm >= 0 && relative.ppm <= 999999.9999);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const auto [pos_tol, answers] = fuzz::SplitOnce(text);

  const auto file = fuzz::MemoryFile(pos_tol);
  const tolcheck::Tolerance stored = tolcheck::ReadStoredTolerance(*file);
  RequireUsable(stored);
  const tolcheck::RelativePrecision relative = tolcheck::ReadStoredRelativePrecision(*file).precision;
  RequireUsable(relative);

  fuzz::RunReader(
      [&](Session& session) {
        const tolcheck::Tolerance settled = tolcheck::AskTolerance(session.console(), stored);
        RequireUsable(settled);
        tolcheck::StoreTolerance(*file, settled, relative);
        FUZZ_REQUIRE(file->size() == 2);
        file->Rewind();
        const tolcheck::Tolerance again = tolcheck::ReadStoredTolerance(*file);
        FUZZ_REQUIRE(std::fabs(again.constant - settled.constant) <= 0.00005 + 1e-12);
        FUZZ_REQUIRE(std::fabs(again.denominator - settled.denominator) <= 0.5 + 1e-6 * settled.denominator);
        const tolcheck::RelativePrecision relative_again = tolcheck::ReadStoredRelativePrecision(*file).precision;
        FUZZ_REQUIRE(std::fabs(relative_again.constant - relative.constant) <= 0.00005 + 1e-12);
        FUZZ_REQUIRE(std::fabs(relative_again.ppm - relative.ppm) <= 0.00005 + 1e-9 * relative.ppm);
      },
      answers, !fuzz::CarriesNonFiniteText(text));
  return 0;
}

// Fuzzes the adjustment parameters: KORVAL.INF as loaded, the menu and its
// dialogues driven by the answers, and the zone list TABLE.DAT shown by the
// zone dialogue. The settled parameters are always in their ranges, the file
// written back reads as what was settled, and nothing non-finite is written.
//
// Input: KORVAL.INF, then the console answers, then optionally TABLE.DAT (the
// installed copy when absent), separated by the byte 0x1e.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/geoid_heights.hpp"
#include "fuzz/fuzz_support.hpp"
#include "netadj/run/parameters.hpp"

namespace {

using namespace korval;


// The codes of the file become parameters once: every value must be one of
// its type's choices, whatever the file held.
bool OneOrTwo(int code) { return code == 1 || code == 2; }

void RequireInRange(const netadj::Parameters& p) {
  FUZZ_REQUIRE(OneOrTwo(static_cast<int>(p.datum)));
  FUZZ_REQUIRE(OneOrTwo(static_cast<int>(p.constraint)));
  FUZZ_REQUIRE(OneOrTwo(static_cast<int>(p.robust)));
  FUZZ_REQUIRE(OneOrTwo(static_cast<int>(p.state_plane)));
  FUZZ_REQUIRE(p.state_plane == netadj::StatePlane::kNone ? p.zone == netadj::kNoZone : p.zone >= 1);
  FUZZ_REQUIRE(static_cast<int>(p.units) >= 1 && static_cast<int>(p.units) <= 4);
  FUZZ_REQUIRE(static_cast<int>(p.elevation) >= 1 && static_cast<int>(p.elevation) <= 3);
  FUZZ_REQUIRE(std::isfinite(p.separation) && std::fabs(p.separation) <= kLargestGeoidHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzProject project;
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string_view> pieces = fuzz::SplitPieces(text, 3);
  project.Reset();
  project.Write("KORVAL.INF", pieces[0]);
  if (!pieces[2].empty()) project.Write("TABLE.DAT", pieces[2]);

  bool settled = false;
  const int status = project.Run(
      [&](Session& session) {
        RecordFile* temp_ppp = session.OpenScratch();
        const netadj::Parameters p = netadj::SettleParameters(session, *temp_ppp);
        RequireInRange(p);
        settled = true;
      },
      pieces[1], {"KORVAL.INF"}, !fuzz::CarriesNonFiniteText(text));
  if (settled) FUZZ_REQUIRE(status == 0);

  // A second run with an empty answer accepts what the first one stored: the
  // file keeps the values it was written with. (A value too wide for its
  // columns is stored as asterisks and read back as the default; a separation
  // of a thousand kilometres or more fills all 15 of its columns and runs into
  // the number before it.)
  if (!settled) return 0;
  const std::string stored = [&] {
    const auto file = RecordFile::Open(project.dir() / "KORVAL.INF", OpenMode::kExisting);
    return file && file->size() > 0 ? file->lines().front() : std::string();
  }();
  if (stored.find('*') != std::string::npos || Columns(stored, 29, 1) != " ") return 0;
  project.Run(
      [&](Session& session) {
        RecordFile* temp_ppp = session.OpenScratch();
        const netadj::Parameters again = netadj::SettleParameters(session, *temp_ppp);
        RequireInRange(again);
      },
      "\n", {"KORVAL.INF"}, !fuzz::CarriesNonFiniteText(text));
  const auto file = RecordFile::Open(project.dir() / "KORVAL.INF", OpenMode::kExisting);
  FUZZ_REQUIRE(file && file->size() == 1 && file->lines().front() == stored);
  return 0;
}

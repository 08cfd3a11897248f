// Fuzzes what a program starting in a project folder makes of the journals
// of an earlier save that it finds there: KORVAL.JNL (to finish), KORVAL.JNU
// (to undo) and KORVAL.JNS (to discard), beside files named as a save names
// its new and kept files. Whatever they hold, the recovery ends, says what it
// did in one line, and unless it says that it failed it leaves no journal and
// no temporary file behind.
//
// Input: the three journals, then files of the folder, each a name on its
// first line and then its content, separated by the byte 0x1e.
#include <string>
#include <vector>

#include "common/save_journal.hpp"
#include "common/system_files.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using namespace korval;

constexpr size_t kFiles = 4;

// A name of one part, in the folder: no folder of its own, no journal name.
bool UsableName(std::string_view name) {
  return !name.empty() && name.size() < 200 && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name != "." && name != ".." && name.rfind("KORVAL.JN", 0) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzProject project;
  const std::vector<std::string_view> pieces = fuzz::SplitPieces(fuzz::AsText(data, size), 3 + kFiles);
  project.Reset();
  project.Write("INFO.VEC", " THE PROJECT'S OWN\r\n");
  const std::string_view journals[] = {kJournalName, kUndoJournalName, kStagingJournalName};
  for (size_t k = 0; k < 3; ++k) {
    if (!pieces[k].empty()) project.Write(journals[k], pieces[k]);
  }
  for (size_t k = 3; k < pieces.size(); ++k) {
    const auto [name, content] = fuzz::SplitOnce(pieces[k], '\n');
    if (UsableName(name)) project.Write(name, content);
  }

  const Recovery recovery = RecoverProject(project.dir());
  const std::string line = RecoveryLine(recovery);
  FUZZ_REQUIRE(line.empty() == (recovery.outcome == Recovery::kNothing));
  FUZZ_REQUIRE(line.find('\n') == std::string::npos);
  if (recovery.outcome == Recovery::kFailed) return 0;
  for (const std::string_view name : journals) {
    FUZZ_REQUIRE(EntryKindOf(project.dir() / std::string(name)) == EntryKind::kNone);
  }
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(project.dir(), ignored)) {
    const std::string name = entry.path().filename().string();
    const bool leftover = name.ends_with(kStagedSuffix) || name.ends_with(kKeptSuffix);
    FUZZ_REQUIRE(!leftover || name == kStagedSuffix || name == kKeptSuffix ||
                 EntryKindOf(entry.path()) != EntryKind::kFile);
  }
  return 0;
}

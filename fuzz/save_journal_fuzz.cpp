// Fuzzes what a program starting in a project folder makes of the journals
// of an earlier save that it finds there: KORVAL.JNL (to finish), KORVAL.JNU
// (to undo) and KORVAL.JNS (to discard), beside files named as a save names
// its new and kept files. Whatever they hold, the recovery ends, says what it
// did in one line, unless it says that it failed or refused it leaves no
// journal and no temporary file behind, and it never touches a file of
// another folder: a folder beside the project holds VICTIM.TXT, which the
// journals may name ("@AWAY@" in a journal stands for the way there from the
// project, "@ABSOLUTE@" for its absolute path), with its digest.
//
// Input: the three journals, then files of the folder, each a name on its
// first line and then its content, separated by the byte 0x1e.
#include <unistd.h>

#include <iterator>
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

constexpr std::string_view kVictim = "VICTIM.TXT";
constexpr std::string_view kVictimContent = "a file of another folder\r\n";

// The folder beside the project, made for the run of the fuzzer and removed
// at its end.
struct OutsideFolder {
  explicit OutsideFolder(const std::filesystem::path& project_dir)
      : dir(project_dir.parent_path() / ("fuzz-outside-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~OutsideFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

std::string ReplaceAll(std::string_view text, std::string_view from, const std::string& to) {
  std::string replaced;
  for (size_t at = 0;;) {
    const size_t found = text.find(from, at);
    replaced.append(text.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at));
    if (found == std::string_view::npos) return replaced;
    replaced += to;
    at = found + from.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzProject project;
  static const OutsideFolder outside(project.dir());
  const std::vector<std::string_view> pieces = fuzz::SplitPieces(fuzz::AsText(data, size), 3 + kFiles);
  project.Reset();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(outside.dir, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  CreateNewFile(outside.dir / std::string(kVictim), kVictimContent);
  project.Write("INFO.VEC", " THE PROJECT'S OWN\r\n");
  const std::string away = "../" + outside.dir.filename().string();
  const std::string_view journals[] = {kJournalName, kUndoJournalName, kStagingJournalName};
  for (size_t k = 0; k < 3; ++k) {
    if (pieces[k].empty()) continue;
    project.Write(journals[k], ReplaceAll(ReplaceAll(pieces[k], "@AWAY@", away), "@ABSOLUTE@", outside.dir.string()));
  }
  for (size_t k = 3; k < pieces.size(); ++k) {
    const auto [name, content] = fuzz::SplitOnce(pieces[k], '\n');
    if (UsableName(name)) project.Write(name, content);
  }

  const Recovery recovery = RecoverProject(project.dir());
  const std::string line = RecoveryLine(recovery);
  FUZZ_REQUIRE(line.empty() == (recovery.outcome == Recovery::kNothing));
  FUZZ_REQUIRE(line.find('\n') == std::string::npos);
  // Nothing of the other folder is touched, whatever the journals name.
  std::string victim;
  FUZZ_REQUIRE(ReadFileNoFollow(outside.dir / std::string(kVictim), victim) && victim == kVictimContent);
  FUZZ_REQUIRE(std::distance(std::filesystem::directory_iterator(outside.dir, ignored),
                             std::filesystem::directory_iterator()) == 1);
  if (recovery.stops()) return 0;
  for (const std::string_view name : journals) {
    FUZZ_REQUIRE(EntryKindOf(project.dir() / std::string(name)) == EntryKind::kNone);
  }
  for (const auto& entry : std::filesystem::directory_iterator(project.dir(), ignored)) {
    const std::string name = entry.path().filename().string();
    const bool leftover = name.ends_with(kStagedSuffix) || name.ends_with(kKeptSuffix);
    FUZZ_REQUIRE(!leftover || name == kStagedSuffix || name == kKeptSuffix ||
                 EntryKindOf(entry.path()) != EntryKind::kFile);
  }
  return 0;
}

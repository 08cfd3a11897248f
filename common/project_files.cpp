#include "common/project_files.hpp"

#include <string>
#include <system_error>

#include "common/save_journal.hpp"
#include "common/session.hpp"

namespace korval {

namespace {

// Every file that the programs of the suite read or write in a project
// directory under a name of their own, the lock and the journals of its
// saves included.
constexpr std::string_view kSuiteFiles[] = {
    "INFO.VEC",   "KORVAL.INF", "OUT.VEC",    "VECTOR.GEO",   "VECTOR.COR",       "GEOID.OUT",   "TEMP.PPP",
    "TABLE.DAT",  "ZONE.DAT",   "NAD27.CON",  "NAD83.CON",    "LOOP.VEC",         "POS.TOL",     "PT.VEC",
    "VECTOR.LSA", "TEMP.JOB",   "REPORT",     "OPUS.VEC",     "ELLIPSE.VEC",      "REPORT.HTM",  "VECTOR.SVG",
    kLockFileName, kJournalName, kUndoJournalName, kStagingJournalName,
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (Upper(a[k]) != Upper(b[k])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> SuiteFileNamed(std::string_view name, const std::filesystem::path& project_dir) {
  namespace fs = std::filesystem;
  // The last part of the name, without the trailing dots and blanks that
  // some file systems drop.
  std::string last = fs::path(std::string(name)).filename().string();
  while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
  for (std::string_view suite_file : kSuiteFiles) {
    if (SameIgnoringCase(last, suite_file)) return suite_file;
  }
  // Another name for one of them: a link, or a name that a case-insensitive
  // file system takes for it.
  std::error_code error;
  const fs::path typed = project_dir / std::string(name);
  if (!fs::exists(typed, error)) return std::nullopt;
  for (std::string_view suite_file : kSuiteFiles) {
    const fs::path own = project_dir / std::string(suite_file);
    if (fs::exists(own, error) && fs::equivalent(typed, own, error)) return suite_file;
  }
  return std::nullopt;
}

}  // namespace korval

#include "common/replace_together.hpp"

#include <system_error>

namespace korval {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKeptSuffix = ".korval-old";

// One file of the change: written from a record file, or removed.
struct Change {
  RecordFile* file = nullptr;  // null: a removal
  fs::path path;
  fs::path kept;               // the old file kept until the end; empty when there was none
  bool done = false;           // renamed into place, or removed
};

bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error)) && !error;
}

fs::path KeptPathOf(const fs::path& path) {
  fs::path kept = path;
  kept += kKeptSuffix;
  return kept;
}

// Keeps the old file under its kept name: a hard link where the file system
// has them, else a copy.
bool KeepOld(Change& change) {
  if (!IsRegularFile(change.path)) return true;
  const fs::path kept = KeptPathOf(change.path);
  std::error_code error;
  if (fs::exists(fs::symlink_status(kept, error))) {
    if (!IsRegularFile(kept)) return false;
    fs::remove(kept, error);
    if (error) return false;
  }
  fs::create_hard_link(change.path, kept, error);
  if (error) {
    error.clear();
    fs::copy_file(change.path, kept, error);
    if (error) {
      fs::remove(kept, error);
      return false;
    }
  }
  change.kept = kept;
  return true;
}

// Removes the kept old files. An old file that could not be put back stays
// under its kept name (PutBack): then it is the only copy.
void DropKept(const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    std::error_code ignored;
    if (!change.kept.empty() && !change.done) fs::remove(change.kept, ignored);
  }
}

// Puts back the old files of the changes already made.
void PutBack(std::vector<Change>& changes) {
  for (Change& change : changes) {
    if (!change.done) continue;
    std::error_code error;
    if (change.kept.empty()) {
      fs::remove(change.path, error);
    } else {
      fs::rename(change.kept, change.path, error);
      if (!error) change.kept.clear();
    }
    if (!error) change.done = false;
  }
}

void UnstageAll(const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    if (change.file != nullptr) change.file->Unstage();
  }
}

bool Apply(Change& change) {
  if (change.file != nullptr) return change.file->Install();
  std::error_code error;
  if (IsRegularFile(change.path)) fs::remove(change.path, error);
  return !error;
}

}  // namespace

std::optional<fs::path> ReplaceTogether(const std::vector<RecordFile*>& writes, const std::vector<fs::path>& removals) {
  std::vector<Change> changes;
  for (RecordFile* file : writes) changes.push_back(Change{file, file->path(), {}, false});
  for (const fs::path& path : removals) changes.push_back(Change{nullptr, path, {}, false});

  // Every new file written whole before any old one is touched.
  for (size_t k = 0; k < changes.size(); ++k) {
    if (changes[k].file == nullptr || changes[k].file->Stage()) continue;
    UnstageAll(changes);
    return changes[k].path;
  }
  for (Change& change : changes) {
    if (KeepOld(change)) continue;
    DropKept(changes);
    UnstageAll(changes);
    return change.path;
  }
  for (Change& change : changes) {
    if (Apply(change)) {
      change.done = true;
      continue;
    }
    PutBack(changes);
    UnstageAll(changes);
    DropKept(changes);
    return change.path;
  }
  for (Change& change : changes) change.done = false;
  DropKept(changes);
  return std::nullopt;
}

}  // namespace korval

#include "common/replace_together.hpp"

#include <algorithm>

#include "common/system_files.hpp"

namespace korval {

namespace {

namespace fs = std::filesystem;

// The name a journal gives a path: relative to the project folder, so that a
// project moved after a kill is still recovered.
fs::path JournalName(const fs::path& path, const fs::path& project_dir) {
  const fs::path relative = path.lexically_relative(project_dir);
  return relative.empty() ? path : relative;
}

// A second name for the old file: a hard link where the file system has
// them, else a copy made new.
bool KeepOld(const fs::path& target, const fs::path& kept) {
  if (LinkEntry(target, kept)) return true;
  std::string content;
  return ReadFileNoFollow(target, content) && CreateNewFile(kept, content);
}

class Save {
 public:
  Save(const std::vector<RecordFile*>& writes, const SaveSettings& settings)
      : writes_(writes), settings_(settings), dir_(settings.project_dir) {
    journal_.program = settings.program;
    journal_.token = UniqueToken();
  }

  // The journal's entries: every file written, every file to remove that is
  // there. A directory where a file is to be written fails the save at once.
  std::optional<fs::path> Plan(const std::vector<fs::path>& removals) {
    for (RecordFile* file : writes_) {
      const EntryKind kind = EntryKindOf(file->path());
      if (kind == EntryKind::kDirectory) return file->path();
      journal_.entries.push_back(JournalEntry{JournalEntry::kWrite, JournalName(file->path(), dir_),
                                              kind != EntryKind::kNone, LinesDigest(file->lines(), kLineEnding)});
    }
    for (const fs::path& path : removals) {
      const EntryKind kind = EntryKindOf(path);
      if (kind == EntryKind::kNone || kind == EntryKind::kDirectory) continue;
      journal_.entries.push_back(JournalEntry{JournalEntry::kRemove, JournalName(path, dir_), true, {}});
    }
    return std::nullopt;
  }

  bool Empty() const { return journal_.entries.empty(); }

  // Everything up to the commit: the journal of new files, the new files
  // whole under their temporary names, the old files kept, all on the disk.
  // Returns the file that failed; the project is then untouched.
  std::optional<fs::path> Prepare() {
    const fs::path first = Target(journal_.entries.front());
    const fs::path staging = dir_ / std::string(kStagingJournalName);
    const bool created =
        StepAllowed(settings_.check, SaveStep::kJournal, staging) && CreateNewFile(staging, FormatJournal(journal_));
    journaled_ = created && SyncFolder(dir_);
    if (created && !journaled_) RemoveEntry(staging);
    // One file is replaced by one rename, atomic without a journal: a folder
    // that takes no journal (the project's is read-only, the file elsewhere)
    // still gets it.
    if (!journaled_ && journal_.entries.size() > 1) return first;
    for (size_t k = 0; k < writes_.size(); ++k) {
      const JournalEntry& entry = journal_.entries[k];
      if (!(StepAllowed(settings_.check, SaveStep::kStage, Target(entry)) &&
            CreateNewFileOfLines(StagedPath(dir_, journal_, entry), writes_[k]->lines(), kLineEnding))) {
        return Abandon(Target(entry));
      }
    }
    for (const JournalEntry& entry : journal_.entries) {
      if (entry.kept && !(StepAllowed(settings_.check, SaveStep::kKeep, Target(entry)) &&
                          KeepOld(Target(entry), KeptPath(dir_, journal_, entry)))) {
        return Abandon(Target(entry));
      }
    }
    std::vector<fs::path> synced;
    for (const JournalEntry& entry : journal_.entries) {
      const fs::path folder = Target(entry).parent_path();
      if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
      if (!(StepAllowed(settings_.check, SaveStep::kSync, folder) && SyncFolder(folder))) return Abandon(Target(entry));
      synced.push_back(folder);
    }
    if (journaled_ && !(StepAllowed(settings_.check, SaveStep::kCommit, dir_ / std::string(kJournalName)) &&
                        RenameEntry(staging, dir_ / std::string(kJournalName)))) {
      return Abandon(first);
    }
    return std::nullopt;
  }

  // From the commit on: the files put in place, or all put back.
  std::optional<SaveFailure> Complete() {
    if (journaled_ && !SyncFolder(dir_)) return Undo(Target(journal_.entries.front()));
    if (const std::optional<fs::path> failed = FinishSave(dir_, journal_, settings_.check)) return Undo(*failed);
    for (RecordFile* file : writes_) file->MarkSaved();
    return std::nullopt;
  }

 private:
  fs::path Target(const JournalEntry& entry) const { return TargetPath(dir_, entry); }

  fs::path Abandon(const fs::path& failed) {
    DiscardSave(dir_, journal_, settings_.check);
    if (journaled_) RemoveEntry(dir_ / std::string(kStagingJournalName));
    return failed;
  }

  SaveFailure Undo(const fs::path& failed) {
    return SaveFailure{failed, UndoSave(dir_, journal_, settings_.check)};
  }

  const std::vector<RecordFile*>& writes_;
  const SaveSettings& settings_;
  fs::path dir_;
  SaveJournal journal_;
  bool journaled_ = false;
};

}  // namespace

std::optional<SaveFailure> ReplaceTogether(const std::vector<RecordFile*>& writes,
                                           const std::vector<fs::path>& removals, const SaveSettings& settings) {
  Save save(writes, settings);
  if (const std::optional<fs::path> failed = save.Plan(removals)) return SaveFailure{*failed, true};
  if (save.Empty()) return std::nullopt;
  if (const std::optional<fs::path> failed = save.Prepare()) return SaveFailure{*failed, true};
  return save.Complete();
}

}  // namespace korval

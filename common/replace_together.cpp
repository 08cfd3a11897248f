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
      : settings_(settings), dir_(settings.project_dir) {
    journal_.program = settings.program;
    journal_.token = UniqueToken();
    away_.token = journal_.token;
    for (RecordFile* file : writes) Add(file);
  }

  // The entries: every file written, every file to remove that is there.
  // A directory where a file is to be written fails the save at once.
  std::optional<fs::path> Plan(const std::vector<fs::path>& removals) {
    for (const Planned& planned : planned_) {
      if (EntryKindOf(planned.file->path()) == EntryKind::kDirectory) return planned.file->path();
    }
    for (const fs::path& path : removals) {
      const EntryKind kind = EntryKindOf(path);
      if (kind == EntryKind::kNone || kind == EntryKind::kDirectory) continue;
      Entries(path).push_back(JournalEntry{JournalEntry::kRemove, JournalName(path, dir_), true, {}});
    }
    return std::nullopt;
  }

  bool Empty() const { return journal_.entries.empty() && away_.entries.empty(); }

  // Everything up to the commit: the journal of new files, the new files
  // whole under their temporary names, the old files kept, all on the disk.
  // Returns the file that failed; the project is then untouched.
  std::optional<fs::path> Prepare() {
    const fs::path staging = dir_ / std::string(kStagingJournalName);
    if (!journal_.entries.empty()) {
      const bool created = StepAllowed(settings_.check, SaveStep::kJournal, staging) &&
                           CreateNewFile(staging, FormatJournal(journal_));
      journaled_ = created && SyncFolder(dir_);
      if (created && !journaled_) RemoveEntry(staging);
      // One file is replaced by one rename, atomic without a journal: a
      // project folder that takes no journal (a read-only one) still gets it.
      if (!journaled_ && journal_.entries.size() > 1) return Target(journal_.entries.front());
    }
    for (const Planned& planned : planned_) {
      const JournalEntry& entry = EntryOf(planned);
      if (!(StepAllowed(settings_.check, SaveStep::kStage, Target(entry)) &&
            CreateNewFileOfLines(StagedPath(dir_, JournalOf(planned), entry), planned.file->lines(), kLineEnding))) {
        return Abandon(Target(entry));
      }
    }
    for (const SaveJournal* journal : {&journal_, &away_}) {
      for (const JournalEntry& entry : journal->entries) {
        if (entry.kept && !(StepAllowed(settings_.check, SaveStep::kKeep, Target(entry)) &&
                            KeepOld(Target(entry), KeptPath(dir_, *journal, entry)))) {
          return Abandon(Target(entry));
        }
      }
    }
    std::vector<fs::path> synced;
    for (const SaveJournal* journal : {&journal_, &away_}) {
      for (const JournalEntry& entry : journal->entries) {
        const fs::path folder = Target(entry).parent_path();
        if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
        if (!(StepAllowed(settings_.check, SaveStep::kSync, folder) && SyncFolder(folder))) {
          return Abandon(Target(entry));
        }
        synced.push_back(folder);
      }
    }
    if (journaled_ && !(StepAllowed(settings_.check, SaveStep::kCommit, dir_ / std::string(kJournalName)) &&
                        RenameEntry(staging, dir_ / std::string(kJournalName)))) {
      return Abandon(Target(journal_.entries.front()));
    }
    return std::nullopt;
  }

  // From the commit on: the files put in place, or all put back. The files
  // of other folders go first, each by one rename, while the project's can
  // still be put back.
  std::optional<SaveFailure> Complete() {
    if (journaled_ && !SyncFolder(dir_)) return Undo(FirstTarget());
    if (const std::optional<fs::path> failed = PlaceAway()) return Undo(*failed);
    const FinishedSave finished =
        journal_.entries.empty() ? FinishedSave{} : FinishSave(dir_, journal_, settings_.check);
    if (finished.not_placed) return Undo(*finished.not_placed);
    for (const JournalEntry& entry : away_.entries) {
      if (entry.kept) Discard(KeptPath(dir_, away_, entry));
    }
    for (const Planned& planned : planned_) planned.file->MarkSaved();
    if (finished.journal_left) return SaveFailure{dir_ / std::string(kJournalName), true, true};
    return std::nullopt;
  }

 private:
  // A file written, with its entry in the journal or among the files of
  // other folders.
  struct Planned {
    RecordFile* file;
    bool away;
    size_t index;
  };

  // The journal names the files of the project folder; a file of another
  // folder (an export the user named there) is replaced by a rename of its
  // own, so that no journal names a file outside its folder.
  std::vector<JournalEntry>& Entries(const fs::path& path) {
    return IsFolderFileName(JournalName(path, dir_)) ? journal_.entries : away_.entries;
  }

  void Add(RecordFile* file) {
    const EntryKind kind = EntryKindOf(file->path());
    std::vector<JournalEntry>& entries = Entries(file->path());
    planned_.push_back(Planned{file, &entries == &away_.entries, entries.size()});
    entries.push_back(JournalEntry{JournalEntry::kWrite, JournalName(file->path(), dir_), kind != EntryKind::kNone,
                                   LinesDigest(file->lines(), kLineEnding)});
  }

  const SaveJournal& JournalOf(const Planned& planned) const { return planned.away ? away_ : journal_; }
  const JournalEntry& EntryOf(const Planned& planned) const { return JournalOf(planned).entries[planned.index]; }
  fs::path Target(const JournalEntry& entry) const { return TargetPath(dir_, entry); }
  fs::path FirstTarget() const {
    return Target(journal_.entries.empty() ? away_.entries.front() : journal_.entries.front());
  }

  bool Discard(const fs::path& path) {
    return EntryKindOf(path) == EntryKind::kNone ||
           (StepAllowed(settings_.check, SaveStep::kDiscard, path) && RemoveEntry(path));
  }

  // Puts the files of other folders in place; the file that failed.
  std::optional<fs::path> PlaceAway() {
    for (const JournalEntry& entry : away_.entries) {
      const fs::path target = Target(entry);
      const bool placed = entry.action == JournalEntry::kWrite
                              ? StepAllowed(settings_.check, SaveStep::kPlace, target) &&
                                    RenameEntry(StagedPath(dir_, away_, entry), target)
                              : StepAllowed(settings_.check, SaveStep::kRemove, target) && RemoveEntry(target);
      if (!placed) return target;
      ++placed_away_;
    }
    return std::nullopt;
  }

  // Puts back the files of other folders placed so far: each old file from
  // its kept name; a new file without an old one is removed.
  bool PutBackAway() {
    bool put_back = true;
    for (size_t k = placed_away_; k-- > 0;) {
      const JournalEntry& entry = away_.entries[k];
      const fs::path target = Target(entry);
      put_back = (entry.kept ? StepAllowed(settings_.check, SaveStep::kRestore, target) &&
                                   RenameEntry(KeptPath(dir_, away_, entry), target)
                             : StepAllowed(settings_.check, SaveStep::kRemove, target) && RemoveEntry(target)) &&
                 put_back;
    }
    placed_away_ = 0;
    DiscardSave(dir_, away_, settings_.check);
    return put_back;
  }

  fs::path Abandon(const fs::path& failed) {
    DiscardSave(dir_, journal_, settings_.check);
    DiscardSave(dir_, away_, settings_.check);
    if (journaled_) RemoveEntry(dir_ / std::string(kStagingJournalName));
    return failed;
  }

  SaveFailure Undo(const fs::path& failed) {
    const bool away_as_it_was = PutBackAway();
    // A save of other folders' files alone has no journal to undo.
    const bool undone = journal_.entries.empty() || UndoSave(dir_, journal_, settings_.check);
    return SaveFailure{failed, undone && away_as_it_was};
  }

  const SaveSettings& settings_;
  fs::path dir_;
  SaveJournal journal_;  // the files of the project folder
  SaveJournal away_;     // the files of other folders: in no journal
  std::vector<Planned> planned_;
  size_t placed_away_ = 0;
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

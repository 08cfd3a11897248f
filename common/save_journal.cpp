#include "common/save_journal.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "common/record_file.hpp"
#include "common/session.hpp"
#include "common/system_files.hpp"

namespace korval {

namespace fs = std::filesystem;

namespace {

// Journals of earlier versions, whose digests are bytewise, open with the
// first heading; those of this version with the second, which those versions
// refuse (the next program of this version then finishes or undoes the save).
constexpr std::string_view kBytewiseHeading = "KORVAL SAVE JOURNAL";
constexpr std::string_view kHeading = "KORVAL SAVE JOURNAL 2";
constexpr std::string_view kProgramKey = "PROGRAM ";
constexpr std::string_view kTokenKey = "TOKEN ";
constexpr std::string_view kWriteKept = "WRITE KEPT ";
constexpr std::string_view kWriteNew = "WRITE NEW ";
constexpr std::string_view kRemoveKept = "REMOVE KEPT ";
constexpr std::string_view kEnd = "END OF JOURNAL";

constexpr size_t kDigestLength = 16;
// A journal names a few files, one a line: a larger file under a journal's
// name was not written by a save, and is not read whole.
constexpr size_t kLargestJournal = 1 << 20;

// A token as UniqueToken makes it: hexadecimal digits and dashes, so that no
// journal can lead a temporary name out of its target's folder.
bool IsToken(std::string_view token) {
  return !token.empty() && token.find_first_not_of("0123456789abcdef-") == std::string_view::npos;
}

fs::path WithSuffix(const fs::path& target, const std::string& token, std::string_view suffix) {
  std::string name = target.filename().string();
  name += '.';
  name += token;
  name += suffix;
  return target.parent_path() / name;
}

bool Exists(const fs::path& path) { return EntryKindOf(path) != EntryKind::kNone; }

// A name that a save may replace or remove: anything but a folder.
bool IsReplaceable(const fs::path& path) {
  const EntryKind kind = EntryKindOf(path);
  return kind != EntryKind::kNone && kind != EntryKind::kDirectory;
}

// True when `path` is a file whose content has the digest given.
bool Holds(const fs::path& path, const std::string& digest, DigestFunction function) {
  std::string content;
  return ReadFileNoFollow(path, content) && ContentDigest(content, function) == digest;
}

std::string DigestText(std::uint64_t hash) {
  char text[kDigestLength + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::uint64_t BytewiseDigest(std::string_view content) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : content) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Odd constants with well-spread bits (from the golden ratio and a
// 64-bit mixer); any odd multiplier is a bijection of 64-bit words.
constexpr std::uint64_t kWordMultiplier = 0x9e3779b97f4a7c15ull;
constexpr std::uint64_t kStateMultiplier = 0xbf58476d1ce4e5b9ull;
constexpr std::uint64_t kFinalMultiplier = 0x94d049bb133111ebull;

std::uint64_t LittleEndianWord(const char* bytes, size_t count) {
  std::uint64_t word = 0;
  for (size_t k = 0; k < count; ++k) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
  return word;
}

// The wordwise digest of a content given in pieces. Each step of the state
// is a bijection of it for a given word, and of the word for a given state:
// no two contents of one length that differ in a single word give one state.
// The rotation brings the well-mixed high bits of the state down to the low
// ones that the next multiplication spreads.
class WordwiseDigest {
 public:
  void Add(std::string_view piece) {
    length_ += piece.size();
    if (held_ > 0) {
      const size_t taken = std::min(piece.size(), 8 - held_);
      piece.copy(word_ + held_, taken);
      held_ += taken;
      piece.remove_prefix(taken);
      if (held_ < 8) return;
      Step(LittleEndianWord(word_, 8));
      held_ = 0;
    }
    for (; piece.size() >= 8; piece.remove_prefix(8)) Step(LittleEndianWord(piece.data(), 8));
    held_ = piece.copy(word_, piece.size());
  }

  // The last bytes with the length: a file and the same file with zero
  // bytes added differ.
  std::uint64_t Finish() {
    Step(LittleEndianWord(word_, held_));
    Step(static_cast<std::uint64_t>(length_));
    std::uint64_t hash = hash_;
    hash ^= hash >> 31;
    hash *= kFinalMultiplier;
    hash ^= hash >> 32;
    return hash;
  }

 private:
  void Step(std::uint64_t word) { hash_ = (std::rotl(hash_, 29) ^ (word * kWordMultiplier)) * kStateMultiplier; }

  std::uint64_t hash_ = kWordMultiplier;
  char word_[8] = {};
  size_t held_ = 0;  // bytes of word_ not yet taken in
  size_t length_ = 0;
};

// Removes a temporary or kept name when it is there.
bool Discard(const fs::path& path, const SaveStepCheck& check) {
  if (!Exists(path)) return true;
  return StepAllowed(check, SaveStep::kDiscard, path) && RemoveEntry(path);
}

// The folders whose entries a save changes: the project's and those of its
// targets.
std::vector<fs::path> FoldersOf(const fs::path& project_dir, const SaveJournal& journal) {
  std::vector<fs::path> folders = {project_dir};
  for (const JournalEntry& entry : journal.entries) {
    const fs::path folder = TargetPath(project_dir, entry).parent_path();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

bool SyncFolders(const fs::path& project_dir, const SaveJournal& journal, const SaveStepCheck& check) {
  bool synced = true;
  for (const fs::path& folder : FoldersOf(project_dir, journal)) {
    synced = StepAllowed(check, SaveStep::kSync, folder) && SyncFolder(folder) && synced;
  }
  return synced;
}

fs::path JournalPath(const fs::path& project_dir, std::string_view name) { return project_dir / std::string(name); }

// True when the journal at `path` is that of `journal`'s save.
bool IsJournalOf(const fs::path& path, const SaveJournal& journal) {
  std::string text;
  if (!ReadFileNoFollow(path, text, kLargestJournal)) return false;
  const std::optional<SaveJournal> on_disk = ParseJournal(text);
  return on_disk && on_disk->token == journal.token;
}

// A journal's text as a program of the suite may show it on the console:
// control characters (a planted journal may hold any byte) as '?'.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  return shown;
}

// A journal read and parsed: its text and what it is.
struct JournalFound {
  fs::path path;
  bool read = false;  // a file that could be read (not a folder, a pipe or a device)
  JournalText kind = JournalText::kDamaged;
  std::optional<SaveJournal> journal;
};

std::optional<JournalFound> FindJournal(const fs::path& project_dir, std::string_view name) {
  JournalFound found;
  found.path = JournalPath(project_dir, name);
  if (!Exists(found.path)) return std::nullopt;
  std::string text;
  found.read = ReadFileNoFollow(found.path, text, kLargestJournal);
  if (found.read) {
    found.kind = ClassifyJournal(text);
    if (found.kind == JournalText::kFollowable) found.journal = ParseJournal(text);
  }
  return found;
}

std::vector<fs::path> TargetsOf(const SaveJournal& journal) {
  std::vector<fs::path> targets;
  for (const JournalEntry& entry : journal.entries) targets.push_back(entry.target);
  return targets;
}

// The temporary and kept files of runs left in the project folder: those
// removed, and those that could not be.
struct Leftovers {
  std::vector<fs::path> removed;
  std::vector<fs::path> left;
};

// Removes the temporary and kept files of runs left in the project folder.
Leftovers RemoveLeftovers(const fs::path& project_dir, const SaveStepCheck& check) {
  Leftovers leftovers;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(project_dir, error)) {
    const std::string name = entry.path().filename().string();
    const bool leftover = (name.size() > kStagedSuffix.size() && name.ends_with(kStagedSuffix)) ||
                          (name.size() > kKeptSuffix.size() && name.ends_with(kKeptSuffix));
    if (!leftover || EntryKindOf(entry.path()) != EntryKind::kFile) continue;
    (Discard(entry.path(), check) ? leftovers.removed : leftovers.left).push_back(entry.path().filename());
  }
  return leftovers;
}

}  // namespace

std::string ContentDigest(std::string_view content) {
  WordwiseDigest digest;
  digest.Add(content);
  return DigestText(digest.Finish());
}

std::string ContentDigest(std::string_view content, DigestFunction function) {
  return function == DigestFunction::kBytewise ? DigestText(BytewiseDigest(content)) : ContentDigest(content);
}

std::string LinesDigest(const std::vector<std::string>& lines, std::string_view ending) {
  WordwiseDigest digest;
  for (const std::string& line : lines) {
    digest.Add(line);
    digest.Add(ending);
  }
  return DigestText(digest.Finish());
}

std::string FormatJournal(const SaveJournal& journal) {
  std::string text;
  const auto line = [&text](std::string_view a, std::string_view b = {}) {
    text.append(a);
    text.append(b);
    text.append("\r\n");
  };
  line(journal.digests == DigestFunction::kBytewise ? kBytewiseHeading : kHeading);
  line(kProgramKey, journal.program);
  line(kTokenKey, journal.token);
  for (const JournalEntry& entry : journal.entries) {
    if (entry.action == JournalEntry::kRemove) {
      line(kRemoveKept, entry.target.string());
    } else {
      line(entry.kept ? kWriteKept : kWriteNew, entry.digest + " " + entry.target.string());
    }
  }
  line(kEnd);
  return text;
}

bool IsFolderFileName(const fs::path& target) {
  const std::string name = target.string();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
  for (const std::string_view own : {kStagingJournalName, kJournalName, kUndoJournalName, kLockFileName}) {
    if (name == own) return false;
  }
  return !name.ends_with(kStagedSuffix) && !name.ends_with(kKeptSuffix);
}

namespace {

// Parses a journal's text into `journal`; says what the text is.
JournalText ParseJournalText(std::string_view text, SaveJournal& journal) {
  const std::vector<std::string> lines = SplitRecords(text);
  if (lines.empty() || lines.back() != kEnd) return JournalText::kCutShort;
  if (lines.size() < 4 || (lines.front() != kHeading && lines.front() != kBytewiseHeading)) {
    return JournalText::kDamaged;
  }
  if (!lines[1].starts_with(kProgramKey) || !lines[2].starts_with(kTokenKey)) return JournalText::kDamaged;
  journal.digests = lines.front() == kHeading ? DigestFunction::kWordwise : DigestFunction::kBytewise;
  journal.program = lines[1].substr(kProgramKey.size());
  journal.token = lines[2].substr(kTokenKey.size());
  if (!IsToken(journal.token)) return JournalText::kDamaged;
  for (size_t k = 3; k + 1 < lines.size(); ++k) {
    const std::string& line = lines[k];
    JournalEntry entry;
    std::string_view key;
    if (line.starts_with(kWriteKept)) {
      key = kWriteKept;
      entry.kept = true;
    } else if (line.starts_with(kWriteNew)) {
      key = kWriteNew;
    } else if (line.starts_with(kRemoveKept)) {
      key = kRemoveKept;
      entry.action = JournalEntry::kRemove;
      entry.kept = true;
    } else {
      return JournalText::kDamaged;
    }
    std::string_view rest = std::string_view(line).substr(key.size());
    if (entry.action == JournalEntry::kWrite) {
      if (rest.size() <= kDigestLength || rest[kDigestLength] != ' ') return JournalText::kDamaged;
      entry.digest = rest.substr(0, kDigestLength);
      if (entry.digest.find_first_not_of("0123456789abcdef") != std::string::npos) return JournalText::kDamaged;
      rest.remove_prefix(kDigestLength + 1);
    }
    entry.target = std::string(rest);
    if (!IsFolderFileName(entry.target)) {
      // A name of another folder reaches outside; one of the save's own
      // names was never a target.
      const bool outside = rest.find('/') != std::string_view::npos || rest == "." || rest == "..";
      return outside ? JournalText::kOutside : JournalText::kDamaged;
    }
    journal.entries.push_back(entry);
  }
  return JournalText::kFollowable;
}

}  // namespace

JournalText ClassifyJournal(std::string_view text) {
  SaveJournal journal;
  return ParseJournalText(text, journal);
}

std::optional<SaveJournal> ParseJournal(std::string_view text) {
  SaveJournal journal;
  if (ParseJournalText(text, journal) != JournalText::kFollowable) return std::nullopt;
  return journal;
}

fs::path TargetPath(const fs::path& project_dir, const JournalEntry& entry) { return project_dir / entry.target; }

fs::path StagedPath(const fs::path& project_dir, const SaveJournal& journal, const JournalEntry& entry) {
  return WithSuffix(TargetPath(project_dir, entry), journal.token, kStagedSuffix);
}

fs::path KeptPath(const fs::path& project_dir, const SaveJournal& journal, const JournalEntry& entry) {
  return WithSuffix(TargetPath(project_dir, entry), journal.token, kKeptSuffix);
}

bool StepAllowed(const SaveStepCheck& check, SaveStep::Kind kind, const fs::path& path) {
  return !check || check(SaveStep{kind, path});
}

FinishedSave FinishSave(const fs::path& project_dir, const SaveJournal& journal, const SaveStepCheck& check) {
  FinishedSave finished;
  for (const JournalEntry& entry : journal.entries) {
    const fs::path target = TargetPath(project_dir, entry);
    if (entry.action == JournalEntry::kWrite) {
      // A new file no longer under its temporary name is in place already.
      const fs::path staged = StagedPath(project_dir, journal, entry);
      if (!Exists(staged)) continue;
      if (!(StepAllowed(check, SaveStep::kPlace, target) && RenameEntry(staged, target))) {
        finished.not_placed = target;
        return finished;
      }
      finished.changed = true;
    } else if (IsReplaceable(target) && Exists(KeptPath(project_dir, journal, entry))) {
      // A file is removed only while its old content is kept beside it.
      if (!(StepAllowed(check, SaveStep::kRemove, target) && RemoveEntry(target))) {
        finished.not_placed = target;
        return finished;
      }
      finished.changed = true;
    }
  }
  // The journal goes once every rename is on the disk: a power cut before
  // that finds it and finishes the save again. (A folder the disk cannot sync
  // is a fault of the disk that no save can mend: the files are in place.)
  SyncFolders(project_dir, journal, check);
  const fs::path journal_path = JournalPath(project_dir, kJournalName);
  // Kept names go only with their journal: a journal that stays is finished
  // again by the next program, which drops them then. Only this save's own
  // journal is removed (a save of one file may have none).
  if (IsJournalOf(journal_path, journal) &&
      !(StepAllowed(check, SaveStep::kClose, journal_path) && RemoveEntry(journal_path))) {
    finished.journal_left = true;
    return finished;
  }
  for (const JournalEntry& entry : journal.entries) {
    if (entry.kept) Discard(KeptPath(project_dir, journal, entry), check);
  }
  return finished;
}

bool UndoSave(const fs::path& project_dir, const SaveJournal& journal, const SaveStepCheck& check) {
  fs::path journal_path = JournalPath(project_dir, kJournalName);
  const fs::path undo_path = JournalPath(project_dir, kUndoJournalName);
  if (Exists(journal_path) && StepAllowed(check, SaveStep::kUndo, undo_path) &&
      RenameEntry(journal_path, undo_path)) {
    SyncFolder(project_dir);
  }
  if (!Exists(journal_path)) journal_path = undo_path;

  bool undone = true;
  for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
    const JournalEntry& entry = *it;
    const fs::path target = TargetPath(project_dir, entry);
    const fs::path staged = StagedPath(project_dir, journal, entry);
    if (entry.kept) {
      // A kept name that is gone has been put back already. A rename between
      // two names of one file changes nothing, so the kept name is removed
      // after it.
      const fs::path kept = KeptPath(project_dir, journal, entry);
      if (Exists(kept) && !(StepAllowed(check, SaveStep::kRestore, target) && RenameEntry(kept, target))) {
        undone = false;
        continue;
      }
      undone = Discard(kept, check) && undone;
    } else if (entry.action == JournalEntry::kWrite && !Exists(staged) && Holds(target, entry.digest, journal.digests)) {
      // A new file without an old one, already in place: removed.
      undone = StepAllowed(check, SaveStep::kRemove, target) && RemoveEntry(target) && undone;
    }
    undone = Discard(staged, check) && undone;
  }
  if (!undone || !SyncFolders(project_dir, journal, check)) return false;
  if (StepAllowed(check, SaveStep::kClose, journal_path)) RemoveEntry(journal_path);
  return true;
}

void DiscardSave(const fs::path& project_dir, const SaveJournal& journal, const SaveStepCheck& check) {
  for (const JournalEntry& entry : journal.entries) {
    Discard(StagedPath(project_dir, journal, entry), check);
    if (entry.kept) Discard(KeptPath(project_dir, journal, entry), check);
  }
}

Recovery RecoverProject(const fs::path& project_dir, const SaveStepCheck& check) {
  Recovery recovery;
  // A journal is never a link: a link under a journal's name was planted
  // there, and goes without its target being read or touched.
  for (const std::string_view name : {kJournalName, kUndoJournalName, kStagingJournalName}) {
    const fs::path path = JournalPath(project_dir, name);
    if (EntryKindOf(path) == EntryKind::kLink) Discard(path, check);
  }
  const auto failed = [&recovery](const fs::path& path, Recovery::Outcome outcome = Recovery::kFailed) {
    recovery.outcome = outcome;
    recovery.failed = path;
    return recovery;
  };
  const auto found = [&recovery](const SaveJournal& journal, Recovery::Outcome outcome) {
    recovery.outcome = outcome;
    recovery.program = journal.program;
    recovery.files = TargetsOf(journal);
  };

  // Every journal is read before anything is done: one that names a file
  // outside the folder, or that is no journal of a save, leaves the whole
  // folder as it is for a person to look at. A journal of new files cut short
  // while it was written is the one that may be incomplete.
  const std::optional<JournalFound> committed = FindJournal(project_dir, kJournalName);
  const std::optional<JournalFound> undoing = FindJournal(project_dir, kUndoJournalName);
  const std::optional<JournalFound> staging = FindJournal(project_dir, kStagingJournalName);
  for (const std::optional<JournalFound>* journal : {&committed, &undoing, &staging}) {
    if (!*journal) continue;
    const JournalFound& read = **journal;
    if (!read.read) return failed(read.path);
    if (read.kind == JournalText::kOutside) return failed(read.path, Recovery::kRefused);
    const bool may_be_cut_short = journal == &staging && read.kind == JournalText::kCutShort;
    if (!read.journal && !may_be_cut_short) return failed(read.path);
  }

  // A committed save is finished; one that cannot be finished is undone.
  bool journal_left = false;
  if (committed) {
    const FinishedSave finished = FinishSave(project_dir, *committed->journal, check);
    if (finished.not_placed && !UndoSave(project_dir, *committed->journal, check)) {
      return failed(*finished.not_placed);
    }
    found(*committed->journal, finished.not_placed ? Recovery::kUndone
                               : finished.changed  ? Recovery::kFinished
                                                   : Recovery::kComplete);
    journal_left = finished.journal_left;
  }
  if (undoing) {
    if (!UndoSave(project_dir, *undoing->journal, check)) return failed(undoing->path);
    found(*undoing->journal, Recovery::kUndone);
  }
  // A save that never committed touched no file of the project. A journal of
  // new files that was cut short names none yet: it is removed alone.
  if (staging) {
    if (staging->journal) {
      DiscardSave(project_dir, *staging->journal, check);
      found(*staging->journal, Recovery::kUndone);
    } else if (recovery.outcome == Recovery::kNothing) {
      recovery.outcome = Recovery::kDropped;
    }
    if (!Discard(staging->path, check)) return failed(staging->path);
  }
  const Leftovers leftovers = RemoveLeftovers(project_dir, check);
  if (recovery.outcome == Recovery::kNothing && !leftovers.removed.empty()) {
    recovery.outcome = Recovery::kTidied;
    recovery.files = leftovers.removed;
  }
  // Every file of the save is in place, but its journal stays (a folder in
  // which nothing can be removed): what stays is named, and the run goes no
  // further, since its own save could not end either.
  if (journal_left) {
    recovery.not_removed = {fs::path(kJournalName)};
    recovery.not_removed.insert(recovery.not_removed.end(), leftovers.left.begin(), leftovers.left.end());
    recovery.removed = leftovers.removed;
  }
  return recovery;
}

std::optional<fs::path> JournalIn(const fs::path& project_dir) {
  for (const std::string_view name : {kJournalName, kUndoJournalName, kStagingJournalName}) {
    const fs::path path = JournalPath(project_dir, name);
    if (Exists(path)) return path;
  }
  return std::nullopt;
}

namespace {

// The names, each after a blank, as the console may show them.
std::string NameList(const std::vector<fs::path>& files) {
  std::string names;
  for (const fs::path& file : files) {
    names += ' ';
    names += Printable(file.string());
  }
  return names;
}

}  // namespace

std::string RecoveryLine(const Recovery& recovery) {
  const std::string program = recovery.program.empty() ? std::string("A PROGRAM") : Printable(recovery.program);
  const std::string names = NameList(recovery.files);
  const std::string journal = Printable(recovery.failed.filename().string());
  // A save whose files are in place but whose folder could not be tidied.
  const std::string untidied =
      " - BUT NOT REMOVED:" + NameList(recovery.not_removed) +
      (recovery.removed.empty() ? std::string() : " (REMOVED:" + NameList(recovery.removed) + ")") +
      " - THE FOLDER CANNOT BE CHANGED (READ-ONLY?); THE NEXT PROGRAM STARTED HERE REMOVES THEM WHEN IT CAN - STOP";
  switch (recovery.outcome) {
    case Recovery::kNothing:
      return {};
    case Recovery::kFinished:
      return " THE SAVE OF AN INTERRUPTED RUN OF " + program + " WAS FINISHED:" + names +
             (recovery.not_removed.empty() ? std::string() : untidied);
    case Recovery::kComplete:
      if (!recovery.not_removed.empty()) {
        return " THE SAVE OF A RUN OF " + program + " WAS COMPLETE:" + names + untidied;
      }
      return " THE SAVE OF A RUN OF " + program + " WAS COMPLETE - ITS JOURNAL AND KEPT OLD FILES REMOVED:" + names;
    case Recovery::kUndone:
      return " THE SAVE OF AN INTERRUPTED RUN OF " + program + " WAS UNDONE, ITS FILES ARE AS BEFORE IT:" + names;
    case Recovery::kDropped:
      return " THE JOURNAL OF A SAVE CUT SHORT AS IT WAS WRITTEN (" + std::string(kStagingJournalName) +
             ") REMOVED - NO FILE OF THE PROJECT HAD BEEN CHANGED";
    case Recovery::kTidied:
      return " TEMPORARY FILES OF AN INTERRUPTED RUN REMOVED:" + names;
    case Recovery::kFailed:
      return " AN INTERRUPTED SAVE COULD NOT BE FINISHED OR UNDONE (" + journal + ") - STOP";
    case Recovery::kRefused:
      return " THE JOURNAL " + journal +
             " NAMES A FILE OUTSIDE THIS FOLDER - NOTHING DONE, IT IS LEFT FOR YOU TO LOOK AT - STOP";
  }
  return {};
}

}  // namespace korval

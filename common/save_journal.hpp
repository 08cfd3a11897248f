// The journal of a save: what a run is about to replace or remove in a
// project, written and synced to the disk before the first old file is
// touched, so that a save cut short by a kill or a power cut is finished, or
// undone, by the next program started in the folder.
//
// A save goes through three journals of fixed names, each made from the one
// before by a rename (which needs no free space):
//  - KORVAL.JNS while the new files are written beside the old ones under
//    temporary names: a save cut short here is undone (the temporary files
//    removed, every old file untouched);
//  - KORVAL.JNL once every new file is whole on the disk and every old one is
//    kept under a second name: from here the save is finished (the new files
//    renamed into place, the files to remove removed, the kept names dropped);
//  - KORVAL.JNU when a file could not be put in place: the old files are put
//    back from their kept names, the new ones removed.
// Each step of finishing or undoing can be made again after a kill, so the
// next program that starts reaches the same end.
//
// The temporary names are those of the target, a token of the run and
// ".korval-tmp" (the new file) or ".korval-old" (the old file kept), beside
// the target; the journal names the targets by their plain file names in the
// project folder, where it stands itself. A journal that names anything else
// (a path into another folder, an absolute path, a journal or the lock) was
// not written by a save: it is refused whole and nothing it names is touched.
// A journal cannot make a program replace or remove a file without the save's
// own names beside it, or remove a new file other than the one its save wrote.
// The digests tell a save's own files from others after an interruption; they
// are no guard against someone who can write the folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

inline constexpr std::string_view kStagingJournalName = "KORVAL.JNS";
inline constexpr std::string_view kJournalName = "KORVAL.JNL";
inline constexpr std::string_view kUndoJournalName = "KORVAL.JNU";
inline constexpr std::string_view kStagedSuffix = ".korval-tmp";
inline constexpr std::string_view kKeptSuffix = ".korval-old";

// One step of a save, or of the finishing or undoing of one.
struct SaveStep {
  enum Kind {
    kJournal,  // the journal of new files written (KORVAL.JNS)
    kStage,    // a new file written whole under its temporary name
    kKeep,     // an old file kept under a second name
    kSync,     // a folder's entries synced to the disk
    kCommit,   // KORVAL.JNS renamed KORVAL.JNL: the save will be finished
    kPlace,    // a new file renamed into its place
    kRemove,   // a file of the save removed
    kUndo,     // KORVAL.JNL renamed KORVAL.JNU: the save will be undone
    kRestore,  // an old file put back from its kept name
    kDiscard,  // a temporary or kept name removed
    kClose,    // a journal removed: the save is over
  };
  Kind kind;
  std::filesystem::path path;
};

// Called before each step of a save. Answering false makes the step fail as
// a full disk or a refused rename would. For tests that fail or interrupt a
// save at each of its steps; the programs never set one.
using SaveStepCheck = std::function<bool(const SaveStep&)>;

struct JournalEntry {
  enum Action { kWrite, kRemove };
  Action action = kWrite;
  std::filesystem::path target;  // a plain file name in the project folder (IsFolderFileName)
  bool kept = false;             // an old file of that name is kept until the save is over
  // The digest of the new file (ContentDigest), by which an undo knows the
  // file it removes for the one that this save wrote.
  std::string digest;
};

// The function that made the digests of a journal. Each is written as 16
// hexadecimal digits; the journal's first line says which it is, so that a
// journal left by an earlier version is still undone by this one.
enum class DigestFunction {
  kWordwise,   // ContentDigest: this version's saves
  kBytewise,   // 64-bit FNV-1a, a byte at a time: journals of earlier versions
};

// A digest of a file's content: 16 hexadecimal digits. Eight bytes at a time:
// every word is multiplied into the state by a bijection, so that any one
// word changed changes the digest (as a byte changed did in the bytewise
// digest), and the length is mixed in at the end.
std::string ContentDigest(std::string_view content);
std::string ContentDigest(std::string_view content, DigestFunction function);
// ContentDigest of the lines, each followed by `ending`, without joining them.
std::string LinesDigest(const std::vector<std::string>& lines, std::string_view ending);

struct SaveJournal {
  std::string program;  // the program that saved, for the console of the next one
  std::string token;    // the run's part of the temporary names
  std::vector<JournalEntry> entries;
  DigestFunction digests = DigestFunction::kWordwise;
};

// True when a journal may name `target`: a plain file name of the project
// folder (no folder part, not "." or ".."), and not one of the names the
// save and the lock use for themselves.
bool IsFolderFileName(const std::filesystem::path& target);

std::string FormatJournal(const SaveJournal& journal);

// What the text of a journal is.
enum class JournalText {
  kFollowable,  // a complete journal of the save of a program
  kCutShort,    // its last line is missing: cut short while it was written
  kDamaged,     // complete, but not in the form a save writes
  kOutside,     // complete, but it names a file outside its folder
};
JournalText ClassifyJournal(std::string_view text);
// Nothing when the text is not a followable journal.
std::optional<SaveJournal> ParseJournal(std::string_view text);

// The paths of an entry's files, in a project folder.
std::filesystem::path TargetPath(const std::filesystem::path& project_dir, const JournalEntry& entry);
std::filesystem::path StagedPath(const std::filesystem::path& project_dir, const SaveJournal& journal,
                                 const JournalEntry& entry);
std::filesystem::path KeptPath(const std::filesystem::path& project_dir, const SaveJournal& journal,
                               const JournalEntry& entry);

// Runs `check` on a step; true when the step may be made.
bool StepAllowed(const SaveStepCheck& check, SaveStep::Kind kind, const std::filesystem::path& path);

// What the finishing of a save did.
struct FinishedSave {
  // The file that could not be put in place or removed; the journal then stays.
  std::optional<std::filesystem::path> not_placed;
  // A file was put in place or removed; false when every one was in place
  // already (a save complete but for its journal).
  bool changed = false;
  // Every file is in place, but the journal could not be removed: it stays,
  // with the kept names, for the next program to remove.
  bool journal_left = false;
};

// Finishes a committed save (KORVAL.JNL): every new file still under its
// temporary name is put in place, every file to remove is removed, the
// journal removed and the kept names dropped.
FinishedSave FinishSave(const std::filesystem::path& project_dir, const SaveJournal& journal,
                        const SaveStepCheck& check);

// Undoes a save: renames KORVAL.JNL, if it is there, to KORVAL.JNU; puts back
// every kept old file, removes every new file that had no old one, removes the
// temporary names and the journal. False when a file could not be put back:
// the journal then stays for the next program to try again.
bool UndoSave(const std::filesystem::path& project_dir, const SaveJournal& journal, const SaveStepCheck& check);

// Discards a save that never committed (KORVAL.JNS): its temporary and kept
// names are removed; no file of the project is touched. The journal is the
// caller's to remove.
void DiscardSave(const std::filesystem::path& project_dir, const SaveJournal& journal, const SaveStepCheck& check);

// What the start of a program found of an earlier save in its folder.
struct Recovery {
  enum Outcome {
    kNothing,     // no journal, no leftover
    kFinished,    // a save cut short after its commit: finished
    kComplete,    // a save whose files were all in place, its journal left: the journal and kept names removed
                  // (unless not_removed names what stays)
    kUndone,      // a save cut short before its commit, or while it was undone: undone
    kDropped,     // a journal cut short while it was written (KORVAL.JNS), before any file: removed
    kTidied,      // no journal, but temporary or kept files of a run: removed
    kFailed,      // a journal that could not be read, or a file that could be neither put in place nor back
    kRefused,     // a journal naming a file outside its folder: left as it is, nothing touched
  };
  Outcome outcome = kNothing;
  std::string program;                      // the program whose save it was, when known
  std::vector<std::filesystem::path> files;  // its files (kFinished, kUndone), or those removed (kTidied)
  std::filesystem::path failed;             // the file or journal that failed (kFailed, kRefused)
  // A save finished or complete (kFinished, kComplete) whose journal could
  // not be removed (a read-only folder): the journal and the kept or
  // temporary files still there, and those of them that were removed.
  std::vector<std::filesystem::path> not_removed;
  std::vector<std::filesystem::path> removed;

  // The run cannot go on: the project may be half saved, or its folder
  // cannot be tidied of a save's journal.
  bool stops() const { return outcome == kFailed || outcome == kRefused || !not_removed.empty(); }
};

// Finishes or undoes the save that a journal in `project_dir` describes and
// removes every temporary or kept file of a run left there. To be called by
// the program that holds the project's lock, before it reads anything. Every
// journal there is read first: when one is refused, nothing is touched.
Recovery RecoverProject(const std::filesystem::path& project_dir, const SaveStepCheck& check = {});

// The journal of a save in `project_dir`, if any: for a program that cannot
// lock the folder (a read-only one) and so cannot recover a save either.
std::optional<std::filesystem::path> JournalIn(const std::filesystem::path& project_dir);

// The one console line that says what RecoverProject did (empty for kNothing).
std::string RecoveryLine(const Recovery& recovery);

}  // namespace korval

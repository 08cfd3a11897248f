// The few calls of the operating system that saving a project safely needs,
// behind plain functions: files created new and exclusively (never through a
// link, never over an existing file), data and folders synced to the disk,
// entries renamed, linked and removed one by one, and the project's lock.
//
// Every other part of the suite works with these and std::filesystem; no
// other file calls the system for its files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korval {

// What a name of a folder holds, looked at without following a link.
enum class EntryKind { kNone, kFile, kLink, kDirectory, kOther };
EntryKind EntryKindOf(const std::filesystem::path& path);

// Creates `path` as a new file holding `content` and syncs it to the disk.
// Fails when anything (a file, a link, a directory) has that name already,
// and when the file cannot be written whole; what it created is then removed.
bool CreateNewFile(const std::filesystem::path& path, std::string_view content);

// The same for a file of lines, each followed by `ending`, written through a
// buffer of its own (no copy of the whole file is made).
bool CreateNewFileOfLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                          std::string_view ending);

// True when a new file could be created at `path`: one is created there as
// CreateNewFile would, and removed again at once.
bool CanCreateNewFile(const std::filesystem::path& path);

// Reads a whole file; fails on a link or anything that is not a file (never
// waiting on a pipe), and on a file of more than `largest` bytes.
bool ReadFileNoFollow(const std::filesystem::path& path, std::string& content, size_t largest = SIZE_MAX);

// A file opened for reading (following a link, as any reader of a project
// file does) and read whole later, or never: the open fails where a read of
// the file would, and the read gives what the file opened holds.
class OpenedFile {
 public:
  static std::optional<OpenedFile> Open(const std::filesystem::path& path);
  OpenedFile(OpenedFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile() { Close(); }

  // Reads the file from where it stands to its end, in one go for a file of
  // the size it had at the open. False on a failed read.
  bool ReadAll(std::string& content);
  void Close();

 private:
  explicit OpenedFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// Syncs the entries of a folder (its renames, links and removals) to the disk.
bool SyncFolder(const std::filesystem::path& folder);

// One entry each, as the system makes them: a rename that replaces the
// target at once; a second name for a file (never following a link); the
// removal of a name that is not a folder.
bool RenameEntry(const std::filesystem::path& from, const std::filesystem::path& to);
bool LinkEntry(const std::filesystem::path& existing, const std::filesystem::path& link);
bool RemoveEntry(const std::filesystem::path& path);

// A text that no other run, on this machine or another, gives: the process
// number and random digits, for the names of a run's temporary files.
std::string UniqueToken();

int ProcessNumber();

// A console that is closed or full makes its writes fail instead of ending
// the process in the middle of its work.
void KeepRunningOnBrokenPipe();

// The lock of a project folder: a file held by an advisory lock of the kernel
// for as long as the run holds this object. The kernel frees it when the
// process ends in any way, a kill included. The file names its holder, so
// that a second program can say which program holds the project.
class FolderLock {
 public:
  enum class Outcome {
    kTaken,        // this run holds the project
    kHeld,         // another process holds it: `holder` says which
    kUnavailable,  // the folder allows no lock file (read-only) and holds none: no run can change it
    kRefused,      // the lock cannot be taken (a folder or a pipe of its name, a fault): `problem` says why
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Tries to take the lock file `path`, writing `holder` into it once taken.
  // Never waits, not even on a pipe of that name. A link or a second name of
  // another file in its place was planted there: that name is removed and
  // the lock taken on a file of its own; nothing is read or written through it.
  Outcome Take(const std::filesystem::path& path, std::string_view holder);
  // What the lock file says of the process that holds it (empty when the
  // holder has not written it yet).
  const std::string& holder() const { return holder_; }
  // Why the lock could not be taken (kRefused), after the lock file's name:
  // for example "IS A FOLDER".
  const std::string& problem() const { return problem_; }
  // Removes the lock file and frees the lock.
  void Release();

 private:
  int descriptor_ = -1;
  Outcome Refuse(std::string problem);

  std::filesystem::path path_;
  std::string holder_;
  std::string problem_;
};

}  // namespace korval

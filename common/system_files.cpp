#include "common/system_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace korval {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask, as for any file they create
constexpr int kLockAttempts = 100;
constexpr size_t kLongestHolder = 256;  // bytes of a lock file read to name its holder

// Writes all of `content`, resuming after interrupted or partial writes.
bool WriteAll(int descriptor, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The first `largest` bytes of a file (a holder's line is short; a planted
// lock file may be of any size).
std::string ReadStart(int descriptor, size_t largest) {
  std::string content(largest, '\0');
  size_t filled = 0;
  while (filled < largest) {
    const ssize_t got = ::read(descriptor, content.data() + filled, largest - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  content.resize(filled);
  return content;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool ReadAll(int descriptor, std::string& content) {
  content.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
    if (read < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (read == 0) return true;
    content.append(buffer, static_cast<size_t>(read));
  }
}

}  // namespace

EntryKind EntryKindOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return EntryKind::kNone;
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  if (S_ISLNK(status.st_mode)) return EntryKind::kLink;
  if (S_ISDIR(status.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

bool CreateNewFile(const std::filesystem::path& path, std::string_view content) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (descriptor < 0) return false;
  const bool written = WriteAll(descriptor, content) && ::fsync(descriptor) == 0;
  const bool closed = ::close(descriptor) == 0;
  if (written && closed) return true;
  ::unlink(path.c_str());
  return false;
}

bool CreateNewFileOfLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                          std::string_view ending) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (descriptor < 0) return false;
  constexpr size_t kBuffer = 1 << 16;
  std::string buffer;
  buffer.reserve(kBuffer);
  bool written = true;
  for (const std::string& line : lines) {
    if (buffer.size() + line.size() + ending.size() > kBuffer) {
      written = written && WriteAll(descriptor, buffer);
      buffer.clear();
    }
    if (line.size() + ending.size() > kBuffer) {
      written = written && WriteAll(descriptor, line) && WriteAll(descriptor, ending);
      continue;
    }
    buffer += line;
    buffer += ending;
  }
  written = written && WriteAll(descriptor, buffer) && ::fsync(descriptor) == 0;
  const bool closed = ::close(descriptor) == 0;
  if (written && closed) return true;
  ::unlink(path.c_str());
  return false;
}

std::optional<OpenedFile> OpenedFile::Open(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  return OpenedFile(descriptor);
}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

void OpenedFile::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool OpenedFile::ReadAll(std::string& content) {
  content.clear();
  if (descriptor_ < 0) return false;
  struct stat status {};
  if (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    content.reserve(static_cast<size_t>(status.st_size) + 1);
  }
  for (;;) {
    // Read straight into the string's room; a file that grew since is read
    // to its end too.
    if (content.size() == content.capacity()) content.reserve(content.capacity() + 65536);
    const size_t filled = content.size();
    content.resize(content.capacity());
    const ssize_t got = ::read(descriptor_, content.data() + filled, content.size() - filled);
    content.resize(filled + static_cast<size_t>(got > 0 ? got : 0));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
  }
}

bool CanCreateNewFile(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
  if (descriptor < 0) return false;
  ::close(descriptor);
  ::unlink(path.c_str());
  return true;
}

bool ReadFileNoFollow(const std::filesystem::path& path, std::string& content, size_t largest) {
  // Without waiting: an open of a pipe for reading would wait for a writer.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  const bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                    static_cast<unsigned long long>(status.st_size) <= largest && ReadAll(descriptor, content) &&
                    content.size() <= largest;
  ::close(descriptor);
  return read;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

bool RenameEntry(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool LinkEntry(const std::filesystem::path& existing, const std::filesystem::path& link) {
  return ::link(existing.c_str(), link.c_str()) == 0;
}

bool RemoveEntry(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

std::string UniqueToken() {
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  char token[64];
  std::snprintf(token, sizeof token, "%x-%08x%08x-%x", static_cast<unsigned>(::getpid()), device(), device(),
                counter.fetch_add(1));
  return token;
}

int ProcessNumber() { return static_cast<int>(::getpid()); }

void KeepRunningOnBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

FolderLock::~FolderLock() { Release(); }

FolderLock::Outcome FolderLock::Refuse(std::string problem) {
  problem_ = std::move(problem);
  return Outcome::kRefused;
}

FolderLock::Outcome FolderLock::Take(const std::filesystem::path& path, std::string_view holder) {
  Release();
  problem_.clear();
  // A lock file removed by a holder that has just ended, between our open and
  // our lock, is locked in vain: the name is opened again until the file
  // locked is the one under the name.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // Only a file is ever opened: opening a device can act on it, and a pipe
    // would make the read of the holder wait for ever.
    const EntryKind kind = EntryKindOf(path);
    if (kind == EntryKind::kDirectory) return Refuse("IS A FOLDER");
    if (kind == EntryKind::kOther) return Refuse("IS NOT A FILE (A PIPE, A DEVICE OR A SOCKET)");
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      // A folder where no file can be created may still hold a lock file.
      descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (descriptor < 0 && errno == ENOENT) return Outcome::kUnavailable;
    }
    if (descriptor < 0) {
      const int error = errno;
      // A link where the lock file goes was planted there: the lock is never
      // taken through it, and the link goes.
      if (error == ELOOP || kind == EntryKind::kLink) {
        if (::unlink(path.c_str()) == 0) continue;
        return Refuse("IS A LINK THAT CANNOT BE REMOVED");
      }
      if (error == EISDIR) return Refuse("IS A FOLDER");
      return Refuse("CANNOT BE OPENED (" + UpperCase(std::strerror(error)) + ")");
    }
    struct stat locked {};
    if (::fstat(descriptor, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(descriptor);
      return Refuse(S_ISDIR(locked.st_mode) ? "IS A FOLDER" : "IS NOT A FILE (A PIPE, A DEVICE OR A SOCKET)");
    }
    // A second name of a file of someone else's, planted where the lock goes:
    // the lock would write into that file. The name goes, the file stays.
    if (locked.st_nlink > 1) {
      ::close(descriptor);
      if (::unlink(path.c_str()) == 0) continue;
      return Refuse("IS A SECOND NAME OF ANOTHER FILE AND CANNOT BE REMOVED");
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EWOULDBLOCK) {
        holder_ = ReadStart(descriptor, kLongestHolder);
        ::close(descriptor);
        return Outcome::kHeld;
      }
      ::close(descriptor);
      return Refuse("CANNOT BE LOCKED (" + UpperCase(std::strerror(error)) + ")");
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || locked.st_ino != named.st_ino || locked.st_dev != named.st_dev) {
      ::close(descriptor);
      continue;
    }
    descriptor_ = descriptor;
    path_ = path;
    holder_ = std::string(holder);
    if (::ftruncate(descriptor, 0) == 0) {
      (void)WriteAll(descriptor, holder);
    }
    return Outcome::kTaken;
  }
  return Refuse("WAS REPLACED AGAIN AND AGAIN");
}

void FolderLock::Release() {
  if (descriptor_ < 0) return;
  // Removed while still held, so that no program finds the name without its lock.
  ::unlink(path_.c_str());
  ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace korval

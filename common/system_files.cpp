#include "common/system_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace korval {

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask, as for any file they create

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

bool ReadFileNoFollow(const std::filesystem::path& path, std::string& content) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  const bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && ReadAll(descriptor, content);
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

FolderLock::Outcome FolderLock::Take(const std::filesystem::path& path, std::string_view holder) {
  Release();
  // A lock file removed by a holder that has just ended, between our open and
  // our lock, is locked in vain: the name is opened again until the file
  // locked is the one under the name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    // A link where the lock file goes was planted there: the lock is never
    // taken through it, and the link goes.
    if (descriptor < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0) continue;
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (descriptor < 0) return Outcome::kUnavailable;
    }
    if (descriptor < 0) return Outcome::kUnavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK;
      holder_.clear();
      if (held) ReadAll(descriptor, holder_);
      ::close(descriptor);
      return held ? Outcome::kHeld : Outcome::kUnavailable;
    }
    struct stat locked {}, named {};
    if (::fstat(descriptor, &locked) != 0 || ::lstat(path.c_str(), &named) != 0 || locked.st_ino != named.st_ino ||
        locked.st_dev != named.st_dev) {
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
  return Outcome::kUnavailable;
}

void FolderLock::Release() {
  if (descriptor_ < 0) return;
  // Removed while still held, so that no program finds the name without its lock.
  ::unlink(path_.c_str());
  ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace korval

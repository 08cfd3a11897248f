// What the whole-run benchmarks share: a work folder of the process, removed
// when it ends, and the process's peak resident memory.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace korval::netadj::bench {

// The folder `<temp>/korval-<name>-<pid>`, made at the first call and removed
// when the process ends.
inline std::filesystem::path WorkFolder(std::string_view name) {
  namespace fs = std::filesystem;
  static const fs::path folder = [&] {
    fs::path f = fs::temp_directory_path() / ("korval-" + std::string(name) + "-" + std::to_string(getpid()));
    fs::create_directories(f);
    static fs::path removed;
    removed = f;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(removed, ignored);
    });
    return f;
  }();
  return folder;
}

// The peak resident set of this process (VmHWM), KiB; -1 when unknown.
inline long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace korval::netadj::bench

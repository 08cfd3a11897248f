// What the whole-run benchmarks share: a work folder of the process, removed
// when it ends, a timed run of NETADJ, and the process's peak resident memory.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "common/session.hpp"
#include "netadj/run.hpp"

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

// NETADJ in `project` with the console answers `answers`, only the run
// itself timed: called with the timing paused, it returns with it paused. A
// run that does not end normally marks the benchmark with an error.
inline void TimedRun(benchmark::State& state, const std::filesystem::path& project, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream console;
  state.ResumeTiming();
  const int status = RunProgram(in, console, project, Run);
  benchmark::DoNotOptimize(status);
  state.PauseTiming();
  if (status != 0 || console.str().find("Stop - Program terminated.") == std::string::npos) {
    state.SkipWithError("the run did not end normally");
  }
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

// What the whole-run benchmarks share: a work folder of the process, removed
// when it ends, a timed run of NETADJ, and the process's peak resident memory.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <stdexcept>
#include <vector>

#include "common/session.hpp"
#include "netadj/run/run.hpp"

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

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The largest network the program takes (3,000 stations, 700 control points,
// 9,899 vectors, records in the order of a field survey) as
// tools/make_network.py writes it, written once into the work folder.
inline const std::filesystem::path& UncorrelatedMaximalNetwork() {
  static const std::filesystem::path out = [] {
    const std::filesystem::path file = WorkFolder("bench") / "uncorrelated.vec";
    const std::string command = "python3 '" KORVAL_SOURCE_DIR "/tools/make_network.py' --stations 3000 --control 700 "
                                "--vectors 9899 --order sweep --output '" + file.string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file)) {
      throw std::runtime_error("could not make the network with tools/make_network.py");
    }
    return file;
  }();
  return out;
}

// The same network with correlations of the size GPS baselines carry on every
// vector (rho(dX,dY) about -0.5, rho(dX,dZ) about 0.4, rho(dY,dZ) about -0.4,
// each varied by up to 0.15), in columns 79-108.
inline const std::filesystem::path& CorrelatedMaximalNetwork() {
  static const std::filesystem::path out = [] {
    const std::filesystem::path file = WorkFolder("bench") / "correlated.vec";
    std::vector<std::string> lines = ReadLines(UncorrelatedMaximalNetwork());
    size_t i = 0;
    while (i < lines.size() && (lines[i].size() < 78 || lines[i][77] == ' ' || lines[i][77] == '0')) ++i;
    std::uint32_t state = 12345;
    const auto vary = [&state] {
      state = state * 1664525u + 1013904223u;
      return (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.3;
    };
    std::ofstream stream(file, std::ios::binary);
    for (size_t k = 0; k < lines.size(); ++k) {
      std::string line = lines[k];
      if (k > i && line.size() >= 78) {
        char columns[40];
        std::snprintf(columns, sizeof columns, "%10.6f%10.6f%10.6f", -0.5 + vary(), 0.4 + vary(), -0.4 + vary());
        line = line.substr(0, 78) + columns;
      }
      stream << line << "\r\n";
    }
    return file;
  }();
  return out;
}

// The maximal network, with correlations on every vector or without.
inline const std::filesystem::path& MaximalNetworkFile(bool correlated) {
  return correlated ? CorrelatedMaximalNetwork() : UncorrelatedMaximalNetwork();
}

}  // namespace korval::netadj::bench

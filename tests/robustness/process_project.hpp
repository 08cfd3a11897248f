// The built programs run as a user runs them: as processes in a project
// directory, with answers on standard input; and the project directory seen
// whole, for tests that a run left it exactly as it was.
#pragma once

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/record_file.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "tests/support/project.hpp"

namespace korval::testing {

struct ProcessRun {
  int status = -1;                 // exit status; 128 + n when killed by signal n
  std::string out;                 // standard output
  std::string error;               // standard error
  std::vector<std::string> lines;  // standard output's lines
  bool Says(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// Runs the built program `name` in `project` with `answers` (one a line) on
// its console and `arguments` on its command line (as the shell reads them),
// under `wrapper` (a command that runs the program, such as strace) if any.
inline ProcessRun RunBuilt(const TempProject& project, const std::string& name,
                           const std::vector<std::string>& answers, const std::string& arguments = {},
                           const std::string& wrapper = {}) {
  TempProject harness;  // console input and output kept out of the project
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  harness.WriteRaw("input", input);
  const std::string program = (std::filesystem::path(KORVAL_BIN_DIR) / name).string();
  const std::string command = "cd '" + project.dir().string() + "' && timeout -s KILL 60 " + wrapper + " '" +
                              program + "' " +
                              arguments + " < '" + harness.Path("input").string() + "' > '" +
                              harness.Path("out").string() + "' 2> '" + harness.Path("error").string() + "'";
  const int raw = std::system(command.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = harness.ReadRaw("out");
  run.error = harness.ReadRaw("error");
  run.lines = SplitRecords(run.out);
  return run;
}

// strace, set to write into `log` one line for each request of the program
// to put a file's data on the disk (fsync).
// (A build with AddressSanitizer cannot look for leaks under strace.)
inline std::string CountingSyncs(const std::string& log) {
  return "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o '" + log + "' --seccomp-bpf -e trace=fsync --";
}

// strace, set to make the `k`-th request of the program to put a file's data
// on the disk (fsync) fail as a full disk makes it fail.
inline std::string FailingSync(int k) {
  return "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null --seccomp-bpf -e trace=fsync "
         "-e inject=fsync:error=ENOSPC:when=" +
         std::to_string(k) + " --";
}

// Every entry of a project directory: a file by its bytes, a directory as
// "<directory>". Two equal snapshots mean that nothing was written, replaced,
// created or removed.
using Snapshot = std::map<std::string, std::string>;

inline Snapshot TakeSnapshot(const TempProject& project) {
  Snapshot entries;
  for (const auto& entry : std::filesystem::directory_iterator(project.dir())) {
    const std::string name = entry.path().filename().string();
    entries[name] = entry.is_directory() ? std::string("<directory>") : project.ReadRaw(name);
  }
  return entries;
}

inline void CopyProject(const TempProject& from, const TempProject& to) {
  for (const auto& entry : std::filesystem::directory_iterator(from.dir())) {
    std::filesystem::copy(entry.path(), to.Path(entry.path().filename().string()),
                          std::filesystem::copy_options::recursive);
  }
}

// The names whose entries differ between two snapshots (changed, new or gone).
inline std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> names;
  for (const auto& [name, content] : after) {
    const auto old = before.find(name);
    if (old == before.end() || old->second != content) names.push_back(name);
  }
  for (const auto& [name, content] : before) {
    if (after.count(name) == 0) names.push_back(name);
  }
  return names;
}

// ---- Networks of marks anywhere on the earth ----

struct Mark {
  std::string name;
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees west, 0 to 360
  double height = 0;     // ellipsoidal, metres
};

inline std::string Fixed(double value, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

inline std::string Name8(const std::string& name) { return (name + "        ").substr(0, 8); }

// Degrees as an INFO.VEC angle: degrees (of `width` columns), minutes, seconds.
inline std::string AngleColumns(double degrees, int width) {
  int d = static_cast<int>(degrees);
  double minutes_all = (degrees - d) * 60.0;
  int m = static_cast<int>(minutes_all);
  double s = (minutes_all - m) * 60.0;
  if (s >= 59.999995) {
    s = 0;
    if (++m == 60) {
      m = 0;
      ++d;
    }
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*d %2d %8.5f", width, d, m, s);
  return buffer;
}

inline geodesy::Cartesian CartesianOf(const Mark& mark) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  return geodesy::GeodeticToCartesian(mark.latitude * kRadiansPerDegree, -mark.longitude * kRadiansPerDegree,
                                      mark.height, geodesy::kNad83);
}

// INFO.VEC of a network: the first `control` marks as control (1 mm, 2 mm in
// height), then a vector for each pair of mark indices, with a few
// millimetres of misclosure so that the adjustment has residuals. A south
// latitude has its '-' in column 10.
inline std::vector<std::string> NetworkInfoVec(const std::vector<Mark>& marks, size_t control,
                                               const std::vector<std::pair<int, int>>& pairs) {
  std::vector<std::string> lines;
  for (size_t k = 0; k < control; ++k) {
    const Mark& m = marks[k];
    std::string line(1, ' ');
    line += Name8(m.name);
    line += m.latitude < 0 ? '-' : ' ';
    line += AngleColumns(std::fabs(m.latitude), 2);
    line += Fixed(0.001, 8, 4);
    line += ' ';
    line += AngleColumns(m.longitude, 3);
    line += Fixed(0.001, 8, 4);
    line += Fixed(m.height, 12, 4);
    line += Fixed(0.002, 8, 4);
    line += k + 1 == control ? " 1" : " 0";
    lines.push_back(line);
  }
  int n = 0;
  for (const auto& [from, to] : pairs) {
    const Mark& a = marks[static_cast<size_t>(from)];
    const Mark& b = marks[static_cast<size_t>(to)];
    const geodesy::Cartesian pa = CartesianOf(a);
    const geodesy::Cartesian pb = CartesianOf(b);
    const double wiggle = 0.001 * ((n++ % 5) - 2);
    // The misclosure in Z is mirrored with the network in the equator.
    const double z_wiggle = (a.latitude < 0 ? -0.5 : 0.5) * wiggle;
    std::string line(1, ' ');
    line += Name8(a.name);
    line += ' ';
    line += Name8(b.name);
    line += Fixed(pb.x - pa.x + wiggle, 13, 4);
    line += Fixed(0.004, 7, 4);
    line += Fixed(pb.y - pa.y - wiggle, 13, 4);
    line += Fixed(0.004, 7, 4);
    line += Fixed(pb.z - pa.z + z_wiggle, 13, 4);
    line += Fixed(0.005, 7, 4);
    lines.push_back(line);
  }
  return lines;
}

// KORVAL.INF: datum, constraint, robust questions, state plane, zone, units,
// elevations, separation.
inline std::vector<std::string> ParameterFile(int datum, int constraint, int robust, int state_plane, int zone,
                                              int units, int elevation, double separation) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%4d%4d%4d%4d%4d%4d%4d%15.4f", datum, constraint, robust, state_plane, zone,
                units, elevation, separation);
  return {buffer};
}

inline std::filesystem::path SourceFile(const std::string& relative) {
  return std::filesystem::path(KORVAL_SOURCE_DIR) / relative;
}

}  // namespace korval::testing

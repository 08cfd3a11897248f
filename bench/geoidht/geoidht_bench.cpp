// GEOIDHT on 3,000 stations spread over a generated grid the size of NGS's
// conterminous GEOID18 grid g2018u0.bin (58 MB): 2,881 rows of 5,041 nodes,
// 1' apart, big-endian as NGS publishes it for Unix. The whole run reads
// VECTOR.GEO, reads and checks the whole grid, interpolates every station
// and writes GEOID.OUT; the grid read and the interpolation are also timed
// alone. The grid file is written once per process, so the runs read it from
// the page cache, as a second run of the program does.
//
// Reported counters: the stations with a geoid height, and the peak resident
// memory of the process (VmHWM, KiB) after the runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/adjusted_positions.hpp"
#include "common/session.hpp"
#include "geoidht/run.hpp"
#include "geoidht/station_heights.hpp"
#include "tests/geoidht/grid_files.hpp"

namespace korval::geoidht::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 2881;     // 10 to 58 degrees north
constexpr int kColumns = 5041;  // 220 to 304 degrees east
constexpr double kSpacing = 1.0 / 60;
constexpr int kStations = 3000;

// "S1", "S2", ...; built without a temporary that g++ 12 misreads.
std::string Name(int k) {
  std::string name = std::to_string(k);
  name.insert(name.begin(), 'S');
  return name;
}

struct Project {
  fs::path dir;
  std::vector<ListedPosition> stations;

  Project() {
    dir = fs::temp_directory_path() / ("korval-geoidht-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const testing::TestGrid grid = testing::MadeUpGrid(10, 220, kSpacing, kRows, kColumns);
    std::ofstream(dir / "g2018u0.bin", std::ios::binary) << testing::GridBytes(grid, ByteOrder::kBigEndian);
    std::mt19937 random(26);
    std::uniform_real_distribution<double> latitude(10.0, 58.0), west(56.0, 140.0);
    std::ofstream list(dir / "VECTOR.GEO", std::ios::binary);
    for (int k = 0; k < kStations; ++k) {
      ListedPosition p;
      const double lat = latitude(random), lon = west(random);
      p.record = {static_cast<int>(lat), static_cast<int>(lat * 60) % 60, std::fmod(lat * 3600, 60.0),
                  static_cast<int>(lon), static_cast<int>(lon * 60) % 60, std::fmod(lon * 3600, 60.0),
                  Name(k)};
      list << kAdjustedPositionLayout.FormatLine(p.record) << "\r\n";
      stations.push_back(p);
    }
  }
  ~Project() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

const Project& TheProject() {
  static const Project project;
  return project;
}

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void WholeRun(benchmark::State& state) {
  const Project& project = TheProject();
  std::string console;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    const int status = RunProgram(in, out, project.dir, [](Session& s) { Run(s, {"g2018u0.bin"}); });
    if (status != 0) state.SkipWithError("the run did not end normally");
    console = out.str();
  }
  state.counters["with_height"] = console.find("GEOID.OUT WRITTEN:  3000 OF  3000") != std::string::npos ? 3000 : 0;
  state.counters["peak_KiB"] = static_cast<double>(PeakResidentKiB());
}
BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond);

void ReadGrid(benchmark::State& state) {
  const Project& project = TheProject();
  for (auto _ : state) {
    const GridReading reading = ReadGridFile(project.dir / "g2018u0.bin");
    if (!reading.grid) state.SkipWithError(reading.refusal.c_str());
    benchmark::DoNotOptimize(reading.grid->Node(0, 0));
  }
}
BENCHMARK(ReadGrid)->Unit(benchmark::kMillisecond);

void Interpolate(benchmark::State& state) {
  const Project& project = TheProject();
  const GridReading reading = ReadGridFile(project.dir / "g2018u0.bin");
  const std::vector<const GeoidGrid*> grids = {&*reading.grid};
  for (auto _ : state) benchmark::DoNotOptimize(HeightsOfStations(project.stations, grids));
}
BENCHMARK(Interpolate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korval::geoidht::bench

BENCHMARK_MAIN();

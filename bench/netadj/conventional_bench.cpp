// Whole adjustment runs with total-station observations in INFO.OBS. Every
// iteration runs NETADJ's main procedure in a fresh project folder, from the
// banner to the closing line, one constrained pass on NAD 83: reading INFO.VEC
// and INFO.OBS, the approximate positions and set orientations, the
// iterations of the joint solution, the statistics, the reliability and every
// file of the result, saved to disk.
//
// - A traverse of the shape surveyors bring: 42 stations within 0.9 km by
//   0.7 km, every one a setup, 167 direction sets holding 451 directions, each
//   with its slope distance and zenith angle, two control stations held to
//   0.1 mm and one azimuth (made here, WriteTraverse). To take well under 0.1 s.
// - The largest network (3,000 stations, 700 control points, 9,899 vectors
//   with correlations, so adjusted jointly) by GPS alone, and the same INFO.VEC
//   with a total-station set at every tenth station (a direction, slope
//   distance and zenith angle to each of 3 or 4 neighbours: 300 sets, 1,041
//   sights; tools/make_network.py --total-station-every 10). The second is to
//   take at most twice the time of the first and at most twice its memory.
//
// The wall time of a run includes the save's fsync calls, which on a busy disk
// can outweigh the computation of the traverse: read the CPU column too.
//
// Reported counters: the observations of the report's count block, and the
// peak resident memory of the process (VmHWM) after the runs. That peak is
// the process's: it holds the largest of every benchmark run before, so
// compare memory one benchmark a process (--benchmark_filter=Gps, then
// --benchmark_filter=TotalStation), or the whole program: with
// KORVAL_BENCH_KEEP=<folder> the bench also leaves each project it makes in
// <folder>/<name>, ready for
//   (cd <folder>/maximal-total-station && printf '\n' | /usr/bin/time -v NETADJ)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/netadj/bench_support.hpp"
#include "common/adjustment_report.hpp"
#include "common/project_records.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/dms.hpp"
#include "geodesy/units.hpp"

namespace {

namespace fs = std::filesystem;
using korval::geodesy::kPi;

constexpr const char* kParameters = "   2   2   1   1   0   1   1         0.0001\r\n";
constexpr double kRadiansPerSecond = korval::geodesy::kRadiansPerArcSecond;

fs::path WorkFolder() { return korval::netadj::bench::WorkFolder("conventional-bench"); }

// A repeatable stream of uniform and normal deviates, the same on every
// compiler and standard library.
class Noise {
 public:
  double Uniform() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
  }
  double Normal(double sigma) {
    return sigma * std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2.0 * kPi * Uniform());
  }

 private:
  std::uint64_t state_ = 20261214;
};

// An angle as degrees-minutes-seconds to 0.01", rounded as a whole so that
// its seconds never print as 60.
std::string DmsField(double radians) {
  const long long hundredths = std::llround(radians / kRadiansPerSecond * 100.0);
  char text[40];
  std::snprintf(text, sizeof text, "%lld-%lld-%lld.%02lld", hundredths / 360000, hundredths / 6000 % 60,
                hundredths / 100 % 60, hundredths % 100);
  return text;
}

struct Mark {
  std::string name;
  double latitude, longitude, height;  // radians (east positive), metres
  korval::geodesy::Cartesian at;
};

// A sight from `a` to `b` in the frame of a's ellipsoid normal: horizontal
// direction from north, zenith angle, slope distance (no refraction, no
// instrument or target height).
struct Sight {
  double azimuth, zenith, slope;
};
Sight SightOf(const Mark& a, const Mark& b) {
  const double dx = b.at.x - a.at.x, dy = b.at.y - a.at.y, dz = b.at.z - a.at.z;
  const double sf = std::sin(a.latitude), cf = std::cos(a.latitude);
  const double sl = std::sin(a.longitude), cl = std::cos(a.longitude);
  const double north = -sf * cl * dx - sf * sl * dy + cf * dz;
  const double east = -sl * dx + cl * dy;
  const double up = cf * cl * dx + cf * sl * dy + sf * dz;
  double azimuth = std::atan2(east, north);
  if (azimuth < 0) azimuth += 2.0 * kPi;
  return {azimuth, std::atan2(std::hypot(north, east), up), std::sqrt(dx * dx + dy * dy + dz * dz)};
}

void WriteFile(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

// The traverse's project in `folder`: INFO.VEC with its two control records,
// INFO.OBS with its sets and the azimuth, KORVAL.INF. Stations on a jittered
// grid of 7 by 6 near 45.5 N, 67 W; each station sights its four nearest
// neighbours, a set taking 2 to 4 of them in turn, from 3 to 8 sets a
// station; observations are the true values plus noise of their standard
// errors, which the records give (every one written out, none left to the
// defaults).
void WriteTraverse(const fs::path& folder) {
  constexpr int kColumns = 7, kRows = 6, kSets = 167, kSights = 451;
  Noise noise;
  std::vector<Mark> marks;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const double east = (c + 0.5 + 0.6 * (noise.Uniform() - 0.5)) * 900.0 / kColumns;
      const double north = (r + 0.5 + 0.6 * (noise.Uniform() - 0.5)) * 700.0 / kRows;
      Mark m;
      m.name = std::to_string(100 + static_cast<int>(marks.size()));
      // Whole 1e-5 arc-seconds, as a control record holds them.
      const double latitude_seconds = std::round((45.5 * 3600.0 + north / 30.87) * 1e5) / 1e5;
      const double longitude_seconds = std::round((67.0 * 3600.0 - east / 21.64) * 1e5) / 1e5;
      m.latitude = latitude_seconds * kRadiansPerSecond;
      m.longitude = -longitude_seconds * kRadiansPerSecond;
      m.height = std::round((40.0 + 50.0 * noise.Uniform()) * 1e4) / 1e4;
      m.at = korval::geodesy::GeodeticToCartesian(m.latitude, m.longitude, m.height, korval::geodesy::kNad83);
      marks.push_back(m);
    }
  }
  const int count = static_cast<int>(marks.size());

  // Each station's four nearest neighbours, nearest first.
  std::vector<std::vector<int>> near(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s) {
    std::vector<std::pair<double, int>> by_length;
    for (int t = 0; t < count; ++t) {
      if (t != s) by_length.push_back({SightOf(marks[static_cast<size_t>(s)], marks[static_cast<size_t>(t)]).slope, t});
    }
    std::sort(by_length.begin(), by_length.end());
    for (int k = 0; k < 4; ++k) near[static_cast<size_t>(s)].push_back(by_length[static_cast<size_t>(k)].second);
  }

  // The sets: three at every station, the rest at stations drawn at random
  // (at most 8 a station); two sights a set, then one more at sets drawn at
  // random (at most 4 a set) until the sights add up.
  std::vector<int> set_station;
  for (int s = 0; s < count; ++s) set_station.insert(set_station.end(), 3, s);
  std::vector<int> sets_at(static_cast<size_t>(count), 3);
  while (static_cast<int>(set_station.size()) < kSets) {
    const int s = static_cast<int>(noise.Uniform() * count);
    if (sets_at[static_cast<size_t>(s)] == 8) continue;
    ++sets_at[static_cast<size_t>(s)];
    set_station.push_back(s);
  }
  std::sort(set_station.begin(), set_station.end());
  std::vector<int> sights(set_station.size(), 2);
  for (int total = 2 * kSets; total < kSights;) {
    const size_t e = static_cast<size_t>(noise.Uniform() * kSets);
    if (sights[e] == 4) continue;
    ++sights[e];
    ++total;
  }

  std::vector<std::string> obs = {"# a traverse of 42 stations: every standard error written out",
                                  ".UNITS METERS", ".REFRACTION 0"};
  int turn = 0;
  for (size_t e = 0; e < set_station.size(); ++e) {
    const Mark& at = marks[static_cast<size_t>(set_station[e])];
    if (e > 0 && set_station[e] != set_station[e - 1]) turn = 0;
    const double orientation = 2.0 * kPi * noise.Uniform();
    obs.push_back("DB " + at.name);
    for (int k = 0; k < sights[e]; ++k) {
      const Mark& to = marks[static_cast<size_t>(near[static_cast<size_t>(set_station[e])][static_cast<size_t>((turn + k) % 4)])];
      const Sight sight = SightOf(at, to);
      // 2" pointing and 1 mm centering at each end; 2 mm + 2 ppm; 6" zenith.
      const double centering = std::sqrt(2.0) * 0.001 / sight.slope / kRadiansPerSecond;
      const double sigma_direction = std::hypot(2.0, centering);
      const double sigma_distance = std::hypot(std::hypot(0.002, 2e-6 * sight.slope), std::sqrt(2.0) * 0.001);
      const double sigma_zenith = 6.0;
      double direction = std::fmod(sight.azimuth - orientation + noise.Normal(sigma_direction * kRadiansPerSecond),
                                   2.0 * kPi);
      if (direction < 0) direction += 2.0 * kPi;
      char line[160];
      std::snprintf(line, sizeof line, "DM %s %s %.4f %s %.2f %.4f %.2f", to.name.c_str(), DmsField(direction).c_str(),
                    sight.slope + noise.Normal(sigma_distance),
                    DmsField(sight.zenith + noise.Normal(sigma_zenith * kRadiansPerSecond)).c_str(), sigma_direction,
                    sigma_distance, sigma_zenith);
      obs.push_back(line);
    }
    obs.push_back("DE");
    ++turn;
  }
  // The azimuth from the first control station to its nearest neighbour,
  // held as the traverse's orientation.
  const Mark& from = marks.front();
  const Mark& to = marks[static_cast<size_t>(near.front().front())];
  obs.push_back("B " + from.name + "-" + to.name + " " + DmsField(SightOf(from, to).azimuth) + " 0.01");
  WriteFile(folder / "INFO.OBS", obs);

  std::vector<std::string> vec;
  const Mark* control[] = {&marks.front(), &marks.back()};
  for (const Mark* m : control) {
    const korval::geodesy::Dms latitude = korval::geodesy::RadiansToDms(m->latitude);
    const korval::geodesy::Dms longitude = korval::geodesy::RadiansToDms(-m->longitude);
    korval::ControlRecord record;
    record.name = m->name;
    record.latitude_degrees = latitude.degrees;
    record.latitude_minutes = latitude.minutes;
    record.latitude_seconds = latitude.seconds;
    record.longitude_degrees = longitude.degrees;
    record.longitude_minutes = longitude.minutes;
    record.longitude_seconds = longitude.seconds;
    record.latitude_sd = record.longitude_sd = record.height_sd = 0.0001;
    record.height = m->height;
    record.last_control_mark = m == control[1] ? 1 : 0;
    vec.push_back(korval::kControlLayout.FormatLine(record));
  }
  vec.push_back(" 0        END");  // the end mark of the (empty) vector section
  WriteFile(folder / "INFO.VEC", vec);
  std::ofstream(folder / "KORVAL.INF", std::ios::binary) << kParameters;
}

// The correlated maximal network with its total-station sets, INFO.VEC and
// INFO.OBS as tools/make_network.py writes them, made once.
const fs::path& TotalStationSets() {
  static const fs::path folder = [] {
    const fs::path f = WorkFolder() / "maximal-total-station-source";
    fs::create_directories(f);
    const std::string command = "python3 '" KORVAL_SOURCE_DIR "/tools/make_network.py' --stations 3000 --control 700 "
                                "--vectors 9899 --order sweep --correlations --total-station-every 10 --output '" +
                                (f / "INFO.VEC").string() + "' --observations '" + (f / "INFO.OBS").string() +
                                "' > /dev/null";
    if (std::system(command.c_str()) != 0 || !fs::exists(f / "INFO.OBS")) {
      throw std::runtime_error("could not make the network with tools/make_network.py");
    }
    return f;
  }();
  return folder;
}

// A project made by `make` in the work folder, and left in KORVAL_BENCH_KEEP
// too when that names a folder.
template <typename Make>
void FreshProject(const fs::path& project, const std::string& name, Make make) {
  fs::remove_all(project);
  fs::create_directories(project);
  make(project);
  if (const char* keep = std::getenv("KORVAL_BENCH_KEEP")) {
    const fs::path kept = fs::path(keep) / name;
    fs::remove_all(kept);
    fs::create_directories(kept);
    fs::copy(project, kept, fs::copy_options::recursive);
  }
}

// The observation count of the report's statistics, 0 when it has none.
double ObservationsOfReport(const fs::path& report) {
  for (const std::string& line : korval::netadj::bench::ReadLines(report)) {
    if (!korval::kObservationTotalLine.Matches(line)) continue;
    if (const auto count = korval::kObservationTotalLine.Parse(line)) return *count;
  }
  return 0;
}

template <typename Make>
void WholeRun(benchmark::State& state, const std::string& name, Make make) {
  int iteration = 0;
  double observations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path project = WorkFolder() / (name + "-" + std::to_string(iteration++));
    FreshProject(project, name, make);
    korval::netadj::bench::TimedRun(state, project, "\n");
    observations = ObservationsOfReport(project / "OUT.VEC");
    fs::remove_all(project);
    if (state.error_occurred()) break;  // named by TimedRun; the timing stays paused
    state.ResumeTiming();
  }
  state.counters["observations"] = observations;
  state.counters["peak_rss_MiB"] = static_cast<double>(korval::netadj::bench::PeakResidentKiB()) / 1024.0;
}

void BM_Traverse(benchmark::State& state) { WholeRun(state, "traverse", WriteTraverse); }

void BM_MaximalNetworkJointGpsOnly(benchmark::State& state) {
  WholeRun(state, "maximal-gps", [](const fs::path& project) {
    fs::copy_file(TotalStationSets() / "INFO.VEC", project / "INFO.VEC");
    std::ofstream(project / "KORVAL.INF", std::ios::binary) << kParameters;
  });
}

void BM_MaximalNetworkWithTotalStations(benchmark::State& state) {
  WholeRun(state, "maximal-total-station", [](const fs::path& project) {
    fs::copy_file(TotalStationSets() / "INFO.VEC", project / "INFO.VEC");
    fs::copy_file(TotalStationSets() / "INFO.OBS", project / "INFO.OBS");
    std::ofstream(project / "KORVAL.INF", std::ios::binary) << kParameters;
  });
}

BENCHMARK(BM_Traverse)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MaximalNetworkJointGpsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MaximalNetworkWithTotalStations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

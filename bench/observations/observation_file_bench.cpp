// The reading of an INFO.OBS of 40,000 records (2.9 MB): sets of
// directions with distances and zenith angles, each with its standard errors
// and HI/HT, as a data collector's traverse fills it. The reader makes one pass;
// the whole file should read in well under 0.1 s.
//
// Reported counters: the records read, and the bytes of the file.
#include <benchmark/benchmark.h>

#include <string>

#include "common/observation_records.hpp"

namespace korval {
namespace {

constexpr int kRecords = 40000;
constexpr int kDirectionsPerSet = 4;

// A traverse of sets at stations T1, T2, ..., each sighting four stations.
std::string LargeFile() {
  std::string text = "# generated traverse\r\n.UNITS METERS\r\n.REFRACTION 0.14\r\n";
  for (int k = 0; k < kRecords; ++k) {
    const int set = k / kDirectionsPerSet, target = k % kDirectionsPerSet;
    if (target == 0) text += "DB T" + std::to_string(set) + "\r\n";
    text += "DM S" + std::to_string(set + target + 1) + " " + std::to_string((target * 97 + set) % 360) + "-" +
            std::to_string(set % 60) + "-" + std::to_string(target * 13 % 60) + ".25 " +
            std::to_string(50 + set % 400) + ".8333 " + std::to_string(85 + target) + "-41-24.98 " +
            "4.16 0.0038 6.22 1.552/1.800\r\n";
    if (target == kDirectionsPerSet - 1) text += "DE\r\n";
  }
  return text;
}

void ReadLargeFile(benchmark::State& state) {
  const std::string text = LargeFile();
  size_t records = 0;
  for (auto _ : state) {
    const ObservationFile file = ReadObservationFile(text);
    records = file.records.size();
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["bytes"] = static_cast<double>(text.size());
}

BENCHMARK(ReadLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korval

BENCHMARK_MAIN();

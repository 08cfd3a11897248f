/*
 * Finds the stations with no path to held control, and lists the INFO.OBS lines that reach each
 * station. StationsWithoutControl collects the weighted links of vectors and conventional
 * observations and packs them into a compressed adjacency list (offsets in start, neighbours in
 * joined). It then searches outwards from the seeded control points and returns the stations it
 * never reaches. ObservationLinesOfStations files each line under every station it touches, then
 * sorts each list and drops repeats.
 */
#include "netadj/model/connectivity.hpp"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace korval::netadj {
namespace {

// A zero, negative or NaN weight in any component fails the test, since every comparison with NaN
// is false.
bool AllWeightsPositive(double wx, double wy, double wz) { return wx > 0.0 && wy > 0.0 && wz > 0.0; }

}  // namespace

std::vector<int> StationsWithoutControl(const Network& network, Constraint constraint) {
  const bool minimally_constrained = constraint == Constraint::kMinimal;
  const size_t n = network.stations.size();
  // Vectors that carry weight in all three components join their two ends,
  // and so does every conventional observation that carries weight.
  std::vector<StationPair> links;
  links.reserve(network.vectors.size() + network.conventional.size());
  for (const Vector& v : network.vectors) {
    if (AllWeightsPositive(v.wx, v.wy, v.wz)) links.push_back({v.from, v.to});
  }
  for (const Conventional& observation : network.conventional) {
    const Sight& sight = SightOf(observation);
    // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
    if (!(sight.weight > 0.0)) continue;
    links.push_back({sight.from, sight.to});
    // A horizontal angle also joins its instrument to its backsight.
    if (const auto* angle = std::get_if<HorizontalAngle>(&observation)) links.push_back({sight.from, angle->back});
  }
  // start[s + 1] first counts the links of station s; the prefix sum then makes start[s]..start[s
  // + 1] its span in joined. For links (0,1) and (0,2) with n = 3, the counts [0,2,1,1] become
  // [0,2,3,4].
  std::vector<int> start(n + 1, 0);
  for (const StationPair& v : links) {
    ++start[static_cast<size_t>(v.from) + 1];
    ++start[static_cast<size_t>(v.to) + 1];
  }
  for (size_t s = 0; s < n; ++s) start[s + 1] += start[s];
  std::vector<int> joined(static_cast<size_t>(start[n]));
  // Each station's next free slot in joined, beginning at its own offset.
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const StationPair& v : links) {
    joined[static_cast<size_t>(fill[static_cast<size_t>(v.from)]++)] = v.to;
    joined[static_cast<size_t>(fill[static_cast<size_t>(v.to)]++)] = v.from;
  }

  // Search outwards from every held control point.
  std::vector<char> reached(n, 0);
  std::vector<int> frontier;
  for (size_t c = 0; c < network.control.size(); ++c) {
    const ControlPoint& point = network.control[c];
    // In minimal mode only the first control point seeds the search, whatever its weights.
    if (minimally_constrained && c > 0) break;
    if (!minimally_constrained && !AllWeightsPositive(point.wx, point.wy, point.wz)) continue;
    // A station held by several control points is seeded once.
    if (reached[static_cast<size_t>(point.station)]) continue;
    reached[static_cast<size_t>(point.station)] = 1;
    frontier.push_back(point.station);
  }
  // Depth-first via a stack. A station is marked when pushed, so each is pushed at most once.
  while (!frontier.empty()) {
    const int s = frontier.back();
    frontier.pop_back();
    for (int e = start[static_cast<size_t>(s)]; e < start[static_cast<size_t>(s) + 1]; ++e) {
      const int v = joined[static_cast<size_t>(e)];
      if (reached[static_cast<size_t>(v)]) continue;
      reached[static_cast<size_t>(v)] = 1;
      frontier.push_back(v);
    }
  }

  // With no seed (no control, or none fully weighted), every station is returned.
  std::vector<int> cut_off;
  for (size_t s = 0; s < n; ++s) {
    if (!reached[s]) cut_off.push_back(static_cast<int>(s));
  }
  return cut_off;
}

std::vector<std::vector<int>> ObservationLinesOfStations(const Network& network, LinesReaching what) {
  std::vector<std::vector<int>> lines(network.stations.size());
  // Negative entries are skipped: an observation that is not an angle passes -1 for its back
  // target.
  const auto reaches = [&](int line, std::initializer_list<int> stations) {
    for (const int s : stations) {
      if (s >= 0) lines[static_cast<size_t>(s)].push_back(line);
    }
  };
  for (const Conventional& c : network.conventional) {
    const Sight& sight = SightOf(c);
    const auto* angle = std::get_if<HorizontalAngle>(&c);
    reaches(sight.line, {sight.from, sight.to, angle != nullptr ? angle->back : -1});
  }
  if (what == LinesReaching::kEveryRecord) {
    for (const DirectionSet& set : network.sets) reaches(set.line, {set.at});
    for (const SideShot& shot : network.side_shots) reaches(shot.line, {shot.at, shot.back});
  }
  for (std::vector<int>& of_station : lines) {
    std::sort(of_station.begin(), of_station.end());
    of_station.erase(std::unique(of_station.begin(), of_station.end()), of_station.end());
  }
  return lines;
}

}  // namespace korval::netadj

/*
 * Builds the drawable network in two stages that share one builder class. BuildNetwork adds the
 * job's control stations at their job coordinates. It then places each vector's ends from the grid
 * listing, records each name that has no usable position once in unplaced, and counts the vectors
 * that lose an end. AddObservations later reopens that network and merges conventional
 * observations into one line per kind and station pair. It also marks side-shot points and adds
 * the listed stations it meets. Stations are indexed by name, so the first position seen for a
 * name is the one kept.
 */
#include "view/network.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <optional>
#include <set>

namespace korval::view {
namespace {

// Rejects NaN, infinities and coordinates beyond kLargestGridCoordinate, so a bad position leaves
// the station out.
bool IsUsable(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::abs(x) <= kLargestGridCoordinate &&
         std::abs(y) <= kLargestGridCoordinate;
}

class NetworkBuilder {
 public:
  // Rebuilds the name index and the unplaced set from the network passed in, so a second builder
  // over an existing network finds its stations and does not list unplaced names twice.
  NetworkBuilder(const GridPositions* listing, Network network) : listing_(listing), network_(std::move(network)) {
    for (size_t i = 0; i < network_.stations.size(); ++i) index_of_.emplace(network_.stations[i].name, i);
    for (const std::string& name : network_.unplaced) unplaced_seen_.insert(name);
  }

  void AddControl(const JobStation& station) {
    // A control station repeated in the job keeps its first position, and later copies are
    // dropped.
    if (index_of_.count(station.name) > 0 || !IsUsable(station.x, station.y)) return;
    Add({station.name, station.x, station.y, true});
  }

  void AddVector(const JobVector& vector) {
    const std::optional<size_t> from = Place(vector.from);
    const std::optional<size_t> to = Place(vector.to);
    if (from && to) {
      network_.lines.push_back({*from, *to});
    } else {
      ++network_.vectors_left_out;
    }
  }

  void AddSight(const ObservedSight& sight) {
    const std::optional<size_t> from = Find(sight.from);
    const std::optional<size_t> to = Find(sight.to);
    if (!from || !to || *from == *to) {
      ++network_.sights_left_out;
      return;
    }
    // The key orders the two indexes, so A to B and B to A of the same kind share one line, whose
    // from and to come from the first sight.
    const SightKey key{sight.kind, std::min(*from, *to), std::max(*from, *to)};
    auto [found, added] = sight_of_.emplace(key, network_.sights.size());
    if (added) {
      SightLine line;
      line.kind = sight.kind;
      line.from = *from;
      line.to = *to;
      network_.sights.push_back(std::move(line));
    }
    SightLine& line = network_.sights[found->second];
    ++line.count;
    if (!sight.flagged) return;
    ++line.flagged;
    if (!sight.own) return;
    // A w too wide to be written is larger than any written.
    const bool larger = !line.named || (line.largest_w && (!sight.w || std::abs(*sight.w) > *line.largest_w));
    if (larger) line.largest_w = sight.w ? std::optional<double>(std::abs(*sight.w)) : std::nullopt;
    line.named = true;
  }

  void AddSideShot(const SideShotRay& shot) {
    const std::optional<size_t> point = Find(shot.point);
    if (!point) return;
    network_.stations[*point].side_shot = true;
    // An empty at-station only marks the point. A ray needs a different station found at its other
    // end.
    if (shot.at.empty()) return;
    if (const std::optional<size_t> at = Find(shot.at); at && *at != *point) {
      network_.side_shot_rays.push_back({*at, *point});
    }
  }

  Network Take() { return std::move(network_); }

 private:
  void Add(Station station) {
    index_of_[station.name] = network_.stations.size();
    network_.stations.push_back(std::move(station));
  }

  // The index of the station, placing a vector end on first sight.
  std::optional<size_t> Place(const std::string& name) {
    if (const auto known = index_of_.find(name); known != index_of_.end()) return known->second;
    // A name already found unplaced is not looked up again, so it appears in unplaced only once.
    if (unplaced_seen_.count(name) > 0) return std::nullopt;
    std::optional<GridPosition> position;
    if (listing_ != nullptr) position = listing_->Find(name);
    if (!position || !IsUsable(position->x, position->y)) {
      network_.unplaced.push_back(name);
      unplaced_seen_.insert(name);
      return std::nullopt;
    }
    Add({name, position->x, position->y, false});
    return network_.stations.size() - 1;
  }

  // A station of an observation: known already, or placed by the listing.
  std::optional<size_t> Find(const std::string& name) {
    // Unlike Place, a miss here is not recorded in unplaced, and the name is looked up again on
    // every call.
    if (const auto known = index_of_.find(name); known != index_of_.end()) return known->second;
    std::optional<GridPosition> position;
    if (listing_ != nullptr) position = listing_->Find(name);
    if (!position || !IsUsable(position->x, position->y)) return std::nullopt;
    Add({name, position->x, position->y, false});
    return network_.stations.size() - 1;
  }

  using SightKey = std::tuple<KindOrder, size_t, size_t>;

  const GridPositions* listing_;
  Network network_;
  std::map<SightKey, size_t> sight_of_;
  std::map<std::string, size_t> index_of_;
  std::set<std::string> unplaced_seen_;
};

}  // namespace

Network BuildNetwork(const ViewJob& job, const GridPositions* listing) {
  NetworkBuilder builder(listing, Network{});
  for (const JobStation& station : job.stations) builder.AddControl(station);
  for (const JobVector& vector : job.vectors) builder.AddVector(vector);
  return builder.Take();
}

void AddObservations(Network& network, const GridPositions* listing, const std::vector<ObservedSight>& sights,
                     const std::vector<SideShotRay>& side_shots) {
  // The network is moved into the builder and moved back, so it is replaced only when the builder
  // finishes.
  NetworkBuilder builder(listing, std::move(network));
  for (const ObservedSight& sight : sights) builder.AddSight(sight);
  for (const SideShotRay& shot : side_shots) builder.AddSideShot(shot);
  network = builder.Take();
}

}  // namespace korval::view

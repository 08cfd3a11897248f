/*
 * Builds the 1-based neighbour lists of the renumbering in three steps. Every end of every link is
 * first bucketed by station with a counting sort. Each bucket is then reduced to its distinct
 * stations in first-seen order and packed into one entry array. Finally each entry is given the
 * index of the matching entry in the neighbour's own list.
 */
#include "netadj/solution/ordering_neighbours.hpp"

namespace korval::netadj {

NeighbourLists EmptyNeighbourLists(int stations) {
  NeighbourLists lists;
  lists.stations = stations;
  lists.offset.assign(static_cast<size_t>(stations) + 2, 0);
  lists.count.assign(static_cast<size_t>(stations) + 1, 0);
  // Slot 0 of the entries is unused, since entries are numbered from 1.
  lists.entry.assign(1, 0);
  return lists;
}

void SizeEntryArrays(NeighbourLists& lists, int total) {
  lists.entry.resize(static_cast<size_t>(total) + 1, 0);
  // Copied after the resize, so that entry and neighbour both hold total + 1 slots with the
  // station numbers.
  lists.neighbour = lists.entry;
  lists.back.assign(static_cast<size_t>(total) + 1, 0);
}

NeighbourLists BuildNeighbourLists(const Network& network) {
  const int n = static_cast<int>(network.stations.size());
  NeighbourLists lists = EmptyNeighbourLists(n);

  // Every end of a link, with repeats, bucketed by station in link order.
  const std::vector<StationPair> links = LinksOf(network);
  std::vector<int> raw_start(static_cast<size_t>(n) + 2, 0);
  for (const StationPair& v : links) {
    // Counts are stored two past the 0-based station, so after the prefix sums raw_start[s] is
    // where 1-based station s begins: links (0,1) and (0,2) give [0,0,2,3,4], so station 1 owns
    // raw slots 0 and 1.
    ++raw_start[static_cast<size_t>(v.from) + 2];
    ++raw_start[static_cast<size_t>(v.to) + 2];
  }
  for (int s = 1; s <= n; ++s) raw_start[s + 1] += raw_start[s];
  std::vector<int> raw(static_cast<size_t>(raw_start[n + 1]));
  // Per-station write cursors, so that raw_start keeps the bucket bounds.
  std::vector<int> fill(raw_start.begin(), raw_start.end());
  for (const StationPair& v : links) {
    const int from = v.from + 1;
    const int to = v.to + 1;
    raw[static_cast<size_t>(fill[from]++)] = to;
    raw[static_cast<size_t>(fill[to]++)] = from;
  }

  // Distinct neighbours, first occurrence kept.
  std::vector<int> seen_by(static_cast<size_t>(n) + 1, 0);
  // Sized as if there were no repeats; SizeEntryArrays trims it to total + 1.
  lists.entry.assign(static_cast<size_t>(raw.size()) + 1, 0);
  int total = 0;
  for (int s = 1; s <= n; ++s) {
    lists.offset[s] = total;
    for (int r = raw_start[s]; r < raw_start[s + 1]; ++r) {
      const int other = raw[static_cast<size_t>(r)];
      // seen_by holds the last station whose bucket saw `other`; since s only grows, it never
      // needs clearing, and its zero start matches no station.
      if (seen_by[other] == s) continue;
      seen_by[other] = s;
      lists.entry[static_cast<size_t>(++total)] = other;
      ++lists.count[s];
    }
  }
  lists.offset[n + 1] = total;
  SizeEntryArrays(lists, total);

  // Back references. Station s appears exactly once in the list of each of its
  // neighbours, so gathering "v names s at index k" per s takes count[s] slots.
  std::vector<int> naming_station(static_cast<size_t>(total) + 1);
  std::vector<int> naming_index(static_cast<size_t>(total) + 1);
  std::vector<int> gathered(static_cast<size_t>(n) + 1, 0);
  for (int v = 1; v <= n; ++v) {
    for (int k = 1; k <= lists.count[v]; ++k) {
      const int s = lists.entry[static_cast<size_t>(lists.At(v, k))];
      // The lists are symmetric and name s once per neighbour, so s's own count[s] slots take
      // exactly one record per station naming it, filled in order of v.
      const int slot = lists.At(s, ++gathered[s]);
      naming_station[static_cast<size_t>(slot)] = v;
      naming_index[static_cast<size_t>(slot)] = k;
    }
  }
  std::vector<int> index_in(static_cast<size_t>(n) + 1, 0);
  for (int s = 1; s <= n; ++s) {
    for (int g = 1; g <= lists.count[s]; ++g) {
      const int slot = lists.At(s, g);
      // index_in is written for every neighbour of s before it is read, so it needs no clearing
      // between stations.
      index_in[naming_station[static_cast<size_t>(slot)]] = naming_index[static_cast<size_t>(slot)];
    }
    for (int j = 1; j <= lists.count[s]; ++j) {
      const int slot = lists.At(s, j);
      lists.back[static_cast<size_t>(slot)] = index_in[lists.entry[static_cast<size_t>(slot)]];
    }
  }
  return lists;
}

}  // namespace korval::netadj

#include "netadj/solution/ordering_reduce.hpp"

#include <algorithm>
#include <climits>
#include <utility>

namespace korval::netadj {
namespace {

// The moves are made with this bookkeeping: each station keeps its position
// and the station of its far neighbour, so a station stepping aside
// costs two stores instead of a rewrite of every entry that reads its
// position. Only a far neighbour that changes must be looked for, and that
// happens only among the neighbours of the station that jumps: the stations
// that step all move by one in the same direction, so the order of any other
// station's neighbours stays as it was.
//
// The second sweep is not made: it would repeat the first move for move and
// stop at the first numbering of the first sweep that reached its smallest
// band, so that numbering is kept when it is reached and returned directly.
class StationReducer {
 public:
  explicit StationReducer(const NeighbourLists& lists)
      : lists_(lists),
        n_(lists.stations),
        far_(static_cast<size_t>(n_) + 1, 0),
        at_(static_cast<size_t>(n_) + 1, 0),
        position_(static_cast<size_t>(n_) + 1, 0) {}

  Reduction Run() {
    for (int s = 1; s <= n_; ++s) {
      at_[s] = s;
      position_[s] = s;
    }
    // position_[0] = 0 stands for "no neighbour": such a station reaches below itself.
    for (int s = 1; s <= n_; ++s) far_[s] = FarthestNeighbour(s);
    Reduction result;
    long long scans = 0;
    int smallest = kNoBandYet;
    std::vector<int> best_at = at_;
    int worst = 0;
    int target = 0;
    int band = 0;
    for (;;) {
      const int previous_worst = worst;
      ++scans;
      FindWorst(band, worst);
      if (band == 1) return Finish(result, band, at_);
      if (band < smallest) {
        smallest = band;
        best_at = at_;
      }
      if (scans == n_) break;
      if (worst == previous_worst || worst == target) {
        MoveDown(worst, band, target);
      } else {
        MoveUp(worst, band, target);
      }
      ++result.moves;
    }
    if (band == smallest) return Finish(result, band, at_);
    return Finish(result, smallest, best_at);
  }

 private:
  int NeighbourOf(int s, int j) const { return lists_.neighbour[static_cast<size_t>(lists_.At(s, j))]; }

  int FarthestNeighbour(int s) const {
    int far = 0;
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int v = NeighbourOf(s, j);
      if (position_[v] > position_[far]) far = v;
    }
    return far;
  }

  void FindWorst(int& band, int& worst) const {
    band = INT_MIN;
    worst = 0;
    const int* at = at_.data();
    const int* far = far_.data();
    const int* position = position_.data();
    for (int p = 1; p <= n_; ++p) {
      const int reach = position[far[at[p]]] - p;
      if (reach > band) {
        band = reach;
        worst = p;
      }
    }
  }

  void Place(int p, int station) {
    at_[p] = station;
    position_[station] = p;
  }

  // The worst station climbs half the band towards its far neighbour; the
  // stations it passes step down by one. Its neighbours whose far neighbour
  // now lies below it take it as their far neighbour.
  void MoveUp(int worst, int band, int& target) {
    const int s = at_[worst];
    target = worst + band / 2;
    for (int q = worst + 1; q <= target; ++q) Place(q - 1, at_[q]);
    Place(target, s);
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int v = NeighbourOf(s, j);
      if (position_[far_[v]] < target) far_[v] = s;
    }
  }

  // The far neighbour of the worst station comes down half the band; the
  // stations it passes step up by one. Its neighbours that had it as their far
  // neighbour look for their new one.
  void MoveDown(int& worst, int band, int& target) {
    worst = position_[far_[at_[worst]]];
    const int s = at_[worst];
    target = worst - band / 2;
    for (int q = worst - 1; q >= target; --q) Place(q + 1, at_[q]);
    Place(target, s);
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int v = NeighbourOf(s, j);
      if (far_[v] == s) far_[v] = FarthestNeighbour(v);
    }
  }

  Reduction Finish(Reduction& result, int band, const std::vector<int>& at) {
    result.band = band;
    result.station_at = at;
    return std::move(result);
  }

  const NeighbourLists& lists_;
  const int n_;
  std::vector<int> far_;       // [station]: the station of its far neighbour (0: none)
  std::vector<int> at_;        // [position]: station there
  std::vector<int> position_;  // [station]: its position; [0] = 0
};

}  // namespace

Reduction ReduceBand(const NeighbourLists& lists) {
  if (lists.stations == 0) return Reduction{};
  return StationReducer(lists).Run();
}

}  // namespace korval::netadj

#include "tests/support/netadj_reference/netadj_reference.hpp"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace korval::netadj::reference {
namespace {

class LiteralReducer {
 public:
  explicit LiteralReducer(NeighbourLists& lists)
      : lists_(lists),
        n_(lists.stations),
        far_(static_cast<size_t>(n_) + 1, 0),
        at_(static_cast<size_t>(n_) + 1, 0),
        mirror_(lists.entry.size(), 0) {
    // The back reference of each entry turned into the slot it refers to.
    for (int s = 1; s <= n_; ++s) {
      for (int j = 1; j <= lists_.count[s]; ++j) {
        const size_t slot = static_cast<size_t>(lists_.At(s, j));
        mirror_[slot] = lists_.At(lists_.neighbour[slot], lists_.back[slot]);
      }
    }
  }

  Reduction Run() {
    Start();
    Reduction result;
    long long scans = 0;
    bool first_sweep = true;
    int best_before = 0;
    int smallest = kNoBandYet;
    int band = 0;
    for (;;) {
      int worst = 0;
      int target = 0;
      long long sweep_scans = 0;
      for (;;) {
        const int previous_worst = worst;
        ++scans;
        ++sweep_scans;
        FindWorst(band, worst);
        if (band == 1 || band <= best_before) return Finish(result, band);
        if (band < smallest) smallest = band;
        if (first_sweep && scans == n_) break;
        // The second sweep repeats the first move for move and ends within its
        // length; the bound only guards against a numbering that never settles.
        if (!first_sweep && sweep_scans > n_) return Finish(result, band);
        if (worst == previous_worst || worst == target) {
          MoveDown(worst, band, target);
        } else {
          MoveUp(worst, band, target);
        }
        ++result.moves;
      }
      best_before = smallest;
      if (band == best_before) return Finish(result, band);
      RestoreStart();
      first_sweep = false;
    }
  }

 private:
  int& Entry(int s, int j) { return lists_.entry[static_cast<size_t>(lists_.At(s, j))]; }
  int NeighbourOf(int s, int j) const { return lists_.neighbour[static_cast<size_t>(lists_.At(s, j))]; }
  // The entry, in the list of the j-th neighbour of s, that points back to s.
  int& EntryFromNeighbour(int s, int j) {
    return lists_.entry[static_cast<size_t>(mirror_[static_cast<size_t>(lists_.At(s, j))])];
  }

  void SetFar(int station, int value) { far_[station] = value; }
  void Place(int position, int station) { at_[position] = station; }
  int LargestEntry(int s) {
    int largest = 0;
    for (int j = 1; j <= lists_.count[s]; ++j) largest = std::max(largest, Entry(s, j));
    return largest;
  }

  // Position = station number; each far neighbour position from the entries.
  void Start() {
    for (int s = 1; s <= n_; ++s) {
      Place(s, s);
      far_[s] = LargestEntry(s);
    }
  }

  // Back to the numbering the first sweep started from.
  void RestoreStart() {
    const int total = lists_.offset[n_ + 1];
    for (int e = 1; e <= total; ++e) lists_.entry[static_cast<size_t>(e)] = at_[lists_.entry[static_cast<size_t>(e)]];
    Start();
  }

  int Reach(int p) const { return far_[at_[p]] - p; }

  // The largest reach (the band) and the lowest position that attains it.
  void FindWorst(int& band, int& worst) {
    band = INT_MIN;
    worst = 0;
    for (int p = 1; p <= n_; ++p) {
      if (Reach(p) > band) {
        band = Reach(p);
        worst = p;
      }
    }
  }

  // The station at `from` steps to the neighbouring position `to`: the entries
  // of its neighbours that still read `from` follow it, and so do far neighbour
  // positions that were `from`.
  void Shift(int from, int to) {
    const int u = at_[from];
    for (int k = 1; k <= lists_.count[u]; ++k) {
      int& entry = EntryFromNeighbour(u, k);
      if (entry != from) continue;
      entry = to;
      const int v = NeighbourOf(u, k);
      if (far_[v] == from) SetFar(v, to);
    }
    Place(to, u);
  }

  // The worst station climbs half the band towards its far neighbour; the
  // stations it passes step down by one.
  void MoveUp(int worst, int band, int& target) {
    const int s = at_[worst];
    target = worst + band / 2;
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int t = Entry(s, j);
      EntryFromNeighbour(s, j) = target;
      if (worst < t && t <= target) Entry(s, j) = t - 1;
    }
    if (band > 3) {
      for (int q = worst + 1; q <= target - 1; ++q) Shift(q, q - 1);
    }
    Shift(target, target - 1);
    Place(target, s);
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int v = NeighbourOf(s, j);
      if (far_[v] < target) SetFar(v, target);
    }
  }

  // The far neighbour of the worst station comes down half the band; the
  // stations it passes step up by one.
  void MoveDown(int& worst, int band, int& target) {
    worst = far_[at_[worst]];
    const int s = at_[worst];
    target = worst - band / 2;
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int t = Entry(s, j);
      EntryFromNeighbour(s, j) = target;
      if (target <= t && t < worst) {
        Entry(s, j) = t + 1;
        if (far_[s] == t) SetFar(s, t + 1);
      }
    }
    if (band > 3) {
      for (int q = worst - 1; q >= target + 1; --q) Shift(q, q + 1);
    }
    Shift(target, target + 1);
    Place(target, s);
    for (int j = 1; j <= lists_.count[s]; ++j) {
      const int v = NeighbourOf(s, j);
      if (far_[v] <= worst) SetFar(v, LargestEntry(v));
    }
  }

  Reduction Finish(Reduction& result, int band) {
    result.band = band;
    result.station_at = at_;
    return std::move(result);
  }

  NeighbourLists& lists_;
  const int n_;
  std::vector<int> far_;       // [station]: largest position among its neighbours (0: none)
  std::vector<int> at_;        // [position]: station there
  std::vector<int> mirror_;    // [slot]: slot of the neighbour's entry for the same pair
};

}  // namespace

NeighbourLists BuildNeighbourListsLiteral(const Network& network) {
  const int n = static_cast<int>(network.stations.size());
  NeighbourLists lists = EmptyNeighbourLists(n);
  std::vector<int> entries(1, 0);
  int total = 0;
  for (int k = 1; k <= n; ++k) {
    lists.offset[k] = total;
    for (const Vector& v : network.vectors) {
      const int from = v.from + 1;
      const int to = v.to + 1;
      if (from != k && to != k) continue;
      const int other = from == k ? to : from;
      bool known = false;
      for (int j = 1; j <= lists.count[k]; ++j) {
        if (entries[static_cast<size_t>(total + j)] == other) known = true;
      }
      if (known) continue;
      entries.push_back(other);
      ++lists.count[k];
    }
    total += lists.count[k];
  }
  lists.offset[n + 1] = total;
  lists.entry = entries;
  SizeEntryArrays(lists, total);

  for (int s = 1; s <= n; ++s) {
    for (int j = 1; j <= lists.count[s]; ++j) {
      const int v = lists.entry[static_cast<size_t>(lists.At(s, j))];
      for (int k = 1; k <= lists.count[v]; ++k) {
        if (lists.entry[static_cast<size_t>(lists.At(v, k))] == s) {
          lists.back[static_cast<size_t>(lists.At(s, j))] = k;
          break;
        }
      }
    }
  }
  return lists;
}


Reduction ReduceBandLiteral(NeighbourLists& lists) {
  if (lists.stations == 0) return Reduction{};
  return LiteralReducer(lists).Run();
}

PassNumbering LiteralNumberingPass(const Network& network) {
  NeighbourLists lists = BuildNeighbourListsLiteral(network);
  const std::vector<int> count = lists.count;
  return {ReduceBandLiteral(lists), count};
}

BandMatrix InverseDiagonalBySolves(BandMatrix u) {
  const int n = u.unknowns();
  const int b = u.band();
  std::vector<double> t(static_cast<size_t>(n) + 1, 0.0);
  // The products for t(j) are gathered in t itself before t(j) is final: row
  // k adds U(k, j) * t(k) to each j it reaches, in ascending k as the sum of
  // the solve takes them.
  for (int i = 1; i <= n - 1; ++i) {
    std::fill(t.begin() + i, t.end(), 0.0);
    double q = 0.0;
    for (int j = i; j <= n; ++j) {
      const double value = j == i ? 1.0 / u.At(i, i) : -t[j] / u.At(j, j);
      t[j] = value;
      q += value * value;
      const int reach = std::min(n, j + b);
      for (int k = j + 1; k <= reach; ++k) t[k] += u.At(j, k) * value;
    }
    u.At(i, i) = q;
  }
  const double last = 1.0 / u.At(n, n);
  u.At(n, n) = last * last;
  return u;
}

}  // namespace korval::netadj::reference

// The neighbour lists of the station renumbering.
//
// Station numbers here are 1-based (station k is network.stations[k - 1]), so
// that the integer arithmetic of the band reduction reads as the surveyor's
// numbering does. The lists of all stations lie in one array: entry j
// (j = 1..count[s]) of station s is at offset[s] + j.
#pragma once

#include <vector>

#include "netadj/model/network.hpp"

namespace korval::netadj {

struct NeighbourLists {
  int stations = 0;            // n
  std::vector<int> offset;     // [1..n]: entries of s follow offset[s]
  std::vector<int> count;      // [1..n]: distinct stations sharing an observation with s
  // [1..total]: the neighbour's station number when built; during the band
  // reduction the neighbour's current position.
  std::vector<int> entry;
  // [1..total]: the neighbour's station number, never changed. A station being
  // moved has its neighbours' entries already pointing at its target while the
  // position table still holds another station there, so the station behind
  // an entry is kept apart from the position it reads.
  std::vector<int> neighbour;
  // [1..total]: the index, within the neighbour's own list, of its entry for s.
  std::vector<int> back;

  int At(int s, int j) const { return offset[s] + j; }
};

// Each station's list holds every distinct station that shares an
// observation with it, in the order of the first that joins them (LinksOf).
//
// Built in one sweep over the links.
NeighbourLists BuildNeighbourLists(const Network& network);

// Empty lists for `stations` stations, and the entry arrays sized for `total`
// entries: the steps every way of building the lists begins with.
NeighbourLists EmptyNeighbourLists(int stations);
void SizeEntryArrays(NeighbourLists& lists, int total);

}  // namespace korval::netadj

// The network to draw: stations at their grid positions, the vector lines
// between them, and the sights of the conventional observations with the
// side shots.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <optional>

#include "common/grid_listing.hpp"
#include "view/conventional.hpp"
#include "view/job_reader.hpp"

namespace korval::view {

struct Station {
  std::string name;  // 8 characters
  double x = 0.0;    // easting, grid unit
  double y = 0.0;    // northing, grid unit
  bool control = false;
  bool side_shot = false;  // a point of INFO.OBS computed after the adjustment
};

struct Line {
  size_t from = 0;  // index into Network::stations
  size_t to = 0;
};

// The sights of one kind between one pair of stations, drawn as one line
// however many observations and from whichever end.
struct SightLine {
  KindOrder kind;
  size_t from = 0;  // index into Network::stations, as the first sight names it
  size_t to = 0;
  size_t count = 0;    // the sights drawn as this line
  size_t flagged = 0;  // of them flagged
  bool named = false;  // a flagged observation's own sight among them: the line is named
  std::optional<double> largest_w;  // the largest |w| of the flagged own sights (none: too wide to write)
};

struct Network {
  std::vector<Station> stations;       // each name once: control stations first, then vector ends,
                                       // then the other ends of observations, then side shots
  std::vector<Line> lines;             // one per vector of the job whose ends both have a position
  std::vector<std::string> unplaced;   // vector ends without a position, in order of first appearance
  size_t vectors_left_out = 0;
  std::vector<SightLine> sights;       // in order of first sight
  std::vector<Line> side_shot_rays;    // from the setup to the side shot's point
  size_t sights_left_out = 0;          // sights with an end without a position
};

// Grid coordinates beyond this size (grid unit) cannot be a station of any
// state plane zone; such a position is taken as no position.
inline constexpr double kLargestGridCoordinate = 1.0e9;

// Places the job's stations. Control stations come from the job's station
// records (the first record of a name counts); the other vector ends from the
// state plane listing, when there is one.
Network BuildNetwork(const ViewJob& job, const GridPositions* listing);

// Adds the sights of the conventional observations and the side shots, their
// stations placed by the listing (a side shot without a position is left
// out, as is its ray).
void AddObservations(Network& network, const GridPositions* listing, const std::vector<ObservedSight>& sights,
                     const std::vector<SideShotRay>& side_shots);

}  // namespace korval::view

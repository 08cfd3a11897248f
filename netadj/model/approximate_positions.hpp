// Approximate positions for the adjustment of conventional observations, found
// from the observations themselves so that no one types coordinates. Which
// observations place a station, and in what order, is the suite's one rule
// (common/station_placement.hpp): control held firmly, vectors, polar shots
// from oriented sets, then a station's own setup (resections, a free
// station), intersections and trilaterations, and last the positions of
// control held loosely. This is its arithmetic:
//
//  - a set is oriented by its placed targets (the mean of their azimuths less
//    their readings);
//  - a polar shot places its target along the azimuth of an oriented
//    direction, an angle from a placed target or an azimuth, with the line's
//    slope distance and zenith angle (or its reverse; a leveled difference
//    stands in for a missing zenith);
//  - the figures (resections, free stations, intersections, trilaterations)
//    are solved in the plane of the local frame of a placed station of the
//    figure, each instrument's azimuths turned by the angle between its
//    meridian and that station's; horizontal lengths are slope distances
//    times the sine of their zenith angles (or cut by the leveled rise);
//  - a height comes with a polar shot or a vector, and otherwise from a
//    zenith angle (with its slope distance, or the horizontal length of the
//    placed stations) or a leveled difference to a station of known height.
//
// A station that cannot be placed, or whose height nothing gives, is
// returned as such with what reaches it: the run names it. Pure numerics.
#pragma once

#include <vector>

#include "common/station_placement.hpp"
#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

struct ApproximatePositions {
  std::vector<geodesy::Cartesian> positions;  // [station]; (0, 0, 0) where not placed
  std::vector<double> orientations;           // [set], radians; 0 where not oriented
  std::vector<int> unplaced;                  // the stations that could not be placed, in station order
  std::vector<int> without_height;            // placed, but nothing gives their heights
  std::vector<placement::Reach> reach;        // [k]: what reaches unplaced[k]
  placement::Placement placement;             // which rule placed each station, and how many each placed
};

// The survey as the rule of placement sees it: the control (its largest
// standard deviation), the vectors, the sets and the conventional
// observations in file order.
placement::Survey PlacementSurveyOf(const Network& network);

ApproximatePositions FindApproximatePositions(const Network& network, geodesy::Datum datum);

}  // namespace korval::netadj

// Approximate positions for the adjustment of conventional observations, found
// from the observations themselves so that no one types coordinates: the
// control first, then every station a vector reaches from a placed one, then
// outwards through the total station's work:
//
//  - a direction set is oriented by its placed targets (the mean of their
//    azimuths less their readings), or stays unoriented while it has none;
//  - a station is placed from a placed instrument by an azimuth (a direction
//    of an oriented set, an angle from a placed backsight, a geodetic
//    azimuth) with a slope distance and a zenith angle of the same line (or
//    its reverse; a leveled difference stands in for a missing zenith);
//
// repeated, with the vectors again, until nothing more can be placed. A
// station that cannot be placed (seen only by directions, a distance with no
// direction, a set with no placed target and no azimuth) is returned as such:
// the run names it. Pure numerics.
#pragma once

#include <vector>

#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

struct ApproximatePositions {
  std::vector<geodesy::Cartesian> positions;  // [station]; (0, 0, 0) where not placed
  std::vector<double> orientations;           // [set], radians; 0 where not oriented
  std::vector<int> unplaced;                  // the stations that could not be placed, in station order
};

ApproximatePositions FindApproximatePositions(const Network& network, geodesy::Datum datum);

}  // namespace korval::netadj

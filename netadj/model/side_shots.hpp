// The points of the side shots of INFO.OBS: each computed from the adjusted
// positions of its instrument's station and its backsight, by the angle from
// the backsight, the slope distance and the zenith angle it holds (with the
// heights of instrument and targets, and the refraction in force). Not
// adjusted: no error estimate goes with them. Pure numerics.
#pragma once

#include <vector>

#include "geodesy/conversions.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// The Earth-centred position of every side shot of `network`, in its order.
std::vector<geodesy::Cartesian> SideShotPositions(const Network& network, geodesy::Datum datum);

}  // namespace korval::netadj

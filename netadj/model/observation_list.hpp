// The one list of observations of a pass, which the solver, the statistics,
// the robust re-weighting and the reliability walk: the held control first
// (every control point with its own weights, or only the first one held
// firmly when minimally constrained), the vectors in their order, then the
// conventional observations in theirs. Made anew for each pass from the
// tables of the network, whose weights the robust re-weighting moves.
#pragma once

#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "netadj/model/kinds.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// The control point held in the minimally constrained mode gets this weight on
// each component, whatever its record says.
inline constexpr double kMinimalConstraintWeight = 1.0e6;

// The control that holds the network, in control order, for the component
// and the joint adjustment alike: every control point with its own weights,
// or only the first one with kMinimalConstraintWeight when minimally
// constrained; none without control. Each in the Earth-centred frame, as the
// component adjustment holds it.
std::vector<HeldPosition> HeldPositionsOf(const Network& network, Constraint constraint);

// The frame the control is weighted in: X, Y, Z for a network of vectors
// alone, north, east, up once conventional observations join it.
ControlFrame ControlFrameOf(const Network& network);

std::vector<Observation> ObservationsOf(const Network& network, Constraint constraint, geodesy::Datum datum);

// The rows of an observation: three for a vector or a held position, one for
// any other.
int RowsOf(const Observation& observation);

// Degrees of freedom: the rows of every observation less the unknowns.
int DegreesOfFreedom(const std::vector<Observation>& observations, int unknowns);

}  // namespace korval::netadj

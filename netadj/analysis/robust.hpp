// Robust re-weighting between adjustment passes.
//
// After a pass the user may move every standard deviation halfway towards the
// size of its last residual, for the observations (the vectors and any
// conventional observation) and, in a constrained adjustment, for the control
// coordinates, and adjust again. There is no threshold and no limit on the
// number of passes: the user's answers decide (the run asks).
#pragma once

#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// The weight 1/s'^2 of a row after re-weighting, with s' = (|residual| + s) / 2
// and s = 1/sqrt(weight) its current standard deviation (the row's unit).
double RobustWeight(double weight, double residual);

// Re-weights every row of every vector and every conventional observation
// with its residual at the current adjusted positions (adjusted minus
// observed). A vector's correlations stay: its covariance is made again from
// the moved standard deviations and the same correlations
// (the GNSS vector kind, gnss_vector.hpp). An observation held exactly stays held.
void ReweightObservations(Network& network, geodesy::Datum datum);

// Re-weights every row of every control point with its residual at the
// current adjusted positions (control minus adjusted), in the frame its
// weights belong to (ControlFrameOf).
void ReweightControl(Network& network, geodesy::Datum datum);

}  // namespace korval::netadj

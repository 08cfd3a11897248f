// Every station needs a path to held control, or its normal equations are
// singular.
#pragma once

#include <vector>

#include "netadj/model/network.hpp"

namespace korval::netadj {

// The stations (in station order) without a path over the vectors to a held
// control point: every control point when all control is used, only the first
// one in the minimally constrained mode. Only vectors and control points with
// weight in all three components count.
std::vector<int> StationsWithoutControl(const Network& network, Constraint constraint);

}  // namespace korval::netadj

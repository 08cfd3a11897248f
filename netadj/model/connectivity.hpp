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

// What reaches a station from INFO.OBS.
enum class LinesReaching {
  kObservations,  // the lines of its conventional observations (an angle's back target too)
  kEveryRecord,   // those, the DB of every set at it, and the side shots that stand on it or sight it
};

// The lines of INFO.OBS that reach each station, in line order without
// repeats (none for a station of vectors alone).
std::vector<std::vector<int>> ObservationLinesOfStations(const Network& network, LinesReaching what);

}  // namespace korval::netadj

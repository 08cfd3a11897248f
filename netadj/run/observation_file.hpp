// Reading the conventional observations of INFO.OBS for the adjustment, with
// the suite's reader (common/observation_records.hpp): its notes on the
// console, its station names matched to INFO.VEC's, its records turned into
// the kinds of the adjustment (kinds.hpp), direction sets and side shots.
#pragma once

#include <string>
#include <vector>

#include "common/observation_records.hpp"
#include "common/session.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

// A standard error the record leaves to the defaults in force where it
// stands: the defaults of a direction, an angle or an azimuth need the
// lengths of their sights, which the approximate positions give.
struct PendingError {
  size_t observation = 0;  // in the network's conventional table
  ErrorDefaults defaults;
};

// What the reading of INFO.OBS found.
struct ObservationsRead {
  bool present = false;              // the project has an INFO.OBS
  std::vector<PendingError> pending;  // standard errors that wait for the approximate positions
  // A leveled difference whose geoid heights GEOID.OUT does not give, or
  // no GEOID.OUT at all: the geoid is taken as parallel to the ellipsoid.
  bool parallel_geoid = false;
  // The notes of the lines set aside, as the console names them.
  std::vector<std::string> set_aside;
  // What the report repeats of the console's notes on records kept: the
  // direction sets of a single pointing.
  std::vector<std::string> warnings;
};

// Reads INFO.OBS when the project has one. Stations it names that INFO.VEC
// does not are appended to the network; a name that matches two of INFO.VEC's
// (one with a blank where the other has `_`) is named and stops the run, as
// does a 3,001st station. Leveled differences take their geoid heights from
// GEOID.OUT when it is there.
ObservationsRead ReadObservations(Session& session, Network& network);

// "INFO.OBS LINE 12" or "INFO.OBS LINES 5, 9, 12" (the first eight, then
// "...").
std::string ObservationLinesText(const std::vector<int>& lines);

// The lines that name each station of `unplaced` (that the approximate
// positions could not place) with the lines of INFO.OBS that reach it, and
// last what places a station.
std::vector<std::string> UnplacedStationLines(const Network& network, const std::vector<int>& unplaced);

// The lines that name each station of `cut_off` (without a path to held
// control), each with the lines of INFO.OBS that reach it when there are any.
std::vector<std::string> NoConnectionLines(const Network& network, const std::vector<int>& cut_off);

// The standard errors left to the defaults, now that `positions` (every
// station's approximate position) give the lengths of the sights.
void SettleDefaultErrors(Network& network, const std::vector<PendingError>& pending,
                         const std::vector<geodesy::Cartesian>& positions, geodesy::Datum datum);

}  // namespace korval::netadj

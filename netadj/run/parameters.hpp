// The eight adjustment parameters and their dialogue (KORVAL.INF, TABLE.DAT).
//
// KORVAL.INF and the menu know each parameter by a number code; the codes are
// turned into the types below once, where the file is read, and back into
// codes only where it is written. Everything after the dialogue works with
// the types.
#pragma once

#include <string>
#include <vector>

#include "common/record_file.hpp"
#include "common/session.hpp"
#include "geodesy/ellipsoid.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

using geodesy::Datum;

// (2) Which control holds the network: Constraint (network.hpp).

// (3) Whether the robust re-weighting questions follow each pass.
enum class RobustPrompt { kNotAsked = 1, kAsked = 2 };

// (4) Whether the state plane section and VECTOR.COR are made.
enum class StatePlane { kNone = 1, kMade = 2 };

// (6) The units of the state plane section: metres always (NAD 83), with feet
// lines on request. NAD 27 is in U.S. survey feet whatever this says.
enum class Units {
  kMetres = 1,
  kMetresAndUsFeet = 2,
  kMetresAndInternationalFeet = 3,
  kMetresAndBothFeet = 4,
};

// (7) How the GPS-derived elevations are made, if at all.
enum class Elevation {
  kNone = 1,
  kGeoidFile = 2,     // geoid heights of GEOID.OUT
  kOneSeparation = 3, // one geoid separation for every station
};

// (5) The zone pick number of a run without state plane output.
inline constexpr int kNoZone = 0;
// A separation typed with a smaller magnitude is stored as this (metres); it
// is also the separation of a first run.
inline constexpr double kSmallestSeparation = 0.0001;
// A larger one than kLargestGeoidHeight (common/geoid_heights.hpp) is refused
// when typed and taken for unreadable in KORVAL.INF.

struct Parameters {
  Datum datum = Datum::kNad83;
  Constraint constraint = Constraint::kMinimal;
  RobustPrompt robust = RobustPrompt::kNotAsked;
  StatePlane state_plane = StatePlane::kNone;
  int zone = kNoZone;  // zone pick number, 1..121, 201..260 or 301..360 (UTM) when state plane output is made
  Units units = Units::kMetres;
  Elevation elevation = Elevation::kNone;
  double separation = kSmallestSeparation;  // geoid separation, metres
};

inline bool WithUsFeet(Units units) { return units == Units::kMetresAndUsFeet || units == Units::kMetresAndBothFeet; }
inline bool WithInternationalFeet(Units units) {
  return units == Units::kMetresAndInternationalFeet || units == Units::kMetresAndBothFeet;
}

// Loads KORVAL.INF (defaults for what it lacks), runs the parameter menu on
// the console, writes KORVAL.INF on acceptance and returns the values.
// `temp_ppp` is the run's working file, used to turn zone answers into numbers.
Parameters SettleParameters(Session& session, RecordFile& temp_ppp);

// The parameters that a run accepting the menu at once would use: those of
// KORVAL.INF (defaults for what it lacks, or for all of it when it is
// missing), read without changing or creating it. `found` tells whether it
// was there.
Parameters StoredParameters(Session& session, bool& found);

// The menu's line of each parameter, (1) to (8), as the menu shows them.
std::vector<std::string> ParameterLines(const Parameters& p);

}  // namespace korval::netadj

// ADJUST.JSON: the result of the last pass at full precision, for scripts,
// GIS and checks that would otherwise read the printed digits of OUT.VEC
// (docs/FILES.md gives its members). It is written in the same save as the
// report.
//
// The file is made of one struct per station and one per observation row
// (JsonStation, JsonObservation): a new member is a field of the struct and a
// line of its writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "netadj/analysis/ellipse_cofactors.hpp"
#include "netadj/analysis/reliability.hpp"
#include "netadj/analysis/statistics.hpp"
#include "netadj/model/network.hpp"

namespace korval::netadj {

inline constexpr std::string_view kAdjustJsonFileName = "ADJUST.JSON";

// The grid of the northings and eastings.
struct JsonGrid {
  std::string kind;  // "zone" (a state plane zone), "utm" or "local"
  int pick = 0;      // the zone's pick number
  std::string name;  // as ZONE.DAT names it
};

struct JsonStation {
  std::string name;  // without trailing blanks
  int dimension = 3;
  std::optional<double> latitude, longitude;  // decimal degrees, north and east positive
  std::optional<double> ellipsoid_height;     // metres
  std::optional<double> elevation;            // metres, when the run gives elevations
  std::optional<double> northing, easting;    // grid metres, when the run projects the stations
  // 1 sigma a posteriori in the local north, east, up frame, metres; none
  // for a side shot or a run without redundancy.
  std::optional<double> sd_north, sd_east, sd_up;
  std::vector<std::string> held;  // the components held fixed: "north", "east", "up"
  bool side_shot = false;
};

struct JsonObservation {
  // The INFO.OBS record code of the kind ("DN" a direction, "D" a slope
  // distance, "V" a zenith angle, "A" an angle, "B" an azimuth, "L" a height
  // difference), or "vector".
  std::string kind;
  std::string file;  // the file and line it comes from
  int line = 0;
  std::vector<std::string> stations;  // as the record names them
  std::string component;              // a vector's "X", "Y" or "Z"; empty otherwise
  bool angular = false;  // observed in degrees, residual and sigma in arc-seconds; else metres
  double observed = 0;
  double residual = 0;  // adjusted less observed
  double sigma = 0;     // of the observation, its current weight
  std::optional<double> w;  // standardized residual; none where nothing checks it
};

struct JsonAdjustment {
  bool settled = true;
  int iterations = 1;
  geodesy::Datum datum = geodesy::Datum::kNad83;
  std::optional<JsonGrid> grid;
  std::vector<std::pair<std::string, int>> observation_counts;  // by kind, in the order of the rows
  int unknown_stations = 0, unknown_orientations = 0;
  int degrees_of_freedom = 0;
  std::optional<double> sigma0;  // sqrt(vTPv / DOF); none without redundancy
  std::vector<JsonStation> stations;          // in the report's order, the side shots last
  std::vector<JsonObservation> observations;  // the vectors' rows, then the conventional observations
};

// The file's lines, without line ends.
std::vector<std::string> AdjustJsonLines(const JsonAdjustment& adjustment);

// The result of the last pass of `network` (its statistics `stats`, the
// cofactors kept for its ellipses), before the grid and the elevations,
// which the run adds when it makes them: the stations with their positions,
// errors and holds, the side shots, every observation row and the counts.
JsonAdjustment JsonAdjustmentOf(const Network& network, const PassStatistics& stats,
                                const PassReliability& reliability, const EllipseCofactors& cofactors,
                                Constraint constraint, geodesy::Datum datum);

}  // namespace korval::netadj

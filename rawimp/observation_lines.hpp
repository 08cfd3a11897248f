// The total-station work of a run as records of INFO.OBS.
//
// Each setup is a direction set at its point (DB ... DE): the backsight's
// direction is the reading BC the circle was set to on it (DN), unless a face
// of an angle set measures the backsight itself; every traverse shot and
// every face of an angle set is a direction, slope distance and zenith angle
// of the set (DM; a DN when it has no distance), each face its own
// observation (a reverse face turned to the direct one), so that the
// adjustment weighs the faces and rounds as they were measured and a bad face
// shows in its own residual. Each side shot follows the set as SS, with its
// angle from the backsight (its circle reading less BC); a side shot to a
// point that other records also reach by name (a GPS vector, INFO.VEC, a
// setup or backsight, another shot) checks that point and is a DM of the set.
//
// Lengths are written in the job's unit, under a `.UNITS` line when it is
// not the one in force, and the unit in force before is restored after them;
// each record ends with the comment "# line n", its line in the raw file
// named in the comment line above the file's records.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "geodesy/units.hpp"
#include "rawimp/station_work.hpp"

namespace korval::rawimp {

// The total-station work of one raw file, its points named as INFO.OBS
// writes them.
struct ImportedWork {
  std::string file_name;
  StationWork work;
};

// Marks as checks the side shots to points that `elsewhere` (the GPS points
// and the stations of INFO.VEC) or another record of the jobs reaches.
void MarkChecks(std::vector<ImportedWork>& jobs, const std::set<std::string>& elsewhere);

// What the lines hold.
struct ObservationCounts {
  size_t setups = 0;      // setups written
  size_t sets = 0;        // direction sets (DB)
  size_t backsights = 0;  // backsight directions (DN of a BK)
  size_t shots = 0;       // adjusted shots: traverse shots, faces, checks
  size_t side_shots = 0;  // SS
  size_t checks = 0;      // side shots adjusted as checks (among `shots`)
};

// The lines of INFO.OBS for the jobs, appended to a file whose unit at its end
// is `unit_in_force`.
std::vector<std::string> ObservationLines(const std::vector<ImportedWork>& jobs, geodesy::LengthUnit unit_in_force,
                                          ObservationCounts& counts);

// A setup whose stations the adjustment cannot place from what the run and
// INFO.VEC give: the adjustment stops on such a station, naming it, until
// control places it.
struct SetupAdrift {
  std::string file_name;
  size_t line = 0;
  std::string occupied;
  std::vector<std::string> unplaced;  // its point, backsight and targets that nothing places
};

// The setups with stations that cannot be placed when the points `placed`
// (GPS points, INFO.VEC's stations) are, by the adjustment's own rule of
// placement (common/station_placement.hpp): a set is oriented when its point
// and one of its targets are placed, and then places the targets it measures
// a slope distance to; a setup on an unplaced point is placed by its shots to
// placed points (resections, a free station), a point by directions or
// distances from several placed ones. A side shot's point is no station of
// the adjustment.
std::vector<SetupAdrift> SetupsAdrift(const std::vector<ImportedWork>& jobs, std::set<std::string> placed);

}  // namespace korval::rawimp

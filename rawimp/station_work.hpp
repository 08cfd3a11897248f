// The total-station work of one raw file, read setup by setup.
//
// Each OC starts a setup on its point; its BK gives the backsight and the
// reading BC that the circle was set to on it (a BK after shots of the setup
// sets the circle anew, and starts a new setup on the same point). Each shot
// of the setup is reduced into the setup's circle: its direction is the
// circle reading AR itself, or what an azimuth (AZ less BS), an angle left
// (with the circle set to 0 on the backsight), or a deflection (from the
// prolongation of the backsight line) comes to on that circle; a reverse face
// (BR, FR, or a shot whose zenith angle is over 180 degrees) is turned to the
// direct one: its circle reading less 180 degrees, its zenith angle taken
// from 360 degrees. A vertical angle VA gives the zenith angle 90 degrees
// less VA; a horizontal distance HD with the zenith angle gives the slope
// distance HD / sin(z); a change in elevation CE with a slope distance gives
// the zenith angle arccos(CE / SD), with a horizontal distance the slope
// distance and zenith angle of both. A distance of 0 leaves a direction only.
// HI and HR come from the last LS before the shot.
//
// Lengths are in the job's unit (MO's UN; the note "--MO" when no MO record
// comes before the shots; metres when there is neither, said once); angles
// in degrees, or in gons (AU1), turned into degrees exactly.
//
// A record that cannot go in is named with its line and why. The shots of a
// point named in a "Deleted Point ID(s)" note, read before it, are withdrawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/units.hpp"
#include "rawimp/exact_values.hpp"
#include "rawimp/station_records.hpp"

namespace korval::rawimp {

// Heights of instrument and target as the raw file gives them (job's unit);
// none when no LS gave one.
struct ShotHeights {
  std::optional<ExactDecimal> instrument;
  std::optional<ExactDecimal> target;
};

// A shot reduced into its setup's circle.
struct SetupShot {
  size_t line = 0;  // in the raw file, from 1
  ShotKind kind = ShotKind::kSideShot;
  std::string target;  // the point shot (as the file names it; then as INFO.OBS writes it)
  ExactDecimal direction;  // arc-seconds on the setup's circle, 0 to 360 degrees
  ExactDecimal zenith;     // arc-seconds, strictly between 0 and 180 degrees
  std::optional<ExactDecimal> distance;  // slope distance in `unit`, greater than 0; none: a direction only
  ShotHeights heights;
  geodesy::LengthUnit unit = geodesy::LengthUnit::kMetre;
  bool reverse = false;  // a reverse face, turned to the direct one
  bool computed = false;  // its zenith angle or distance computed from other values (VA, HD, CE)
  // A side shot to a point that other records reach by name: a check of
  // that point, adjusted with the set rather than left a side shot.
  bool check = false;
};

struct Backsight {
  size_t line = 0;
  std::string point;
  ExactDecimal circle;                  // BC, arc-seconds
  std::optional<ExactDecimal> azimuth;  // BS, arc-seconds; none when empty
  ShotHeights heights;
  geodesy::LengthUnit unit = geodesy::LengthUnit::kMetre;
};

struct Setup {
  size_t line = 0;  // of its OC (or of the BK that set the circle anew)
  std::string occupied;
  std::optional<Backsight> backsight;
  std::vector<SetupShot> shots;
};

struct StationWork {
  std::vector<Setup> setups;
  // Console lines naming what could not go in, in the order of the file.
  std::vector<std::string> notes;
};

// Reads the total-station records of the raw file `file_name`.
StationWork ReadStationWork(const std::vector<std::string>& lines, std::string_view file_name);

}  // namespace korval::rawimp

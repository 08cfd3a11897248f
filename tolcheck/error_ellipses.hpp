// The error ellipses file ELLIPSE.VEC that the adjustment writes after the
// last pass of a run: a heading line with the datum and the pass's sigma0,
// degrees of freedom and 95 % F multiplier; the station error ellipses; and
// the relative error ellipses of every pair of stations joined by a vector.
#pragma once

#include <string>
#include <vector>

#include "common/record_file.hpp"

namespace korval::tolcheck {

// The relative error ellipse of the coordinate difference of two stations.
struct RelativeEllipse {
  std::string from;     // 8 characters
  std::string to;       // 8 characters
  double distance = 0;  // ellipsoidal distance, metres
  double major = 0;     // semi-major axis, 95 %, metres
  double minor = 0;     // semi-minor axis, 95 %, metres
  double azimuth = 0;   // of the major axis, degrees
  double height = 0;    // relative height error, 95 %, metres
};

struct ErrorEllipses {
  int datum = 0;  // 27 or 83
  double sigma0 = 0;
  int degrees_of_freedom = 0;
  double multiplier = 0;               // 95 % F multiplier
  std::vector<std::string> stations;   // in the order of the file
  std::vector<RelativeEllipse> pairs;  // in the order of the file
};

enum class EllipseFileStatus {
  kRead,
  kBadLine,              // a line that cannot be read (`line_number`)
  kNoStationSection,     // the file has no " STATION ERROR ELLIPSES" title
  kNoRelativeEllipses,   // no " RELATIVE ERROR ELLIPSES" title, or no pair under it
};

struct EllipseFileReading {
  EllipseFileStatus status = EllipseFileStatus::kRead;
  int line_number = 0;  // 1-based, of the bad line
  std::string line;     // the bad line as it stands
};

// Reads the file from its start. The sections are found by their titles; the
// line after each title is its column heading and is passed over; data lines
// run to an empty (or blank) line or the end of the file. A line is bad when a
// field cannot be read, when line 1 lacks the fixed texts of the heading,
// when a distance or axis is negative, or when a pair names a station that the
// station section does not hold.
EllipseFileReading ReadErrorEllipses(RecordFile& file, ErrorEllipses& ellipses);

}  // namespace korval::tolcheck

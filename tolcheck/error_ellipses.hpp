// What the relative precision test takes from the error ellipses file
// ELLIPSE.VEC (read with the suite's reader, common/ellipse_records.hpp): the
// datum and the pass's sigma0, degrees of freedom and 95 % F multiplier, the
// station names in order, and the relative error ellipse of every pair of
// stations joined by a vector. The test needs every value of the pairs it
// tests, so it refuses more than the reader does.
#pragma once

#include <cstddef>
#include <optional>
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
  std::optional<int> datum;  // 27 or 83
  double sigma0 = 0;
  int degrees_of_freedom = 0;
  double multiplier = 0;               // 95 % F multiplier
  std::vector<std::string> stations;   // in the order of the file
  // Without redundancy, each station's actual positional error: the larger
  // of its a priori 95 % errors north and east (common/a_priori_errors.hpp).
  std::vector<double> a_priori_actual;  // with `stations`
  std::vector<RelativeEllipse> pairs;   // in the order of the file
};

enum class EllipseFileUse {
  kUsable,
  kBadLine,              // a line that cannot be used (`line_number`)
  kNoStationSection,     // the file has no " STATION ERROR ELLIPSES" title
  kNoRelativeEllipses,   // no " RELATIVE ERROR ELLIPSES" title, or no pair under it
};

struct EllipseFileCheck {
  EllipseFileUse use = EllipseFileUse::kUsable;
  size_t line_number = 0;  // 1-based, of the bad line
  std::string line;        // the bad line as it stands
};

// Reads the file from its start. Beyond the lines that the reader refuses, a
// line is bad when line 1 has no sigma0 or multiplier, when a value of a
// station or pair line is missing (asterisks of a value too wide for its
// field) or a distance or axis is negative, or when a pair names a station
// that the station section does not hold. With `a_priori` (the adjustment has
// no redundancy) the 95 % figures are those of the a priori errors with the
// large-sample factors (common/a_priori_errors.hpp).
EllipseFileCheck ReadErrorEllipses(RecordFile& file, ErrorEllipses& ellipses, bool a_priori = false);

}  // namespace korval::tolcheck

// The error ellipse file ELLIPSE.VEC that the adjustment writes after its last
// pass: each station's error ellipse and the relative ellipse of each pair of
// stations joined by a vector.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/record_file.hpp"

namespace korval::view {

// Nothing in a value where the file holds asterisks (a value too wide for its field).
struct StationEllipse {
  std::string name;                // 8 characters
  std::optional<double> major;     // semi-major axis, 1 sigma, metres
  std::optional<double> minor;     // semi-minor axis, 1 sigma
  std::optional<double> azimuth;   // of the major axis, degrees clockwise from geodetic north
  std::optional<double> major95;   // semi-major axis, 95 %
  std::optional<double> minor95;   // semi-minor axis, 95 %
  std::optional<double> height95;  // height error, 95 %
};

struct RelativeEllipse {
  std::string from;  // 8 characters
  std::string to;
  std::optional<double> distance;  // ellipsoidal distance, metres
  std::optional<double> major95;
  std::optional<double> minor95;
  std::optional<double> azimuth;
  std::optional<double> height95;
};

struct EllipseFile {
  std::optional<int> datum;        // 27 or 83
  std::string sigma0_field;        // the sigma0 field as written, blanks removed
  std::optional<long long> dof;
  std::optional<double> multiplier;
  std::vector<StationEllipse> stations;  // in the order of the report's station list
  std::vector<RelativeEllipse> pairs;
};

struct EllipseFileReading {
  std::optional<EllipseFile> file;  // nothing when the file cannot be used
  size_t fault_line = 0;            // the line (1-based) that could not be read
};

// Reads the file: the heading on line 1, then each section found by its title,
// its heading line passed over, its data lines up to an empty line or the end
// of the file. A heading or data line that cannot be read, or a file without
// the station section, makes the whole file unusable.
EllipseFileReading ReadEllipseFile(RecordFile& file);

}  // namespace korval::view

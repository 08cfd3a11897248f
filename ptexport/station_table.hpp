// The stations of the export, in the order in which their names are first
// met: the adjusted positions of the report, the GPS-derived elevations and
// the state plane coordinates of VECTOR.COR.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval::ptexport {

// Marks a latitude, longitude, height, northing, easting, elevation or geoid
// height that no source gave. It is exported as it stands (no unit factor, no
// rounding allowance): an impossible value that importing software cannot take
// for a coordinate, where a zero could pass unnoticed.
inline constexpr double kAbsent = -1000000.0;

// A value is present when it lies above -900,000.
inline bool IsPresent(double value) { return value > -900000.0; }

// Places in the station table.
inline constexpr std::size_t kStationCapacity = 8000;

// What a station is in the adjustment, as the report's station list tells:
// a control station (in a minimally constrained adjustment the one station
// held), a station the adjustment placed, or a side shot computed after it.
// A station that only the elevations or the state plane listing name has no
// role.
enum class StationRole { kNone, kControl, kAdjusted, kSideShot };

// A station as its sources give it; the export turns each value into the
// chosen unit as it writes it (export_writer.hpp).
struct ExportStation {
  std::string name;                   // 8 characters
  double latitude = kAbsent;          // radians, north positive
  double longitude = kAbsent;         // radians, west
  double ellipsoid_height = kAbsent;  // metres
  double northing = kAbsent;          // grid_unit
  double easting = kAbsent;           // grid_unit
  // The unit of VECTOR.COR: U.S. survey feet on NAD 27, metres on NAD 83.
  geodesy::LengthUnit grid_unit = geodesy::LengthUnit::kMetre;
  double elevation = kAbsent;         // metres
  double geoid_height = kAbsent;      // metres
  StationRole role = StationRole::kNone;
  // The 95 % error estimates of the report's station list, metres; absent for
  // a side shot, and for every station of an adjustment without redundancy
  // (whose report prints zeros).
  double north_error = kAbsent;
  double east_error = kAbsent;
  double height_error = kAbsent;
  // Grid scale factor and convergence angle of VECTOR.COR; zero (and a blank
  // sign) for a station that is not listed there.
  double scale_factor = 0;
  char convergence_sign = ' ';
  int convergence_degrees = 0;
  int convergence_minutes = 0;
  double convergence_seconds = 0;
};

class StationTable {
 public:
  // A new entry with every value absent; nothing when the table is full.
  ExportStation* Add(const std::string& name);
  // The first entry of that name (all 8 characters compared); nothing when
  // there is none.
  ExportStation* Find(const std::string& name);
  // The entry of that name, added when there is none; nothing when it would
  // be added to a full table.
  ExportStation* FindOrAdd(const std::string& name);

  const std::vector<ExportStation>& stations() const { return stations_; }
  std::vector<ExportStation>& stations() { return stations_; }

  // The datum of the adjusted positions as the report names it; nothing
  // when no report named it.
  std::optional<geodesy::Datum> datum() const { return datum_; }
  void set_datum(std::optional<geodesy::Datum> datum) { datum_ = datum; }

  // The report's adjustment had no redundancy (0 degrees of freedom): its
  // error estimates are zeros, not errors, and none is exported.
  bool without_redundancy() const { return without_redundancy_; }
  void set_without_redundancy(bool without) { without_redundancy_ = without; }

 private:
  std::vector<ExportStation> stations_;
  std::optional<geodesy::Datum> datum_;
  bool without_redundancy_ = false;
  std::unordered_map<std::string, std::size_t> first_of_name_;  // index of each name's first entry
};

}  // namespace korval::ptexport

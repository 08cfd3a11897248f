/*
 * Builds the project records for an online positioning solution from its coordinate list and the
 * solved station's positions. ReferenceControlRecord turns a reference station's Earth-centred X,
 * Y, Z into a geodetic control record on the kNad83 ellipsoid. BuildSolutionRecords pairs each
 * reference station with the position found from it and gives one control record and one vector
 * per pair.
 */
#include "solnimp/solution_records.hpp"

#include <algorithm>
#include <cmath>

#include "geodesy/conversions.hpp"
#include "geodesy/dms.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/units.hpp"

namespace korval::solnimp {

ControlRecord ReferenceControlRecord(const SolutionStation& station, bool last) {
  const geodesy::Geodetic position = geodesy::CartesianToGeodetic(station.x, station.y, station.z, geodesy::kNad83);
  // The signed form keeps the hemisphere apart in `negative`, so the degrees, minutes and seconds
  // stay non-negative.
  const geodesy::Dms latitude = geodesy::RadiansToSignedDms(position.latitude);
  // West positive in the file, 0 up to 360 degrees: an east longitude is a
  // full circle less it.
  const double west = -position.longitude;
  // Example: an east longitude of 120 degrees gives west = -120 degrees, which becomes 240
  // degrees. A west longitude of 118 degrees stays 118.
  const geodesy::Dms longitude = geodesy::RadiansToDms(west < 0.0 ? west + 2.0 * geodesy::kPi : west);
  ControlRecord record;
  record.name = station.name;
  record.south = latitude.negative;
  record.latitude_degrees = latitude.degrees;
  record.latitude_minutes = latitude.minutes;
  record.latitude_seconds = latitude.seconds;
  record.latitude_sd = kReferenceStationSd;
  record.longitude_degrees = longitude.degrees;
  record.longitude_minutes = longitude.minutes;
  record.longitude_seconds = longitude.seconds;
  record.longitude_sd = kReferenceStationSd;
  record.height = position.height;
  record.height_sd = kReferenceStationSd;
  // Only the last reference record carries the mark.
  record.last_control_mark = last ? 1 : 0;
  return record;
}

SolutionRecords BuildSolutionRecords(const std::vector<SolutionStation>& stations,
                                     const std::vector<SolvedPosition>& positions, const VectorErrorModel& model) {
  SolutionRecords records;
  // This guard is needed because `stations.size() - 1` would wrap around on an empty list.
  if (stations.empty()) return records;
  const SolutionStation& solved = stations.back();
  // The last station is the solved one, so it is not a reference. Example: with 4 stations and 2
  // positions, references = 2. The third reference gets no record, and the last-control mark falls
  // on k = 1.
  const size_t references = std::min(stations.size() - 1, positions.size());
  for (size_t k = 0; k < references; ++k) {
    const SolutionStation& reference = stations[k];
    records.controls.push_back(ReferenceControlRecord(reference, k + 1 == references));
    VectorRecord vector;
    vector.from = reference.name;
    vector.to = solved.name;
    vector.dx = positions[k].x - reference.x;
    vector.dy = positions[k].y - reference.y;
    vector.dz = positions[k].z - reference.z;
    const double length = std::sqrt(vector.dx * vector.dx + vector.dy * vector.dy + vector.dz * vector.dz);
    // Each component gets the same sigma, taken from the vector's length.
    vector.sx = vector.sy = vector.sz = model.ComponentSigma(length);
    records.vectors.push_back(vector);
  }
  return records;
}

}  // namespace korval::solnimp

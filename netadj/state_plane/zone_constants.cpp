#include "netadj/state_plane/zone_constants.hpp"

#include <array>
#include <cmath>

#include "geodesy/units.hpp"

namespace korval::netadj {

namespace {

// A zone record's numbers, in the order the file holds them, stored by name:
// each entry of a field table is the member that takes the number at its place.
template <class Record, size_t N>
using RecordFields = std::array<double Record::*, N>;

template <class Record, size_t N>
Record FromNumbers(const RecordFields<Record, N>& fields, std::span<const double> numbers) {
  Record record;
  for (size_t i = 0; i < N; ++i) record.*fields[i] = numbers[i];
  return record;
}

// NAD83.CON, a transverse Mercator zone: angles in degrees and minutes,
// meridians west.
struct Nad83TransverseMercatorRecord {
  double meridian_degrees = 0;
  double meridian_minutes = 0;
  double scale_denominator = 0;  // D: the central scale is 1 - 1/D
  double origin_degrees = 0;
  double origin_minutes = 0;
  double false_easting = 0;  // metres
  double false_northing = 0;
};
constexpr RecordFields<Nad83TransverseMercatorRecord, 7> kNad83TransverseMercatorFields = {
    &Nad83TransverseMercatorRecord::meridian_degrees,   // 1  central meridian, degrees
    &Nad83TransverseMercatorRecord::meridian_minutes,   // 2  central meridian, minutes
    &Nad83TransverseMercatorRecord::scale_denominator,  // 3  scale denominator D
    &Nad83TransverseMercatorRecord::origin_degrees,     // 4  latitude of origin, degrees
    &Nad83TransverseMercatorRecord::origin_minutes,     // 5  latitude of origin, minutes
    &Nad83TransverseMercatorRecord::false_easting,      // 6  false easting, metres
    &Nad83TransverseMercatorRecord::false_northing,     // 7  false northing, metres
};

// NAD83.CON, a Lambert zone.
struct Nad83LambertRecord {
  double first_parallel_degrees = 0;
  double first_parallel_minutes = 0;
  double second_parallel_degrees = 0;
  double second_parallel_minutes = 0;
  double meridian_degrees = 0;
  double meridian_minutes = 0;
  double origin_degrees = 0;
  double origin_minutes = 0;
  double false_easting = 0;  // metres
  double false_northing = 0;
};
constexpr RecordFields<Nad83LambertRecord, 10> kNad83LambertFields = {
    &Nad83LambertRecord::first_parallel_degrees,   //  1  first standard parallel, degrees
    &Nad83LambertRecord::first_parallel_minutes,   //  2  first standard parallel, minutes
    &Nad83LambertRecord::second_parallel_degrees,  //  3  second standard parallel, degrees
    &Nad83LambertRecord::second_parallel_minutes,  //  4  second standard parallel, minutes
    &Nad83LambertRecord::meridian_degrees,         //  5  central meridian, degrees
    &Nad83LambertRecord::meridian_minutes,         //  6  central meridian, minutes
    &Nad83LambertRecord::origin_degrees,           //  7  latitude of origin, degrees
    &Nad83LambertRecord::origin_minutes,           //  8  latitude of origin, minutes
    &Nad83LambertRecord::false_easting,            //  9  false easting, metres
    &Nad83LambertRecord::false_northing,           // 10  false northing, metres
};

// NAD27.CON: the zone constants C1..C6 (transverse Mercator) or C1..C11
// (Lambert), used as they stand.
constexpr RecordFields<Nad27TransverseMercatorZone, 6> kNad27TransverseMercatorFields = {
    &Nad27TransverseMercatorZone::c1, &Nad27TransverseMercatorZone::c2, &Nad27TransverseMercatorZone::c3,
    &Nad27TransverseMercatorZone::c4, &Nad27TransverseMercatorZone::c5, &Nad27TransverseMercatorZone::c6,
};
constexpr RecordFields<Nad27LambertZone, 11> kNad27LambertFields = {
    &Nad27LambertZone::c1, &Nad27LambertZone::c2, &Nad27LambertZone::c3, &Nad27LambertZone::c4,
    &Nad27LambertZone::c5, &Nad27LambertZone::c6, &Nad27LambertZone::c7, &Nad27LambertZone::c8,
    &Nad27LambertZone::c9, &Nad27LambertZone::c10, &Nad27LambertZone::c11,
};

// A latitude of a record in radians.
double LatitudeRadians(double degrees, double minutes) { return geodesy::DmsToRadians(degrees, minutes, 0.0); }

// A meridian of a record in arc-seconds.
double MeridianArcSeconds(double degrees, double minutes) { return (degrees * 60.0 + minutes) * 60.0; }

bool UsableParallel(double latitude) { return std::fabs(latitude) < geodesy::kPi / 2.0; }

std::optional<ZoneConstants> Nad83Zone(int zone, std::span<const double> numbers) {
  if (IsTransverseMercatorZone(zone)) {
    const auto r = FromNumbers(kNad83TransverseMercatorFields, numbers);
    if (!(r.scale_denominator > 1.0)) return std::nullopt;
    Nad83TransverseMercatorZone tm;
    tm.central_meridian = MeridianArcSeconds(r.meridian_degrees, r.meridian_minutes);
    tm.central_scale = 1.0 - 1.0 / r.scale_denominator;
    tm.origin_latitude = LatitudeRadians(r.origin_degrees, r.origin_minutes);
    tm.false_easting = r.false_easting;
    tm.false_northing = r.false_northing;
    return tm;
  }
  const auto r = FromNumbers(kNad83LambertFields, numbers);
  Nad83LambertZone lambert;
  lambert.first_parallel = LatitudeRadians(r.first_parallel_degrees, r.first_parallel_minutes);
  lambert.second_parallel = LatitudeRadians(r.second_parallel_degrees, r.second_parallel_minutes);
  lambert.central_meridian = MeridianArcSeconds(r.meridian_degrees, r.meridian_minutes);
  lambert.origin_latitude = LatitudeRadians(r.origin_degrees, r.origin_minutes);
  lambert.false_easting = r.false_easting;
  lambert.false_northing = r.false_northing;
  if (!UsableParallel(lambert.first_parallel) || !UsableParallel(lambert.second_parallel) ||
      !UsableParallel(lambert.origin_latitude) || lambert.first_parallel == lambert.second_parallel) {
    return std::nullopt;
  }
  return lambert;
}

std::optional<ZoneConstants> Nad27Zone(int zone, std::span<const double> numbers) {
  if (IsTransverseMercatorZone(zone)) {
    const auto tm = FromNumbers(kNad27TransverseMercatorFields, numbers);
    if (!(tm.c5 > 0)) return std::nullopt;  // the central scale factor
    return tm;
  }
  const auto lambert = FromNumbers(kNad27LambertFields, numbers);
  if (!(lambert.c6 > 0 && lambert.c6 < 1)) return std::nullopt;  // the cone constant
  return lambert;
}

}  // namespace

int ZoneRecordLength(Datum datum, int zone) {
  if (IsUtmPick(zone)) return 0;
  const bool tm = IsTransverseMercatorZone(zone);
  const size_t length = datum == Datum::kNad27
                            ? (tm ? kNad27TransverseMercatorFields.size() : kNad27LambertFields.size())
                            : (tm ? kNad83TransverseMercatorFields.size() : kNad83LambertFields.size());
  return static_cast<int>(length);
}

std::optional<ZoneConstants> MakeZoneConstants(Datum datum, int zone, std::span<const double> record) {
  if (IsUtmPick(zone)) return MakeUtmZone(datum, zone);
  if (record.size() != static_cast<size_t>(ZoneRecordLength(datum, zone))) return std::nullopt;
  return datum == Datum::kNad27 ? Nad27Zone(zone, record) : Nad83Zone(zone, record);
}

GridPosition Project(const ZoneConstants& zone, double latitude, double longitude_west) {
  return std::visit(
      [&](const auto& constants) -> GridPosition {
        using Zone = std::decay_t<decltype(constants)>;
        if constexpr (std::is_same_v<Zone, Nad83TransverseMercatorZone>) {
          return Nad83TransverseMercator(constants, latitude, longitude_west);
        } else if constexpr (std::is_same_v<Zone, Nad83LambertZone>) {
          return Nad83Lambert(constants, latitude, longitude_west);
        } else if constexpr (std::is_same_v<Zone, Nad27TransverseMercatorZone>) {
          return Nad27TransverseMercator(constants, latitude, longitude_west);
        } else if constexpr (std::is_same_v<Zone, UtmZone>) {
          GridPosition grid = UniversalTransverseMercator(constants, latitude, longitude_west);
          if (constants.datum == Datum::kNad27) {
            grid.x *= geodesy::kUsSurveyFeetPerMetre;
            grid.y *= geodesy::kUsSurveyFeetPerMetre;
          }
          return grid;
        } else {
          return Nad27Lambert(constants, latitude, longitude_west);
        }
      },
      zone);
}

}  // namespace korval::netadj

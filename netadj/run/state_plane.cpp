#include "netadj/run/state_plane.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/fields.hpp"
#include "common/free_format.hpp"
#include "common/stop.hpp"
#include "common/zone_names.hpp"
#include "geodesy/units.hpp"
#include "netadj/outputs/layouts.hpp"
#include "netadj/state_plane/convergence.hpp"
#include "netadj/state_plane/zone_constants.hpp"

namespace korval::netadj {

namespace {

using geodesy::kInternationalFeetPerMetre;
using geodesy::kReportUsSurveyFeetPerMetre;

std::string ZoneText(int zone) { return FormatInteger(zone, 3); }

// The constants of `zone` from NAD27.CON or NAD83.CON (a UTM zone's from its
// pick number); stops when the file is missing or does not hold the zone.
ZoneConstants ReadConstants(Session& session, Datum datum, int zone) {
  if (IsUtmPick(zone)) return *MakeZoneConstants(datum, zone, {});
  const std::string name(ZoneConstantFile(datum));
  RecordFile& file = session.OpenDataFileOrStop(name, name + " NOT FOUND - PREMATURE STOP");
  std::optional<ZoneConstants> constants;
  if (std::optional<std::vector<double>> record = ReadZoneRecord(file, datum, zone)) {
    constants = MakeZoneConstants(datum, zone, *record);
  }
  session.Close(file);
  if (!constants) Stop(name + " HOLDS NO CONSTANTS FOR ZONE " + ZoneText(zone) + " - PREMATURE STOP");
  return *constants;
}

// Line `zone` of ZONE.DAT, the zone's name; stops when it is missing.
std::string ZoneName(Session& session, int zone) {
  RecordFile& file = session.OpenDataFileOrStop(kZoneNameFileName, "ZONE.DAT NOT FOUND - PREMATURE STOP");
  const std::optional<std::string> name = ReadZoneName(file, zone);
  session.Close(file);
  if (!name) Stop("ZONE.DAT HOLDS NO NAME FOR ZONE " + ZoneText(zone) + " - PREMATURE STOP");
  return *name;
}

// A state plane zone holds its scale within 1:10,000 of its own; one that is
// off by more than 1:1,000 at the network's centre is far from the network.
constexpr double kFarScaleDeparture = 0.001;

// The pick number of the UTM zone of the network's centre when the chosen
// zone is not the network's: a state plane zone far from it (its scale, or
// its centre outside the zone's own area), or another UTM zone (the other
// hemisphere's included); nothing otherwise.
std::optional<int> UtmPickOfFarNetwork(const ZoneConstants& constants, Datum datum, int zone,
                                       const std::vector<StationPosition>& stations) {
  if (stations.empty()) return std::nullopt;
  double latitude = 0, longitude = 0;
  for (const StationPosition& station : stations) {
    latitude += station.latitude;
    longitude += LongitudeNearMeridian(station.longitude_west, stations.front().longitude_west);
  }
  const double count = static_cast<double>(stations.size());
  latitude /= count;
  longitude /= count;
  const int utm = UtmPickOf(latitude, longitude);
  if (IsUtmPick(zone)) return utm == zone ? std::nullopt : std::optional<int>(utm);
  const GridPosition centre = Project(constants, latitude, longitude);
  if (std::fabs(centre.scale - 1.0) <= kFarScaleDeparture && !OutsideZoneArea(constants, datum, centre)) {
    return std::nullopt;
  }
  return utm;
}

GridListingRow RowOf(const std::string& name, const GridPosition& grid) {
  const ConvergenceAngle angle = SplitConvergence(grid.convergence);
  return {name, grid.x, grid.y, grid.scale, angle.sign, angle.degrees, angle.minutes, angle.seconds};
}

}  // namespace

bool OutsideZoneArea(const ZoneConstants& constants, Datum datum, const GridPosition& position) {
  const double metres_per_unit = datum == Datum::kNad27 ? 1.0 / geodesy::kUsSurveyFeetPerMetre : 1.0;
  const double x = position.x * metres_per_unit;
  const double y = position.y * metres_per_unit;
  if (x < -kZoneAreaMargin || y < -kZoneAreaMargin) return true;
  double false_easting = 0;  // metres
  if (const auto* lambert = std::get_if<Nad83LambertZone>(&constants)) {
    false_easting = lambert->false_easting;
  } else if (const auto* lambert27 = std::get_if<Nad27LambertZone>(&constants)) {
    false_easting = lambert27->c1 * metres_per_unit;
  } else {
    return false;  // a transverse Mercator zone's east-west span is its scale's
  }
  return x > 2.0 * false_easting + kZoneAreaMargin;
}

std::string_view ZoneConstantFile(Datum datum) { return datum == Datum::kNad27 ? "NAD27.CON" : "NAD83.CON"; }

std::optional<std::vector<double>> ReadZoneRecord(RecordFile& file, Datum datum, int zone) {
  if (zone < 1) return std::nullopt;
  file.Rewind();
  std::vector<double> record;
  for (int z = 1; z <= zone; ++z) {
    record.assign(static_cast<size_t>(ZoneRecordLength(datum, z)), 0.0);
    const ListResult result = file.ReadList(record);
    // A record cut short by a slash leaves numbers unread: not a zone record.
    if (result.status != ListStatus::kOk || result.assigned != record.size()) return std::nullopt;
  }
  return record;
}

StatePlaneGrid StatePlaneListing(Session& session, RecordFile& report, const std::vector<StationPosition>& stations,
                                 Datum datum, int zone, Units units) {
  const bool nad27 = datum == Datum::kNad27;
  const ZoneConstants constants = ReadConstants(session, datum, zone);
  StatePlaneGrid grid_of_stations;
  grid_of_stations.zone_name = ZoneName(session, zone);

  report.WriteLine("");
  kStatePlaneDatumLine.Write(report, geodesy::DatumYear(datum));
  report.WriteLine("");
  report.WriteLine(grid_of_stations.zone_name);
  if (const std::optional<int> utm = UtmPickOfFarNetwork(constants, datum, zone, stations)) {
    const std::string note = " THE NETWORK LIES OUTSIDE THIS ZONE - ITS CENTRE LIES IN" + ZoneName(session, *utm) +
                             " (PICK # " + std::to_string(*utm) + ")";
    session.console().Say(note);
    report.WriteLine(note);
  }

  // Feet lines follow the metre lines of NAD 83 on request; NAD 27 is in feet.
  const bool us_feet = !nad27 && WithUsFeet(units);
  const bool international_feet = !nad27 && WithInternationalFeet(units);

  report.WriteLine("");
  report.WriteLine(nad27 ? kFeetHeading : kMetreHeading);

  RecordFile& listing =
      session.OpenOrStop(kGridListingFileName, OpenMode::kUnknown, {}, "VECTOR.COR CANNOT BE WRITTEN - PREMATURE STOP");
  listing.Rewind();
  listing.TruncateHere();

  for (const StationPosition& station : stations) {
    const GridPosition grid = Project(constants, station.latitude, station.longitude_west);
    const double metres_per_unit = nad27 ? 1.0 / geodesy::kUsSurveyFeetPerMetre : 1.0;
    grid_of_stations.easting.push_back(grid.x * metres_per_unit);
    grid_of_stations.northing.push_back(grid.y * metres_per_unit);
    const GridListingRow row = RowOf(station.name, grid);
    kGridListingLine.Write(report, row);
    kGridListingLine.Write(listing, row);
    if (us_feet) {
      kFeetLine.Write(report, kUsFeetLabel, grid.x * kReportUsSurveyFeetPerMetre, grid.y * kReportUsSurveyFeetPerMetre);
    }
    if (international_feet) {
      kFeetLine.Write(report, kInternationalFeetLabel, grid.x * kInternationalFeetPerMetre,
                      grid.y * kInternationalFeetPerMetre);
    }
  }
  session.Close(listing);
  return grid_of_stations;
}

}  // namespace korval::netadj

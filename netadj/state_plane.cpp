/*
 * Builds the state plane section of the report. It reads the zone's constants from the datum's
 * constant file, or makes them from the pick number for a UTM zone, and reads the zone's name from
 * ZONE.DAT, closing each file before going on. It then projects the stations in the order given.
 * Each station's row goes both to the report and to the grid listing file, which is emptied first
 * so that it holds only this run's rows. On NAD 83, feet lines may follow each row, and a missing
 * file or zone stops the run.
 */
#include "netadj/state_plane.hpp"

#include <optional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/free_format.hpp"
#include "common/stop.hpp"
#include "common/zone_names.hpp"
#include "geodesy/units.hpp"
#include "netadj/layouts.hpp"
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
  // A UTM pick opens no file: its constants are made from the pick with an empty record.
  if (IsUtmPick(zone)) return *MakeZoneConstants(datum, zone, {});
  const std::string name(ZoneConstantFile(datum));
  RecordFile& file = session.OpenDataFileOrStop(name, name + " NOT FOUND - PREMATURE STOP");
  std::optional<ZoneConstants> constants;
  if (std::optional<std::vector<double>> record = ReadZoneRecord(file, datum, zone)) {
    constants = MakeZoneConstants(datum, zone, *record);
  }
  // The file is closed before the missing-zone check, so it is closed whether or not the zone was
  // found.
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

GridListingRow RowOf(const std::string& name, const GridPosition& grid) {
  const ConvergenceAngle angle = SplitConvergence(grid.convergence);
  return {name, grid.x, grid.y, grid.scale, angle.sign, angle.degrees, angle.minutes, angle.seconds};
}

}  // namespace

std::string_view ZoneConstantFile(Datum datum) { return datum == Datum::kNad27 ? "NAD27.CON" : "NAD83.CON"; }

std::optional<std::vector<double>> ReadZoneRecord(RecordFile& file, Datum datum, int zone) {
  // Without this, a zone below 1 would skip the loop and return an empty record as if it had been
  // found.
  if (zone < 1) return std::nullopt;
  file.Rewind();
  std::vector<double> record;
  // Record lengths differ by zone, so every lower record must be read in full to reach this one;
  // for example, zone 3 reads records 1 and 2 and returns the third.
  for (int z = 1; z <= zone; ++z) {
    record.assign(static_cast<size_t>(ZoneRecordLength(datum, z)), 0.0);
    const ListResult result = file.ReadList(record);
    // A record cut short by a slash leaves numbers unread: not a zone record.
    if (result.status != ListStatus::kOk || result.assigned != record.size()) return std::nullopt;
  }
  return record;
}

void StatePlaneListing(Session& session, RecordFile& report, const std::vector<StationPosition>& stations,
                       Datum datum, int zone, Units units) {
  const bool nad27 = datum == Datum::kNad27;
  const ZoneConstants constants = ReadConstants(session, datum, zone);

  report.WriteLine("");
  kStatePlaneDatumLine.Write(report, geodesy::DatumYear(datum));
  report.WriteLine("");
  report.WriteLine(ZoneName(session, zone));

  // Feet lines follow the metre lines of NAD 83 on request; NAD 27 is in feet.
  const bool us_feet = !nad27 && WithUsFeet(units);
  const bool international_feet = !nad27 && WithInternationalFeet(units);

  report.WriteLine("");
  report.WriteLine(nad27 ? kFeetHeading : kMetreHeading);

  RecordFile& listing =
      session.OpenOrStop(kGridListingFileName, OpenMode::kUnknown, {}, "VECTOR.COR CANNOT BE WRITTEN - PREMATURE STOP");
  // Rewinding and then truncating empties whatever the file held before any row is written.
  listing.Rewind();
  listing.TruncateHere();

  for (const StationPosition& station : stations) {
    const GridPosition grid = Project(constants, station.latitude, station.longitude_west);
    const GridListingRow row = RowOf(station.name, grid);
    kGridListingLine.Write(report, row);
    kGridListingLine.Write(listing, row);
    if (us_feet) {
      // The feet factors multiply metres, which is why feet lines are derived only on NAD 83,
      // whose grid is in metres.
      kFeetLine.Write(report, kUsFeetLabel, grid.x * kReportUsSurveyFeetPerMetre, grid.y * kReportUsSurveyFeetPerMetre);
    }
    if (international_feet) {
      kFeetLine.Write(report, kInternationalFeetLabel, grid.x * kInternationalFeetPerMetre,
                      grid.y * kInternationalFeetPerMetre);
    }
  }
  session.Close(listing);
}

}  // namespace korval::netadj

#include "netadj/state_plane.hpp"

#include <optional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/stop.hpp"
#include "geodesy/units.hpp"
#include "netadj/layouts.hpp"
#include "netadj/state_plane/convergence.hpp"
#include "netadj/state_plane/zone_constants.hpp"

namespace korval::netadj {

namespace {

using geodesy::kInternationalFeetPerMetre;
using geodesy::kReportUsSurveyFeetPerMetre;

// ZONE.DAT: the zone's name fills the first 80 columns of its line.
constexpr int kZoneNameWidth = 80;

std::string ZoneText(int zone) { return FormatInteger(zone, 3); }

// The constants of `zone` from NAD27.CON or NAD83.CON; stops when the file is
// missing or does not hold the zone.
ZoneConstants ReadConstants(Session& session, Datum datum, int zone) {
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
std::string ReadZoneName(Session& session, int zone) {
  RecordFile& file = session.OpenDataFileOrStop("ZONE.DAT", "ZONE.DAT NOT FOUND - PREMATURE STOP");
  std::optional<std::string> line;
  for (int k = 1; k <= zone; ++k) {
    line = file.ReadLine();
    if (!line) break;
  }
  session.Close(file);
  if (!line || zone < 1) Stop("ZONE.DAT HOLDS NO NAME FOR ZONE " + ZoneText(zone) + " - PREMATURE STOP");
  return TrimRight(Columns(*line, 1, kZoneNameWidth));
}

GridListingRow RowOf(const std::string& name, const GridPosition& grid) {
  const ConvergenceAngle angle = SplitConvergence(grid.convergence);
  return {name, grid.x, grid.y, grid.scale, angle.sign, angle.degrees, angle.minutes, angle.seconds};
}

}  // namespace

void StatePlaneListing(Session& session, RecordFile& report, const Network& network, Datum datum, int zone,
                       Units units) {
  const bool nad27 = datum == Datum::kNad27;
  const ZoneConstants constants = ReadConstants(session, datum, zone);

  report.WriteLine("");
  kStatePlaneDatumLine.Write(report, geodesy::DatumYear(datum));
  report.WriteLine("");
  report.WriteLine(ReadZoneName(session, zone));

  // Feet lines follow the metre lines of NAD 83 on request; NAD 27 is in feet.
  const bool us_feet = !nad27 && WithUsFeet(units);
  const bool international_feet = !nad27 && WithInternationalFeet(units);

  report.WriteLine("");
  report.WriteLine(nad27 ? kFeetHeading : kMetreHeading);

  RecordFile& listing = session.OpenOrStop("VECTOR.COR", OpenMode::kUnknown, {}, "VECTOR.COR CANNOT BE WRITTEN - PREMATURE STOP");
  listing.Rewind();
  listing.TruncateHere();

  for (const Station& station : network.stations) {
    const GridPosition grid = Project(constants, station.latitude, station.longitude_west);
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
}

}  // namespace korval::netadj

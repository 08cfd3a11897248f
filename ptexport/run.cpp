#include "ptexport/run.hpp"

#include <optional>
#include <string>
#include <vector>

#include "common/report_reader.hpp"
#include "ptexport/export_dialogue.hpp"
#include "ptexport/export_writer.hpp"
#include "ptexport/grid_input.hpp"
#include "ptexport/report_input.hpp"
#include "ptexport/station_table.hpp"

namespace korval::ptexport {

namespace {

constexpr std::string_view kTooManyStations = " MORE THAN 8000 STATIONS - STOP";

void StopWhenFull(Console& console, Reading reading) {
  if (reading != Reading::kTableFull) return;
  console.Say(kTooManyStations);
  Stop();
}

// The report, as far as the state plane listing must belong to it.
struct ReportListing {
  bool report_read = false;  // OUT.VEC was there
  std::optional<StatePlaneSection> section;
};

ReportListing ReadReport(Session& session, StationTable& table) {
  RecordFile* report = session.Open(kReportFileName, OpenMode::kExisting);
  if (report == nullptr) {
    session.console().Say("NO OUT.VEC TO GET GEODETIC COORDINATES");
    return {};
  }
  const Reading positions = ReadAdjustedPositions(*report, table);
  StopWhenFull(session.console(), positions);
  if (positions == Reading::kDone) StopWhenFull(session.console(), ReadElevations(*report, table));
  table.set_datum(ReadReportDatum(*report).value_or(0));
  ReportListing listing{true, ReadStatePlaneSection(*report)};
  session.Close(report);
  return listing;
}

// VECTOR.COR is rewritten only by runs with state plane output: after a run
// without it the old listing stays beside the new report. Its grid values are
// taken only when it is the listing of the report read (or when there is no
// report to hold it against). False when there is no VECTOR.COR.
bool ReadGridListing(Session& session, StationTable& table, const ReportListing& report) {
  RecordFile* listing = session.Open(kGridListingFileName, OpenMode::kExisting);
  if (listing == nullptr) {
    session.console().Say("NO VECTOR.COR TO GET STATE PLANE COORDINATES");
    return false;
  }
  if (report.report_read && !ListingBelongsToReport(listing->lines(), report.section)) {
    session.console().Say("VECTOR.COR IS NOT THE LISTING OF OUT.VEC - STATE PLANE COORDINATES LEFT OUT");
    session.Close(listing);
    return true;
  }
  StopWhenFull(session.console(), ReadGridCoordinates(*listing, table));
  session.Close(listing);
  return true;
}

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  console.Say("PROGRAM PTEXPORT FOR KORVAL THE VECTOR VER. 12-15-00");

  StationTable table;
  const ReportListing report = ReadReport(session, table);
  const bool listing_read = ReadGridListing(session, table, report);

  // A file that the open would create appears only when the export is saved:
  // console input that ends inside the menus leaves no new file behind, and
  // an existing one as it was.
  CoordinateFile output = AskCoordinateFile(session);
  ExportChoice choice = AskExportChoice(console);
  choice.layout = AskLayout(console);

  WriteCoordinateFile(*output.file, table, choice);
  session.Close(output.file);
  // Without either input the file holds its headings only: written, but the
  // export had nothing to export.
  if (!report.report_read && !listing_read) Stop();
}

}  // namespace korval::ptexport

#include "ptexport/run.hpp"

#include <optional>
#include <string>
#include <vector>

#include "common/file_datum.hpp"
#include "common/grid_listing.hpp"
#include "common/parameter_file.hpp"
#include "common/project_records.hpp"
#include "common/report_reader.hpp"
#include "ptexport/export_dialogue.hpp"
#include "ptexport/export_writer.hpp"
#include "ptexport/gis_export.hpp"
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

// The station a minimally constrained adjustment holds: the first control
// station of INFO.VEC (as the adjustment reads its records). Nothing without
// one.
std::optional<std::string> HeldStation(Session& session) {
  RecordFile* project = session.Open(kProjectVectorFileName, OpenMode::kExisting);
  if (project == nullptr) return std::nullopt;
  const std::vector<std::string> lines = project->lines();
  session.Close(project);
  const size_t vectors = VectorSectionStart(lines);
  for (size_t k = 0; k < vectors && k < lines.size(); ++k) {
    const ControlLine control = AdjustmentControlLine(lines[k]);
    if (control.kind != ControlLine::kIgnored) return control.record.name;
  }
  return std::nullopt;
}

ReportListing ReadReport(Session& session, StationTable& table) {
  RecordFile* report = session.Open(kReportFileName, OpenMode::kExisting);
  if (report == nullptr) {
    session.console().Say("NO OUT.VEC TO GET GEODETIC COORDINATES");
    return {};
  }
  const AdjustmentReport whole = ReadAdjustmentReport(*report, Residuals::kPassedOver);
  const StationFacts facts =
      FactsOfFirstPass(whole, whole.minimally_constrained ? HeldStation(session) : std::nullopt);
  const Reading positions = ReadAdjustedPositions(*report, table, facts);
  StopWhenFull(session.console(), positions);
  if (positions == Reading::kDone) StopWhenFull(session.console(), ReadElevations(*report, table));
  table.set_datum(DatumOfYear(ReadReportDatum(*report)));
  ReportListing listing{true, ReadStatePlaneSection(*report)};
  session.Close(report);
  return listing;
}

// The unit of the listing's easting and northing: that of the report's state
// plane section, which holds the same lines (FT. or M. in its heading), or
// without a report that of the datum of the adjustment parameters. Nothing
// when neither says.
std::optional<geodesy::LengthUnit> ListingUnit(Session& session, const ReportListing& report) {
  if (report.section) {
    return report.section->feet ? geodesy::LengthUnit::kUsSurveyFoot : geodesy::LengthUnit::kMetre;
  }
  RecordFile* parameters = session.Open(kParameterFileName, OpenMode::kExisting);
  if (parameters == nullptr) return std::nullopt;
  const ParameterCodesRead read = ReadParameterCodes(*parameters, ParameterCodes{});
  session.Close(parameters);
  if (read.read < 1) return std::nullopt;
  return GridListingUnit(DatumOfCode(read.codes.datum));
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
  std::optional<geodesy::LengthUnit> unit = ListingUnit(session, report);
  if (!unit) {
    session.console().Say("NO OUT.VEC OR KORVAL.INF TO TELL THE DATUM - VECTOR.COR TAKEN AS NAD 83 IN METERS");
    unit = geodesy::LengthUnit::kMetre;
  }
  StopWhenFull(session.console(), ReadGridCoordinates(*listing, table, *unit));
  session.Close(listing);
  return true;
}

// The column types file beside a CSV export, saved with it.
void WriteColumnTypes(Session& session, const std::string& csv_name) {
  const std::string name = ColumnTypesFileName(csv_name);
  if (name == csv_name) return;
  RecordFile& types = session.OpenOrStop(name, OpenMode::kUnknown, " " + name + " CANNOT BE WRITTEN - STOP");
  WriteCsvColumnTypes(types);
  session.Close(types);
  session.console().Say("COLUMN TYPES FOR GIS WRITTEN TO " + name);
}

// A value given by an input that the chosen fixed layout has no room for
// would be written as asterisks, which no program reads back as the value:
// the stations are named with their values, nothing is written, and the run
// ends early, naming a layout that takes them.
void RefuseValuesThatDoNotFit(Console& console, const StationTable& table, const ExportChoice& choice) {
  if (IsGisFamily(LayoutOf(choice).family)) return;
  std::vector<std::string> named;
  for (const ExportStation& station : table.stations()) {
    const std::vector<std::string_view> misfits = ValuesThatDoNotFit(station, choice);
    if (misfits.empty()) continue;
    std::string line = "   " + station.name + " ";
    for (size_t k = 0; k < misfits.size(); ++k) {
      if (k > 0) line += ", ";
      line += misfits[k];
    }
    named.push_back(std::move(line));
  }
  if (named.empty()) return;
  const std::string layout = "LAYOUT " + std::to_string(choice.layout);
  console.Say(layout + " HAS NO ROOM FOR THESE VALUES:");
  for (const std::string& line : named) console.Say(line);
  console.Say(std::to_string(named.size()) + " OF " + std::to_string(table.stations().size()) +
              " STATIONS DO NOT FIT " + layout + " - LAYOUT " +
              std::to_string(LayoutThatTakesEveryValue(choice)) + " TAKES THEM");
  StopWithoutSaving();
}

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  console.Say("PROGRAM PTEXPORT FOR KORVAL THE VECTOR VER. 12-15-00");

  StationTable table;
  const ReportListing report = ReadReport(session, table);
  const bool listing_read = ReadGridListing(session, table, report);
  // Nothing to export: said before any question, and no file written.
  if (!report.report_read && !listing_read) {
    StopWith(console, "NOTHING TO EXPORT - RUN NETADJ IN THIS FOLDER FIRST");
  }

  // A file that the open would create appears only when the export is saved:
  // console input that ends inside the menus leaves no new file behind, and
  // an existing one as it was.
  CoordinateFile output = AskCoordinateFile(session);
  ExportChoice choice = AskExportChoice(console);
  choice.layout = AskLayout(console);
  RefuseValuesThatDoNotFit(console, table, choice);

  const std::vector<std::string> left_out = WriteCoordinateFile(*output.file, table, choice);
  session.Close(output.file);
  if (!left_out.empty()) {
    std::string names;
    for (const std::string& name : left_out) names += (names.empty() ? "" : ", ") + name;
    console.Say("NO STATION HAS " + names + " - LEFT OUT OF THE GEOJSON");
  }
  if (LayoutOf(choice).family == Family::kCsv) {
    WriteColumnTypes(session, output.name);
  }
  if (IsGisFamily(LayoutOf(choice).family) && table.without_redundancy()) {
    console.Say("NO REDUNDANCY IN THE ADJUSTMENT (0 DEGREES OF FREEDOM): NO ERROR ESTIMATES EXPORTED");
  }
}

}  // namespace korval::ptexport

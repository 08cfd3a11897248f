#include "view/run.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "common/a_priori_errors.hpp"
#include "common/adjusted_positions.hpp"
#include "common/fields.hpp"
#include "common/file_datum.hpp"
#include "common/grid_listing.hpp"
#include "common/observation_records.hpp"
#include "common/stop.hpp"
#include "common/view_job.hpp"
#include "common/zone_names.hpp"
#include "common/ellipse_records.hpp"
#include "common/report_reader.hpp"
#include "common/residual_records.hpp"
#include "view/belonging.hpp"
#include "view/conventional.hpp"
#include "view/grid_unit.hpp"
#include "view/html_report.hpp"
#include "view/job_reader.hpp"
#include "view/network.hpp"
#include "view/svg_picture.hpp"

namespace korval::view {
namespace {

constexpr std::string_view kHtmlReportFileName = "REPORT.HTM";

[[noreturn]] void Fail(Session& session, const std::string& message) {
  session.console().Say(message);
  Stop();
}

std::string JobName(Session& session) {
  RecordFile& job_name_file =
      session.OpenOrStop(kJobNameFileName, OpenMode::kExisting, " ERROR - TEMP.JOB NOT FOUND - RUN LOOK FIRST");
  const std::optional<std::string> name = ReadJobName(job_name_file);
  if (!name) Fail(session, " ERROR - TEMP.JOB HOLDS NO USABLE JOB NAME - RUN LOOK FIRST");
  session.Close(job_name_file);
  return *name;
}

void ReportLeftOut(Session& session, const std::string& job_file_name, const ViewJob& job, const Network& network,
                   bool have_listing) {
  Console& console = session.console();
  for (const size_t line : job.ignored_lines) {
    console.Say(std::string(" LINE ") + std::to_string(line) + " OF " + job_file_name + " IGNORED");
  }
  if (!network.unplaced.empty()) {
    if (!have_listing) console.Say(" VECTOR.COR NOT FOUND - ONLY CONTROL STATIONS HAVE A POSITION");
    console.Say(" STATIONS WITHOUT A POSITION, LEFT OUT OF THE PICTURE:");
    for (const std::string& name : network.unplaced) console.Say("   " + TrimRight(name));
    console.Say(std::to_string(network.vectors_left_out) + " VECTOR(S) LEFT OUT OF THE PICTURE");
  }
}

// The date and time of the file's last change, local time: "2024-05-17 14:03".
std::string DateOf(const std::filesystem::path& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return "UNKNOWN DATE";
  const std::time_t time = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
  const std::tm* local = std::localtime(&time);
  if (local == nullptr) return "UNKNOWN DATE";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
  return text;
}

// The project folder's name, as the title block shows it.
std::string ProjectName(const Session& session) {
  std::filesystem::path folder = session.project_dir().lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();
  std::string name = folder.filename().string();
  if (name.empty() || name == ".") {
    std::error_code error;
    name = std::filesystem::absolute(session.project_dir(), error).lexically_normal().filename().string();
  }
  return name;
}

// The adjustment's results as far as they belong to the drawing.
struct Results {
  std::optional<AdjustmentReport> report;   // when OUT.VEC belongs to VECTOR.COR
  std::optional<EllipseFile> ellipses;      // when ELLIPSE.VEC belongs to OUT.VEC
  std::optional<ResidualFile> residuals;    // when RESIDUAL.VEC belongs to OUT.VEC
  std::string report_note;                  // why there is no report
  std::string report_date;
};

// The standardized residuals of the report's last pass for the page, when
// RESIDUAL.VEC is there, can be read and belongs to OUT.VEC. A project
// adjusted before the file existed has none: nothing is said.
std::optional<ResidualFile> ReadResiduals(Session& session, const ReportPass& last_pass) {
  RecordFile* file = session.Open(kResidualFileName, OpenMode::kExisting);
  if (file == nullptr) return std::nullopt;
  ResidualFileReading reading = ReadResidualFile(*file);
  session.Close(file);
  if (reading.status != ResidualFileStatus::kRead) {
    session.console().Say(" LINE " + std::to_string(reading.line_number) +
                          " OF RESIDUAL.VEC CANNOT BE READ - REPORT WRITTEN WITHOUT IT");
    return std::nullopt;
  }
  if (!ResidualsBelongToReport(reading.file, last_pass)) {
    session.console().Say(" RESIDUAL.VEC DOES NOT BELONG TO OUT.VEC - REPORT WRITTEN WITHOUT IT");
    return std::nullopt;
  }
  return std::move(reading.file);
}

// Where the stations of the drawing are placed: the state plane listing
// VECTOR.COR, or without one the adjusted positions of VECTOR.GEO on a plane
// around the network's centre.
struct Placement {
  std::optional<GridPositions> positions;
  std::vector<ListedStation> listed;
  std::optional<std::vector<std::string>> listing_lines;  // VECTOR.COR as read
  std::optional<std::vector<ListedPosition>> adjusted;    // VECTOR.GEO as read, without VECTOR.COR
};

Placement ReadPlacement(Session& session) {
  Placement placement;
  if (RecordFile* listing_file = session.Open(kGridListingFileName, OpenMode::kExisting)) {
    placement.listed = ReadGridListing(*listing_file);
    placement.positions = GridPositions::Of(placement.listed);
    placement.listing_lines = listing_file->lines();
    session.Close(listing_file);
    return placement;
  }
  RecordFile* adjusted = session.Open(kAdjustedPositionsFileName, OpenMode::kExisting);
  if (adjusted == nullptr) return placement;
  PositionList read = ReadAdjustedPositions(*adjusted);
  session.Close(adjusted);
  if (!read.refusal.empty()) {
    session.console().Say(read.refusal);
    return placement;
  }
  session.console().Say(" NO VECTOR.COR - STATIONS PLACED FROM VECTOR.GEO ON A PLANE AROUND THE NETWORK'S CENTRE");
  placement.listed = LocalPlaneListing(read.positions);
  placement.positions = GridPositions::Of(placement.listed);
  placement.adjusted = std::move(read.positions);
  return placement;
}

// Whether the report belongs to the drawing: its state plane listing is the
// drawing's VECTOR.COR, or, drawn from VECTOR.GEO, its last station list
// gives the positions VECTOR.GEO lists.
bool ReportBelongs(const AdjustmentReport& report, const Placement& placement) {
  if (placement.listing_lines) return ReportBelongsToListing(report, *placement.listing_lines);
  return placement.adjusted && report.LastPass() != nullptr &&
         PositionsBelongToReport(*placement.adjusted, *report.LastPass());
}

Results ReadResults(Session& session, const Placement& placement) {
  Console& console = session.console();
  Results results;
  RecordFile* report_file = session.Open(kReportFileName, OpenMode::kExisting);
  const bool have_ellipse_file = std::filesystem::exists(session.PathOf(kEllipseFileName));
  if (report_file == nullptr) {
    results.report_note = "NO OUT.VEC";
    if (have_ellipse_file) console.Say(" NO OUT.VEC - PICTURE DRAWN WITHOUT ELLIPSE.VEC");
    return results;
  }
  AdjustmentReport report = ReadAdjustmentReport(*report_file);
  session.Close(report_file);
  if (!ReportBelongs(report, placement) || report.LastPass() == nullptr) {
    results.report_note = "OUT.VEC NOT OF THIS DRAWING";
    console.Say(placement.listing_lines ? " OUT.VEC DOES NOT BELONG TO VECTOR.COR - PICTURE DRAWN WITHOUT IT"
                : placement.adjusted    ? " OUT.VEC DOES NOT BELONG TO VECTOR.GEO - PICTURE DRAWN WITHOUT IT"
                                        : " NO VECTOR.COR TO MATCH OUT.VEC - PICTURE DRAWN WITHOUT IT");
    if (have_ellipse_file) console.Say(" PICTURE DRAWN WITHOUT ELLIPSE.VEC, WHICH GOES WITH OUT.VEC");
    return results;
  }
  results.report_date = DateOf(session.PathOf(kReportFileName));
  results.report = std::move(report);
  if (WithoutRedundancy(results.report->LastPass()->dof)) console.Say(AprioriErrorsLine());

  results.residuals = ReadResiduals(session, *results.report->LastPass());
  RecordFile* ellipse_file = session.Open(kEllipseFileName, OpenMode::kExisting);
  if (ellipse_file == nullptr) return results;
  EllipseFileReading reading = ReadEllipseFile(*ellipse_file);
  session.Close(ellipse_file);
  if (reading.status != EllipseFileStatus::kRead) {
    console.Say(" LINE " + std::to_string(reading.line_number) +
                " OF ELLIPSE.VEC CANNOT BE READ - PICTURE DRAWN WITHOUT IT");
  } else if (!EllipsesBelongToReport(reading.file, *results.report->LastPass())) {
    console.Say(" ELLIPSE.VEC DOES NOT BELONG TO OUT.VEC - PICTURE DRAWN WITHOUT IT");
  } else if (WithoutRedundancy(results.report->LastPass()->dof)) {
    // The ellipses at the report's F multiplier of no degrees of freedom
    // would show nothing: the a priori errors stand for them.
    results.ellipses = AprioriEllipseFile(reading.file);
  } else {
    results.ellipses = std::move(reading.file);
  }
  return results;
}

// The conventional observations of RESIDUAL.VEC and the side shots of the
// report, with INFO.OBS for the back sights of the angles and the setups of
// the side shots; read only when the adjustment had any. Gives INFO.OBS as
// read, for the page.
std::optional<ObservationFile> AddConventional(Session& session, const Results& results, const GridPositions* listing,
                                               Network& network) {
  const ReportPass& pass = *results.report->LastPass();
  const bool any_observation =
      results.residuals && std::any_of(results.residuals->entries.begin(), results.residuals->entries.end(),
                                       [](const ResidualRow& e) { return !e.IsVector(); });
  const bool any_side_shot = std::any_of(pass.stations.begin(), pass.stations.end(),
                                         [](const ReportStation& s) { return s.position.side_shot; });
  if (!any_observation && !any_side_shot) return std::nullopt;
  std::optional<ObservationFile> observations;
  if (RecordFile* file = session.Open(kObservationFileName, OpenMode::kExisting)) {
    std::string text;
    for (const std::string& line : file->lines()) text.append(line).append("\n");
    session.Close(file);
    observations = ReadObservationFile(text);
  }
  const ObservationFile* read = observations ? &*observations : nullptr;
  AddObservations(network, listing,
                  results.residuals ? SightsOf(*results.residuals, read) : std::vector<ObservedSight>{},
                  SideShotsOf(pass, read));
  if (network.sights_left_out > 0) {
    session.console().Say(" " + std::to_string(network.sights_left_out) +
                          " OBSERVATION SIGHT(S) WITHOUT A POSITION AT AN END, LEFT OUT OF THE PICTURE");
  }
  return observations;
}

// The zone's name from the zone name file, for a zone pick number.
std::string ZoneName(Session& session, int zone) {
  RecordFile* names = session.OpenDataFile(kZoneNameFileName);
  if (names == nullptr) return "ZONE " + std::to_string(zone);
  const std::string name = ReadZoneName(*names, zone).value_or(std::string());
  session.Close(names);
  const size_t first = name.find_first_not_of(' ');
  return first == std::string::npos ? "ZONE " + std::to_string(zone) : name.substr(first);
}

// What the adjustment adjusted: as its report says, or without a report
// that says it, from what is drawn (vectors) and what RESIDUAL.VEC holds.
std::string TitleOf(const Network& network, const Results& results) {
  if (results.report && !results.report->network_title.empty()) return results.report->network_title;
  bool total_station = false, leveling = false;
  if (results.residuals) {
    for (const ResidualRow& entry : results.residuals->entries) {
      if (entry.IsVector()) continue;
      (entry.kind == kLevelKindCode ? leveling : total_station) = true;
    }
  }
  return NetworkAdjustmentTitle(!network.lines.empty(), total_station, leveling);
}

// Datum, zone and grid unit: those of the adjustment's state plane listing
// when OUT.VEC belongs to the drawing, else those of the parameter file; on
// the plane around the network's centre, metres and no zone.
void SetDatumAndZone(Session& session, const Results& results, PictureFacts& facts) {
  if (facts.local_plane) {
    facts.unit = GridUnitOf(geodesy::LengthUnit::kMetre);
    if (results.report) {
      facts.datum = DatumOfYear(results.report->datum);
      return;
    }
    if (RecordFile* parameters = session.Open(kParameterFileName, OpenMode::kExisting)) {
      facts.datum = ReadDatum(*parameters);
      session.Close(parameters);
    }
    return;
  }
  if (results.report && results.report->state_plane) {
    const StatePlaneSection& listing = *results.report->state_plane;
    facts.datum = DatumOfYear(listing.datum != 0 ? std::optional<int>(listing.datum) : results.report->datum);
    facts.zone = listing.zone;
    facts.unit = GridUnitOf(listing.feet ? geodesy::LengthUnit::kUsSurveyFoot : geodesy::LengthUnit::kMetre);
    return;
  }
  RecordFile* parameters = session.Open(kParameterFileName, OpenMode::kExisting);
  if (parameters == nullptr) {
    facts.unit = GridUnitOf(std::nullopt);
    return;
  }
  facts.datum = ReadDatum(*parameters);
  const std::optional<int> zone = ReadZonePick(*parameters);
  session.Close(parameters);
  facts.unit = GridUnitOf(facts.datum ? std::optional(GridListingUnit(*facts.datum)) : std::nullopt);
  if (zone) facts.zone = ZoneName(session, *zone);
}

// Writes a whole file from lines, to be saved with the run's other files;
// stops, saving nothing, when it cannot be opened.
void WriteWhole(Session& session, std::string_view name, const std::vector<std::string>& lines) {
  RecordFile& file = session.OpenOrStop(name, OpenMode::kUnknown, " ERROR - CANNOT WRITE " + std::string(name));
  file.TruncateHere();
  for (const std::string& line : lines) file.WriteLine(line);
  session.Close(file);
}

}  // namespace

void Run(Session& session) {
  const std::string job_name = JobName(session);
  const std::string job_file_name = JobFileName(job_name, "LSA");
  RecordFile& job_file =
      session.OpenOrStop(job_file_name, OpenMode::kExisting, " ERROR - " + job_file_name + " NOT FOUND - RUN LOOK FIRST");
  const ViewJob job = ReadViewJob(job_file);
  session.Close(job_file);

  const Placement placement = ReadPlacement(session);
  const GridPositions* listing = placement.positions ? &*placement.positions : nullptr;
  Network network = BuildNetwork(job, listing);
  ReportLeftOut(session, job_file_name, job, network, listing != nullptr);

  const Results results = ReadResults(session, placement);
  const std::optional<ObservationFile> observations =
      results.report ? AddConventional(session, results, listing, network) : std::nullopt;
  PictureFacts facts;
  facts.project_name = ProjectName(session);
  facts.job_name = job_name;
  facts.local_plane = placement.adjusted.has_value();
  SetDatumAndZone(session, results, facts);
  facts.report_note = results.report_note;
  if (results.report) {
    facts.pass = results.report->LastPass();
    facts.report_date = results.report_date;
    facts.residuals = MatchResiduals(network, *facts.pass);
    if (results.ellipses) facts.ellipses = MatchEllipses(network, *results.ellipses);
  }
  if (results.residuals) {
    facts.critical_w = results.residuals->critical_w;
    for (const ResidualRow& entry : results.residuals->entries) {
      if (entry.IsVector()) continue;
      ++facts.observations;
      facts.flagged_observations += entry.flagged() ? 1 : 0;
    }
  }
  if (listing != nullptr) facts.convergence = ConvergenceOf(network, placement.listed);
  facts.title = TitleOf(network, results);

  const Picture picture = DrawPicture(network, facts);
  const std::string picture_name = JobFileName(job_name, "SVG");
  WriteWhole(session, picture_name, picture.lines);

  ReportContent content;
  content.network = &network;
  content.facts = &facts;
  content.picture = &picture;
  content.report = results.report ? &*results.report : nullptr;
  content.ellipses = results.ellipses ? &*results.ellipses : nullptr;
  content.residuals = results.residuals ? &*results.residuals : nullptr;
  content.observations = observations ? &*observations : nullptr;
  WriteWhole(session, kHtmlReportFileName, WriteHtmlReport(content));
  // The picture and the page are saved together, or neither, before the
  // console says where they are.
  session.SaveAllOrStop();
  session.console().Say(" PICTURE WRITTEN TO " + session.PathOf(picture_name).string());
  session.console().Say(" REPORT WRITTEN TO " + session.PathOf(kHtmlReportFileName).string());
}

}  // namespace korval::view

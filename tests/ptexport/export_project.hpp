// Input files of the export tests: OUT.VEC from hand-made station blocks and
// VECTOR.COR in the columns of the state plane listing; PTEXPORT run as a
// process of its own in a project directory.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/adjustment_report.hpp"
#include "common/grid_listing.hpp"
#include "common/record.hpp"
#include "common/record_file.hpp"
#include "tests/support/adjustment_report.hpp"
#include "tests/support/project.hpp"

namespace korval::ptexport::test {

struct GridLine {
  std::string name;
  double easting = 0;
  double northing = 0;
  double scale_factor = 1;
  char sign = '+';
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
};

// VECTOR.COR, written through the layout the adjustment writes it with.
inline std::vector<std::string> VectorCor(const std::vector<GridLine>& stations) {
  std::vector<std::string> lines;
  for (const GridLine& g : stations) {
    lines.push_back(kGridListingLine.FormatLine(
        {g.name, g.easting, g.northing, g.scale_factor, g.sign, g.degrees, g.minutes, g.seconds}));
  }
  return lines;
}

inline testing::ReportBlock Block(std::string name, int lat_d, int lat_m, double lat_s, int lon_d, int lon_m,
                                  double lon_s, double height) {
  testing::ReportBlock b = testing::BlockAt(std::move(name), lat_d, lat_m, lat_s, lon_d, lon_m, lon_s);
  b.height = height;
  return b;
}

// The state plane section of the report: datum and zone lines, the column
// heading and the station lines of the listing (the lines of VECTOR.COR).
inline testing::Lines StatePlaneSection(const std::vector<std::string>& listing) {
  testing::Lines lines = {"", kStatePlaneDatumLine.FormatLine(83), "", "COLORADO NORTH ZONE 501", "",
                          std::string(kMetreHeading)};
  testing::Append(lines, listing);
  return lines;
}

// The same for the listing of `stations`, each station line followed by its
// feet lines when `feet_lines` (NAD 83 with both feet units asked for).
inline testing::Lines StatePlaneSection(const std::vector<GridLine>& stations, bool feet_lines = false) {
  const std::vector<std::string> listing = VectorCor(stations);
  if (!feet_lines) return StatePlaneSection(listing);
  std::vector<std::string> lines;
  for (size_t k = 0; k < stations.size(); ++k) {
    lines.push_back(listing[k]);
    lines.push_back(kFeetLine.FormatLine(kUsFeetLabel, stations[k].easting * 3937.0 / 1200.0,
                                         stations[k].northing * 3937.0 / 1200.0));
    lines.push_back(kFeetLine.FormatLine(kInternationalFeetLabel, stations[k].easting / 0.3048,
                                         stations[k].northing / 0.3048));
  }
  return StatePlaneSection(lines);
}

// A report of one pass with `blocks`, then the state plane section with
// `listing` (none when empty), then `elevations`.
inline testing::Lines OutVec(const std::vector<testing::ReportBlock>& blocks, const testing::Lines& elevations = {},
                             const std::vector<std::string>& listing = {}) {
  testing::Lines lines = testing::ReportOpening(false);
  testing::Append(lines, testing::ReportPass(blocks));
  if (!listing.empty()) testing::Append(lines, StatePlaneSection(listing));
  testing::Append(lines, elevations);
  return lines;
}

// The two shapes of the elevation section with one assumed geoid separation:
// feet right after the metres in columns 39-47 (older reports, asterisks from
// 10,000 ft on), or feet in columns 43-52 after four blanks.
enum class SeparationShape { kFeetAfterMetres, kFeetInOwnColumns };

inline testing::Lines SeparationSection(double separation, const std::vector<testing::GeoidLine>& stations,
                                        SeparationShape shape) {
  static const Layout kHeading = {Fixed(" GPS DERIVED ELEVATIONS IN FEET - ASSUMED GEOID HEIGHT OF "),
                                  Decimal(9, 4), Fixed(" METERS")};
  static const Layout kOlder = {Skip(1), Text(8), Skip(19), Decimal(10, 4), Decimal(9, 4)};
  static const Layout kOwnColumns = {Skip(1), Text(8), Skip(19), Decimal(10, 4), Skip(4), Decimal(10, 4)};
  testing::Lines lines = {"", "", FormatLine(kHeading, {separation}), "",
                          " STATION                 ELEVATION (M.) ELEVATION (FT.)"};
  const Layout& line = shape == SeparationShape::kFeetAfterMetres ? kOlder : kOwnColumns;
  for (const testing::GeoidLine& s : stations) {
    lines.push_back(FormatLine(line, {s.name, s.elevation, s.elevation * 3937.0 / 1200.0}));
  }
  return lines;
}

struct ProcessRun {
  int status = -1;                 // exit status; 128 + n when killed by signal n
  std::string console;             // everything written, line endings kept
  std::vector<std::string> lines;  // the console's lines
};

// Runs the built program `name` in `project` with `input` on its console, as
// a user would from a command prompt there.
inline ProcessRun RunBuilt(const testing::TempProject& project, const std::string& name, const std::string& input) {
  testing::TempProject harness;  // console input and output kept out of the project
  harness.WriteRaw("input", input);
  const std::string program = (std::filesystem::path(KORVAL_BIN_DIR) / name).string();
  const std::string command = "cd '" + project.dir().string() + "' && timeout -s KILL 60 '" + program + "' < '" +
                              harness.Path("input").string() + "' > '" + harness.Path("console").string() +
                              "' 2>&1";
  const int raw = std::system(command.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.console = harness.ReadRaw("console");
  run.lines = SplitRecords(run.console);
  return run;
}

// PTEXPORT with one answer per line.
inline ProcessRun RunPtexport(const testing::TempProject& project, const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  return RunBuilt(project, "PTEXPORT", input);
}

}  // namespace korval::ptexport::test

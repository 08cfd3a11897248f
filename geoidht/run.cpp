/*
 * Runs GEOIDHT end to end: reads the stations, takes the grid files from the command line or the
 * console, reads each grid, gives each station the height of the first grid that covers it, and
 * writes GEOID.OUT. Every failure before writing goes through StopUnwritten, so GEOID.OUT is
 * opened only once at least one station has a height. Grids are numbered from 1 in the order
 * named, and that number ties the grid descriptions to the no-data lines and the per-grid counts.
 */
#include "geoidht/run.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "common/fields.hpp"
#include "common/geoid_heights.hpp"
#include "common/project_records.hpp"
#include "common/stop.hpp"
#include "geoidht/geoid_grid.hpp"
#include "geoidht/geoid_models.hpp"
#include "geoidht/layouts.hpp"
#include "geoidht/station_heights.hpp"
#include "geoidht/stations.hpp"

namespace korval::geoidht {

namespace {

// Says why nothing is written and stops; the project stays as it was.
[[noreturn]] void StopUnwritten(Console& console, std::string_view why) {
  // An empty reason skips its own line, but the not-written line is still said before stopping.
  if (!why.empty()) console.Say(why);
  console.Say(kNotWritten);
  Stop();
}

// The stations of VECTOR.GEO, or, without one, the control stations of INFO.VEC.
std::vector<ListedPosition> ReadStations(Session& session) {
  Console& console = session.console();
  // VECTOR.GEO wins whenever it opens; INFO.VEC is read only when it does not, so a refused or
  // empty VECTOR.GEO stops the run instead of falling back.
  if (RecordFile* adjusted = session.Open(kAdjustedPositionsFileName, OpenMode::kExisting)) {
    const PositionList list = ReadAdjustedPositions(*adjusted);
    session.Close(adjusted);
    if (!list.refusal.empty()) StopUnwritten(console, list.refusal);
    if (list.positions.empty()) StopUnwritten(console, kNoStation);
    kAdjustedStationsLine.Write(console, static_cast<int>(list.positions.size()));
    return list.positions;
  }
  RecordFile* project = session.Open(kProjectVectorFileName, OpenMode::kExisting);
  if (project == nullptr) StopUnwritten(console, kNoStationFile);
  ControlPositions control = ReadControlPositions(*project);
  session.Close(project);
  for (const std::string& note : control.notes) console.Say(note);
  if (!control.refusal.empty()) StopUnwritten(console, control.refusal);
  kControlStationsLine.Write(console, static_cast<int>(control.positions.size()));
  return std::move(control.positions);
}

// The grid files named one a line: an empty line ends the list, and so does
// the end of console input (`echo g2018u0.bin | GEOIDHT` names one grid).
std::vector<std::string> AskGridFiles(Console& console) {
  console.Say(kGridPrompt);
  std::vector<std::string> names;
  for (;;) {
    const std::optional<std::string> line = console.ReadLine();
    if (!line) return names;
    const std::string answer = TrimRight(*line);
    // A line of only blanks or tabs ends the list like an empty one; leading blanks and tabs are
    // dropped from a name.
    const size_t first = answer.find_first_not_of(" \t");
    if (first == std::string::npos) return names;
    names.push_back(answer.substr(first));
  }
}

std::string Degrees(double value) { return FormatDecimal(value, 9, 4); }

// Minutes of arc of a spacing in degrees, without leading blanks.
std::string Minutes(double degrees) {
  const std::string field = FormatDecimal(degrees * 60, 12, 2);
  // FormatDecimal pads to 12 characters; taking from the first non-blank drops that padding, so a
  // spacing of 0.0166667 degrees gives "1.00".
  return field.substr(field.find_first_not_of(' '));
}

void DescribeGrid(Console& console, int number, std::string_view file, const GeoidGrid& grid) {
  const std::optional<GeoidModel> model = ModelOfGridFile(file);
  const std::string heading = " GRID " + FormatInteger(number, 2) + " " + std::string(file) + ": ";
  if (!model) {
    console.Say(heading + std::string(kModelNotKnown));
  } else {
    console.Say(heading + std::string(model->model) + ", " + std::string(model->region));
    console.Say(std::string(kGridIndent) + std::string(model->datums));
  }
  const GridHeader& h = grid.header();
  console.Say(std::string(kGridIndent) + "LATITUDE" + Degrees(h.south_latitude) + " TO" + Degrees(h.NorthLatitude()) +
              ", LONGITUDE" + Degrees(h.west_longitude) + " TO" + Degrees(h.EastLongitude()) + " EAST");
  console.Say(std::string(kGridIndent) + std::to_string(h.rows) + " ROWS OF " + std::to_string(h.columns) +
              " NODES, " + Minutes(h.latitude_spacing) + "' BY " + Minutes(h.longitude_spacing) + "' APART, " +
              (grid.byte_order() == ByteOrder::kBigEndian ? "BIG-ENDIAN" : "LITTLE-ENDIAN"));
}

std::vector<GeoidGrid> ReadGrids(Session& session, const std::vector<std::string>& files) {
  Console& console = session.console();
  std::vector<GeoidGrid> grids;
  grids.reserve(files.size());
  for (const std::string& file : files) {
    // Names are taken relative to the project folder; the first refused grid stops the run, and
    // the grids after it are not read.
    GridReading reading = ReadGridFile(session.project_dir() / file);
    if (!reading.grid) StopUnwritten(console, " GRID FILE " + file + " REFUSED: " + reading.refusal);
    grids.push_back(std::move(*reading.grid));
    DescribeGrid(console, static_cast<int>(grids.size()), file, grids.back());
  }
  return grids;
}

}  // namespace

void Run(Session& session, const std::vector<std::string>& grid_files) {
  Console& console = session.console();
  console.Say(kTitle);
  const std::vector<ListedPosition> stations = ReadStations(session);
  const std::vector<std::string> files = grid_files.empty() ? AskGridFiles(console) : grid_files;
  if (files.empty()) StopUnwritten(console, kNoGridNamed);
  const std::vector<GeoidGrid> grids = ReadGrids(session, files);

  // The pointers point into `grids`, which is not changed afterwards; their order is the naming
  // order, which gives the first-named grid priority.
  std::vector<const GeoidGrid*> order;
  for (const GeoidGrid& grid : grids) order.push_back(&grid);
  const std::vector<StationHeight> heights = HeightsOfStations(stations, order);

  std::vector<int> from_grid(grids.size(), 0);
  int found = 0;
  for (size_t k = 0; k < stations.size(); ++k) {
    const std::string_view name = stations[k].record.name;
    const StationHeight& h = heights[k];
    if (h.coverage == GridValue::kOutside) {
      kOutsideLine.Write(console, name);
    } else if (h.coverage == GridValue::kNoData) {
      // StationHeight counts grids from 0, and the line shows them from 1, matching the numbers
      // DescribeGrid printed.
      kNoDataLine.Write(console, name, static_cast<int>(h.grid) + 1);
    } else {
      ++found;
      ++from_grid[h.grid];
      // The height is compared as written with three decimals, so any N that rounds to 0.000, such
      // as 0.0004 m, gets the warning, because NETADJ would read it as no height.
      if (FormatDecimal(h.geoid_height, 9, 3) == FormatDecimal(0.0, 9, 3)) kZeroHeightLine.Write(console, name);
    }
  }
  // Without a single height nothing is opened, so an existing GEOID.OUT is left as it was.
  if (found == 0) StopUnwritten(console, kNoStationOnGrids);

  RecordFile& geoid_out = session.OpenOrStop(kGeoidHeightFileName, OpenMode::kUnknown,
                                             " GEOID.OUT CANNOT BE WRITTEN - STOP");
  for (size_t k = 0; k < stations.size(); ++k) {
    if (heights[k].coverage == GridValue::kHeight) {
      // Only stations with a height get a record; stations outside every grid or with no data are
      // left out of the file.
      kGeoidHeightRecord.Write(geoid_out, {PositionColumns(stations[k]), heights[k].geoid_height, stations[k].record.name});
    }
  }
  session.Close(geoid_out);
  for (size_t g = 0; g < grids.size(); ++g) kGridCountLine.Write(console, from_grid[g], static_cast<int>(g) + 1);
  kWrittenLine.Write(console, found, static_cast<int>(stations.size()));
  console.Say(kNextStep);
}

}  // namespace korval::geoidht

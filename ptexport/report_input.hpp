// What the export takes from the adjustment report OUT.VEC (read with the
// suite's reader, common/report_reader.hpp): the adjusted positions of the
// first station list, and the GPS-derived elevations and geoid heights of the
// elevation section.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/adjustment_report.hpp"
#include "common/record_file.hpp"
#include "common/report_reader.hpp"
#include "ptexport/station_table.hpp"

namespace korval::ptexport {

enum class Reading {
  kDone,       // the section was read (or is not in the report)
  kNotFound,   // the section's heading was not found: the rest of the report is not read
  kTableFull,  // a station did not find a place in the table
};

// Whether a station block lies in the ranges that the export accepts:
// latitude 10 to 75 degrees, west longitude from 0 up to 360 degrees (every
// west longitude the adjustment writes: Hawaii, western Alaska and the
// Aleutians beyond 180 degrees included), minutes 0 to 59, seconds 0 to
// 59.99999, and a name that is not blank.
bool IsAcceptedBlock(const StationRow& block);

// What the adjustment says of the stations of its first station list beyond
// their positions.
struct StationFacts {
  std::vector<std::string> control;  // the names (8 characters) of its control stations
  bool with_errors = true;           // false without redundancy: the errors printed are zeros
};

// The facts of the report's first pass: its control stations are those of its
// control residuals; a minimally constrained adjustment prints none and
// holds the station named `held` (the first control station of INFO.VEC).
StationFacts FactsOfFirstPass(const AdjustmentReport& report, const std::optional<std::string>& held);

// Reads the first station list from the start of the report and adds every
// accepted block as a new entry: its position, ellipsoid height, role and
// 95 % error estimates. A block whose error line says it is a side shot is
// one, without error estimates.
Reading ReadAdjustedPositions(RecordFile& report, StationTable& table, const StationFacts& facts = {});

// Reads on to the elevation section and sets the elevation and geoid height of
// each station listed there with a geoid height from -300 to 300 m and an
// elevation from -300 to 15,000 m, adding names not yet in the table. Stations
// without a provided geoid height keep both values absent; in a section with
// one assumed geoid separation, every station gets that separation as its
// geoid height.
Reading ReadElevations(RecordFile& report, StationTable& table);

}  // namespace korval::ptexport

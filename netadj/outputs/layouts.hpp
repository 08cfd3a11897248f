// The record layouts of NETADJ's own files and console: what it writes to
// TEMP.PPP, and its console lines. Each layout reads like the column table of
// its record; a line without values is a text constant.
//
// The files that other programs read have their layouts in common/, where
// their readers find them too: INFO.VEC (project_records.hpp), KORVAL.INF
// (parameter_file.hpp), the report OUT.VEC (adjustment_report.hpp), the state
// plane listing VECTOR.COR (grid_listing.hpp), the error ellipses ELLIPSE.VEC
// (ellipse_records.hpp), the adjusted positions VECTOR.GEO
// (adjusted_positions.hpp), the geoid heights GEOID.OUT (geoid_heights.hpp) and
// the zone names ZONE.DAT (zone_names.hpp).
#pragma once

#include <string>
#include <string_view>

#include "common/adjustment_report.hpp"
#include "common/ellipse_records.hpp"
#include "common/parameter_file.hpp"
#include "common/typed_layout.hpp"

namespace korval::netadj {

// ---- KORVAL.INF ----

// Its record is common/parameter_file.hpp's: the viewer reads it too.

// ---- The parameter menu (console) ----

inline constexpr std::string_view kParameterMenuHeading = "KORVAL PARAMETERS";
inline constexpr std::string_view kParameterMenuPrompt = "ENTER 1-8 OR PRESS ENTER TO ACCEPT PARAMETERS";
// Item 5 and item 8 of the menu, after their numbers.
inline const LineLayout<int> kZoneMenuItem = {Fixed("STATE PLANE ZONE PICK # "), Integer(3)};
inline const LineLayout<double> kSeparationMenuItem = {Fixed("UNIQUE GEOID SEPARATION IS "), Decimal(12, 4)};

// The choices of (6) and (7), shown in the parameter menu and in their own
// pick lists.
inline constexpr std::string_view kUnitsChoices[] = {
    "STATE PLANE OUTPUT IN METERS",
    "STATE PLANE OUTPUT IN METERS AND SURVEY FEET",
    "STATE PLANE OUTPUT IN METERS AND INT. FEET",
    "STATE PLANE OUTPUT IN METERS SURVEY FT., AND INT. FEET",
};
inline constexpr std::string_view kUnitsPrompt = "PICK A # (1-4) <1>";
inline constexpr std::string_view kElevationChoices[] = {
    "NO ELEVATION DETERMINATION",
    "USE GEOID HEIGHT FILE IN ELEVATION DETERMINATION",
    "USE ONE GEOID SEPARATION FOR ALL ELEVATIONS",
};
inline constexpr std::string_view kElevationPrompt = "PICK A # (1-3) <1>";

// ---- TEMP.PPP ----

// One station name per record: the working file of the renumbering.
struct NameRecord {
  std::string name;  // 8 characters
};
inline const RecordLayout<NameRecord> kNameRecord = {TextOf(8, &NameRecord::name)};

// ---- Renumbering and connection (console and report) ----

inline const LineLayout<int> kBandLine = {Fixed(" BAND IS "), Integer(3), Fixed(" STATIONS")};
// In place of the band lines when the stations are left in the order read:
// the sparse solver orders the unknowns itself. Then, once it has analysed
// the normal equations, the ordering it chose and the size of the factor.
inline constexpr std::string_view kNoBandLine = " STATIONS KEPT IN THE ORDER READ: THE SPARSE SOLVER ORDERS THE UNKNOWNS";
inline const LineLayout<long long, std::string_view> kSparseSolverLine = {
    Fixed(" SPARSE SOLVER: FACTOR OF "), Integer(10), Fixed(" TERMS, ORDERING "), Text(6),
};
inline const LineLayout<std::string_view, int> kConnectionWarning = {
    Fixed(" WARNING *** STATION "), Text(8), Fixed(" CONNECTED TO ONLY "), Integer(1), Fixed(" STATIONS"),
};
inline const LineLayout<std::string_view> kNoConnectionLine = {
    Fixed(" *** STATION "), Text(8), Fixed(" HAS NO CONNECTION TO CONTROL"),
};
inline const LineLayout<std::string_view> kSingularLine = {
    Fixed(" *** STATION "), Text(8), Fixed(" MAKES THE NORMAL EQUATIONS SINGULAR"),
};
// After it: what of the station nothing fixes (a datum defect, a station
// fixed in one direction only, a network of angles without scale), as the
// factorization found it.
inline constexpr std::string_view kSingularComponentStart = " *** NOTHING FIXES ";
inline constexpr std::string_view kSingularComponentEnd = ": THE OBSERVATIONS AND CONTROL THAT REACH IT LEAVE IT FREE";
inline constexpr std::string_view kSingularHeight = "ITS HEIGHT (UP)";
inline constexpr std::string_view kSingularNorth = "ITS POSITION NORTH-SOUTH";
inline constexpr std::string_view kSingularEast = "ITS POSITION EAST-WEST";
inline constexpr std::string_view kSingularHorizontal = "ITS HORIZONTAL POSITION";
inline constexpr std::string_view kSingularOrientation = "THE ORIENTATION OF ITS DIRECTION SET";
inline constexpr std::string_view kSingularComponent[] = {"ITS X COORDINATE", "ITS Y COORDINATE", "ITS Z COORDINATE"};
// A joint system too large to store: refused before it is formed.
inline const LineLayout<long long, long long> kTooManyJointTermsLine = {
    Fixed(" NUMBER OF TERMS FOR THE NORMAL EQUATIONS = "), Integer(10), Fixed(" EXCEEDS THE PROGRAM LIMIT OF "),
    Integer(10), Fixed(" - STOP"),
};

// ---- The check of a project (console only) ----

inline constexpr std::string_view kCheckHeading = " CHECK OF KORVAL.INF AND INFO.VEC - NO FILE IS WRITTEN";
inline constexpr std::string_view kCheckDefaultParameters = " KORVAL.INF NOT FOUND - THE DEFAULT PARAMETERS";
inline constexpr std::string_view kCheckNoGeoidFile = " GEOID.OUT NOT FOUND - NO ELEVATIONS WOULD BE COMPUTED";
inline constexpr std::string_view kCheckWouldAdjust = " THE PROJECT CAN BE ADJUSTED";
inline const LineLayout<int> kCorrelatedCountLine = {Fixed(" NUMBER OF VECTORS WITH CORRELATIONS = "), Integer(5)};
// How many stations each way of placing would place.
inline const LineLayout<std::string_view, int> kPlacementCountLine = {Skip(3), Text(56), Integer(6)};

}  // namespace korval::netadj

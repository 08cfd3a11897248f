// The record layouts of NETADJ's own files and console: what it reads from
// KORVAL.INF and GEOID.OUT, what it writes to VECTOR.GEO, KORVAL.INF and
// TEMP.PPP, and its console lines. Each layout reads like the column table of
// its record; a line without values is a text constant.
//
// The files that other programs read have their layouts in common/, where
// their readers find them too: INFO.VEC (project_records.hpp), the report
// OUT.VEC (adjustment_report.hpp), the state plane listing VECTOR.COR
// (grid_listing.hpp) and the error ellipses ELLIPSE.VEC (ellipse_records.hpp).
#pragma once

#include <string>
#include <string_view>

#include "common/adjustment_report.hpp"
#include "common/ellipse_records.hpp"
#include "common/typed_layout.hpp"

namespace korval::netadj {

// ---- KORVAL.INF ----

// The parameters as number codes (parameters.hpp gives their meaning).
struct ParameterCodes {
  int datum = 0;
  int constraint = 0;
  int robust = 0;
  int state_plane = 0;
  int zone = 0;
  int units = 0;
  int elevation = 0;
  double separation = 0;  // metres
};

// The one record of KORVAL.INF: seven integers in columns 2-28, the geoid
// separation in columns 29-43. It is read back free-form.
inline const RecordLayout<ParameterCodes> kParameterRecord = {
    Skip(1), IntegerOf(3, &ParameterCodes::datum),        //  2-4   datum
    Skip(1), IntegerOf(3, &ParameterCodes::constraint),   //  6-8   constraint
    Skip(1), IntegerOf(3, &ParameterCodes::robust),       // 10-12  robust questions
    Skip(1), IntegerOf(3, &ParameterCodes::state_plane),  // 14-16  state plane conversion
    Skip(1), IntegerOf(3, &ParameterCodes::zone),         // 18-20  zone pick number
    Skip(1), IntegerOf(3, &ParameterCodes::units),        // 22-24  output units
    Skip(1), IntegerOf(3, &ParameterCodes::elevation),    // 26-28  elevation determination
    DecimalOf(15, 4, &ParameterCodes::separation),        // 29-43  geoid separation, metres
};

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

// ---- GEOID.OUT ----

// What a producer writes in columns 1-31 is its own.
struct GeoidRecord {
  double geoid_height = 0;  // N, metres
  std::string name;         // 8 characters
};
inline const RecordLayout<GeoidRecord> kGeoidRecord = {
    Skip(31),                                    // 1-31
    DecimalOf(9, 3, &GeoidRecord::geoid_height),  // 32-40  geoid height N, metres
    TextOf(8, &GeoidRecord::name),               // 41-48  station name
};

// ---- Renumbering and connection (console and report) ----

inline const LineLayout<int> kBandLine = {Fixed(" BAND IS "), Integer(3), Fixed(" STATIONS")};
inline const LineLayout<std::string_view, int> kConnectionWarning = {
    Fixed(" WARNING *** STATION "), Text(8), Fixed(" CONNECTED TO ONLY "), Integer(1), Fixed(" STATIONS"),
};
inline const LineLayout<std::string_view> kNoConnectionLine = {
    Fixed(" *** STATION "), Text(8), Fixed(" HAS NO CONNECTION TO CONTROL"),
};
inline const LineLayout<std::string_view> kSingularLine = {
    Fixed(" *** STATION "), Text(8), Fixed(" MAKES THE NORMAL EQUATIONS SINGULAR"),
};

// ---- The check of a project (console only) ----

inline constexpr std::string_view kCheckHeading = " CHECK OF KORVAL.INF AND INFO.VEC - NO FILE IS WRITTEN";
inline constexpr std::string_view kCheckDefaultParameters = " KORVAL.INF NOT FOUND - THE DEFAULT PARAMETERS";
inline constexpr std::string_view kCheckNoGeoidFile = " GEOID.OUT NOT FOUND - NO ELEVATIONS WOULD BE COMPUTED";
inline constexpr std::string_view kCheckWouldAdjust = " THE PROJECT CAN BE ADJUSTED";
inline const LineLayout<int> kCorrelatedCountLine = {Fixed(" NUMBER OF VECTORS WITH CORRELATIONS = "), Integer(5)};

// ---- VECTOR.GEO ----

// One record per station: its adjusted position as the report prints it.
inline const RecordLayout<StationRow> kPositionRecord = {
    IntegerOf(3, &StationRow::latitude_degrees),     // 1-3    latitude degrees
    Skip(1),                                         // 4
    IntegerOf(2, &StationRow::latitude_minutes),     // 5-6    latitude minutes
    Skip(1),                                         // 7
    DecimalOf(8, 5, &StationRow::latitude_seconds),  // 8-15   latitude seconds
    Skip(1),                                         // 16
    IntegerOf(3, &StationRow::longitude_degrees),    // 17-19  west longitude degrees
    Skip(1),                                         // 20
    IntegerOf(2, &StationRow::longitude_minutes),    // 21-22  longitude minutes
    Skip(1),                                         // 23
    DecimalOf(8, 5, &StationRow::longitude_seconds), // 24-31  longitude seconds
    Skip(9),                                         // 32-40
    TextOf(8, &StationRow::name),                    // 41-48  station
};

}  // namespace korval::netadj

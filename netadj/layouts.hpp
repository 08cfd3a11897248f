// The record layouts of NETADJ: what it reads from KORVAL.INF (INFO.VEC and
// GEOID.OUT are read with the suite's shared layouts, common/project_records.hpp
// and common/geoid_heights.hpp), and every line it writes to the report
// OUT.VEC, to VECTOR.COR, ELLIPSE.VEC, KORVAL.INF and TEMP.PPP, and to the
// console (VECTOR.GEO: common/adjusted_positions.hpp). Each layout reads like the
// column table of its record; a line without values is a text constant.
//
// Readers of the report (the coordinate export and the tolerance test) find
// the station list by "STATION" in columns 2-8 and read its blocks by column,
// the loop analyser and the plot job read VECTOR.COR by column, and the
// tolerance test and the viewer read ELLIPSE.VEC by column: the columns here
// are part of the file formats.
#pragma once

#include <string>
#include <string_view>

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

// ---- Opening lines of the report ----

inline const LineLayout<int> kDatumLine = {
    Fixed(" ANALYSIS IS PERFORMED ON THE NAD "),
    Integer(2),  // 27 or 83
    Fixed(" DATUM "),
};
inline constexpr std::string_view kMinimallyConstrainedLine = " FOLLOWING ADJUSTMENT IS MINIMALLY CONSTRAINED";

inline constexpr std::string_view kNetworkSizeHeading = " GPS NETWORK ADJUSTMENT";
inline const LineLayout<int> kControlCountLine = {Fixed(" NUMBER OF CONTROL PTS.  = "), Integer(5)};
inline const LineLayout<int> kStationCountLine = {Fixed(" NUMBER OF STATIONS = "), Integer(5)};
inline const LineLayout<int> kVectorCountLine = {Fixed(" NUMBER OF MEASUREMENTS = "), Integer(5)};
// Only when vectors carry correlations, under the count of measurements.
inline const LineLayout<int> kCorrelatedVectorsLine = {
    Fixed(" VECTOR CORRELATIONS USED FOR "), Integer(5), Fixed(" MEASUREMENTS - X, Y, Z ADJUSTED TOGETHER"),
};
inline const LineLayout<long long> kTermsLine = {
    Fixed(" NUMBER OF REQUIRED TERMS FOR NORMAL EQUATIONS = "), Integer(8),
};

// ---- Vector residuals ----

inline constexpr std::string_view kResultsHeading = " RESULTS OF ADJUSTMENT";
inline constexpr std::string_view kVectorResidualTitle = " VECTOR RESIDUALS";
// HORZ. from column 23, VERT. 32, 3-D 42, 3-D ERR. 49, SNOOP 58.
inline constexpr std::string_view kVectorResidualHeading1 =
    "                      HORZ.    VERT.     3-D    3-D ERR. SNOOP";
// FROM from column 2, TO 11, RES. 24, 33 and 42, EST. 51, # 60, PPM 65, 3-D 70, LENGTH 74.
inline constexpr std::string_view kVectorResidualHeading2 =
    " FROM     TO           RES.     RES.     RES.     EST.     #    PPM  3-D LENGTH";

struct VectorResidualRow {
  std::string from;        // 8 characters
  std::string to;
  double horizontal = 0;   // metres, signed
  double vertical = 0;
  double three_d = 0;      // signed
  double error_estimate = 0;
  char flag = ' ';         // '*' on a snooped vector
  double snooping = 0;
  double ppm = 0;
  double observed_length = 0;
};
inline const RecordLayout<VectorResidualRow> kVectorResidualLine = {
    Skip(1),                                             // 1
    TextOf(8, &VectorResidualRow::from),                 // 2-9    from-station
    Skip(1),                                             // 10
    TextOf(8, &VectorResidualRow::to),                   // 11-18  to-station
    DecimalOf(9, 4, &VectorResidualRow::horizontal),     // 19-27  horizontal residual, signed
    DecimalOf(9, 4, &VectorResidualRow::vertical),       // 28-36  vertical residual
    DecimalOf(9, 4, &VectorResidualRow::three_d),        // 37-45  3-D residual, signed
    DecimalOf(9, 4, &VectorResidualRow::error_estimate), // 46-54  3-D error estimate
    Skip(1),                                             // 55
    CharacterOf(&VectorResidualRow::flag),               // 56     flag
    DecimalOf(4, 1, &VectorResidualRow::snooping),       // 57-60  snooping number
    CharacterOf(&VectorResidualRow::flag),               // 61     flag again
    DecimalOf(7, 1, &VectorResidualRow::ppm),            // 62-68  PPM
    DecimalOf(11, 3, &VectorResidualRow::observed_length),  // 69-79  observed length
};

// ---- Network precision (report and console) ----

inline const LineLayout<char, double> kRmsLine = {Fixed(" RMS ERROR IN "), Character(), Fixed(" = "), Decimal(10, 4)};
inline const LineLayout<double> kPpmPrecisionLine = {Fixed(" NETWORK PPM PRECISION = "), Decimal(7, 2)};
inline const LineLayout<std::string_view, std::string_view, double> kLargestResidualLine = {
    Fixed(" LARGEST 3-RESIDUAL ON VECTOR "),
    Text(8),  // from-station, trailing blanks kept
    Fixed(" - "),
    Text(8),  // to-station
    Fixed(" OF "),
    Decimal(8, 3),
    Fixed(" METERS"),
};

// ---- Unit weight, chi-square, multiplier ----

inline const LineLayout<double> kUnitWeightLine = {Skip(5), Fixed("STANDARD ERROR OF UNIT WEIGHT IS "), Decimal(10, 3)};
inline const LineLayout<int> kDegreesOfFreedomLine = {
    Skip(5), Fixed(" WITH "), Integer(5), Fixed(" DEGREES OF FREEDOM"),
};

inline constexpr std::string_view kChiSquareHeading = " CHI SQUARED TEST ON ANALYSIS";
inline const LineLayout<double, double, double> kChiSquareBoundsLine = {
    Skip(1),
    Decimal(6, 3),  // LOW
    Fixed(" < "),
    Decimal(6, 3),  // sigma0
    Fixed(" < "),
    Decimal(6, 3),  // HIGH
};
// (LOW) under the lower bound, (HIGH) under the upper one.
inline constexpr std::string_view kChiSquareLegend = "   (LOW)             (HIGH)";
inline constexpr std::string_view kChiSquarePasses = " PASSES AT THE 5 % SIGNIFICANCE LEVEL";
inline constexpr std::string_view kChiSquareFails = " FAILS AT THE 5 % SIGNIFICANCE LEVEL";

inline const LineLayout<int, double> kMultiplierLine = {
    Fixed(" 95% CONFIDENCE F STATISTIC STANDARD ERROR MULTIPLIER FOR "),
    Integer(5),
    Fixed(" D.F. IS "),
    Decimal(5, 2),
};
inline constexpr std::string_view kConfidenceNote = " ALL COOR. STAN. ERRORS ARE AT 95% CONFIDENCE";

// ---- Control residuals ----

inline constexpr std::string_view kControlResidualTitle = " CONTROL STATION COORDINATE RESIDUALS AND ERROR ESTIMATES";
inline constexpr std::string_view kControlResidualHeading =
    "  STATION       X RES.    X ERR. EST.   Y RES.  Y ERR. EST. Z RES.  Z ERR. EST.";

struct ControlResidualRow {
  std::string name;  // 8 characters
  double dx = 0, ex = 0, dy = 0, ey = 0, dz = 0, ez = 0;  // metres
};
inline const RecordLayout<ControlResidualRow> kControlResidualLine = {
    Skip(1),                                  // 1
    TextOf(8, &ControlResidualRow::name),     // 2-9    station
    Skip(6),                                  // 10-15
    DecimalOf(9, 4, &ControlResidualRow::dx),  // 16-24  X residual, control minus adjusted
    Skip(2),                                  // 25-26
    DecimalOf(9, 4, &ControlResidualRow::ex),  // 27-35  X error estimate
    Skip(2),                                  // 36-37
    DecimalOf(9, 4, &ControlResidualRow::dy),  // 38-46  Y residual
    Skip(2),                                  // 47-48
    DecimalOf(9, 4, &ControlResidualRow::ey),  // 49-57  Y error estimate
    Skip(2),                                  // 58-59
    DecimalOf(9, 4, &ControlResidualRow::dz),  // 60-68  Z residual
    Skip(2),                                  // 69-70
    DecimalOf(9, 4, &ControlResidualRow::ez),  // 71-79  Z error estimate
};

// ---- Station positions ----

// STATION in columns 2-8, LATITUDE 21-28, LONGITUDE 42-50, HEIGHT 63-68.
inline constexpr std::string_view kStationHeading =
    " STATION            LATITUDE             LONGITUDE            HEIGHT";
inline constexpr std::string_view kStationErrorHeading =
    "                     SD (METERS)          SD (METERS)       SD (METERS)";

// A station's adjusted position as printed: latitude north and longitude
// west in degrees, minutes and seconds, with its 95 % error estimates.
struct StationRow {
  std::string name;  // 8 characters
  int latitude_degrees = 0, latitude_minutes = 0;
  double latitude_seconds = 0;
  int longitude_degrees = 0, longitude_minutes = 0;  // west
  double longitude_seconds = 0;
  double height = 0;  // ellipsoidal, metres
  double north_error = 0, east_error = 0, height_error = 0;  // metres, 95 %
};

inline const RecordLayout<StationRow> kStationBlock = {
    // Line 1: adjusted position.
    Skip(1),                                         // 1
    TextOf(8, &StationRow::name),                    // 2-9    station
    Skip(7),                                         // 10-16
    IntegerOf(3, &StationRow::latitude_degrees),     // 17-19  latitude degrees
    Skip(2),                                         // 20-21
    IntegerOf(2, &StationRow::latitude_minutes),     // 22-23  latitude minutes
    Skip(2),                                         // 24-25
    DecimalOf(8, 5, &StationRow::latitude_seconds),  // 26-33  latitude seconds
    Skip(5),                                         // 34-38
    IntegerOf(3, &StationRow::longitude_degrees),    // 39-41  west longitude degrees
    Skip(2),                                         // 42-43
    IntegerOf(2, &StationRow::longitude_minutes),    // 44-45  longitude minutes
    Skip(2),                                         // 46-47
    DecimalOf(8, 5, &StationRow::longitude_seconds), // 48-55  longitude seconds
    Skip(5),                                         // 56-60
    DecimalOf(12, 4, &StationRow::height),           // 61-72  ellipsoidal height, metres
    NewLine(),
    // Line 2: 95 % error estimates, metres.
    Skip(23),                                        // 1-23
    DecimalOf(9, 4, &StationRow::north_error),       // 24-32  north
    Skip(13),                                        // 33-45
    DecimalOf(9, 4, &StationRow::east_error),        // 46-54  east
    Skip(6),                                         // 55-60
    DecimalOf(12, 4, &StationRow::height_error),     // 61-72  height
};

// Notes written after the robust questions, before the next result section.
inline constexpr std::string_view kVectorsReweightedLine = " VECTORS HAVE BEEN RE-WEIGHTED IN FOLLOWING ADJUSTMENT";
inline constexpr std::string_view kControlReweightedLine =
    " CONTROL COORDINATES HAVE BEEN REWEIGHTED IN FOLLOWING ADJUSTMENT";

// ---- State plane section (report) and VECTOR.COR ----

inline const LineLayout<int> kStatePlaneDatumLine = {Fixed(" ALL INFORMATION IS IN THE NAD "), Integer(2), Fixed(" DATUM")};
inline constexpr std::string_view kFeetHeading =
    "  STATION             X (FT.)      Y (FT.)    SCALE FACTOR    CONVERGENCE";
inline constexpr std::string_view kMetreHeading =
    "  STATION             X ( M.)      Y ( M.)    SCALE FACTOR    CONVERGENCE";

// One station of the listing, in the report and in VECTOR.COR.
struct StatePlaneRow {
  std::string name;    // 8 characters
  double x = 0;        // easting, grid unit
  double y = 0;        // northing
  double scale = 0;    // grid scale factor
  char sign = '+';     // of the convergence
  int degrees = 0;     // convergence
  int minutes = 0;
  double seconds = 0;
};
inline const RecordLayout<StatePlaneRow> kStatePlaneLine = {
    Skip(1),                                  //  1
    TextOf(8, &StatePlaneRow::name),          //  2-9    station name
    DecimalOf(23, 4, &StatePlaneRow::x),      // 10-32   X (easting)
    DecimalOf(14, 4, &StatePlaneRow::y),      // 33-46   Y (northing)
    Skip(2),                                  // 47-48
    DecimalOf(10, 8, &StatePlaneRow::scale),  // 49-58   grid scale factor
    Skip(3),                                  // 59-61
    CharacterOf(&StatePlaneRow::sign),        // 62      sign of the convergence
    IntegerOf(3, &StatePlaneRow::degrees),    // 63-65   convergence degrees
    Fixed("-"),                               // 66
    IntegerOf(2, &StatePlaneRow::minutes),    // 67-68   minutes
    Fixed("-"),                               // 69
    DecimalOf(5, 1, &StatePlaneRow::seconds), // 70-74   seconds
};

// X and Y of a NAD 83 station in feet, under the X and Y columns, after the
// name of the foot.
inline const LineLayout<std::string_view, double, double> kFeetLine = {Text(18), Decimal(14, 4), Decimal(14, 4)};
inline constexpr std::string_view kUsFeetLabel = " U.S. SURVEY FT.  ";
inline constexpr std::string_view kInternationalFeetLabel = " INTERNATIONAL FT.";

// ---- Elevations ----

inline constexpr std::string_view kGeoidElevationTitle = " GPS DERIVED ELEVATIONS USING INDIVIDUAL GEOID HEIGHTS";
inline constexpr std::string_view kGeoidElevationHeading =
    " STATION    GEOID HGT (M)   ELEVATION (M.) ELEVATION (FT.)";
inline constexpr std::string_view kSeparationElevationHeading =
    " STATION                 ELEVATION (M.) ELEVATION (FT.)";

struct ElevationRow {
  std::string name;         // 8 characters
  double geoid_height = 0;  // metres
  double metres = 0;        // elevation
  double feet = 0;          // elevation, U.S. survey feet
};
inline const RecordLayout<ElevationRow> kGeoidElevationLine = {
    Skip(1),                                      // 1
    TextOf(8, &ElevationRow::name),               // 2-9    station
    Skip(5),                                      // 10-14
    DecimalOf(9, 4, &ElevationRow::geoid_height), // 15-23  geoid height, metres
    Skip(5),                                      // 24-28
    DecimalOf(10, 4, &ElevationRow::metres),      // 29-38  elevation, metres
    Skip(4),                                      // 39-42
    DecimalOf(10, 4, &ElevationRow::feet),        // 43-52  elevation, U.S. survey feet
};
inline const LineLayout<std::string_view> kNoGeoidHeightLine = {Skip(1), Text(8), Fixed("  NO PROVIDED GEOID HEIGHT")};

inline const LineLayout<double> kSeparationHeading = {
    Fixed(" GPS DERIVED ELEVATIONS IN FEET - ASSUMED GEOID HEIGHT OF "),
    Decimal(9, 4),
    Fixed(" METERS"),
};
// The feet have columns of their own, as in the geoid height section, under
// "ELEVATION (FT.)" (columns 41-55 of the heading): wide enough for any
// height on Earth, and never run into the metres.
inline const RecordLayout<ElevationRow> kSeparationElevationLine = {
    Skip(1),                                  // 1
    TextOf(8, &ElevationRow::name),           // 2-9    station
    Skip(19),                                 // 10-28
    DecimalOf(10, 4, &ElevationRow::metres),  // 29-38  elevation, metres
    Skip(4),                                  // 39-42
    DecimalOf(10, 4, &ElevationRow::feet),    // 43-52  elevation, U.S. survey feet
};

}  // namespace korval::netadj

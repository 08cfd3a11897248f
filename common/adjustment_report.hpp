// The adjustment report OUT.VEC: every line the adjustment writes to it, and
// the fields in which the programs that work from the report read it back.
// The adjustment writes through these layouts (netadj/outputs/report.hpp); the
// tolerance test, the coordinate export and the viewer read through
// common/report_reader.hpp, which reads with them.
//
// Report lines begin with one blank in column 1; a line without values is a
// text constant. Readers find the station list by "STATION" in columns 2-8
// and read its blocks by column: the columns here are part of the format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/grid_listing.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr const char* kReportFileName = "OUT.VEC";

// ---- Opening lines of the report ----

inline const LineLayout<int> kDatumLine = {
    Fixed(" ANALYSIS IS PERFORMED ON THE NAD "),
    Integer(2),  // 27 or 83
    Fixed(" DATUM "),
};
inline constexpr std::string_view kMinimallyConstrainedLine = " FOLLOWING ADJUSTMENT IS MINIMALLY CONSTRAINED";

// The heading of the size of the network says what was adjusted: " GPS
// NETWORK ADJUSTMENT" for vectors alone (as it always has), " TOTAL STATION
// NETWORK ADJUSTMENT", " GPS, TOTAL STATION AND LEVELING NETWORK ADJUSTMENT"
// and so on with INFO.OBS (NetworkAdjustmentTitle). Without vectors the count
// of measurements (vectors) is left out.
inline constexpr std::string_view kNetworkSizeHeading = " GPS NETWORK ADJUSTMENT";
inline constexpr std::string_view kNetworkAdjustmentTitleEnd = " NETWORK ADJUSTMENT";

// "GPS", "TOTAL STATION", "LEVELING" joined as a list, with " NETWORK
// ADJUSTMENT" after them (without a leading blank); "GPS NETWORK ADJUSTMENT"
// when the network holds none of them.
inline std::string NetworkAdjustmentTitle(bool gps, bool total_station, bool leveling) {
  std::vector<std::string_view> parts;
  if (gps) parts.push_back("GPS");
  if (total_station) parts.push_back("TOTAL STATION");
  if (leveling) parts.push_back("LEVELING");
  if (parts.empty()) parts.push_back("GPS");
  std::string title;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) title += k + 1 == parts.size() ? " AND " : ", ";
    title += parts[k];
  }
  return title + std::string(kNetworkAdjustmentTitleEnd);
}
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

// The counts and degrees of freedom of a network past what five columns hold
// (NETADJ --large) are written in fields of kWideCountWidth columns, every
// other column as it stands; the line kWideCountsLine, under the datum line,
// says so, and a reader takes the wide fields from there on.
enum class CountFields { kStandard, kWide };
inline constexpr int kStandardCountWidth = 5;
inline constexpr int kWideCountWidth = 9;
inline constexpr long long kLargestStandardCount = 99999;
inline constexpr std::string_view kWideCountsLine =
    " COUNTS AND DEGREES OF FREEDOM IN FIELDS OF 9 COLUMNS (A NETWORK OF ANY SIZE)";
// The end of the heading line of ELLIPSE.VEC and RESIDUAL.VEC whose degrees
// of freedom stand in kWideCountWidth columns.
inline constexpr std::string_view kWideDegreesOfFreedomMark = "   (DOF IN 9 COLUMNS)";
inline const LineLayout<int> kWideControlCountLine = {Fixed(" NUMBER OF CONTROL PTS.  = "), Integer(kWideCountWidth)};
inline const LineLayout<int> kWideStationCountLine = {Fixed(" NUMBER OF STATIONS = "), Integer(kWideCountWidth)};
inline const LineLayout<int> kWideVectorCountLine = {Fixed(" NUMBER OF MEASUREMENTS = "), Integer(kWideCountWidth)};

// ---- Conventional observations (a project with INFO.OBS) ----

// After the size of the network: how many observations of each kind INFO.OBS
// brought, and how the control is weighted with them.
inline constexpr std::string_view kConventionalCountTitle = " CONVENTIONAL OBSERVATIONS OF INFO.OBS";
inline const LineLayout<std::string_view, int> kConventionalCountLine = {
    Skip(1), Text(20), Fixed(" = "), Integer(5),
};
inline const LineLayout<int> kDirectionSetCountLine = {Fixed(" DIRECTION SETS       = "), Integer(5)};
inline const LineLayout<int> kSideShotCountLine = {Fixed(" SIDE SHOTS           = "), Integer(5)};
inline constexpr std::string_view kLocalControlLine =
    " CONTROL WEIGHTED IN NORTH, EAST AND UP BY ITS LATITUDE, LONGITUDE AND HEIGHT DEVIATIONS";
inline constexpr std::string_view kParallelGeoidLine =
    " HEIGHT DIFFERENCES WITHOUT GEOID HEIGHTS IN GEOID.OUT: THE GEOID TAKEN AS PARALLEL TO THE ELLIPSOID";

// Each pass: the steps the solution took from the approximate positions.
inline const LineLayout<int> kIterationsLine = {Fixed(" SOLVED IN "), Integer(3), Fixed(" ITERATIONS")};
// After it, when some steps had to be shortened (a line search): far from
// the solution the whole step made the weighted sum of squares grow.
inline const LineLayout<int> kDampedStepsLine = {
    Fixed(" "), Integer(3), Fixed(" OF THEM SHORTENED: THE WHOLE STEP MADE THE SUM OF SQUARES GROW"),
};
// When the last steps could not lower the sum of squares any more, their
// corrections not yet below the least one.
inline constexpr std::string_view kRestedLine =
    " THE LAST STEP COULD NOT LOWER THE SUM OF SQUARES: THE SOLUTION RESTS AT ITS LEAST VALUE";

// A solution that did not settle: written (and said on the console) in the
// place of the results, with no station list after it. The programs that
// read the report refuse its positions when they find this line.
inline constexpr std::string_view kNotSettledLine = " *** THE ADJUSTMENT DID NOT SETTLE - NO SOLUTION, NO POSITIONS";
inline const LineLayout<int> kStillMovingLine = {
    Fixed(" THE STATIONS STILL MOVED AFTER "), Integer(3), Fixed(" ITERATIONS"),
};
inline const LineLayout<int> kDivergedLine = {
    Fixed(" THE POSITIONS RAN AWAY IN ITERATION "), Integer(3),
};
// A solution that came to rest with residuals of a blunder: no solution either.
inline const LineLayout<double> kGrossSigmaLine = {
    Fixed(" IT CAME TO REST WITH A STANDARD ERROR OF UNIT WEIGHT OF "), Widening(Decimal(12, 3)),
    Fixed(": A BLUNDER HOLDS IT"),
};
inline constexpr std::string_view kWorstAtRestTitle =
    " OBSERVATIONS THAT CLOSE WORST WHERE IT CAME TO REST (RESIDUAL / STD. DEV.):";
inline constexpr std::string_view kMovedMostTitle = " STATIONS THAT MOVED MOST IN THE LAST STEP (METERS):";
inline const LineLayout<std::string_view, double> kMovedMostLine = {
    Skip(3), Text(8), Spaced(Decimal(16, 3)),
};
inline constexpr std::string_view kWorstAtStartTitle =
    " THE LIKELY CULPRITS: OBSERVATIONS THAT CLOSED WORST AT THE STARTING POSITIONS (MISCLOSURE / STD. DEV.):";
// Its kind, the stations it joins, its file and line, and how badly it closed.
inline const LineLayout<std::string_view, std::string_view, std::string_view, std::string_view, std::string_view, int,
                        double>
    kWorstAtStartLine = {
        Skip(3), Text(4), Text(9), Text(9), Text(9), Text(9), Fixed("LINE "), Integer(6), Spaced(Decimal(16, 1)),
};

// The residual lines of each kind, after the vector residuals: the stations
// (an angle names three), the value observed (an angle in degrees, minutes
// and seconds), the residual and standard deviation (arc-seconds or metres),
// the standardized residual w with a flag beyond the critical value, and the
// line of INFO.OBS.
struct ConventionalResidualRow {
  std::string first;    // 8 characters: AT or FROM
  std::string middle;   // the back target of an angle, else blank
  std::string last;     // TO
  std::string observed; // as printed, 16 characters
  double residual = 0;  // adjusted minus observed
  double sd = 0;
  double w = 0;
  char flag = ' ';
  int line = 0;
};
inline const RecordLayout<ConventionalResidualRow> kConventionalResidualColumns = {
    Skip(1),                                          //  1
    TextOf(8, &ConventionalResidualRow::first),       //  2-9    AT or FROM
    Skip(1),                                          // 10
    TextOf(8, &ConventionalResidualRow::middle),      // 11-18   an angle's FROM
    Skip(1),                                          // 19
    TextOf(8, &ConventionalResidualRow::last),        // 20-27   TO
    TextOf(16, &ConventionalResidualRow::observed),   // 28-43   observed
};
// The residual, its standard deviation and w keep a blank before them and
// are never asterisks (Spaced, Widening): two records that contradict each
// other show as large figures, flagged.
inline const RecordLayout<ConventionalResidualRow> kAngularResidualColumns = {
    Skip(43),                                                           //  1-43
    Spaced(Widening(DecimalOf(11, 2, &ConventionalResidualRow::residual))),  // 44-54  residual, arc-seconds
    Spaced(Widening(DecimalOf(10, 2, &ConventionalResidualRow::sd))),        // 55-64  standard deviation, arc-seconds
};
inline const RecordLayout<ConventionalResidualRow> kLinearResidualColumns = {
    Skip(43),                                                           //  1-43
    Spaced(Widening(DecimalOf(11, 4, &ConventionalResidualRow::residual))),  // 44-54  residual, metres
    Spaced(Widening(DecimalOf(10, 4, &ConventionalResidualRow::sd))),        // 55-64  standard deviation, metres
};
inline const RecordLayout<ConventionalResidualRow> kConventionalTestColumns = {
    Skip(64),                                                      //  1-64
    Spaced(Widening(DecimalOf(8, 2, &ConventionalResidualRow::w))),  // 65-72  standardized residual
    CharacterOf(&ConventionalResidualRow::flag),      // 73     '*' beyond the critical value
    IntegerOf(7, &ConventionalResidualRow::line),     // 74-80  line of INFO.OBS
};
// A row that nothing checks: the mark in the place of w.
inline const RecordLayout<ConventionalResidualRow> kConventionalNoCheckColumns = {
    Skip(64),                                         //  1-64
    Fixed(" NOCHECK"),                                // 65-72
    Skip(1),                                          // 73
    IntegerOf(7, &ConventionalResidualRow::line),     // 74-80  line of INFO.OBS
};
// Each column title ends over its field (the stations' over their first column).
inline constexpr std::string_view kConventionalResidualHeading =
    "                               OBSERVED    RESIDUAL  STD.DEV.       W    LINE";

// The statistics of a pass with conventional observations: the observations
// of each kind and the unknowns behind the degrees of freedom.
inline constexpr std::string_view kObservationCountTitle = " OBSERVATIONS AND UNKNOWNS";
inline const LineLayout<int> kObservationTotalLine = {Fixed(" OBSERVATIONS         = "), Integer(5)};
inline const LineLayout<int, int, int> kUnknownCountLine = {
    Fixed(" UNKNOWNS             = "), Integer(5), Fixed(" ("), Integer(5), Fixed(" STATIONS, "), Integer(5),
    Fixed(" SET ORIENTATIONS)"),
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
    // A residual of a kilometre or more keeps its blank with fewer decimals
    // rather than running into the station name or the residual before it.
    Spaced(DecimalOf(9, 4, &VectorResidualRow::horizontal)),      // 19-27  horizontal residual, signed
    Spaced(DecimalOf(9, 4, &VectorResidualRow::vertical)),        // 28-36  vertical residual
    Spaced(DecimalOf(9, 4, &VectorResidualRow::three_d)),         // 37-45  3-D residual, signed
    Spaced(DecimalOf(9, 4, &VectorResidualRow::error_estimate)),  // 46-54  3-D error estimate
    Skip(1),                                             // 55
    CharacterOf(&VectorResidualRow::flag),               // 56     flag
    DecimalOf(4, 1, &VectorResidualRow::snooping),       // 57-60  snooping number
    CharacterOf(&VectorResidualRow::flag),               // 61     flag again
    Spaced(Widening(DecimalOf(7, 1, &VectorResidualRow::ppm))),  // 62-68  PPM
    DecimalOf(11, 3, &VectorResidualRow::observed_length),  // 69-79  observed length
};

// ---- Network precision (report and console) ----

// The figures of a pass are fitted to their fields (fewer decimals, or a
// power of ten), never lost to asterisks.
inline const LineLayout<char, double> kRmsLine = {Fixed(" RMS ERROR IN "), Character(), Fixed(" = "),
                                                  Widening(Decimal(10, 4))};
inline const LineLayout<double> kPpmPrecisionLine = {Fixed(" NETWORK PPM PRECISION = "), Widening(Decimal(7, 2))};
inline const LineLayout<std::string_view, std::string_view, double> kLargestResidualLine = {
    Fixed(" LARGEST 3-RESIDUAL ON VECTOR "),
    Text(8),  // from-station, trailing blanks kept
    Fixed(" - "),
    Text(8),  // to-station
    Fixed(" OF "),
    Widening(Decimal(8, 3)),
    Fixed(" METERS"),
};

// ---- Unit weight, chi-square, multiplier ----

// Sigma0 is never asterisks (Widening): a gross mistake makes it large.
inline const LineLayout<double> kUnitWeightLine = {Skip(5), Fixed("STANDARD ERROR OF UNIT WEIGHT IS "),
                                                   Widening(Decimal(10, 3))};
inline const LineLayout<int> kDegreesOfFreedomLine = {
    Skip(5), Fixed(" WITH "), Integer(5), Fixed(" DEGREES OF FREEDOM"),
};
inline const LineLayout<int> kWideDegreesOfFreedomLine = {
    Skip(5), Fixed(" WITH "), Integer(kWideCountWidth), Fixed(" DEGREES OF FREEDOM"),
};

inline constexpr std::string_view kChiSquareHeading = " CHI SQUARED TEST ON ANALYSIS";
inline const LineLayout<double, double, double> kChiSquareBoundsLine = {
    Skip(1),
    Decimal(6, 3),  // LOW
    Fixed(" < "),
    Widening(Decimal(6, 3)),  // sigma0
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
inline const LineLayout<int, double> kWideMultiplierLine = {
    Fixed(" 95% CONFIDENCE F STATISTIC STANDARD ERROR MULTIPLIER FOR "),
    Integer(kWideCountWidth),
    Fixed(" D.F. IS "),
    Decimal(5, 2),
};

// The layouts of the counts in `fields`.
struct CountLayouts {
  const LineLayout<int>& control;
  const LineLayout<int>& stations;
  const LineLayout<int>& vectors;
  const LineLayout<int>& degrees_of_freedom;
  const LineLayout<int, double>& multiplier;
};
inline CountLayouts CountLayoutsOf(CountFields fields) {
  if (fields == CountFields::kWide) {
    return {kWideControlCountLine, kWideStationCountLine, kWideVectorCountLine, kWideDegreesOfFreedomLine,
            kWideMultiplierLine};
  }
  return {kControlCountLine, kStationCountLine, kVectorCountLine, kDegreesOfFreedomLine, kMultiplierLine};
}
inline constexpr std::string_view kConfidenceNote = " ALL COOR. STAN. ERRORS ARE AT 95% CONFIDENCE";

// ---- Lines set aside ----

// After the statistics of each pass, when lines of INFO.VEC or INFO.OBS were
// set aside: their count (on the console too), then each as the console named
// it when it was read (" LINE 12 OF INFO.OBS (reason): the line").
inline const LineLayout<int> kSetAsideCountLine = {Fixed(" LINES SET ASIDE, NOT IN THE ADJUSTMENT = "), Integer(5)};

// ---- Control residuals ----

inline constexpr std::string_view kControlResidualTitle = " CONTROL STATION COORDINATE RESIDUALS AND ERROR ESTIMATES";
inline constexpr std::string_view kControlResidualHeading =
    "  STATION       X RES.    X ERR. EST.   Y RES.  Y ERR. EST. Z RES.  Z ERR. EST.";
// The same where the control is weighted in north, east and up.
inline constexpr std::string_view kLocalControlResidualHeading =
    "  STATION       N RES.    N ERR. EST.   E RES.  E ERR. EST. U RES.  U ERR. EST.";

struct ControlResidualRow {
  std::string name;  // 8 characters
  double dx = 0, ex = 0, dy = 0, ey = 0, dz = 0, ez = 0;  // metres
};
inline const RecordLayout<ControlResidualRow> kControlResidualLine = {
    Skip(1),                                  // 1
    TextOf(8, &ControlResidualRow::name),     // 2-9    station
    Skip(6),                                  // 10-15
    Widening(DecimalOf(9, 4, &ControlResidualRow::dx)),  // 16-24  X residual, control minus adjusted
    Skip(2),                                  // 25-26
    Widening(DecimalOf(9, 4, &ControlResidualRow::ex)),  // 27-35  X error estimate
    Skip(2),                                  // 36-37
    Widening(DecimalOf(9, 4, &ControlResidualRow::dy)),  // 38-46  Y residual
    Skip(2),                                  // 47-48
    Widening(DecimalOf(9, 4, &ControlResidualRow::ey)),  // 49-57  Y error estimate
    Skip(2),                                  // 58-59
    Widening(DecimalOf(9, 4, &ControlResidualRow::dz)),  // 60-68  Z residual
    Skip(2),                                  // 69-70
    Widening(DecimalOf(9, 4, &ControlResidualRow::ez)),  // 71-79  Z error estimate
};

// ---- Station positions ----

// STATION in columns 2-8, LATITUDE 21-28, LONGITUDE 42-50, HEIGHT 63-68.
inline constexpr std::string_view kStationHeading =
    " STATION            LATITUDE             LONGITUDE            HEIGHT";
inline constexpr std::string_view kStationErrorHeading =
    "                     SD (METERS)          SD (METERS)       SD (METERS)";

// A station's adjusted position as printed: latitude and longitude west in
// degrees, minutes and seconds, with its 95 % error estimates. A south
// latitude carries a '-' right before its degrees (-0 for one of less than a
// degree); a north one prints as it always has.
struct StationRow {
  std::string name;  // 8 characters
  int latitude_degrees = 0, latitude_minutes = 0;  // the latitude's size
  double latitude_seconds = 0;
  int longitude_degrees = 0, longitude_minutes = 0;  // west
  double longitude_seconds = 0;
  double height = 0;  // ellipsoidal, metres
  double north_error = 0, east_error = 0, height_error = 0;  // metres, 95 %
  bool south = false;  // the latitude is south of the equator
  bool side_shot = false;  // a side shot: no error estimates (they read as 0)

  // The printed angles in radians: (degrees + minutes / 60 + seconds / 3600) * pi / 180,
  // the latitude negative when south (the longitude stays west-positive).
  double LatitudeRadians() const;
  double LongitudeRadians() const;
};

inline const RecordLayout<StationRow> kStationBlock = {
    // Line 1: adjusted position.
    Skip(1),                                         // 1
    TextOf(8, &StationRow::name),                    // 2-9    station
    Skip(7),                                         // 10-16
    DegreesOf(3, &StationRow::south,
              &StationRow::latitude_degrees),        // 17-19  latitude degrees, '-' before them when south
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

// A side shot (a point of INFO.OBS computed from the adjusted positions, not
// adjusted) stands in the list with its position line and this line in the
// place of the error estimates.
inline constexpr std::string_view kSideShotLine = "                       SIDE SHOT: NOT ADJUSTED, NO ERROR ESTIMATE";

// The station block as the readers take it, its position line and its
// error line apart (a side shot has none): each value in a field that ends
// in the column where the written one ends and takes in the blanks before it
// (so a value that grew to the left is still read whole). The height error
// is read apart (kStationHeightErrorAsRead): only the viewer and the export need it.
inline const RecordLayout<StationRow> kStationPositionAsRead = {
    Skip(1),                                          //  1
    TextOf(8, &StationRow::name),                     //  2-9    station name
    Skip(7),                                          // 10-16
    DegreesOf(3, &StationRow::south,
              &StationRow::latitude_degrees),         // 17-19  latitude degrees, with the sign of a south one
    Skip(2),                                          // 20-21
    IntegerOf(2, &StationRow::latitude_minutes),      // 22-23  latitude minutes
    DecimalOf(10, 5, &StationRow::latitude_seconds),  // 24-33  latitude seconds
    Skip(5),                                          // 34-38
    IntegerOf(3, &StationRow::longitude_degrees),     // 39-41  west longitude degrees
    Skip(2),                                          // 42-43
    IntegerOf(2, &StationRow::longitude_minutes),     // 44-45  longitude minutes
    DecimalOf(10, 5, &StationRow::longitude_seconds), // 46-55  longitude seconds
    Skip(1),                                          // 56
    DecimalOf(16, 4, &StationRow::height),            // 57-72  ellipsoidal height, metres
};
inline const RecordLayout<StationRow> kStationErrorsAsRead = {
    Skip(21),                                         //  1-21
    DecimalOf(11, 4, &StationRow::north_error),       // 22-32  north error estimate, metres
    Skip(11),                                         // 33-43
    DecimalOf(11, 4, &StationRow::east_error),        // 44-54  east error estimate, metres
};

// Line 2 of a station block, read for the height error.
inline const RecordLayout<StationRow> kStationHeightErrorAsRead = {
    Skip(54),                                     //  1-54   north and east error
    DecimalOf(18, 4, &StationRow::height_error),  // 55-72  height error, metres (95 %)
};

// Notes written after the robust questions, before the next result section.
inline constexpr std::string_view kVectorsReweightedLine = " VECTORS HAVE BEEN RE-WEIGHTED IN FOLLOWING ADJUSTMENT";
inline constexpr std::string_view kObservationsReweightedLine =
    " OBSERVATIONS HAVE BEEN RE-WEIGHTED IN FOLLOWING ADJUSTMENT";
inline constexpr std::string_view kControlReweightedLine =
    " CONTROL COORDINATES HAVE BEEN REWEIGHTED IN FOLLOWING ADJUSTMENT";

// ---- State plane section ----

inline const LineLayout<int> kStatePlaneDatumLine = {Fixed(" ALL INFORMATION IS IN THE NAD "), Integer(2), Fixed(" DATUM")};
inline constexpr std::string_view kFeetHeading =
    "  STATION             X (FT.)      Y (FT.)    SCALE FACTOR    CONVERGENCE";
inline constexpr std::string_view kMetreHeading =
    "  STATION             X ( M.)      Y ( M.)    SCALE FACTOR    CONVERGENCE";

// The station lines are those of VECTOR.COR (kGridListingLine,
// common/grid_listing.hpp).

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

inline constexpr std::string_view kSeparationTitle = " GPS DERIVED ELEVATIONS IN FEET - ASSUMED GEOID HEIGHT OF ";
inline const LineLayout<double> kSeparationHeading = {
    Fixed(kSeparationTitle),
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

// The elevation lines of both sections as the coordinate export reads them:
// the geoid height (blank in the section with one separation) and the
// elevation in metres, each in a field that ends where the written one does.
struct ElevationAsRead {
  std::string name;         // 8 characters
  double geoid_height = 0;  // metres
  double metres = 0;        // elevation
};
inline const RecordLayout<ElevationAsRead> kElevationLineAsRead = {
    Skip(1),                                         //  1
    TextOf(8, &ElevationAsRead::name),               //  2-9    station name
    DecimalOf(14, 4, &ElevationAsRead::geoid_height), // 10-23  geoid height, metres
    DecimalOf(15, 4, &ElevationAsRead::metres),       // 24-38  elevation, metres
};

}  // namespace korval

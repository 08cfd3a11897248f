// The record layouts of TOLCHECK: the two records of POS.TOL and the lines of
// its console dialogue and of the listing PT.VEC. Each layout reads like the
// column table of its record. (The files of the other programs are read with
// the suite's shared layouts and readers: the report OUT.VEC with
// common/report_reader.hpp, ELLIPSE.VEC with common/ellipse_records.hpp, the
// control section of INFO.VEC with common/project_records.hpp.)
#pragma once

#include <string_view>

#include "common/typed_layout.hpp"
#include "tolcheck/tolerance.hpp"

namespace korval::tolcheck {

// ---- POS.TOL ----

// First record: the positional tolerance. Read back in free format.
inline const RecordLayout<Tolerance> kToleranceRecord = {
    DecimalOf(7, 4, &Tolerance::constant),      // 1-7    constant, metres
    Skip(1),                                    // 8
    DecimalOf(11, 0, &Tolerance::denominator),  // 9-19   denominator X of the proportional part 1/X
};

// Second record: the relative positional precision. Read back in free format.
inline const RecordLayout<RelativePrecision> kRelativePrecisionRecord = {
    DecimalOf(7, 4, &RelativePrecision::constant),  // 1-7    constant, metres
    Skip(1),                                        // 8
    DecimalOf(11, 4, &RelativePrecision::ppm),      // 9-19   parts per million of the distance
};

// ---- Console dialogue: the new positional tolerance, one value a question ----

inline const RecordLayout<Tolerance> kConstantEntry = {DecimalOf(10, 4, &Tolerance::constant)};
inline const RecordLayout<Tolerance> kDenominatorEntry = {DecimalOf(11, 0, &Tolerance::denominator)};

// ---- Console dialogue and listing heading ----

inline const LineLayout<double> kConstantLine = {
    Fixed(" CONSTANT = "),  // 1-12
    Decimal(10, 4),         // 13-22  constant, metres
    Fixed(" METERS"),
};

// The proportional part as the dialogue shows it ...
inline const LineLayout<double> kDialogueProportionalLine = {
    Fixed(" PROPORTIONAL = 1 /"),  // 1-19
    Decimal(11, 0),                // 20-30  denominator
};

// ... and as the listing prints it.
inline const LineLayout<double> kListingProportionalLine = {
    Fixed(" PROPORTIONAL = 1/ "),  // 1-19
    Decimal(11, 0),                // 20-30  denominator
};

// The relative positional precision of POS.TOL's second line, shown after the
// positional tolerance: no question asks for it, so that answers piped to the
// dialogue stay as they are.
inline const LineLayout<double, double> kRelativePrecisionShown = {
    Fixed(" RELATIVE PRECISION TOLERANCE = "),  // 1-32
    Decimal(7, 4),                              // 33-39  constant, metres
    Fixed(" METERS +"),                         // 40-48
    Decimal(12, 4),                             // 49-60  parts per million of the distance
    Fixed(" PPM (LINE 2 OF POS.TOL)"),
};

inline constexpr std::string_view kNothingAllowed =
    " POS.TOL LINE 2 ALLOWS 0 METERS + 0 PPM, WHICH EVERY PAIR FAILS - THE DEFAULTS STAND FOR IT";

// ---- PT.VEC: positional tolerance of the stations under test ----

inline constexpr std::string_view kToleranceTitle = " KORVAL THE VECTOR POSITIONAL TOLERANCE TEST";
inline constexpr std::string_view kToleranceHeading = "  STATION     ACTUAL  ALLOWABLE    STATUS";

// A side shot in the listing, in the place of its test: nothing to test.
inline const LineLayout<std::string_view> kSideShotNotTestedLine = {
    Skip(1),                                              // 1
    Text(8),                                              // 2-9    side shot's name
    Fixed("   SIDE SHOT: NOT ADJUSTED, NO ERROR ESTIMATE - NOT TESTED"),  // 10-
};
// The console's count of them.
inline const LineLayout<int> kSideShotsNotTestedLine = {
    Fixed(" SIDE SHOTS NOT TESTED (NOT ADJUSTED, NO ERROR ESTIMATE; PT.VEC NAMES THEM) ="), Integer(6)};

inline const LineLayout<std::string_view, double, double> kStationPassedLine = {
    Skip(1),               // 1
    Text(8),               // 2-9    station name
    Skip(1),               // 10
    Decimal(10, 4),        // 11-20  actual, metres
    Skip(1),               // 21
    Decimal(10, 4),        // 22-31  allowable, metres
    Fixed("    PASSED "),  // 32-42
};

inline const LineLayout<std::string_view, double, double, double> kStationFailedLine = {
    Skip(1),                  // 1
    Text(8),                  // 2-9    station name
    Skip(1),                  // 10
    Decimal(10, 4),           // 11-20  actual, metres
    Skip(1),                  // 21
    Decimal(10, 4),           // 22-31  allowable, metres
    Fixed(" ** FAILED BY "),  // 32-45
    Decimal(7, 4),            // 46-52  actual minus allowable, metres
    Fixed(" METERS **"),      // 53-62
};

inline const LineLayout<int, int> kStationWarningLine = {
    Fixed(" ** WARNING ** "),  // 1-15
    Integer(4),                // 16-19  stations that fail
    Fixed(" OF "),             // 20-23
    Integer(4),                // 24-27  stations under test
    Fixed(" STATIONS FAIL POSITIONAL TOLERANCE !!!"),
};

// ---- PT.VEC: relative positional precision of the pairs of ELLIPSE.VEC ----

inline constexpr std::string_view kRelativeTitle = " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST";

inline const LineLayout<double> kRelativeProportionalLine = {
    Fixed(" PROPORTIONAL = "),  // 1-16
    Decimal(11, 4),             // 17-27  parts per million of the distance
    Fixed(" PPM"),              // 28-31
};

// Each column title ends over its field.
inline constexpr std::string_view kRelativeHeading =
    " FROM     TO            DISTANCE  95% MAJOR  ALLOWABLE    STATUS";

inline const LineLayout<std::string_view, std::string_view, double, double, double> kPairPassedLine = {
    Skip(1),               // 1
    Text(8),               // 2-9    from-station name
    Skip(1),               // 10
    Text(8),               // 11-18  to-station name
    Decimal(14, 4),        // 19-32  distance, metres
    Decimal(11, 4),        // 33-43  95 % relative semi-major axis, metres
    Decimal(11, 4),        // 44-54  allowable, metres
    Fixed("    PASSED "),  // 55-65
};

inline const LineLayout<std::string_view, std::string_view, double, double, double, double> kPairFailedLine = {
    Skip(1),                  // 1
    Text(8),                  // 2-9    from-station name
    Skip(1),                  // 10
    Text(8),                  // 11-18  to-station name
    Decimal(14, 4),           // 19-32  distance, metres
    Decimal(11, 4),           // 33-43  95 % relative semi-major axis, metres
    Decimal(11, 4),           // 44-54  allowable, metres
    Fixed(" ** FAILED BY "),  // 55-68
    Decimal(7, 4),            // 69-75  semi-major axis minus allowable, metres
    Fixed(" METERS **"),      // 76-85
};

inline const LineLayout<int, int> kPairWarningLine = {
    Fixed(" ** WARNING ** "),  // 1-15
    Integer(4),                // 16-19  pairs that fail
    Fixed(" OF "),             // 20-23
    Integer(4),                // 24-27  pairs tested
    Fixed(" PAIRS FAIL RELATIVE POSITIONAL PRECISION !!!"),
};

// The console line before a line of ELLIPSE.VEC that cannot be read (the
// line itself follows it).
inline const LineLayout<long long> kEllipseBadLineMessage = {
    Fixed(" ELLIPSE.VEC LINE "),  // 1-18
    Integer(6),                   // 19-24  line number, from 1
    Fixed(" CANNOT BE READ:"),
};

}  // namespace korval::tolcheck

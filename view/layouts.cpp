/*
 * Defines the column layouts that VIEW matches against lines of OUT.VEC and VECTOR.COR. Fixed
 * parts hold the exact text that identifies a line. Skip covers columns that are read elsewhere or
 * not at all. Every numeric field's width must match the printed column span in its comment,
 * because fields are read one after another from column 1.
 */
#include "view/layouts.hpp"

namespace korval::view {

const Layout kReportDatumLine = {Fixed(" ANALYSIS IS PERFORMED ON THE NAD "), Integer(2), Fixed(" DATUM")};
const Layout kReportMinimalLine = {Fixed(" FOLLOWING ADJUSTMENT IS MINIMALLY CONSTRAINED")};
const Layout kReportControlCountLine = {Fixed(" NUMBER OF CONTROL PTS.  = "), Integer(5)};
const Layout kReportStationCountLine = {Fixed(" NUMBER OF STATIONS = "), Integer(5)};
const Layout kReportVectorCountLine = {Fixed(" NUMBER OF MEASUREMENTS = "), Integer(5)};

const Layout kReportPassLine = {Fixed(" RESULTS OF ADJUSTMENT")};
const Layout kReportResidualHeading = {
    Fixed(" FROM     TO           RES.     RES.     RES.     EST.     #    PPM  3-D LENGTH"),
};

// The widths add up to 79 columns, and changing one width shifts every later field. The same flag
// character stands on both sides of the snooping number.
const Layout kReportResidualLine = {
    Skip(1),         // 1
    Text(8),         // 2-9    from-station
    Skip(1),         // 10
    Text(8),         // 11-18  to-station
    Decimal(9, 4),   // 19-27  horizontal residual, signed, metres
    Decimal(9, 4),   // 28-36  vertical residual
    Decimal(9, 4),   // 37-45  3-D residual, signed
    Decimal(9, 4),   // 46-54  3-D error estimate
    Skip(1),         // 55
    Character(),     // 56     flag: * for a snooping number of 3.0 or more
    Decimal(4, 1),   // 57-60  snooping number
    Character(),     // 61     flag again
    Decimal(7, 1),   // 62-68  PPM
    Decimal(11, 3),  // 69-79  observed length, metres
};

const Layout kReportPrecisionLine = {Fixed(" NETWORK PPM PRECISION = "), Decimal(7, 2)};
const Layout kReportUnitWeightLine = {Skip(5), Fixed("STANDARD ERROR OF UNIT WEIGHT IS "), Decimal(10, 3)};
const Layout kReportFreedomLine = {Skip(5), Fixed(" WITH "), Integer(5), Fixed(" DEGREES OF FREEDOM")};
const Layout kReportChiSquareTitle = {Fixed(" CHI SQUARED TEST ON ANALYSIS")};
// The fixed " < " separators identify this line. The three six-column decimals with three places
// read LOW, sigma0 and HIGH.
const Layout kReportChiSquareLine = {
    Skip(1),        // 1
    Decimal(6, 3),  // 2-7    LOW
    Fixed(" < "),   // 8-10
    Decimal(6, 3),  // 11-16  sigma0
    Fixed(" < "),   // 17-19
    Decimal(6, 3),  // 20-25  HIGH
};
const Layout kReportPassesLine = {Fixed(" PASSES AT THE 5 % SIGNIFICANCE LEVEL")};
const Layout kReportFailsLine = {Fixed(" FAILS AT THE 5 % SIGNIFICANCE LEVEL")};
const Layout kReportMultiplierLine = {
    Fixed(" 95% CONFIDENCE F STATISTIC STANDARD ERROR MULTIPLIER FOR "),
    Integer(5),
    Fixed(" D.F. IS "),
    Decimal(5, 2),
};
// Only the height error is read here. The 54 skipped columns belong to the shared station reader,
// so both must agree that the height field starts at column 55.
const Layout kReportStationErrorLine = {
    Skip(54),         // 1-54   north and east error
    Decimal(18, 4),   // 55-72  height error, metres (95 %)
};

const Layout kReportStatePlaneDatumLine = {Fixed(" ALL INFORMATION IS IN THE NAD "), Integer(2), Fixed(" DATUM")};
const Layout kReportStatePlaneFeetHeading = {
    Fixed("  STATION             X (FT.)      Y (FT.)    SCALE FACTOR    CONVERGENCE"),
};
const Layout kReportStatePlaneMetresHeading = {
    Fixed("  STATION             X ( M.)      Y ( M.)    SCALE FACTOR    CONVERGENCE"),
};
const Layout kReportSurveyFeetLine = {Fixed(" U.S. SURVEY FT.  ")};
const Layout kReportInternationalFeetLine = {Fixed(" INTERNATIONAL FT.")};

// The sign sits in its own character field, so degrees, minutes and seconds read as magnitudes
// that must be combined with it. For example, "-  1-23-45.6" in columns 62 to 74 gives '-', 1, 23
// and 45.6.
const Layout kListingConvergence = {
    Skip(61),        // 1-61   name, X, Y, scale factor
    Character(),     // 62     sign, + or -
    Integer(3),      // 63-65  degrees
    Skip(1),         // 66     -
    Integer(2),      // 67-68  minutes
    Skip(1),         // 69     -
    Decimal(5, 1),   // 70-74  seconds
};

}  // namespace korval::view

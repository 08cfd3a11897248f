// Every fixed-column line that VIEW reads beyond the plot job and the station
// list of the adjustment report: the lines of OUT.VEC that carry the figures
// of a pass and its state plane listing, the convergence of a VECTOR.COR line,
// and the error ellipse file ELLIPSE.VEC.
//
// Fixed fields name the text that tells a line apart (see HoldsFixedTexts);
// numeric fields end in the columns where the adjustment writes them.
#pragma once

#include <string_view>

#include "common/ellipse_records.hpp"
#include "common/record.hpp"

namespace korval::view {

inline constexpr std::string_view kReportFileName = "OUT.VEC";
inline constexpr std::string_view kHtmlReportFileName = "REPORT.HTM";

// OUT.VEC, opening lines.
extern const Layout kReportDatumLine;          // datum, 27 or 83
extern const Layout kReportMinimalLine;        // minimally constrained runs only
extern const Layout kReportControlCountLine;   // number of control points
extern const Layout kReportStationCountLine;   // number of stations
extern const Layout kReportVectorCountLine;    // number of vectors

// OUT.VEC, the result section of one pass.
extern const Layout kReportPassLine;           // opens the section
extern const Layout kReportResidualHeading;    // the second heading line above the residuals
// From, to, horizontal, vertical and 3-D residual, 3-D error estimate, flag,
// snooping number, flag, PPM, observed length.
extern const Layout kReportResidualLine;
extern const Layout kReportPrecisionLine;      // network PPM precision
extern const Layout kReportUnitWeightLine;     // sigma0
extern const Layout kReportFreedomLine;        // degrees of freedom
extern const Layout kReportChiSquareTitle;
extern const Layout kReportChiSquareLine;      // LOW, sigma0, HIGH
extern const Layout kReportPassesLine;
extern const Layout kReportFailsLine;
extern const Layout kReportMultiplierLine;     // DOF, F multiplier
// Line 2 of a station block, read for the height error (the shared station
// reader takes the north and east errors).
extern const Layout kReportStationErrorLine;

// OUT.VEC, the state plane listing after the last pass.
extern const Layout kReportStatePlaneDatumLine;  // datum, 27 or 83; the zone name follows after an empty line
extern const Layout kReportStatePlaneFeetHeading;    // NAD 27: X and Y in U.S. survey feet
extern const Layout kReportStatePlaneMetresHeading;  // NAD 83: X and Y in metres
extern const Layout kReportSurveyFeetLine;           // the foot lines under a NAD 83 station line
extern const Layout kReportInternationalFeetLine;

// VECTOR.COR: the convergence at the station (sign, degrees, minutes, seconds).
extern const Layout kListingConvergence;

// ELLIPSE.VEC is read with the layouts of common/ellipse_records.hpp.

}  // namespace korval::view

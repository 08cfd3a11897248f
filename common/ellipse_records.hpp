// The error ellipses file ELLIPSE.VEC, as the adjustment writes it and the
// tolerance test and the viewer read it: one set of layouts for the writer
// and its readers, so that a column moved is moved for all of them.
//
// Line 1 names the datum and the pass's sigma0, degrees of freedom and F
// multiplier; an empty line; the station section (its title, a line of column
// headings and a line per station); an empty line; the relative section (its
// title, column headings and a line per pair of joined stations).
#pragma once

#include <string>
#include <string_view>

#include "common/record.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr std::string_view kEllipseFileName = "ELLIPSE.VEC";

// Line 1: the datum and the figures of the pass the ellipses belong to, so
// that a reader can tell whether they belong to the report it holds.
inline const LineLayout<int, double, int, double> kEllipseHeadingLine = {
    Skip(1),                  //  1
    Fixed("ERROR ELLIPSES"),  //  2-15
    Skip(3),                  // 16-18
    Fixed("NAD "),            // 19-22
    Integer(2),               // 23-24  datum, 27 or 83
    Skip(3),                  // 25-27
    Fixed("SIGMA0 ="),        // 28-35
    Decimal(10, 3),           // 36-45  sigma0 of the pass, as the report prints it
    Skip(3),                  // 46-48
    Fixed("DOF ="),           // 49-53
    Integer(5),               // 54-58  degrees of freedom of the pass
    Skip(3),                  // 59-61
    Fixed("F ="),             // 62-64
    Decimal(5, 2),            // 65-69  the pass's 95 % F multiplier
};

// The azimuth field of both sections: degrees with 2 decimals.
inline constexpr int kEllipseAzimuthWidth = 8;
inline constexpr int kEllipseAzimuthDecimals = 2;

// Readers find each section by its title and pass over the column heading
// after it; each column title ends over its field (SEMI-MAJOR, which has no
// room for that beside SEMI-MINOR, ends one column short).
inline constexpr std::string_view kStationEllipseTitle = " STATION ERROR ELLIPSES";
inline constexpr std::string_view kStationEllipseHeading =
    " STATION    SEMI-MAJOR SEMI-MINOR AZIMUTH  95% MAJOR  95% MINOR 95% HEIGHT";

struct StationEllipseRow {
  std::string name;      // 8 characters
  double major = 0;      // semi-major axis, 1 sigma, metres
  double minor = 0;      // semi-minor axis, 1 sigma, metres
  double azimuth = 0;    // of the major axis, degrees clockwise from geodetic north, 0 <= azimuth < 180
  double major95 = 0;    // F times the 1-sigma axes, metres
  double minor95 = 0;
  double height95 = 0;   // F times the standard error of the height, metres
};
inline const RecordLayout<StationEllipseRow> kStationEllipseLine = {
    Skip(1),                                         //  1
    TextOf(8, &StationEllipseRow::name),             //  2-9    station
    Skip(4),                                         // 10-13
    DecimalOf(10, 4, &StationEllipseRow::major),     // 14-23  semi-major axis, 1 sigma
    DecimalOf(10, 4, &StationEllipseRow::minor),     // 24-33  semi-minor axis, 1 sigma
    DecimalOf(kEllipseAzimuthWidth, kEllipseAzimuthDecimals,
              &StationEllipseRow::azimuth),          // 34-41  azimuth of the major axis, degrees
    DecimalOf(11, 4, &StationEllipseRow::major95),   // 42-52  semi-major axis, 95 %
    DecimalOf(11, 4, &StationEllipseRow::minor95),   // 53-63  semi-minor axis, 95 %
    DecimalOf(11, 4, &StationEllipseRow::height95),  // 64-74  height error, 95 %
};

inline constexpr std::string_view kRelativeEllipseTitle = " RELATIVE ERROR ELLIPSES";
inline constexpr std::string_view kRelativeEllipseHeading =
    " FROM     TO            DISTANCE  95% MAJOR  95% MINOR AZIMUTH 95% HEIGHT";

struct RelativeEllipseRow {
  std::string from;      // 8 characters
  std::string to;
  double distance = 0;   // ellipsoidal distance of the adjusted stations, metres
  double major95 = 0;    // relative semi-major axis, 95 %, metres
  double minor95 = 0;
  double azimuth = 0;    // of the major axis, degrees, 0 <= azimuth < 180
  double height95 = 0;   // relative height error, 95 %, metres
};
inline const RecordLayout<RelativeEllipseRow> kRelativeEllipseLine = {
    Skip(1),                                          //  1
    TextOf(8, &RelativeEllipseRow::from),             //  2-9    from-station
    Skip(1),                                          // 10
    TextOf(8, &RelativeEllipseRow::to),               // 11-18  to-station
    DecimalOf(14, 4, &RelativeEllipseRow::distance),  // 19-32  ellipsoidal distance
    DecimalOf(11, 4, &RelativeEllipseRow::major95),   // 33-43  semi-major axis, 95 %
    DecimalOf(11, 4, &RelativeEllipseRow::minor95),   // 44-54  semi-minor axis, 95 %
    DecimalOf(kEllipseAzimuthWidth, kEllipseAzimuthDecimals,
              &RelativeEllipseRow::azimuth),          // 55-62  azimuth of the major axis, degrees
    DecimalOf(11, 4, &RelativeEllipseRow::height95),  // 63-73  relative height error, 95 %
};

}  // namespace korval

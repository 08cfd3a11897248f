// The error ellipses file ELLIPSE.VEC, as the adjustment writes it and the
// tolerance test and the viewer read it: one set of layouts for the writer
// and its readers, so that a column moved is moved for all of them, and the
// one reader of the file.
//
// Line 1 names the datum and the pass's sigma0, degrees of freedom and F
// multiplier; without redundancy a line that says the ellipses are at the a
// priori scale; an empty line; the station section (its title, a line of
// column headings and a line per station); an empty line; the relative section
// (its title, column headings and a line per pair of joined stations).
//
// After the ellipse columns each line carries the FGDC accuracies at 95 %:
// a station its network accuracy and its local accuracy (the mean of the
// relative accuracies of its pairs; blank for a station joined to none), a
// pair its relative (local) accuracy; each horizontal and vertical. Files
// written before these columns are read all the same: their accuracies are
// absent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/adjustment_report.hpp"
#include "common/record.hpp"
#include "common/record_file.hpp"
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
// The same with degrees of freedom past five columns (a network of any size).
inline const LineLayout<int, double, int, double> kWideEllipseHeadingLine = {
    Skip(1),                           //  1
    Fixed("ERROR ELLIPSES"),           //  2-15
    Skip(3),                           // 16-18
    Fixed("NAD "),                     // 19-22
    Integer(2),                        // 23-24  datum, 27 or 83
    Skip(3),                           // 25-27
    Fixed("SIGMA0 ="),                 // 28-35
    Decimal(10, 3),                    // 36-45  sigma0 of the pass, as the report prints it
    Skip(3),                           // 46-48
    Fixed("DOF ="),                    // 49-53
    Integer(kWideCountWidth),          // 54-62  degrees of freedom of the pass
    Skip(3),                           // 63-65
    Fixed("F ="),                      // 66-68
    Decimal(5, 2),                     // 69-73  the pass's 95 % F multiplier
    Fixed(kWideDegreesOfFreedomMark),  // 74-
};

// Line 2 of a file of a pass without redundancy (no degrees of freedom):
// sigma0 is not known, and the ellipses and accuracies take the a priori
// scale, sigma0 = 1, where the report's estimates are zeros.
inline constexpr std::string_view kAprioriScaleLine =
    " NO REDUNDANCY: ELLIPSES AND ACCURACIES AT THE A PRIORI SCALE, SIGMA0 = 1";

// Without redundancy the F multiplier of the pass (20) belongs to no sigma0:
// the 95 % figures of the a priori errors take the large-sample factors
// instead, the square root of chi-square's 95 % point for 2 degrees of
// freedom for the horizontal axes, the normal distribution's 1.96 for heights
// (as the vertical accuracies always do).
inline constexpr double kLargeSampleHorizontal95 = 2.4477;
inline constexpr double kLargeSampleVertical95 = 1.96;

// Line 2 of a file of a pass without redundancy: the a priori scale and the
// factors of its 95 % figures. Files written before it hold kAprioriScaleLine
// there, and figures with the F multiplier.
inline const LineLayout<double, double> kLargeSampleFactorsLine = {
    Fixed(" NO REDUNDANCY: ELLIPSES AND ACCURACIES AT THE A PRIORI SCALE, SIGMA0 = 1, 95% FACTORS "),
    Decimal(6, 4),         // 88-93    horizontal axes: kLargeSampleHorizontal95
    Fixed(" HORIZONTAL, "),
    Decimal(4, 2),         // 107-110  heights: kLargeSampleVertical95
    Fixed(" HEIGHT"),
};

// The azimuth field of both sections: degrees with 2 decimals.
inline constexpr int kEllipseAzimuthWidth = 8;
inline constexpr int kEllipseAzimuthDecimals = 2;

// Readers find each section by its title and pass over the column heading
// after it; each column title ends over its field (SEMI-MAJOR, which has no
// room for that beside SEMI-MINOR, ends one column short).
inline constexpr std::string_view kStationEllipseTitle = " STATION ERROR ELLIPSES";
inline constexpr std::string_view kStationEllipseHeading =
    " STATION    SEMI-MAJOR SEMI-MINOR AZIMUTH  95% MAJOR  95% MINOR 95% HEIGHT  NETWORK H  NETWORK V    LOCAL H"
    "    LOCAL V";

// A station line, as written and as read. A value read from the file is
// nothing where its field holds asterisks (a value too wide for it); the
// accuracies are nothing where their columns are blank too (a file written
// before them, a station joined to no other station).
struct StationEllipseRow {
  size_t line = 0;                    // as read: the line's number in the file, from 1
  std::string name;                   // 8 characters
  std::optional<double> major{};      // semi-major axis, 1 sigma, metres
  std::optional<double> minor{};      // semi-minor axis, 1 sigma, metres
  std::optional<double> azimuth{};    // of the major axis, degrees clockwise from geodetic north, 0 <= azimuth < 180
  std::optional<double> major95{};    // F times the 1-sigma axes, metres
  std::optional<double> minor95{};
  std::optional<double> height95{};   // F times the standard error of the height, metres
  std::optional<double> network_horizontal{}, network_vertical{};  // FGDC network accuracy, 95 %
  std::optional<double> local_horizontal{}, local_vertical{};      // FGDC local accuracy, 95 %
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

// The FGDC accuracies at 95 %, metres, after the ellipse columns of a station
// line: the network accuracy (of the station's own ellipse), then the local
// accuracy (the mean of its pairs'), each horizontal and vertical. A station
// joined to no other station has no local accuracy: its columns stay blank.
inline const LineLayout<double, double> kStationNetworkAccuracyColumns = {
    Skip(74),        //  1-74   the ellipse columns
    Decimal(11, 4),  // 75-85   network accuracy, horizontal
    Decimal(11, 4),  // 86-96   network accuracy, vertical
};
inline const LineLayout<double, double> kStationLocalAccuracyColumns = {
    Skip(96),        //  1-96   the ellipse and network accuracy columns
    Decimal(11, 4),  //  97-107 local accuracy, horizontal
    Decimal(11, 4),  // 108-118 local accuracy, vertical
};

inline constexpr std::string_view kRelativeEllipseTitle = " RELATIVE ERROR ELLIPSES";
inline constexpr std::string_view kRelativeEllipseHeading =
    " FROM     TO            DISTANCE  95% MAJOR  95% MINOR AZIMUTH 95% HEIGHT    LOCAL H    LOCAL V";

// A pair line, as written and as read (as a station line).
struct RelativeEllipseRow {
  size_t line = 0;                    // as read: the line's number in the file, from 1
  std::string from;                   // 8 characters
  std::string to;
  std::optional<double> distance{};   // ellipsoidal distance of the adjusted stations, metres
  std::optional<double> major95{};    // relative semi-major axis, 95 %, metres
  std::optional<double> minor95{};
  std::optional<double> azimuth{};    // of the major axis, degrees, 0 <= azimuth < 180
  std::optional<double> height95{};   // relative height error, 95 %, metres
  std::optional<double> local_horizontal{}, local_vertical{};  // FGDC relative accuracy, 95 %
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

// The FGDC relative (local) accuracy of the pair at 95 %, metres, after the
// ellipse columns of a pair line.
inline const LineLayout<double, double> kRelativeAccuracyColumns = {
    Skip(73),        //  1-73   the ellipse columns
    Decimal(11, 4),  // 74-84   relative accuracy, horizontal
    Decimal(11, 4),  // 85-95   relative accuracy, vertical
};

// A line of ELLIPSE.VEC is its ellipse columns joined with its accuracy
// columns (JoinColumns of fields.hpp).

// ---- Reading the file ----

struct EllipseFile {
  std::optional<int> datum;          // 27 or 83
  std::optional<double> sigma0;      // of the pass the ellipses belong to
  std::string sigma0_field;          // the sigma0 field as written, blanks removed (asterisks kept)
  long long degrees_of_freedom = 0;
  std::optional<double> multiplier;  // the pass's 95 % F multiplier
  bool a_priori_scale = false;       // the file says its figures take sigma0 = 1 (kAprioriScaleLine)
  // ... and that its 95 % figures take the large-sample factors, not the F
  // multiplier (kLargeSampleFactorsLine).
  bool large_sample_factors = false;
  std::vector<StationEllipseRow> stations;  // in the order of the report's station list
  bool relative_section = false;              // the file holds the relative section's title
  std::vector<RelativeEllipseRow> pairs;
};

enum class EllipseFileStatus {
  kRead,
  kBadLine,           // a line cannot be read: line 1 is no heading of the file, a field holds
                      // something that is neither a number nor asterisks, a numeric field of
                      // the ellipse is blank (a line cut short), or a data line has no name
  kNoStationSection,  // the file has no " STATION ERROR ELLIPSES" title (or no line at all)
};

struct EllipseFileReading {
  EllipseFileStatus status = EllipseFileStatus::kRead;
  // The line at which the reading stopped, from 1: the bad line, or the last
  // line of a file without a station section.
  size_t line_number = 0;
  EllipseFile file;  // what was read; whole when kRead
};

// Reads the file from its start: the heading on line 1, then each section
// found by its title, its column heading passed over, its data lines up to an
// empty (or blank) line or the end of the file.
EllipseFileReading ReadEllipseFile(RecordFile& file);

}  // namespace korval

// The records of the project vector file INFO.VEC, as the import programs
// write them, and the place where new vectors go.
//
// INFO.VEC holds a control section (control records, the last one carrying a
// non-zero mark in column 78) and then a vector section that ends at an
// end-mark record (from-station "0", blank flag) or at the end of the file.
// The adjustment reads nothing after an end mark, so a writer that adds
// vectors puts them in front of it: the end mark stays the last record read.
//
// Both record kinds are 78 columns wide; column 1 is the flag column (blank =
// in use). A vector record may carry the correlations of its three components
// in columns 79-108; readers ignore every other column after 78.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.hpp"
#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval {

// The records, each with the layout that reads and writes it. The layouts are
// inline so that they are ready before any other constant of a program that
// is built from them.

// Control record: a station with a known geodetic position (latitude, west
// longitude, ellipsoidal height) and the standard deviations of the three.
// A '-' in column 10, right before the latitude's degrees, makes the whole
// latitude south (-0 40 12.34567 included); a blank (or anything else) there
// leaves it north, as every record written before reads. The parts of the
// latitude and of the longitude carry no sign of their own: a '-' in any of
// them makes the record unreadable, so that it is set aside and named rather
// than read as a north latitude (or a longitude) it is not.
struct ControlRecord {
  char flag = ' ';
  std::string name;              // 8 characters
  bool south = false;            // the latitude is south of the equator
  long long latitude_degrees = 0;
  long long latitude_minutes = 0;
  double latitude_seconds = 0;   // the latitude's size; `south` gives its side
  double latitude_sd = 0;        // metres
  long long longitude_degrees = 0;
  long long longitude_minutes = 0;
  double longitude_seconds = 0;  // west longitude
  double longitude_sd = 0;       // metres
  double height = 0;             // ellipsoidal, metres
  double height_sd = 0;          // metres
  long long last_control_mark = 0;  // 0: more control records follow; other digit: the last one
};

inline const RecordLayout<ControlRecord> kControlLayout = {
    CharacterOf(&ControlRecord::flag),                   // 1      flag (blank = in use)
    TextOf(8, &ControlRecord::name),                     // 2-9    station name
    SignOf(&ControlRecord::south),                       // 10     '-': south latitude
    Unsigned(IntegerOf(2, &ControlRecord::latitude_degrees)),     // 11-12  latitude, degrees
    Skip(1),                                                      // 13
    Unsigned(IntegerOf(2, &ControlRecord::latitude_minutes)),     // 14-15  latitude, minutes
    Skip(1),                                                      // 16
    Unsigned(DecimalOf(8, 5, &ControlRecord::latitude_seconds)),  // 17-24  latitude, seconds
    DecimalOf(8, 4, &ControlRecord::latitude_sd),        // 25-32  standard deviation of the latitude, metres
    Skip(1),                                             // 33
    Unsigned(IntegerOf(3, &ControlRecord::longitude_degrees)),     // 34-36  longitude west, degrees
    Skip(1),                                                       // 37
    Unsigned(IntegerOf(2, &ControlRecord::longitude_minutes)),     // 38-39  longitude west, minutes
    Skip(1),                                                       // 40
    Unsigned(DecimalOf(8, 5, &ControlRecord::longitude_seconds)),  // 41-48  longitude west, seconds
    DecimalOf(8, 4, &ControlRecord::longitude_sd),       // 49-56  standard deviation of the longitude, metres
    DecimalOf(12, 4, &ControlRecord::height),            // 57-68  ellipsoidal height, metres
    DecimalOf(8, 4, &ControlRecord::height_sd),          // 69-76  standard deviation of the height, metres
    Skip(1),                                             // 77
    IntegerOf(1, &ControlRecord::last_control_mark),     // 78     last-control mark
};

// Vector record: the Earth-centred X, Y, Z differences (to minus from) between
// two stations, each with its standard deviation.
struct VectorRecord {
  char flag = ' ';
  std::string from;  // 8 characters
  std::string to;    // 8 characters
  double dx = 0;     // metres, to minus from
  double sx = 0;     // standard deviation, metres
  double dy = 0;
  double sy = 0;
  double dz = 0;
  double sz = 0;
};

inline const RecordLayout<VectorRecord> kVectorLayout = {
    CharacterOf(&VectorRecord::flag),     // 1      flag (blank = in use)
    TextOf(8, &VectorRecord::from),       // 2-9    from-station name
    Skip(1),                              // 10
    TextOf(8, &VectorRecord::to),         // 11-18  to-station name
    DecimalOf(13, 4, &VectorRecord::dx),  // 19-31  delta X, metres
    DecimalOf(7, 4, &VectorRecord::sx),   // 32-38  standard deviation of delta X, metres
    DecimalOf(13, 4, &VectorRecord::dy),  // 39-51  delta Y, metres
    DecimalOf(7, 4, &VectorRecord::sy),   // 52-58  standard deviation of delta Y, metres
    DecimalOf(13, 4, &VectorRecord::dz),  // 59-71  delta Z, metres
    DecimalOf(7, 4, &VectorRecord::sz),   // 72-78  standard deviation of delta Z, metres
};

// The correlation coefficients of a vector's three components, in the columns
// after its vector record. A record with nothing (or only blanks) after column
// 78 is uncorrelated; one with three zeros carries correlations that are zero.
// The vector's covariance is D R D, D its three standard deviations and R the
// matrix of these coefficients.
struct VectorCorrelations {
  double xy = 0;  // rho(delta X, delta Y)
  double xz = 0;  // rho(delta X, delta Z)
  double yz = 0;  // rho(delta Y, delta Z)
};

// The first column of the correlations: the one after the vector record.
inline constexpr int kCorrelationsFirstColumn = 79;

// Read from, and written after, column 78 of the vector record's line.
inline const RecordLayout<VectorCorrelations> kVectorCorrelationsLayout = {
    DecimalOf(10, 6, &VectorCorrelations::xy),  // 79-88   correlation of delta X and delta Y
    DecimalOf(10, 6, &VectorCorrelations::xz),  // 89-98   correlation of delta X and delta Z
    DecimalOf(10, 6, &VectorCorrelations::yz),  // 99-108  correlation of delta Y and delta Z
};

// The columns of a control record that a reader passing over the control
// section needs: the flag, the name and the last-control mark. A record whose
// position cannot be read still gives these.
struct ControlMark {
  char flag = ' ';
  std::string name;           // 8 characters
  int last_control_mark = 0;  // 0, or the nonzero digit of the last control record
};

inline const RecordLayout<ControlMark> kControlMarkLayout = {
    CharacterOf(&ControlMark::flag),                // 1      flag (blank = in use)
    TextOf(8, &ControlMark::name),                  // 2-9    station name
    Skip(68),                                       // 10-77
    IntegerOf(1, &ControlMark::last_control_mark),  // 78     last-control mark
};

// The columns of a vector record that name its stations; any line gives them.
struct VectorEnds {
  char flag = ' ';
  std::string from;  // 8 characters
  std::string to;    // 8 characters
};

inline const RecordLayout<VectorEnds> kVectorEndsLayout = {
    CharacterOf(&VectorEnds::flag),  // 1      flag (blank = in use)
    TextOf(8, &VectorEnds::from),    // 2-9    from-station name
    Skip(1),                         // 10
    TextOf(8, &VectorEnds::to),      // 11-18  to-station name
};

// ---- The shared decoder ----
//
// Every program reads INFO.VEC through these. A reader that needs a whole
// record takes ReadControlRecord / ReadVectorRecord; one that passes over the
// control section takes ReadControlMark; one that only joins stations takes
// ReadVectorEnds. The adjustment's own rules for each line (which lines it
// ignores, which one ends a section) are AdjustmentControlLine and
// AdjustmentVectorLine, so that the programs that write the file place their
// records where the adjustment reads them.

// Nothing when a numeric field cannot be read.
std::optional<ControlRecord> ReadControlRecord(std::string_view line);
std::optional<VectorRecord> ReadVectorRecord(std::string_view line);
// Nothing when column 78 cannot be read.
std::optional<ControlMark> ReadControlMark(std::string_view line);
VectorEnds ReadVectorEnds(std::string_view line);

std::string FormatControlRecord(const ControlRecord& record);
std::string FormatVectorRecord(const VectorRecord& record);
// The vector record with its correlations in columns 79-108.
std::string FormatVectorRecord(const VectorRecord& record, const VectorCorrelations& correlations);

// True when the coefficients form a positive-definite correlation matrix:
// each of them below 1 in size and the determinant above 0.
bool PositiveDefinite(const VectorCorrelations& correlations);

// What columns 79-108 of a vector record's line hold. Blank or missing
// columns: no correlations and no refusal (the record is uncorrelated).
// Three numbers forming a positive-definite matrix: the correlations.
// Anything else: no correlations, and the reason they are refused.
struct CorrelationColumns {
  std::optional<VectorCorrelations> correlations;
  std::string refusal;  // empty unless the columns hold something unusable
};
CorrelationColumns ReadVectorCorrelations(std::string_view line);

// ---- The values a sound record holds ----
//
// Every number of a record is finite and within what a survey can hold:
// latitude 0 to 90 degrees north or south (minutes 0 to 59, seconds 0 to below 60),
// west longitude 0 to 360 degrees, ellipsoidal heights within 100 km of the
// ellipsoid, each delta and the vector's length within the Earth's diameter,
// standard deviations from 0 (a zero or blank one takes the floor of the
// reader) to the Earth's diameter. A record outside them is set aside with
// its reason, as a line that cannot be read is.

inline constexpr double kLargestHeight = 100000.0;       // metres from the ellipsoid
inline constexpr double kEarthDiameter = 12756274.0;     // metres: twice the equatorial radius of GRS 80

// Why the values of a record are not those of a sound record ("LATITUDE
// DEGREES 99 ARE NOT 0 TO 90"); empty when they are.
std::string ValueProblem(const ControlRecord& record);
std::string ValueProblem(const VectorRecord& record);

// Why a record cannot be written to INFO.VEC as it stands: a value no survey
// holds, or one too wide for its columns (it would be written as asterisks, a
// record no program reads back). Empty when it can be written.
std::string WriteProblem(const ControlRecord& record);
std::string WriteProblem(const VectorRecord& record);

// How the adjustment takes a line of the control section.
struct ControlLine {
  enum Kind {
    kIgnored,      // unreadable, set aside in column 1, or a value no survey holds: " LINE IGNORED IN INPUT FILE"
    kControl,      // a control station; more follow
    kLastControl,  // a control station with the last-control mark: the section ends after it
  };
  Kind kind = kIgnored;
  ControlRecord record;
};
ControlLine AdjustmentControlLine(std::string_view line);
// The same for a control record already read.
ControlLine::Kind AdjustmentKind(const ControlRecord& record);

// How the adjustment takes a line of the vector section.
struct VectorLine {
  enum Kind {
    kIgnored,    // unreadable, set aside in column 1, a vector from a station to itself, a blank
                 // station name or a value no survey holds: " LINE IGNORED IN INPUT FILE"
    kBlankLine,  // nothing but blanks: passed over in silence
    kEndMark,    // from-station "0": the section, and the reading, end here
    kVector,     // a vector in use
  };
  Kind kind = kIgnored;
  VectorRecord record;
};
VectorLine AdjustmentVectorLine(std::string_view line);
// The same for a vector record already read.
VectorLine::Kind AdjustmentKind(const VectorRecord& record);

// Why the adjustment ignores a record it could read (AdjustmentKind gives
// kIgnored): set aside in column 1, the same station at both ends, a blank
// station name, or its ValueProblem.
std::string IgnoredReason(const ControlRecord& record);
std::string IgnoredReason(const VectorRecord& record);

// ---- Notes on the lines of INFO.VEC ----
//
// A line that a program passes over, or reads but doubts, is named on the
// console after the program's own message: its number, the reason and the
// line itself, so that the user can find and mend it.

inline constexpr std::string_view kProjectVectorFileName = "INFO.VEC";

// " LINE 12 OF INFO.VEC (reason): <the line>"; without the parenthesis when
// `reason` is empty.
std::string LineNote(size_t number, std::string_view line, std::string_view reason = {});

// The reason of a record set aside in column 1.
inline constexpr std::string_view kSetAsideReason = "SET ASIDE IN COLUMN 1";

// Why `line` cannot be read with `layout`: the columns of the first numeric
// field that cannot be read ("COLUMNS 19-31 CANNOT BE READ AS A NUMBER"), or
// that holds a sign it does not take ("A MINUS SIGN IN COLUMNS 11-12 (A SOUTH
// LATITUDE HAS ITS - IN COLUMN 10, ...)"). Empty when the line can be read.
std::string UnreadableReason(const Layout& layout, std::string_view line);

// Standard deviations larger than any a sound record carries: read and used as
// they stand, but named, since a number shifted by one column by hand turns
// 0.0060 into 40.0060 (metres).
inline constexpr double kLargestLikelyVectorSigma = 1.0;
inline constexpr double kLargestLikelyControlSigma = 10.0;

// One reason for each standard deviation of the record above its limit
// ("STANDARD DEVIATION OF DELTA Y 40.0060 M IS ABOVE 1 M").
std::vector<std::string> LargeSigmaReasons(const VectorRecord& record);
std::vector<std::string> LargeSigmaReasons(const ControlRecord& record);

// Why a file cannot be a project vector file at all: it holds NUL bytes (a
// file saved as UTF-16, or no text at all). Empty when it can be one. (Lines
// ended by a carriage return alone are read as lines: record_file.hpp.)
std::string TextProblem(const RecordFile& file);

// Why a reader of the control marks (flag, name, column 78) that has just
// failed on `file` found no last control record: the note on the line whose
// column 78 cannot be read, or a line saying that the file ended first.
std::string ControlSectionFailureNote(const RecordFile& file);

// ---- The untyped forms, for code that works with value lists ----

inline const Layout& kControlRecord = kControlLayout.layout();
inline const Layout& kVectorRecord = kVectorLayout.layout();
inline const Layout& kControlMarkRecord = kControlMarkLayout.layout();

Values ToValues(const ControlRecord& record);
Values ToValues(const VectorRecord& record);
ControlRecord ControlFromValues(const Values& values);
VectorRecord VectorFromValues(const Values& values);

// Reads `line` as a control record; false when a numeric field cannot be read.
bool ParseControlRecord(std::string_view line, ControlRecord& record);
bool ParseVectorRecord(std::string_view line, VectorRecord& record);

// The from-station name that marks the end of the vector section.
inline constexpr std::string_view kEndMarkName = "0       ";

// True when the adjustment would end its vector section at `line`
// (AdjustmentVectorLine gives kEndMark): a readable vector record with a blank
// flag, from-station "0" and a different to-station.
bool IsEndMark(std::string_view line);

// Index of the first record of the vector section, found as the adjustment
// finds it: control records are read until an accepted one (readable, blank
// flag) carries a non-zero last-control mark. `lines.size()` when the control
// section never ends.
size_t VectorSectionStart(const std::vector<std::string>& lines);

// Index where new vectors belong: the first end mark of the vector section, or
// the end of the file when it has none.
size_t VectorInsertionPoint(const std::vector<std::string>& lines);

// Adds vector records to an open project file in front of its end mark (at
// its end when there is none). The file holds every record in order after each
// Append, so a stop at any moment saves a complete file.
class VectorAppender {
 public:
  // Takes the file as it is now; its position is moved to the insertion point.
  explicit VectorAppender(RecordFile& file);

  void Append(const VectorRecord& record);
  void AppendLine(std::string_view line);

 private:
  RecordFile& file_;
  std::vector<std::string> tail_;  // the end mark and every record after it
};

}  // namespace korval

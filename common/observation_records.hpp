// The project's conventional observations, INFO.OBS: the directions,
// distances, zenith angles, angles, azimuths and level runs that NETADJ
// adjusts together with the vectors of INFO.VEC, as a surveyor types or pastes
// them and as RAWIMP writes them from a data collector's raw file.
//
// A plain text file of free-format records, one a line:
//
//   - fields separated by blanks or tabs; `#` starts a comment that runs to
//     the end of the line; blank lines are skipped; codes are case-insensitive;
//   - the record code first, then its stations joined by `-` (`AT-FROM-TO`),
//     then its values, then optional standard errors in the order the record
//     lists its values (`&` the default, `!` held exactly), then `HI/HT`;
//   - station names as INFO.VEC spells them, case as typed, at most 8
//     characters; a blank inside an INFO.VEC name is written `_`; no `-`;
//   - an angle with dashes is degrees-minutes(-seconds) (`86-41-24.98`,
//     `12-30`), one without is decimal degrees; a leading `-` negates the
//     whole angle; angular standard errors are in arc-seconds;
//   - lengths (distances, heights of instrument and target, height
//     differences, run lengths, and the standard errors of distances and
//     height differences) are in the unit of the last `.UNITS` line
//     (METERS, USFEET, IFEET; metres before any);
//   - `.ERRORS` sets the defaults of the records that follow, always in
//     metres and arc-seconds; `.REFRACTION k` the coefficient of refraction of
//     the zenith angles that follow; other dot-lines are noted and ignored.
//
// The reader turns every value into the suite's units (radians, metres) and
// every record into one typed record; what it cannot read it names with its
// line number and the reason, and sets aside, as the adjustment does with an
// unreadable line of INFO.VEC. It resolves no station: names stay as typed,
// with `_` turned back into the blank they stand for (the run matches them to
// INFO.VEC's stations).
#pragma once

#include <array>
#include <initializer_list>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/units.hpp"

namespace korval {

inline constexpr std::string_view kObservationFileName = "INFO.OBS";

// The longest station name, as INFO.VEC's columns hold it.
inline constexpr size_t kObservationNameLength = 8;

// The record codes of INFO.OBS.
enum class ObservationCode {
  kSetBegin,          // DB AT
  kDirection,         // DN TO direction [sd] [HI/HT]
  kDirectionMeasure,  // DM TO direction slope-distance zenith [sd sd sd] [HI/HT]
  kSetEnd,            // DE
  kAngle,             // A AT-FROM-TO angle [sd] [HI/HT or HI/HTback/HTfore]
  kDistance,          // D FROM-TO slope-distance [sd] [HI/HT]
  kZenith,            // V FROM-TO zenith [sd] [HI/HT]
  kMeasure,           // M AT-FROM-TO angle slope-distance zenith [sd sd sd] [HI/HT...]
  kAzimuth,           // B FROM-TO azimuth [sd]
  kLevel,             // L FROM-TO height-difference length [sd]
  kSideShot,          // SS AT-FROM-TO angle slope-distance zenith [HI/HT...]
};

// The code as a record writes it: "DB", "DN", ..., "SS".
std::string_view CodeText(ObservationCode code);

// A standard error as a record gives it.
struct GivenError {
  enum class Kind {
    kDefault,  // absent or `&`: from the .ERRORS defaults in force
    kFixed,    // `!`: the observation is held exactly
    kGiven,    // a value
  };
  Kind kind = Kind::kDefault;
  double value = 0;  // kGiven: radians for an angle, metres for a length
};

// The defaults of the standard errors, as the last `.ERRORS` line before a
// record sets them (all in metres and arc-seconds, whatever the unit).
struct ErrorDefaults {
  double angle_seconds = 2;        // directions, angles, azimuths
  double distance_constant = 0.002;  // metres
  double distance_ppm = 2;         // parts per million of the distance
  double zenith_seconds = 5;
  double instrument_centering = 0.001;  // metres
  double target_centering = 0.001;      // metres
  double leveling_per_root_km = 0.002;  // metres per square root of a kilometre of run

  // The default standard error of a slope distance of `slope` metres:
  // sqrt(constant^2 + (ppm * slope / 10^6)^2 + instrument^2 + target^2).
  double DistanceError(double slope) const;
  // The default standard error of a level run of `run` metres:
  // leveling * sqrt(run / 1000).
  double LevelError(double run) const;
};

// The coefficient of refraction before any `.REFRACTION` line.
inline constexpr double kDefaultRefraction = 0.07;

// What a record may hold. A value beyond these is named with its line and
// the reason, and its record (or dot-line) set aside, as a value that cannot
// be read is: numbers that no instrument gives end otherwise as normal
// equations that cannot be solved, or as figures too wide for the report.
//
// A slope distance or a height difference up to the largest residual that
// RESIDUAL.VEC's column prints (10 columns, 4 decimals), so that even two
// records that contradict each other leave residuals that print.
inline constexpr double kLargestRecordLength = 99999.9999;  // metres
// A standard error, given or made from the defaults, from these up to the
// largest that RESIDUAL.VEC's column of standard deviations prints (9
// columns, 4 decimals); each non-zero value of `.ERRORS` within the same.
inline constexpr double kSmallestLengthError = 0.000001;  // metres
inline constexpr double kSmallestAngleError = 0.001;      // arc-seconds (the hold of `!`)
inline constexpr double kLargestStandardError = 9999.9999;  // metres or arc-seconds
inline constexpr double kLargestPpm = 1000000;  // `.ERRORS`' parts per million: the distance itself
// Heights of instrument and target, metres either way.
inline constexpr double kLargestTargetHeight = 100;
// The coefficient of refraction, either way (the air bends a sight by some
// 0.07 to 0.2 of the earth's curvature; a coefficient of 1 bends it as
// much as the earth).
inline constexpr double kLargestRefraction = 1;

// A level run's default standard error below this, from a run shorter than
// kShortRun, is named once per file: a run length typed in kilometres where
// the format reads it in the unit of lengths (metres) holds the run almost
// exactly.
inline constexpr double kSmallLevelError = 0.0001;  // metres
inline constexpr double kShortRun = 10;             // metres

// A value of a record, in the suite's units, with the standard error the
// record gives it.
struct MeasuredValue {
  double value = 0;
  GivenError error;
};

// One record of INFO.OBS, in the suite's units.
struct ObservationRecord {
  ObservationCode code = ObservationCode::kDirection;
  int line = 0;  // its line number in the file, from 1

  // The stations as the record names them (`AT-FROM-TO`), each empty where
  // the record names none. Names as typed, with `_` turned into a blank and
  // trailing blanks dropped (INFO.VEC pads its names with them), at most 8
  // characters (not padded). No record names a station twice, except an A or
  // M whose FROM is its TO; a DN or DM never names the station of its set.
  std::string at;    // DB, A, M, SS: the instrument's station (a DN's or DM's is its set's)
  std::string from;  // A, M, SS: the backsight; D, V, B, L: where the sight or the run starts
  std::string to;    // every record but DB and DE: the target, or where the run ends

  // The values the record holds, each with its standard error (none is given
  // for a side shot's values or for a run length: an L's one standard error
  // is that of its height difference).
  // DN, DM: the direction; A, M, SS: the angle clockwise from FROM to TO;
  // B: the azimuth. Radians in [0, 2 pi).
  MeasuredValue horizontal;
  MeasuredValue slope_distance;     // DM, M, SS, D: metres, greater than 0
  // DM, M, SS, V: radians, strictly between 0 and pi. A reading on the
  // reverse face (a zenith angle between 180 and 360 degrees) is turned to
  // the direct one: the zenith angle taken from 360 degrees and, of a DM, the
  // direction less 180 degrees (an angle of A, M or SS is the difference of
  // two readings of one face, and stays).
  MeasuredValue zenith;
  MeasuredValue height_difference;  // L: TO less FROM, metres
  // L: metres, 0 or more (0 only with a standard error not the default).
  MeasuredValue run_length;

  // Heights of the instrument above the mark it stands on and of the target
  // above its mark (metres; 0 when the record gives none). For an angle
  // `ht_back` is the target at FROM and `ht` the one at TO; a record that
  // gives one target height gives it to both.
  double hi = 0;
  double ht = 0;
  double ht_back = 0;

  // The direction set of a DN or DM record: the index, from 0, of its DB
  // among the sets of the file.
  int set = -1;
  // The zenith angle was read on the reverse face and turned (see zenith).
  bool reverse_face = false;

  // What was in force where the record stands.
  ErrorDefaults defaults;
  double refraction = kDefaultRefraction;
  geodesy::LengthUnit unit = geodesy::LengthUnit::kMetre;  // the unit the record's lengths were typed in
};

// A direction set as DB opens it: the station of the instrument and the line
// of its DB. The reader of INFO.OBS names the station as typed (`_` turned
// into a blank) and says whether a DE closed the set; the adjustment holds the
// station by its number (netadj/model/network.hpp).
template <class Station>
struct DirectionSetAt {
  Station at{};
  int line = 0;         // the line of its DB
  bool closed = false;  // a DE closed it (false: the file or the next DB came first)
};
using DirectionSet = DirectionSetAt<std::string>;

// A line set aside or a dot-line ignored, with what the reader says of it.
struct ObservationNote {
  int line = 0;
  std::string reason;  // in capitals, as the console prints it
  std::string text;    // the line as it stands in the file
  // false: the line is not set aside: a dot-line noted once and ignored, the
  // DB of a set that has no DE (whose directions are kept), or the first of
  // the lines that a note of the whole file counts (readings on the reverse
  // face, level runs of a few metres).
  bool set_aside = true;
};

struct ObservationFile {
  std::vector<ObservationRecord> records;  // DN, DM, A, D, V, M, B, L and SS, in file order
  // Every DB that opened a set, in file order; a set left without a direction
  // is named in a note and not kept.
  std::vector<DirectionSet> sets;
  std::vector<ObservationNote> notes;      // in line order
  // The unit of lengths in force after the last line: the unit of records
  // appended to the file without a `.UNITS` line of their own.
  geodesy::LengthUnit unit_at_end = geodesy::LengthUnit::kMetre;
  // The last line stands inside a set that no DE closed: a record appended
  // after it would be taken into that set.
  bool ends_inside_set = false;
};

// Reads the text of INFO.OBS (CR LF, LF or CR line ends; a UTF-8 byte-order
// mark at its start is passed over).
ObservationFile ReadObservationFile(std::string_view text);

// An angle field: `d-m-s`, `d-m` or decimal degrees, a leading `-` negating
// the whole (a `+` is taken too); degrees, and minutes before seconds, whole;
// minutes and seconds below 60; no exponent. Radians, (d + m/60 + s/3600) *
// pi / 180 as geodesy::DmsToRadians makes them (not reduced), or nothing when
// it is no angle.
std::optional<double> ParseAngle(std::string_view field);

// A station name as INFO.OBS writes it: blanks inside the name turned into
// `_`, trailing blanks dropped. Empty when the name cannot be written so that
// it reads back: it holds `-`, `#`, `&`, `!`, `/` or a control character (a
// tab among them), or is longer than 8 characters.
std::string ObservationName(std::string_view name);

// Writing records that the reader takes back as written.

// An angle field of whole degrees, minutes and seconds: `216-00-41`,
// `12-05-06.25`; `seconds` are the digits of the seconds, with their decimals.
std::string AngleField(long long degrees, int minutes, std::string_view seconds);

// The stations of a record joined into its one field (`AT-FROM-TO`), each
// as ObservationName writes it.
std::string StationsField(std::initializer_list<std::string_view> names);

// The heights of instrument and target as one field: `1.5450/1.4700`.
std::string HeightsField(std::string_view hi, std::string_view ht);

// The line that makes `unit` the unit of the lengths after it: `.UNITS USFEET`.
std::string UnitsLine(geodesy::LengthUnit unit);

// A record: its code and its fields, one blank between them, and after two
// blanks the comment `# comment` when one is given.
std::string ObservationLine(ObservationCode code, std::initializer_list<std::string_view> fields,
                            std::string_view comment = {});

// A line that holds a comment only: `# text`.
std::string CommentLine(std::string_view text);

}  // namespace korval

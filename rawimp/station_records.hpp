// The total-station records of a data collector raw file (.RW5), as the
// field software of today writes them:
//
//   MO  the job's modes: AD azimuths from north (0) or south (1), UN the
//       distance unit (0 international feet, 1 metres, 2 US survey feet), SF
//       scale factor, EC earth curvature, EO EDM offset, AU the angle unit
//       (0 degrees, 1 gons); older files carry it only as the note "--MO,..."
//   OC  a setup: OP the occupied point, N E EL its grid coordinates in the
//       collector's own system
//   BK  its backsight: OP, BP the back point, BS the back azimuth (may be
//       empty), BC the reading the circle was set to on the backsight
//   LS  heights for the shots that follow: HI of the instrument, HR of the
//       rod (either alone)
//   SS  a side shot, TR a traverse shot, BD BR FD FR the direct and reverse
//       faces of backsight and foresight in angle sets: OP, FP the point
//       shot, one horizontal value (AR the circle reading, AL angle left, AZ
//       azimuth, BR bearing, DR DL deflection right and left), one vertical
//       (ZE zenith angle, VA vertical angle, CE change in elevation) and one
//       length (SD slope, HD horizontal distance)
//   SP  a stored point: grid coordinates of the collector's own system only
//
// A record is its kind in columns 1-2 and comma-separated fields, each a
// two-letter tag and its value; a field beginning with "--" starts the
// description, which runs to the end of the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "geodesy/units.hpp"
#include "rawimp/raw_record.hpp"

namespace korval::rawimp {

enum class StationRecord {
  kMode,       // MO
  kModeNote,   // --MO
  kSetup,      // OC
  kBacksight,  // BK
  kHeights,    // LS
  kShot,       // SS, TR, BD, BR, FD, FR
  kNone,
};

// The kind from columns 1-2 (1-4 for the note "--MO"), compared exactly.
StationRecord StationRecordOf(std::string_view line);

// The value of the first field tagged `tag`, before the description; nothing
// when the record has no such field.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view tag);

// The job's units, as MO gives them.
struct Modes {
  geodesy::LengthUnit unit = geodesy::LengthUnit::kMetre;
  bool gons = false;
};
// MO (or its note): UN and AU; a record without them, or with a code of
// neither, is refused ("WITH AN UNKNOWN DISTANCE UNIT (UN7)").
Reading<Modes> ReadModes(std::string_view line);

enum class ShotKind {
  kSideShot,          // SS
  kTraverse,          // TR
  kBacksightDirect,   // BD
  kBacksightReverse,  // BR
  kForesightDirect,   // FD
  kForesightReverse,  // FR
};

enum class HorizontalForm { kAngleRight, kAngleLeft, kAzimuth, kBearing, kDeflectionRight, kDeflectionLeft };
enum class VerticalForm { kZenith, kVerticalAngle, kChangeInElevation };
enum class LengthForm { kSlope, kHorizontal };

// The kind of a shot record (SS for a line of another kind).
ShotKind ShotKindOf(std::string_view line);

// A shot as the record writes it: its values as text, read when the setup
// and the job's units are known.
struct RawShot {
  ShotKind kind = ShotKind::kSideShot;
  std::string occupied;
  std::string target;
  HorizontalForm horizontal = HorizontalForm::kAngleRight;
  std::string horizontal_value;
  VerticalForm vertical = VerticalForm::kZenith;
  std::string vertical_value;
  std::optional<LengthForm> length;  // none: no distance
  std::string length_value;
};

// A shot record; refused without OP, FP, a horizontal or a vertical value,
// in words that follow its kind ("WITHOUT A HORIZONTAL ANGLE (AR, AL, AZ,
// BR, DR OR DL)").
Reading<RawShot> ReadShot(std::string_view line);

// What the console calls a shot of the kind: "SIDE SHOT", "TRAVERSE SHOT",
// "DIRECT FACE", "REVERSE FACE".
std::string_view ShotNoun(ShotKind kind);

// The tag of a form, for messages: "AR", "ZE", "SD", ...
std::string_view FormTag(HorizontalForm form);
std::string_view FormTag(VerticalForm form);

}  // namespace korval::rawimp

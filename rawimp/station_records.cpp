/*
 * Recognises the total-station records of a raw data-collector line and pulls their tagged fields
 * out as text. StationRecordOf sorts a line by its kind. ForEachField walks the comma-separated
 * fields after the kind and stops at the description; FieldValue and FirstOf build on it to find a
 * field by its tag. ReadModes and ReadShot turn MO and shot records into a Reading, which holds
 * either a value or a problem phrase for the caller's message. The constant tables work both ways:
 * codes to kinds and forms when reading, and kinds and forms back to nouns and tags for messages.
 */
#include "rawimp/station_records.hpp"

#include <array>
#include <tuple>
#include <utility>

#include "common/fields.hpp"

namespace korval::rawimp {

namespace {

using geodesy::LengthUnit;

// A field starting with this ends the fields, and everything after it on the line is description.
constexpr std::string_view kDescriptionStart = "--";
// This is tested before the kind columns, because a note's columns 1-2 hold "--".
constexpr std::string_view kModeNote = "--MO,";

struct ShotRecord {
  std::string_view code;
  ShotKind kind;
  std::string_view noun;
};
// BD and FD share a noun, as do BR and FR, so ShotNoun cannot tell a backsight face from a
// foresight face. These codes are shot kinds only in columns 1-2; as a field tag, "BR" means a
// bearing.
constexpr std::array<ShotRecord, 6> kShotRecords = {{
    {"SS", ShotKind::kSideShot, "SIDE SHOT"},
    {"TR", ShotKind::kTraverse, "TRAVERSE SHOT"},
    {"BD", ShotKind::kBacksightDirect, "DIRECT FACE"},
    {"BR", ShotKind::kBacksightReverse, "REVERSE FACE"},
    {"FD", ShotKind::kForesightDirect, "DIRECT FACE"},
    {"FR", ShotKind::kForesightReverse, "REVERSE FACE"},
}};

template <class Form>
struct Tagged {
  std::string_view tag;
  Form form;
};
constexpr std::array<Tagged<HorizontalForm>, 6> kHorizontalTags = {{
    {"AR", HorizontalForm::kAngleRight},
    {"AL", HorizontalForm::kAngleLeft},
    {"AZ", HorizontalForm::kAzimuth},
    {"BR", HorizontalForm::kBearing},
    {"DR", HorizontalForm::kDeflectionRight},
    {"DL", HorizontalForm::kDeflectionLeft},
}};
constexpr std::array<Tagged<VerticalForm>, 3> kVerticalTags = {{
    {"ZE", VerticalForm::kZenith},
    {"VA", VerticalForm::kVerticalAngle},
    {"CE", VerticalForm::kChangeInElevation},
}};
constexpr std::array<Tagged<LengthForm>, 2> kLengthTags = {{
    {"SD", LengthForm::kSlope},
    {"HD", LengthForm::kHorizontal},
}};

// The MO codes of the distance units.
constexpr std::array<std::pair<std::string_view, LengthUnit>, 3> kUnitCodes = {{
    {"0", LengthUnit::kInternationalFoot},
    {"1", LengthUnit::kMetre},
    {"2", LengthUnit::kUsSurveyFoot},
}};

// Each field after the record's kind, up to the description.
template <class Visit>
void ForEachField(std::string_view line, Visit visit) {
  // The first comma ends the kind, so the kind itself is never visited. A line without any comma
  // visits nothing.
  size_t start = line.find(',');
  while (start != std::string_view::npos) {
    const size_t end = line.find(',', start + 1);
    // The last field has no closing comma and runs to the end of the line. For example,
    // "SS,OP1,FP2" visits "OP1" and then "FP2".
    const std::string_view field = line.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    if (field.starts_with(kDescriptionStart)) return;
    // The visitor returns true once it has what it needs, which ends the walk early.
    if (visit(field)) return;
    start = end;
  }
}

// The first field whose tag is one of `tags`: its form and value.
template <class Form, size_t N>
std::optional<std::pair<Form, std::string>> FirstOf(std::string_view line, const std::array<Tagged<Form>, N>& tags) {
  std::optional<std::pair<Form, std::string>> found;
  ForEachField(line, [&](std::string_view field) {
    for (const Tagged<Form>& t : tags) {
      // The earliest field in the line with any listed tag wins, whatever the table's order. In
      // "SS,OP1,FP2,ZE90,AZ10,AR5" the horizontal value is therefore AZ10, not AR5.
      if (field.size() >= 2 && field.substr(0, 2) == t.tag) {
        found.emplace(t.form, std::string(field.substr(2)));
        return true;
      }
    }
    return false;
  });
  return found;
}

template <class T>
Reading<T> Refused(std::string problem) {
  return Reading<T>{std::nullopt, std::move(problem)};
}

}  // namespace

StationRecord StationRecordOf(std::string_view line) {
  if (line.starts_with(kModeNote)) return StationRecord::kModeNote;
  const std::string kind = Columns(line, 1, 2);
  // Column 3 must be the comma after a two-letter kind, so "SSX,..." is not a record.
  if (Columns(line, 3, 1) != ",") return StationRecord::kNone;
  if (kind == "MO") return StationRecord::kMode;
  if (kind == "OC") return StationRecord::kSetup;
  if (kind == "BK") return StationRecord::kBacksight;
  if (kind == "LS") return StationRecord::kHeights;
  for (const ShotRecord& record : kShotRecords) {
    if (kind == record.code) return StationRecord::kShot;
  }
  return StationRecord::kNone;
}

std::optional<std::string_view> FieldValue(std::string_view line, std::string_view tag) {
  std::optional<std::string_view> value;
  ForEachField(line, [&](std::string_view field) {
    // The tag is matched as a prefix, and the value is whatever follows it, which may be empty.
    if (field.size() < tag.size() || field.substr(0, tag.size()) != tag) return false;
    value = field.substr(tag.size());
    return true;
  });
  return value;
}

Reading<Modes> ReadModes(std::string_view line) {
  // The note "--MO,UN1,..." becomes "MO,UN1,...", so its fields are read just like an MO record's.
  if (line.starts_with(kDescriptionStart)) line.remove_prefix(kDescriptionStart.size());
  Modes modes;
  const std::optional<std::string_view> unit = FieldValue(line, "UN");
  if (!unit) return Refused<Modes>("WITHOUT A DISTANCE UNIT (UN)");
  bool known = false;
  for (const auto& [code, length_unit] : kUnitCodes) {
    // Codes are compared exactly, so "1 " or "01" is an unknown unit.
    if (*unit == code) {
      modes.unit = length_unit;
      known = true;
    }
  }
  if (!known) return Refused<Modes>("WITH AN UNKNOWN DISTANCE UNIT (UN" + std::string(*unit) + ")");
  const std::optional<std::string_view> angle = FieldValue(line, "AU");
  // A missing AU means degrees, and any value other than 0 or 1 is refused.
  if (angle && *angle != "0" && *angle != "1") {
    return Refused<Modes>("WITH AN ANGLE UNIT THAT CANNOT BE CONVERTED (AU" + std::string(*angle) + ")");
  }
  modes.gons = angle && *angle == "1";
  return Reading<Modes>{modes, {}};
}

ShotKind ShotKindOf(std::string_view line) {
  const std::string kind = Columns(line, 1, 2);
  for (const ShotRecord& record : kShotRecords) {
    if (kind == record.code) return record.kind;
  }
  // Any kind not in the table reads as a side shot.
  return ShotKind::kSideShot;
}

Reading<RawShot> ReadShot(std::string_view line) {
  RawShot shot;
  shot.kind = ShotKindOf(line);
  const std::optional<std::string_view> occupied = FieldValue(line, "OP");
  const std::optional<std::string_view> target = FieldValue(line, "FP");
  // OP and FP are checked before the angles, so a record lacking both reports only OP. Trailing
  // spaces are trimmed, and a value made only of spaces counts as missing.
  if (!occupied || TrimRight(*occupied).empty()) return Refused<RawShot>("WITHOUT ITS SETUP POINT (OP)");
  if (!target || TrimRight(*target).empty()) return Refused<RawShot>("WITHOUT THE POINT SHOT (FP)");
  shot.occupied = TrimRight(*occupied);
  shot.target = TrimRight(*target);
  const auto horizontal = FirstOf(line, kHorizontalTags);
  if (!horizontal) return Refused<RawShot>("WITHOUT A HORIZONTAL ANGLE (AR, AL, AZ, BR, DR OR DL)");
  std::tie(shot.horizontal, shot.horizontal_value) = *horizontal;
  const auto vertical = FirstOf(line, kVerticalTags);
  if (!vertical) return Refused<RawShot>("WITHOUT A ZENITH ANGLE (ZE, VA OR CE)");
  std::tie(shot.vertical, shot.vertical_value) = *vertical;
  // A shot without SD or HD is still read; it keeps no length form and an empty length_value.
  if (const auto length = FirstOf(line, kLengthTags)) {
    shot.length = length->first;
    shot.length_value = length->second;
  }
  return Reading<RawShot>{shot, {}};
}

std::string_view ShotNoun(ShotKind kind) {
  for (const ShotRecord& record : kShotRecords) {
    if (record.kind == kind) return record.noun;
  }
  // Reached only for a kind missing from kShotRecords, and then the noun is empty.
  return {};
}

std::string_view FormTag(HorizontalForm form) {
  for (const auto& t : kHorizontalTags) {
    if (t.form == form) return t.tag;
  }
  return {};
}

std::string_view FormTag(VerticalForm form) {
  for (const auto& t : kVerticalTags) {
    if (t.form == form) return t.tag;
  }
  return {};
}

}  // namespace korval::rawimp

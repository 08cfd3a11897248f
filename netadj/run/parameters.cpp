#include "netadj/run/parameters.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/free_format.hpp"
#include "common/geoid_heights.hpp"
#include "common/parameter_file.hpp"
#include "common/stop.hpp"
#include "common/zone_names.hpp"
#include "netadj/outputs/layouts.hpp"

namespace korval::netadj {

namespace {

constexpr std::string_view kParameterFile = kParameterFileName;
constexpr std::string_view kZoneTable = "TABLE.DAT";

// TABLE.DAT: lines 1-20 are the transverse Mercator page, 21-47 the Lambert page.
constexpr int kFirstPageLines = 20;
constexpr int kSecondPageLines = 27;
constexpr int kLastFirstPageZone = kFirstLambertZone - 1;  // the transverse Mercator zones
// TABLE.DAT lines are shown to their 80th column.
constexpr int kTableWidth = 80;
// Answers to the zone prompt are read from their first three characters.
constexpr size_t kZoneAnswerWidth = 3;

// A whole number read through the work file, held within the range of an int
// so that a wild value cannot overflow.
int ToInt(double value) {
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// ---- Codes and types ----

bool OneOrTwo(int code) { return code == 1 || code == 2; }

// The parameters of the codes read from KORVAL.INF. A code out of its range
// takes the default of its parameter, except the datum, which takes NAD 83.
Parameters FromCodes(const ParameterCodes& c) {
  Parameters p;
  p.datum = c.datum == 1 ? Datum::kNad27 : Datum::kNad83;
  if (OneOrTwo(c.constraint)) p.constraint = static_cast<Constraint>(c.constraint);
  if (OneOrTwo(c.robust)) p.robust = static_cast<RobustPrompt>(c.robust);
  if (OneOrTwo(c.state_plane)) p.state_plane = static_cast<StatePlane>(c.state_plane);
  p.zone = c.zone;
  if (c.units >= 1 && c.units <= 4) p.units = static_cast<Units>(c.units);
  if (c.elevation >= 1 && c.elevation <= 3) p.elevation = static_cast<Elevation>(c.elevation);
  p.separation = c.separation;
  return p;
}

ParameterCodes CodesOf(const Parameters& p) {
  return {static_cast<int>(p.datum),       static_cast<int>(p.constraint), static_cast<int>(p.robust),
          static_cast<int>(p.state_plane), p.zone,                         static_cast<int>(p.units),
          static_cast<int>(p.elevation),   p.separation};
}

// ---- Loading KORVAL.INF ----

// The menu item number of each value of the record, in the record's order.
constexpr int kParameterCount = 8;

std::string ItemText(int item) {
  std::string text(1, '(');
  text += std::to_string(item);
  text += ')';
  return text;
}

// " PARAMETER (1) OF KORVAL.INF IS 7, NOT 1 OR 2 - TAKEN AS 2"
std::string OutOfRangeNote(int item, const std::string& value, std::string_view expected, const std::string& taken) {
  return " PARAMETER " + ItemText(item) + " OF " + std::string(kParameterFile) + " IS " + value + ", " +
         std::string(expected) + " - TAKEN AS " + taken;
}

// The values from `first` on keep their defaults: the file could not give them.
std::string DefaultsTakenText(int first) {
  if (first == kParameterCount) return ItemText(first) + " TAKEN AS ITS DEFAULT";
  return ItemText(first) + " TO " + ItemText(kParameterCount) + " TAKEN AS THEIR DEFAULTS";
}

// A separation as the file gives it, however wild: 1E+308, INF, 0.0001.
std::string SeparationText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6G", value);
  return text;
}

// Reads KORVAL.INF (common/parameter_file.hpp); what it lacks keeps its
// default. A wild number, held within the range of an int, is shown by the
// menu as asterisks. Every value the run does not take as it stands (one that
// cannot be read, or the file's end before it, or one outside its codes) is
// named in `notes` with the value taken instead: no parameter of the user's
// changes in silence.
Parameters LoadParameters(RecordFile* file, std::vector<std::string>& notes) {
  if (file == nullptr) return Parameters{};
  const Parameters defaults;
  const ParameterCodes default_codes = CodesOf(defaults);
  const ParameterCodesRead read = ReadParameterCodes(*file, default_codes);
  ParameterCodes codes = read.codes;
  // A separation no geoid has (it would not fit the file's field either) is
  // taken for unreadable, whichever way the reading reached it.
  if (!(std::fabs(codes.separation) <= kLargestGeoidHeight)) {
    notes.push_back(OutOfRangeNote(8, SeparationText(codes.separation), "NO GEOID SEPARATION",
                                   SeparationText(default_codes.separation)));
    codes.separation = default_codes.separation;
  }
  Parameters p = FromCodes(codes);
  // The codes read that FromCodes replaced by their defaults.
  const auto code = [&](int item, int value, int taken, std::string_view expected) {
    if (static_cast<size_t>(item) <= read.read && value != taken) {
      notes.push_back(OutOfRangeNote(item, std::to_string(value), expected, std::to_string(taken)));
    }
  };
  code(1, codes.datum, static_cast<int>(p.datum), "NOT 1 OR 2");
  code(2, codes.constraint, static_cast<int>(p.constraint), "NOT 1 OR 2");
  code(3, codes.robust, static_cast<int>(p.robust), "NOT 1 OR 2");
  code(4, codes.state_plane, static_cast<int>(p.state_plane), "NOT 1 OR 2");
  // A run with state plane output needs a zone: none (0 or less) takes pick 1.
  if (p.state_plane == StatePlane::kMade && p.zone <= 0 && read.read >= 5) {
    notes.push_back(OutOfRangeNote(5, std::to_string(p.zone), "NO ZONE PICK #", "1"));
  }
  code(6, codes.units, static_cast<int>(p.units), "NOT 1 TO 4");
  code(7, codes.elevation, static_cast<int>(p.elevation), "NOT 1 TO 3");
  // A file that holds no value at all (empty, or blank lines) is a file of
  // the defaults, as a missing one is.
  if (read.read < static_cast<size_t>(kParameterCount) && (read.read > 0 || read.unreadable)) {
    const int first = static_cast<int>(read.read) + 1;
    // Built by appending: g++ 12 warns falsely (-Wrestrict) on a literal
    // added to a temporary string here.
    std::string note(" ");
    if (read.unreadable) {
      note.append("PARAMETER ").append(ItemText(first)).append(" OF ").append(kParameterFile).append(" CANNOT BE READ - ");
    } else {
      note.append(kParameterFile).append(" ENDS BEFORE PARAMETER ").append(ItemText(first)).append(" - ");
    }
    notes.push_back(note.append(DefaultsTakenText(first)));
  }
  return p;
}

// A run without state plane output has no zone; one with it has a zone of 1
// or more.
void SettleZone(Parameters& p) {
  if (p.state_plane == StatePlane::kNone) p.zone = kNoZone;
  if (p.state_plane == StatePlane::kMade && p.zone <= 0) p.zone = 1;
}

template <class Enum>
Enum Toggled(Enum value) {
  return static_cast<int>(value) == 1 ? static_cast<Enum>(2) : static_cast<Enum>(1);
}

std::vector<std::string> Items(std::span<const std::string_view> texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

// ---- The parameter menu ----

std::vector<std::string> MenuItems(const Parameters& p) {
  const bool nad27 = p.datum == Datum::kNad27;
  const bool state_plane = p.state_plane == StatePlane::kMade;
  std::vector<std::string> items;
  items.emplace_back(nad27 ? "DATUM IS NAD 27" : "DATUM IS NAD 83");
  items.emplace_back(p.constraint == Constraint::kMinimal ? "MINIMALLY CONSTRAINED (USE 1 CONTROL PT.) SOLUTION"
                                                          : "CONSTRAINED (USE ALL CONTROL) SOLUTION");
  items.emplace_back(p.robust == RobustPrompt::kNotAsked ? "ROBUST PROMPT WILL NOT APPEAR"
                                                         : "ROBUST PROMPT WILL APPEAR");
  items.emplace_back(state_plane ? "STATE PLANE CONVERSION WILL BE MADE" : "NO STATE PLANE CONVERSION");
  items.push_back(state_plane ? kZoneMenuItem.FormatLine(p.zone) : "N.A.");
  if (nad27) {
    items.emplace_back("N.A. (ONLY SURVEY FEET IN NAD 27)");
  } else if (!state_plane) {
    items.emplace_back("N.A.");
  } else {
    items.emplace_back(kUnitsChoices[static_cast<int>(p.units) - 1]);
  }
  items.emplace_back(kElevationChoices[static_cast<int>(p.elevation) - 1]);
  items.push_back(p.elevation == Elevation::kOneSeparation ? kSeparationMenuItem.FormatLine(p.separation) : "N.A.");
  return items;
}

// ---- The zone pages of TABLE.DAT ----

// Turns a zone answer into a number the way the run always has: its first
// three characters (blank becomes 0) are written to TEMP.PPP as one record and
// read back free-form. Nothing when they are not a whole number.
std::string ZoneAnswerCharacters(const std::string& answer) {
  const std::string first = answer.substr(0, std::min(answer.size(), kZoneAnswerWidth));
  return first.find_first_not_of(' ') == std::string::npos ? std::string(1, '0') : first;
}

std::optional<int> ZoneNumberThroughWorkFile(const std::string& answer, RecordFile& temp_ppp) {
  const std::string digits = ZoneAnswerCharacters(answer);
  temp_ppp.Rewind();
  temp_ppp.WriteLine(digits);
  temp_ppp.Rewind();
  // A slash or a lone comma leaves the value as it was: zone 0.
  std::array<double, 1> value = {kNoZone};
  const std::array<ListKind, 1> kind = {ListKind::kInteger};
  if (temp_ppp.ReadList(value, kind).status != ListStatus::kOk) return std::nullopt;
  return ToInt(value[0]);
}

// Writes the prompt lines and reads zone answers until one is a whole number.
int AskZone(Console& console, RecordFile& temp_ppp, std::initializer_list<std::string_view> prompt) {
  for (;;) {
    for (std::string_view line : prompt) {
      if (line.empty()) {
        console.EmptyLine();
      } else {
        console.Say(line);
      }
    }
    if (std::optional<int> zone = ZoneNumberThroughWorkFile(console.ReadAnswer(), temp_ppp)) return *zone;
  }
}

// Writes the next `count` lines of TABLE.DAT to the console; stops the program
// when the file ends first.
void ShowTablePage(Console& console, RecordFile& table, int count) {
  for (int k = 0; k < count; ++k) {
    std::optional<std::string> line = table.ReadLine();
    if (!line) Stop(std::string(kZoneTable) + " IS TOO SHORT - PREMATURE STOP");
    console.WriteLine(TrimRight(Columns(*line, 1, kTableWidth)));
  }
}

// Beside the state plane zones, each page offers the UTM zones (on the
// datum's ellipsoid: GRS 80 for NAD 83, Clarke 1866 for NAD 27).
constexpr std::string_view kUtmPickLine = " UTM ZONE Z (1-60): PICK # 200+Z NORTH, 300+Z SOUTH OF THE EQUATOR";

// A transverse Mercator or UTM pick is taken at the first page; anything else
// leads to the Lambert page, where the zone is typed again.
void ZoneDialogue(Session& session, RecordFile& temp_ppp, Parameters& p) {
  RecordFile& table = session.OpenDataFileOrStop(kZoneTable, std::string(kZoneTable) + " NOT FOUND - PREMATURE STOP");
  Console& console = session.console();
  for (;;) {
    table.Rewind();
    ShowTablePage(console, table, kFirstPageLines);
    p.zone = kNoZone;
    p.zone = AskZone(console, temp_ppp, {kUtmPickLine, "", "INPUT ZONE # OR PRESS ENTER IF YOU WANT LAMBERT ZONES"});
    if ((p.zone >= 1 && p.zone <= kLastFirstPageZone) || IsUtmPick(p.zone)) break;
    ShowTablePage(console, table, kSecondPageLines);
    p.zone = AskZone(console, temp_ppp, {kUtmPickLine, "INPUT ZONE # (1-121) OR PRESS ENTER TO REPEAT LIST"});
    if (IsZonePick(p.zone)) break;
  }
  session.Close(table);
}

// ---- Items 6, 7 and 8 ----

void UnitsDialogue(Console& console, Parameters& p) {
  bool refused = false;
  if (p.datum == Datum::kNad27) {
    console.EmptyLine();
    console.Say("N.A. - NAD27 OUTPUT ONLY IN SURVEY FEET");
    console.EmptyLine();
    refused = true;
  }
  if (p.state_plane == StatePlane::kNone) {
    console.Say("NEED TO DEFINE STATE PLANE AS OUTPUT BEFORE UNITS DEFINED");
    refused = true;
  }
  if (p.zone < 1) {
    console.Say("NEED TO DEFINE A STATE PLANE ZONE BEFORE UNITS DEFINED");
    refused = true;
  }
  if (refused) return;
  p.units = static_cast<Units>(console.AskMenu({}, Items(kUnitsChoices), kUnitsPrompt).value_or(1));
}

void ElevationDialogue(Console& console, Parameters& p) {
  if (p.datum == Datum::kNad27) {
    console.Say("IN NAD 27 STATE PLANE COOR. ONLY OUTPUT IN SURVEY FT.");
    return;
  }
  p.elevation = static_cast<Elevation>(console.AskMenu({}, Items(kElevationChoices), kElevationPrompt).value_or(1));
}

void SeparationDialogue(Console& console, Parameters& p) {
  std::array<double, 1> value = {p.separation};
  console.AskNumbers({"INPUT AVERAGE PROJECT GEOID SEPARATION (USUALLY NEGATIVE)"}, value,
                     [&console](std::span<const double> typed) {
                       if (std::fabs(typed[0]) <= kLargestGeoidHeight) return true;
                       console.Say("A GEOID SEPARATION LIES WITHIN 1000 M OF THE ELLIPSOID");
                       return false;
                     });
  p.separation = std::fabs(value[0]) < kSmallestSeparation ? kSmallestSeparation : value[0];
}

void StoreParameters(Session& session, RecordFile*& file, const Parameters& p) {
  if (file == nullptr) {
    session.console().Say(std::string(kParameterFile) + " COULD NOT BE WRITTEN - PARAMETERS USED FOR THIS RUN ONLY");
    return;
  }
  file->Rewind();
  kParameterRecord.Write(*file, CodesOf(p));
  file->TruncateHere();
  session.Close(file);
}

}  // namespace

Parameters SettleParameters(Session& session, RecordFile& temp_ppp) {
  RecordFile* file = session.Open(kParameterFile, OpenMode::kUnknown);
  std::vector<std::string> notes;
  Parameters p = LoadParameters(file, notes);
  Console& console = session.console();
  for (const std::string& note : notes) console.Say(note);
  for (;;) {
    SettleZone(p);
    switch (console.AskMenu(kParameterMenuHeading, MenuItems(p), kParameterMenuPrompt).value_or(0)) {
      case 1:
        p.datum = Toggled(p.datum);
        break;
      case 2:
        p.constraint = Toggled(p.constraint);
        break;
      case 3:
        p.robust = Toggled(p.robust);
        break;
      case 4:
        if (p.state_plane == StatePlane::kMade) {
          p.state_plane = StatePlane::kNone;
        } else {
          p.state_plane = StatePlane::kMade;
          ZoneDialogue(session, temp_ppp, p);
        }
        break;
      case 5:
        ZoneDialogue(session, temp_ppp, p);
        break;
      case 6:
        UnitsDialogue(console, p);
        break;
      case 7:
        ElevationDialogue(console, p);
        break;
      case 8:
        SeparationDialogue(console, p);
        break;
      default:
        StoreParameters(session, file, p);
        return p;
    }
  }
}

Parameters StoredParameters(Session& session, bool& found) {
  RecordFile* file = session.Open(kParameterFile, OpenMode::kExisting);
  found = file != nullptr;
  std::vector<std::string> notes;
  Parameters p = LoadParameters(file, notes);
  for (const std::string& note : notes) session.console().Say(note);
  session.Close(file);
  SettleZone(p);
  return p;
}

std::vector<std::string> ParameterLines(const Parameters& p) {
  std::vector<std::string> lines;
  const std::vector<std::string> items = MenuItems(p);
  for (size_t k = 0; k < items.size(); ++k) lines.push_back(" (" + std::to_string(k + 1) + ") " + items[k]);
  return lines;
}

}  // namespace korval::netadj

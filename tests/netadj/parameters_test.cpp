/*
 * Tests the parameter dialogue from outside: each test builds a fresh temporary project, sometimes
 * writes a KORVAL.INF or TABLE.DAT into it, and feeds scripted console answers through Settle. It
 * then checks the Parameters returned, the captured console lines and what the run left in
 * KORVAL.INF and TEMP.PPP. Count and LastMenu pick lines out of the console capture, so the menu
 * shown last after a series of toggles can be compared as a whole. Several tests call Settle twice
 * on one project, so the second run starts from the KORVAL.INF the first one stored.
 */
#include "netadj/run/parameters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;

// The console record of one run together with the parameters it settled; parameters stay
// value-initialised if TEMP.PPP could not be opened.
struct Settled {
  testing::RunResult run;
  Parameters parameters;
};

// Runs the dialogue as the adjustment run does: TEMP.PPP opened first.
Settled Settle(const TempProject& project, const std::vector<std::string>& answers) {
  Settled settled;
  settled.run = RunWithAnswers(
      project,
      [&](Session& session) {
        RecordFile* temp = session.Open("TEMP.PPP", OpenMode::kUnknown);
        // A failing ASSERT inside the lambda returns from the lambda only: the failure is
        // recorded, SettleParameters is skipped and Settle still returns.
        ASSERT_NE(temp, nullptr);
        settled.parameters = SettleParameters(session, *temp);
      },
      answers);
  return settled;
}

// Counts whole-line matches only; a line that merely contains `text` is not counted.
int Count(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(text)));
}

// The menu block that follows the last "KORVAL PARAMETERS" line.
std::vector<std::string> LastMenu(const std::vector<std::string>& lines) {
  // Searching from the end finds the menu shown last, which is the one that reflects every toggle
  // made before the final answer.
  auto at = std::find(lines.rbegin(), lines.rend(), " KORVAL PARAMETERS");
  if (at == lines.rend()) return {};
  // base() of a reverse iterator points one past the element it refers to, so stepping back one
  // gives the forward iterator at the title line itself.
  auto start = at.base() - 1;
  // Ten lines are the title, the eight items and the prompt; the min keeps the copy inside the
  // capture when the console ends sooner. Index k of the result is therefore item (k).
  return std::vector<std::string>(start, std::min(start + 10, lines.end()));
}

TEST(ParameterDialogue, FirstRunShowsAndStoresTheDefaults) {
  TempProject project;
  // A single empty answer accepts the menu as first shown.
  const Settled s = Settle(project, {""});
  EXPECT_EQ(s.run.exit_status, 0);
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(s.run.console));
  const std::vector<std::string> expected = {
      " KORVAL PARAMETERS",
      " (1) DATUM IS NAD 83",
      " (2) MINIMALLY CONSTRAINED (USE 1 CONTROL PT.) SOLUTION",
      " (3) ROBUST PROMPT WILL NOT APPEAR",
      " (4) NO STATE PLANE CONVERSION",
      " (5) N.A.",
      " (6) N.A.",
      " (7) NO ELEVATION DETERMINATION",
      " (8) N.A.",
      " ENTER 1-8 OR PRESS ENTER TO ACCEPT PARAMETERS",
  };
  EXPECT_EQ(LastMenu(s.run.lines), expected);

  const auto stored = project.Lines("KORVAL.INF");
  ASSERT_EQ(stored.size(), 1u);
  const std::string& line = stored[0];
  // Seven integer fields four columns wide, then the separation fifteen wide with four decimals: 7
  // × 4 + 15 gives a line of 43 characters.
  EXPECT_EQ(line, "   2   1   1   1   0   1   1         0.0001");
  const char* integers[] = {"  2", "  1", "  1", "  1", "  0", "  1", "  1"};
  // Columns counts from 1 here: field k spans columns 2 + 4k to 4 + 4k, so the first field is
  // characters 2 to 4, "  2".
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Columns(line, 2 + 4 * k, 3), integers[k]) << k;
  EXPECT_EQ(Columns(line, 29, 15), "         0.0001");
  // The raw file holds exactly this one line followed by CR LF, with nothing after it.
  EXPECT_EQ(project.ReadRaw("KORVAL.INF").substr(line.size()), "\r\n");
}

TEST(ParameterDialogue, LoadingKeepsWhatWasReadAndNormalises) {
  struct Case {
    std::string stored;
    Parameters expected;
  };
  using enum Constraint;
  using enum RobustPrompt;
  using enum StatePlane;
  using enum Units;
  // Each case gets its own project, so no case reads a KORVAL.INF left by another. An empty file
  // yields the value-initialised Parameters.
  const Case cases[] = {
      // Reading ends at the letter: the rest keep their defaults.
      {"1, 2, 2 X 4 5", {Datum::kNad27, kAllControl, kAsked, StatePlane::kNone, 0, kMetres, Elevation::kNone, 0.0001}},
      // Out of range: datum to NAD 83, the toggles and units/elevation to their first choice, zone to 1.
      {"  7  9  0  2 -3  8  5        1.5000",
       {Datum::kNad83, kMinimal, kNotAsked, kMade, 1, kMetres, Elevation::kNone, 1.5}},
      // A zone above 121 stays as read; state plane off drops the zone.
      {"  2  1  1  2 150  4  3  -28.5",
       {Datum::kNad83, kMinimal, kNotAsked, kMade, 150, kMetresAndBothFeet, Elevation::kOneSeparation, -28.5}},
      {"  2  1  1  1 77  2  1", {Datum::kNad83, kMinimal, kNotAsked, StatePlane::kNone, 0, kMetresAndUsFeet, Elevation::kNone, 0.0001}},
      // A separation no geoid has, written by hand, is taken for unreadable.
      {"  2  1  1  1  0  1  3  1E308", {Datum::kNad83, kMinimal, kNotAsked, StatePlane::kNone, 0, kMetres, Elevation::kOneSeparation, 0.0001}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TempProject project;
    project.Write("KORVAL.INF", {c.stored});
    // "X" is not a menu number, so it accepts the parameters as loaded and the result shows the
    // loading alone.
    const Parameters p = Settle(project, {"X"}).parameters;
    const Parameters& e = c.expected;
    EXPECT_EQ(p.datum, e.datum) << c.stored;
    EXPECT_EQ(p.constraint, e.constraint) << c.stored;
    EXPECT_EQ(p.robust, e.robust) << c.stored;
    EXPECT_EQ(p.state_plane, e.state_plane) << c.stored;
    EXPECT_EQ(p.zone, e.zone) << c.stored;
    EXPECT_EQ(p.units, e.units) << c.stored;
    EXPECT_EQ(p.elevation, e.elevation) << c.stored;
    EXPECT_DOUBLE_EQ(p.separation, e.separation) << c.stored;
  }
}

TEST(ParameterDialogue, StoredValuesNotTakenAsTheyStandAreNamed) {
  struct Case {
    std::string stored;
    std::vector<std::string> notes;  // the console lines before the menu
  };
  const Case cases[] = {
      {"   2   1   1   1   0   1   3        nan",
       {" PARAMETER (8) OF KORVAL.INF CANNOT BE READ - (8) TAKEN AS ITS DEFAULT"}},
      {"   2   1   1   1   0   1   3    -1500.5",
       {" PARAMETER (8) OF KORVAL.INF IS -1500.5, NO GEOID SEPARATION - TAKEN AS 0.0001"}},
      {"   0   3   1   7   0   5   0   1.0",
       {" PARAMETER (1) OF KORVAL.INF IS 0, NOT 1 OR 2 - TAKEN AS 2",
        " PARAMETER (2) OF KORVAL.INF IS 3, NOT 1 OR 2 - TAKEN AS 1",
        " PARAMETER (4) OF KORVAL.INF IS 7, NOT 1 OR 2 - TAKEN AS 1",
        " PARAMETER (6) OF KORVAL.INF IS 5, NOT 1 TO 4 - TAKEN AS 1",
        " PARAMETER (7) OF KORVAL.INF IS 0, NOT 1 TO 3 - TAKEN AS 1"}},
      {"   2   1   2   2   0   1   1   0.0001", {" PARAMETER (5) OF KORVAL.INF IS 0, NO ZONE PICK # - TAKEN AS 1"}},
      {"1, 2", {" KORVAL.INF ENDS BEFORE PARAMETER (3) - (3) TO (8) TAKEN AS THEIR DEFAULTS"}},
      {"1 2 X", {" PARAMETER (3) OF KORVAL.INF CANNOT BE READ - (3) TO (8) TAKEN AS THEIR DEFAULTS"}},
      // An empty value between two commas keeps its default; the values after it are still read and
      // checked, so a wild separation behind it is named and replaced.
      {"2,2,1,,0,1,3,1E80", {" PARAMETER (8) OF KORVAL.INF IS 1E+80, NO GEOID SEPARATION - TAKEN AS 0.0001"}},
      {"2,2,2,,80,4,3,-1722,80,4,33,-17.215",
       {" PARAMETER (8) OF KORVAL.INF IS -1722, NO GEOID SEPARATION - TAKEN AS 0.0001"}},
      // As the program writes it, empty, or with a zone left from state plane output: nothing to name.
      {"   2   2   1   2  60   2   3       -16.9000", {}},
      {"", {}},
      {"   2   1   1   1  60   1   1         0.0001", {}},
  };
  for (const Case& c : cases) {
    TempProject project;
    project.Write("KORVAL.INF", {c.stored});
    const Settled s = Settle(project, {""});
    // The notes are every console line before the first menu title; an empty list means the stored
    // line was taken without comment.
    const auto menu = std::find(s.run.lines.begin(), s.run.lines.end(), " KORVAL PARAMETERS");
    EXPECT_EQ(std::vector<std::string>(s.run.lines.begin(), menu), c.notes) << c.stored;
  }
}

TEST(ParameterDialogue, MenuLinesFollowTheValues) {
  TempProject project;
  project.Write("KORVAL.INF", {"  1  2  2  2 12  3  3     -28.5000"});
  const Settled s = Settle(project, {""});
  const std::vector<std::string> expected = {
      " KORVAL PARAMETERS",
      " (1) DATUM IS NAD 27",
      " (2) CONSTRAINED (USE ALL CONTROL) SOLUTION",
      " (3) ROBUST PROMPT WILL APPEAR",
      " (4) STATE PLANE CONVERSION WILL BE MADE",
      " (5) STATE PLANE ZONE PICK #  12",
      " (6) N.A. (ONLY SURVEY FEET IN NAD 27)",
      " (7) USE ONE GEOID SEPARATION FOR ALL ELEVATIONS",
      " (8) UNIQUE GEOID SEPARATION IS     -28.5000",
      " ENTER 1-8 OR PRESS ENTER TO ACCEPT PARAMETERS",
  };
  EXPECT_EQ(LastMenu(s.run.lines), expected);

  // Toggling 1 shows the NAD 83 unit line.
  const Settled nad83 = Settle(project, {"1", ""});
  // The second run loads the KORVAL.INF the first run stored, so toggling (1) moves the datum from
  // NAD 27 to NAD 83 while units stay at 3. Index 6 is item (6).
  EXPECT_EQ(LastMenu(nad83.run.lines)[6], " (6) STATE PLANE OUTPUT IN METERS AND INT. FEET");
}

TEST(ParameterDialogue, AnswerFourTwiceTurnsStatePlaneOnWithAZoneAndOffAgain) {
  TempProject project;
  // "4" turns state plane on and asks for a zone at once, "12" is picked from the first page and
  // "" accepts the menu.
  const Settled on = Settle(project, {"4", "12", ""});
  EXPECT_EQ(on.parameters.state_plane, StatePlane::kMade);
  EXPECT_EQ(on.parameters.zone, 12);
  EXPECT_EQ(Count(on.run.lines, " INPUT ZONE # OR PRESS ENTER IF YOU WANT LAMBERT ZONES"), 1);
  EXPECT_EQ(Count(on.run.lines, " (5) STATE PLANE ZONE PICK #  12"), 1);

  TempProject again;
  // Answering "4" again turns state plane off and the zone goes back to 0, both in the result and
  // in the stored fields.
  const Settled off = Settle(again, {"4", "12", "4", ""});
  EXPECT_EQ(off.parameters.state_plane, StatePlane::kNone);
  EXPECT_EQ(off.parameters.zone, 0);
  // Columns 14 to 20 take the last three characters of field 4 and all of field 5: state plane 1
  // (off), zone 0.
  EXPECT_EQ(Columns(again.Lines("KORVAL.INF")[0], 14, 7), "  1   0");
}

TEST(ParameterDialogue, ZonePagesOfTheTable) {
  struct Case {
    std::vector<std::string> answers;  // after "4"
    int zone;
    int first_pages;   // times the first page was shown
    int second_pages;  // times the second page was shown
    int first_prompts;
  };
  // For example, "75" on the first page leads to the second page, where the second "75" is taken:
  // one page of each, one first-page prompt. With "A" then "49", the first page is asked again
  // without being shown again, giving two prompts but one page.
  const Case cases[] = {
      {{"12"}, 12, 1, 0, 1},
      {{"75", "75"}, 75, 1, 1, 1},
      {{"", "50"}, 50, 1, 1, 1},
      {{"12", ""}, 12, 1, 0, 1},
      {{"75", "0", "3"}, 3, 2, 1, 2},
      {{"75", "130", "", "121"}, 121, 2, 2, 2},
      {{"A", "49"}, 49, 1, 0, 2},
      {{"-5", "A", "1.5", "60"}, 60, 1, 1, 1},
      {{"1234", "5"}, 5, 1, 1, 1},  // first three characters: 123
  };
  for (const Case& c : cases) {
    TempProject project;
    std::vector<std::string> answers = {"4"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    // The closing "" accepts the menu; in cases that end on "" the last answer is never read.
    answers.push_back("");
    const Settled s = Settle(project, answers);
    const std::string label = c.answers.front();
    EXPECT_EQ(s.parameters.zone, c.zone) << label;
    EXPECT_EQ(s.parameters.state_plane, StatePlane::kMade) << label;
    EXPECT_EQ(Count(s.run.lines, " STATE PLANE ZONES - TRANSVERSE MERCATOR (PICK # 1-49)"), c.first_pages) << label;
    EXPECT_EQ(Count(s.run.lines, " STATE PLANE ZONES - LAMBERT CONFORMAL CONIC (PICK # 50-121)"), c.second_pages)
        << label;
    EXPECT_EQ(Count(s.run.lines, " INPUT ZONE # OR PRESS ENTER IF YOU WANT LAMBERT ZONES"), c.first_prompts) << label;
  }
}

TEST(ParameterDialogue, AZoneChosenWhileStatePlaneIsOffIsDropped) {
  TempProject project;
  const Settled s = Settle(project, {"5", "12", ""});
  EXPECT_EQ(s.parameters.state_plane, StatePlane::kNone);
  EXPECT_EQ(s.parameters.zone, 0);
  EXPECT_EQ(LastMenu(s.run.lines)[5], " (5) N.A.");
}

TEST(ParameterDialogue, ZoneAnswerGoesThroughTheWorkFile) {
  TempProject project;
  // TEMP.PPP ends up holding only the zone answer that was taken, exactly as typed with its
  // leading blank; the earlier "75" that moved to the second page is not kept.
  Settle(project, {"4", "75", " 75", ""});
  EXPECT_EQ(project.Lines("TEMP.PPP"), std::vector<std::string>{" 75"});
  TempProject again;
  Settle(again, {"4", "", "12", ""});
  EXPECT_EQ(again.Lines("TEMP.PPP"), std::vector<std::string>{"12"});
}

TEST(ParameterDialogue, TheFirstPageIsTwentyLinesOfTheTableAsTheyStand) {
  TempProject project;
  std::vector<std::string> table;
  for (int k = 1; k <= 47; ++k) table.push_back(" LINE " + std::to_string(k) + "   ");
  // One table line of 91 characters, to show how far a line is cut on the page.
  table[2] = " " + std::string(90, 'Z');
  project.Write("TABLE.DAT", table);
  const Settled s = Settle(project, {"5", "7", ""});
  const auto start = std::find(s.run.lines.begin(), s.run.lines.end(), " LINE 1");
  ASSERT_NE(start, s.run.lines.end());
  // A blank followed by 79 letters: the shown line is cut to 80 characters.
  EXPECT_EQ(*(start + 2), " " + std::string(79, 'Z'));
  // The first page stops after twenty table lines, followed by the fixed UTM line, a blank line
  // and the prompt. The trailing blanks written into each table line do not appear in the captured
  // lines.
  EXPECT_EQ(*(start + 19), " LINE 20");
  EXPECT_EQ(*(start + 20), " UTM ZONE Z (1-60): PICK # 200+Z NORTH, 300+Z SOUTH OF THE EQUATOR");
  EXPECT_EQ(*(start + 21), "");
  EXPECT_EQ(*(start + 22), " INPUT ZONE # OR PRESS ENTER IF YOU WANT LAMBERT ZONES");
  EXPECT_EQ(Count(s.run.lines, " LINE 21"), 0);
}

// UTM picks are taken at either page and kept in KORVAL.INF; numbers beside
// them are asked again.
TEST(ParameterDialogue, UtmZonesArePickedAtEitherPage) {
  struct Case {
    std::vector<std::string> answers;
    std::string zone;
  };
  // A UTM pick is 200 + Z or 300 + Z with Z from 1 to 60, so "200" (Z = 0) and "361" (Z = 61) are
  // asked again before "260" is taken.
  const std::vector<Case> cases = {
      {{"4", "355", ""}, "355"},
      {{"4", "", "201", ""}, "201"},
      {{"4", "200", "361", "260", ""}, "260"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TempProject project;
    const Settled s = Settle(project, c.answers);
    EXPECT_EQ(s.parameters.zone, std::stoi(c.zone));
    // Columns 18 to 20 are the last three characters of the zone field.
    EXPECT_EQ(Columns(project.Lines("KORVAL.INF")[0], 18, 3), c.zone);
  }
}

TEST(ParameterDialogue, TableTooShortForAPageStops) {
  TempProject project;
  // Twenty-five lines cover the twenty of the first page but leave only five for the second, which
  // "" asks for.
  project.Write("TABLE.DAT", std::vector<std::string>(25, " ZONE"));
  // The first page is there; the second is cut short.
  const Settled s = Settle(project, {"4", "", ""});
  // The run stops before the menu is accepted, so KORVAL.INF is either never created or left
  // empty.
  EXPECT_EQ(s.run.lines.back(), "TABLE.DAT IS TOO SHORT - PREMATURE STOP");
  EXPECT_FALSE(project.Exists("KORVAL.INF") && !project.Lines("KORVAL.INF").empty());
}

TEST(ParameterDialogue, UnitsAndElevationsWithNad27OnlyWriteNotes) {
  TempProject project;
  project.Write("KORVAL.INF", {"  1  1  1  1  0  2  2"});
  // With the datum at NAD 27, answer 6 prints the survey-feet note framed by blank lines, followed
  // here, with state plane off and zone 0, by the two lines about what must be defined first.
  // Answer 7 prints one note; neither opens a pick menu, so units 2 and elevation 2 stay as read.
  const Settled s = Settle(project, {"6", "7", ""});
  const std::vector<std::string>& lines = s.run.lines;
  auto note = std::find(lines.begin(), lines.end(), " N.A. - NAD27 OUTPUT ONLY IN SURVEY FEET");
  ASSERT_NE(note, lines.end());
  EXPECT_EQ(*(note - 1), "");
  EXPECT_EQ(*(note + 1), "");
  EXPECT_EQ(*(note + 2), " NEED TO DEFINE STATE PLANE AS OUTPUT BEFORE UNITS DEFINED");
  EXPECT_EQ(*(note + 3), " NEED TO DEFINE A STATE PLANE ZONE BEFORE UNITS DEFINED");
  EXPECT_EQ(Count(lines, " IN NAD 27 STATE PLANE COOR. ONLY OUTPUT IN SURVEY FT."), 1);
  EXPECT_EQ(Count(lines, " PICK A # (1-4) <1>") + Count(lines, " PICK A # (1-3) <1>"), 0);
  EXPECT_EQ(s.parameters.units, Units::kMetresAndUsFeet);
  EXPECT_EQ(s.parameters.elevation, Elevation::kGeoidFile);
}

TEST(ParameterDialogue, UnitsAndElevationMenus) {
  TempProject project;
  project.Write("KORVAL.INF", {"  2  1  1  2 60  1  1"});
  EXPECT_EQ(Settle(project, {"6", "4", ""}).parameters.units, Units::kMetresAndBothFeet);
  // An answer outside 1 to 4 takes the first choice, metres, rather than asking again.
  EXPECT_EQ(Settle(project, {"6", "9", ""}).parameters.units, Units::kMetres);
  // Only the leading digit of "3x" is read.
  EXPECT_EQ(Settle(project, {"6", "3x", ""}).parameters.units, Units::kMetresAndInternationalFeet);
  EXPECT_EQ(Settle(project, {"7", "3", ""}).parameters.elevation, Elevation::kOneSeparation);
  EXPECT_EQ(Settle(project, {"7", "", ""}).parameters.elevation, Elevation::kNone);
}

TEST(ParameterDialogue, SeparationEntry) {
  TempProject project;
  // A separation of zero and one of -0.00004 both come back as 0.0001.
  EXPECT_DOUBLE_EQ(Settle(project, {"8", "0", ""}).parameters.separation, 0.0001);
  EXPECT_DOUBLE_EQ(Settle(project, {"8", "-0.00004", ""}).parameters.separation, 0.0001);
  // Letters, and a value too wide for KORVAL.INF, repeat the question.
  const Settled s = Settle(project, {"8", "abc", "1e308", "-28.5", ""});
  // Three prompts: the first, the one after "abc" and the one after "1e308"; only the out-of-range
  // value brings the 1000 m note.
  EXPECT_DOUBLE_EQ(s.parameters.separation, -28.5);
  EXPECT_EQ(Count(s.run.lines, " INPUT AVERAGE PROJECT GEOID SEPARATION (USUALLY NEGATIVE)"), 3);
  EXPECT_EQ(Count(s.run.lines, " A GEOID SEPARATION LIES WITHIN 1000 M OF THE ELLIPSOID"), 1);
  // Shown only once the elevations use one separation.
  EXPECT_EQ(LastMenu(s.run.lines)[8], " (8) N.A.");
  // The separation is stored even though item (8) shows N.A.; the next run on the same project
  // loads it and shows it once (7) is set to one separation.
  EXPECT_EQ(Columns(project.Lines("KORVAL.INF")[0], 29, 15), "       -28.5000");
  const Settled shown = Settle(project, {"7", "3", ""});
  EXPECT_EQ(LastMenu(shown.run.lines)[8], " (8) UNIQUE GEOID SEPARATION IS     -28.5000");
}

TEST(ParameterDialogue, AnyOtherAnswerAcceptsAndTogglesSwitch) {
  TempProject project;
  const Settled s = Settle(project, {"1", "2", "3", "X"});
  EXPECT_EQ(s.parameters.datum, Datum::kNad27);
  EXPECT_EQ(s.parameters.constraint, Constraint::kAllControl);
  EXPECT_EQ(s.parameters.robust, RobustPrompt::kAsked);
  // One menu on entry and one more after each of the three toggles; "X" accepts without showing
  // another.
  EXPECT_EQ(Count(s.run.lines, " KORVAL PARAMETERS"), 4);
  EXPECT_EQ(project.Lines("KORVAL.INF")[0], "   1   2   2   1   0   1   1         0.0001");
}

TEST(ParameterDialogue, EndOfInputBeforeAcceptingLeavesTheFileAsItWas) {
  TempProject project;
  project.Write("KORVAL.INF", {"  1  2  2  1  0  1  1  5.0"});
  // The answers run out before the menu is accepted.
  const Settled s = Settle(project, {"1", "2"});
  // Exit status 1, and KORVAL.INF keeps its original spacing and its "5.0", so nothing was written
  // back.
  EXPECT_EQ(s.run.exit_status, 1);
  EXPECT_EQ(project.Lines("KORVAL.INF"), std::vector<std::string>{"  1  2  2  1  0  1  1  5.0"});
}

}  // namespace
}  // namespace korval::netadj

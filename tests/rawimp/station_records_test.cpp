// The total-station records of a raw file as RAWIMP writes them to INFO.OBS,
// each form against values reduced by hand: angles from the backsight, faces,
// heights, units, the forms that are turned into circle readings, deleted
// points, and every record that cannot go in, named with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/observation_records.hpp"
#include "common/save_journal.hpp"
#include "rawimp/exact_values.hpp"
#include "rawimp/observation_lines.hpp"
#include "rawimp/run.hpp"
#include "tests/support/project.hpp"

namespace korval::rawimp {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;

// UN1 is metres and AU0 degrees. The cases below use UN0 for international feet, UN2 for US survey
// feet, AU1 for gons and AU2 for a refused unit.
const std::string kMetres = "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0";
// Occupies A, the station that each set names in DB A. A shot from any other point is refused.
const std::string kSetup = "OC,OPA,N 100.0000,E 200.0000,EL10.000,--";
// Instrument and rod heights, written after each record as 1.5450/1.4700 until an LS record
// changes one of them.
const std::string kHeights = "LS,HI1.5450,HR1.4700";
// Backsight to B with the circle set to 120 degrees, the BC by which angles right are reduced.
const std::string kBack = "BK,OPA,BPB,BS,BC120.0000";
// Backsight azimuth 45 on a circle set to 0. AZ90 becomes 90 − 45 = 45, and an AL can be reduced
// only on this zero circle.
const std::string kBackAtZero = "BK,OPA,BPB,BS45.0000,BC0.0000";
// The set of a setup whose backsight B is read at 120 degrees.
const std::vector<std::string> kSet = {"DB A", "DN B 120-00-00 1.5450/1.4700", "DE"};

std::vector<std::string> Job(std::vector<std::string> records) {
  records.insert(records.begin(), "JB,NMJOB,DT05-14-2025,TM08:00:00");
  return records;
}

// Appends more to a copy of lines. A set and the records after it are built this way.
std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The records of INFO.OBS without their comments: each record's raw line,
// and the line naming the raw file.
std::vector<std::string> Records(const std::vector<std::string>& lines) {
  std::vector<std::string> records;
  for (const std::string& line : lines) {
    // With no "  #" in the line, find returns npos and substr keeps the whole line.
    const std::string record = line.substr(0, line.find("  #"));
    // Lines that are comments from their first character are left out.
    if (!record.starts_with("#")) records.push_back(record);
  }
  return records;
}

// Each case runs in a fresh project with the answers 0.01 1, JOB and an empty line. It is judged
// by the records of INFO.OBS, by the file's absence, or by one console line.
TEST(StationRecords, EachFormIsWrittenAsReducedByHand) {
  // AR216.0041 is 216-00-41, which less BC 120 gives 96-00-41. ZE85.2922 gives 85-29-22.
  const std::string side_shot = "SS,OPA,FPP,AR216.0041,ZE85.2922,SD23.407900,--BOLT";
  // Reverse faces are turned. AR300.0041 less 180 is 120-00-41, and less BC it is 0-00-41.
  // ZE274.3038 becomes 360 − 274-30-38 = 85-29-22. In a set of both faces, a direction stays a
  // circle reading and is only turned: FR AR101.3408 gives 281-34-08 and ZE269.4444 gives
  // 90-15-16. Across north, 10-15-30 − 300 + 360 = 70-15-30.
  const struct {
    // Names the case in the failure trace. In gons, values scale by 0.9: BC10 is 9 degrees and
    // AR110 is 99, so the shot is 90-00-00. ZE100.5 is 90.45 degrees, or 90-27-00. VA4.3038 gives
    // a zenith of 90 − 4-30-38 = 85-29-22.
    std::string form;
    // Raw lines with JB first. With CE3 and SD5 the zenith is acos(3 / 5) = 53.13010 degrees, or
    // 53-07-48.368. HD100 at zenith 90 stays 100.
    std::vector<std::string> raw;
    // On a zero circle, DR10 and DL10 give 180 + 10 = 190 and 180 − 10 = 170, and AL30 gives 360 −
    // 30 = 330. An empty list also demands exit status 1.
    std::vector<std::string> written;  // INFO.OBS's records; none: no INFO.OBS
    std::string says = {};             // a console line, when one is expected
    // Used by the last case, whose file ends in US feet with K's set left without DE. The import
    // writes DE first, switches to metres for its records and restores US feet at the end.
    std::vector<std::string> existing = {};  // INFO.OBS before the import
  } cases[] = {
      {"angle right: the circle reading less BC",
       Job({kMetres, kSetup, kHeights, kBack, side_shot}),
       Plus(kSet, {"SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700"})},
      {"angle right across north",
       Job({kMetres, kSetup, kHeights, "BK,OPA,BPB,BS,BC300.0000", "SS,OPA,FPP,AR10.1530,ZE90,SD5.5,--"}),
       {"DB A", "DN B 300-00-00 1.5450/1.4700", "DE", "SS A-B-P 70-15-30 5.5 90-00-00 1.5450/1.4700"}},
      {"both faces, the backsight measured in the set: each face a direction, the reverse turned",
       Job({kMetres, kSetup, kHeights, kBack, "BD,OPA,FPB,AR120.0000,ZE89.1109,SD184.5425,--",
            "FD,OPA,FPC,AR281.3406,ZE90.1515,SD175.1474,--", "FR,OPA,FPC,AR101.3408,ZE269.4444,SD175.1476,--",
            "BR,OPA,FPB,AR300.0001,ZE270.4851,SD184.5424,--"}),
       {"DB A", "DM B 120-00-00 184.5425 89-11-09 1.5450/1.4700", "DM C 281-34-06 175.1474 90-15-15 1.5450/1.4700",
        "DM C 281-34-08 175.1476 90-15-16 1.5450/1.4700", "DM B 120-00-01 184.5424 89-11-09 1.5450/1.4700", "DE"}},
      {"a side shot on the reverse face",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AR300.0041,ZE274.3038,SD23.4,--"}),
       Plus(kSet, {"SS A-B-P 0-00-41 23.4 85-29-22 1.5450/1.4700"})},
      {"rod and instrument heights as LS changes them",
       Job({kMetres, kSetup, kHeights, kBack, "LS,HR2.0000", side_shot, "LS,HI1.6000,HR0",
            "SS,OPA,FPQ,AR216.0041,ZE85.2922,SD23.407900,--BOLT"}),
       Plus(kSet, {"SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/2.0000",
                   "SS A-B-Q 96-00-41 23.407900 85-29-22 1.6000/0"})},
      {"international feet (UN0)",
       Job({"MO,AD0,UN0,SF1.00000000,EC0,EO0.0,AU0", kSetup, kHeights, kBack, side_shot}),
       {"DB A", ".UNITS IFEET", "DN B 120-00-00 1.5450/1.4700", "DE",
        "SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700", ".UNITS METERS"}},
      {"US survey feet (UN2) from the note of an older file",
       Job({"--MO,AD0,UN2,SF1.00000000,EC0,EO0.0,AU0", kSetup, kHeights, kBack, side_shot}),
       {"DB A", ".UNITS USFEET", "DN B 120-00-00 1.5450/1.4700", "DE",
        "SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700", ".UNITS METERS"}},
      {"no MO record nor note: metres, said",
       Job({kSetup, kHeights, kBack, side_shot}),
       Plus(kSet, {"SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700"}),
       " NO MO RECORD BEFORE THE SHOTS OF JOB.RW5: DISTANCES TAKEN IN METRES, ANGLES IN DEGREES"},
      {"gons (AU1), turned into degrees exactly",
       Job({"MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU1", kSetup, kHeights, "BK,OPA,BPB,BS,BC10.0000",
            "SS,OPA,FPP,AR110.0000,ZE100.5,SD10,--"}),
       {"DB A", "DN B 9-00-00 1.5450/1.4700", "DE", "SS A-B-P 90-00-00 10 90-27-00 1.5450/1.4700"}},
      {"a vertical angle (VA)",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AR216.0041,VA4.3038,SD23.4,--"}),
       Plus(kSet, {"SS A-B-P 96-00-41 23.4 85-29-22 1.5450/1.4700"})},
      {"a horizontal distance (HD) made a slope distance",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AR216.0041,ZE90.0000,HD100.0000,--"}),
       Plus(kSet, {"SS A-B-P 96-00-41 100.000000 90-00-00 1.5450/1.4700"})},
      {"a change in elevation (CE) with its slope distance",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AR216.0041,CE3.0000,SD5.0000,--"}),
       Plus(kSet, {"SS A-B-P 96-00-41 5.0000 53-07-48.368 1.5450/1.4700"})},
      {"an azimuth (AZ) less the backsight azimuth",
       Job({kMetres, kSetup, kHeights, kBackAtZero, "SS,OPA,FPP,AZ90.0000,ZE90,SD10,--"}),
       {"DB A", "DN B 0-00-00 1.5450/1.4700", "DE", "SS A-B-P 45-00-00 10 90-00-00 1.5450/1.4700"}},
      {"an angle left (AL) on a circle set to 0",
       Job({kMetres, kSetup, kHeights, kBackAtZero, "SS,OPA,FPP,AL30.0000,ZE90,SD10,--"}),
       {"DB A", "DN B 0-00-00 1.5450/1.4700", "DE", "SS A-B-P 330-00-00 10 90-00-00 1.5450/1.4700"}},
      {"deflections right and left (DR, DL)",
       Job({kMetres, kSetup, kHeights, kBackAtZero, "SS,OPA,FPP,DR10.0000,ZE90,SD10,--",
            "SS,OPA,FPQ,DL10.0000,ZE90,SD10,--"}),
       {"DB A", "DN B 0-00-00 1.5450/1.4700", "DE", "SS A-B-P 190-00-00 10 90-00-00 1.5450/1.4700",
        "SS A-B-Q 170-00-00 10 90-00-00 1.5450/1.4700"}},
      {"a traverse shot, and a direct face to the backsight without a distance",
       Job({kMetres, kSetup, kHeights, kBack, "BD,OPA,FPB,AR120.0000,ZE89.1109,SD0.000,--",
            "TR,OPA,FPT,AR10.0000,ZE90,SD55.55,--"}),
       {"DB A", "DN B 120-00-00 1.5450/1.4700", "DM T 10-00-00 55.55 90-00-00 1.5450/1.4700", "DE"}},
      {"a point shot twice is checked: both shots adjusted",
       Job({kMetres, kSetup, kHeights, kBack, side_shot, side_shot}),
       {"DB A", "DN B 120-00-00 1.5450/1.4700", "DM P 216-00-41 23.407900 85-29-22 1.5450/1.4700",
        "DM P 216-00-41 23.407900 85-29-22 1.5450/1.4700", "DE"}},
      {"a deleted point's shots are withdrawn",
       Job({kMetres, kSetup, kHeights, kBack, side_shot,
            "--Deleted Point ID(s): P from the coordinate file on DT05-14-2025 at TM09:00:00"}),
       kSet, " POINT P DELETED IN THE FIELD: SIDE SHOT FROM A (LINE 6) WITHDRAWN"},
      {"a bearing",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,BR45.3030,ZE90,SD10,--"}), kSet,
       " LINE 6 IS A SIDE SHOT WITH A BEARING (BR45.3030), WHICH CANNOT BE REDUCED - SKIPPED: "
       "SS,OPA,FPP,BR45.3030,ZE90,SD10,--"},
      {"an angle left on a circle not set to 0",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AL30.0000,ZE90,SD10,--"}), kSet,
       " LINE 6 IS A SIDE SHOT WITH AN ANGLE LEFT (AL30.0000) ON A CIRCLE SET TO 120-00-00 ON THE BACKSIGHT, "
       "WHICH CANNOT BE REDUCED - SKIPPED: SS,OPA,FPP,AL30.0000,ZE90,SD10,--"},
      {"a change in elevation without a distance",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AR10,CE3.0000,--"}), kSet,
       " LINE 6 IS A SIDE SHOT WITH A CHANGE IN ELEVATION (CE3.0000) BUT NO DISTANCE - SKIPPED: "
       "SS,OPA,FPP,AR10,CE3.0000,--"},
      {"a distance beyond what INFO.OBS holds",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP,AR10,ZE90,SD184829,--"}), kSet,
       " LINE 6 IS A SIDE SHOT WHOSE DISTANCE (SD184829) IS BEYOND 99999.9999 M - SKIPPED: "
       "SS,OPA,FPP,AR10,ZE90,SD184829,--"},
      {"an instrument height beyond any instrument's reach",
       Job({kMetres, kSetup, "LS,HI10000,HR1.4700", "BK,OPA,BPB,BS,BC0.0000", side_shot}), {},
       " LINE 5 IS A BACKSIGHT WHOSE INSTRUMENT HEIGHT (HI10000) IS BEYOND 100 M - SKIPPED: "
       "BK,OPA,BPB,BS,BC0.0000"},
      {"a shot from a point the setup does not occupy",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPX,FPP,AR10,ZE90,SD10,--"}), kSet,
       " LINE 6 IS A SIDE SHOT FROM X, WHICH THE SETUP IN FORCE (A, LINE 3) DOES NOT OCCUPY - SKIPPED: "
       "SS,OPX,FPP,AR10,ZE90,SD10,--"},
      {"an angle unit that cannot be turned into degrees",
       Job({"MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU2", kSetup, kHeights, kBack, side_shot}), {},
       " LINE 2 IS A MODE RECORD WITH AN ANGLE UNIT THAT CANNOT BE CONVERTED (AU2) - THE SHOTS AFTER IT ARE "
       "SKIPPED: MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU2"},
      {"a backsight check that finds the circle not set to BC",
       Job({kMetres, kSetup, kHeights, kBack, side_shot, "--Backsight Check: PT B",
            "--Calculated: AR45\xB0" "00'00\", HD90.862, Z29.652", "--Measured: AR45\xB0" "00'02\", HD90.862, Z29.973"}),
       Plus(kSet, {"SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700"}),
       " LINE 9: THE BACKSIGHT CHECK READS B AT 45-00-02, NOT AT 120-00-00 (BC OF LINE 5) - THE SHOTS OF THE SETUP "
       "AT A ARE WRITTEN AS BC GIVES THEM: CHECK BC"},
      {"a second backsight after shots sets the circle anew: a new set",
       Job({kMetres, kSetup, kHeights, kBack, side_shot, "BK,OPA,BPC,BS,BC0.0000",
            "SS,OPA,FPQ,AR10.0000,ZE90,SD10,--"}),
       Plus(kSet, {"SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700", "DB A", "DN C 0-00-00 1.5450/1.4700", "DE",
                   "SS A-C-Q 10-00-00 10 90-00-00 1.5450/1.4700"})},
      {"a point name that INFO.OBS cannot hold",
       Job({kMetres, kSetup, kHeights, kBack, "SS,OPA,FPP-1,AR10,ZE90,SD10,--"}), kSet,
       " LINE 6: THE NAME P-1 CANNOT BE WRITTEN TO INFO.OBS (IT HOLDS -, #, &, !, / OR A CONTROL CHARACTER) - "
       "ITS SHOT SKIPPED"},
      {"appended after a set left open, in another unit",
       Job({kMetres, kSetup, kHeights, kBack, side_shot}),
       {".UNITS USFEET", "DB K", "DN L 0-0-0", "DE", "DB A", ".UNITS METERS", "DN B 120-00-00 1.5450/1.4700", "DE",
        "SS A-B-P 96-00-41 23.407900 85-29-22 1.5450/1.4700", ".UNITS USFEET"},
       "", {".UNITS USFEET", "DB K", "DN L 0-0-0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    // A new directory for each case, so no INFO.OBS carries over from the case before.
    TempProject project;
    project.Write("JOB.RW5", c.raw);
    // Only the append case starts with an INFO.OBS.
    if (!c.existing.empty()) project.Write("INFO.OBS", c.existing);
    const auto run = RunWithAnswers(project, rawimp::Run, {"0.01 1", "JOB", ""});
    if (!c.says.empty()) {
      // The console is printed when the expected line is not found.
      EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), c.says), run.lines.end()) << run.console;
    }
    // Cases with no records to write must fail and leave no INFO.OBS. These are the refused
    // backsight and the refused mode record.
    if (c.written.empty()) {
      EXPECT_FALSE(project.Exists("INFO.OBS"));
      EXPECT_EQ(run.exit_status, 1);
      continue;
    }
    EXPECT_EQ(run.exit_status, 0) << run.console;
    const std::vector<std::string> lines = project.Lines("INFO.OBS");
    // Compares records with their comments stripped, so comment text may change without breaking
    // the cases.
    EXPECT_EQ(Records(lines), c.written) << run.console;
    // Every line reads back as written.
    std::string text;
    // Once the lines are joined with newlines, the file must read back with no note from
    // ReadObservationFile.
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_TRUE(ReadObservationFile(text).notes.empty());
  }
}

// The digits of the raw file held exactly: packed angles and decimal numbers
// read as written or refused, and angles written in degrees, minutes and
// seconds with every decimal they carry.
TEST(StationRecords, PackedAnglesAndNumbersAreReadAsTheirDigitsSay) {
  // Packed angles are DDD.MMSS, with any further digits as decimals of seconds. So 90.3 is
  // 90-30-00 and 339.38035 is 339-38-03.5. A negative angle goes round the circle, so −10-15-30
  // gives 349-44-30. Minutes or seconds of 60, exponents, nan and sixteen decimals are refused.
  const struct {
    std::string packed;
    std::string written;  // empty: refused
  } angles[] = {
      {"216.0041", "216-00-41"}, {"90.3", "90-30-00"},          {"0", "0-00-00"},
      {"339.38035", "339-38-03.5"}, {"-10.1530", "349-44-30"}, {"12.6000", ""},
      {"12.0060", ""},          {"1e2", ""},                   {"nan", ""},
      {"12.34567890123456", ""},  // more decimals than are held exactly
  };
  for (const auto& a : angles) {
    // An empty optional becomes an empty string, matching a refused entry.
    const std::optional<ExactDecimal> seconds = ReadPackedAngle(a.packed);
    EXPECT_EQ(seconds ? AngleText(*seconds) : std::string(), a.written) << a.packed;
  }
  // 123.4567 gon × 0.9 = 111.11103 degrees. Then 0.11103 × 60 = 6.6618 minutes, and 0.6618 × 60 =
  // 39.708 seconds.
  EXPECT_EQ(AngleText(*ReadGons("123.4567")), "111-06-39.708");
  // Each is written back with exactly the digits read, sign and trailing zeros included.
  for (const char* number : {"23.407900", "-0.5", "12", "0.000"}) {
    EXPECT_EQ(DecimalText(*ReadExactDecimal(number)), number);
  }
  // Refused inputs are no digits, an exponent, inf, a decimal comma, a leading blank, and sixteen
  // digits.
  for (const char* refused : {"", ".", "1e5", "inf", "1,5", " 1", "1234567890123456"}) {
    EXPECT_FALSE(ReadExactDecimal(refused).has_value()) << refused;
  }
}

// Which setups the adjustment can place from the GPS points: a traverse
// carries placing from one setup to the next; a setup whose backsight nothing
// places is named with every station it lacks.
TEST(StationRecords, SetupsThatNothingPlacesAreNamed) {
  // A traverse shot to target, with the distance ExactDecimal{100, 0} when distance is true and
  // none otherwise.
  const auto shot = [](const std::string& target, bool distance) {
    SetupShot s;
    s.kind = ShotKind::kTraverse;
    s.target = target;
    if (distance) s.distance = ExactDecimal{100, 0};
    return s;
  };
  // A setup at `at` whose backsight is back.
  const auto setup = [](const std::string& at, const std::string& back, std::vector<SetupShot> shots) {
    rawimp::Setup s{1, at, Backsight{}, std::move(shots)};
    s.backsight->point = back;
    return s;
  };
  // G1 → T1 → T2 → G3. Each setup backsights the previous station and shoots the next with a
  // distance.
  const std::vector<ImportedWork> traverse = {
      {"JOB.RW5",
       {{setup("G1", "G2", {shot("T1", true)}), setup("T1", "G1", {shot("T2", true)}),
         setup("T2", "T1", {shot("G3", true)})},
        {}}}};
  // With G1, G2 and G3 given, the chain places T1 and T2, and no setup is adrift.
  EXPECT_TRUE(SetupsAdrift(traverse, {"G1", "G2", "G3"}).empty());
  // With G3 alone, placing does not run back along the chain. All three setups are adrift, and the
  // first lacks its station G1, its backsight G2 and T1.
  const auto adrift = SetupsAdrift(traverse, {"G3"});
  ASSERT_EQ(adrift.size(), 3u);
  EXPECT_EQ(adrift[0].unplaced, (std::vector<std::string>{"G1", "G2", "T1"}));
  // Seen by a direction alone, a point is not placed.
  const std::vector<ImportedWork> direction_only = {{"JOB.RW5", {{setup("G1", "G2", {shot("D", false)})}, {}}}};
  // D has only a direction, so it stays unplaced even though G1 and G2 are given.
  EXPECT_EQ(SetupsAdrift(direction_only, {"G1", "G2"}).at(0).unplaced, (std::vector<std::string>{"D"}));
}

// INFO.OBS is saved with INFO.VEC, both or neither: a save that fails for
// one leaves the other as it was.
TEST(StationRecords, ObservationsAreSavedTogetherWithTheVectors) {
  // Each run fails the place step of one file. Afterwards INFO.VEC, absent before, is still
  // absent, and INFO.OBS keeps its one typed line.
  for (const char* failing : {"INFO.VEC", "INFO.OBS"}) {
    SCOPED_TRACE(failing);
    TempProject project;
    project.CopyIn(testing::TestSource("rawimp/fixtures/TSJOB.RW5"), "TSJOB.RW5");
    project.Write("INFO.OBS", {"# typed before"});
    const auto run = RunWithAnswers(project, rawimp::Run, {"0.01 1", "TSJOB", ""},
                                    RunSettings{"RAWIMP", testing::FailingStep(SaveStep::kPlace, failing)});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_FALSE(project.Exists("INFO.VEC"));
    EXPECT_EQ(project.Lines("INFO.OBS"), std::vector<std::string>{"# typed before"});
  }
}

}  // namespace
}  // namespace korval::rawimp

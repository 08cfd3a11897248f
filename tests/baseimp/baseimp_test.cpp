// BASEIMP run end to end in a temporary project with scripted answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "baseimp/baseline_report.hpp"
#include "baseimp/run.hpp"
#include "common/record_file.hpp"
#include "tests/support/project.hpp"

namespace korval::baseimp {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;
using testing::TestSource;

// Control record for KRV1: 40°05'12.34567" latitude, 105°14'03.21098" longitude, height 1650.1234.
// It is the same station as in the round-trip test, and it sits at the head of INFO.VEC so that
// imported vectors land after it.
const std::string kControl = " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1";
// Record from station 0, which ends the vectors of the file. Imported vectors must be written in
// front of it, never after it.
const std::string kEndMark = " 0        END            0.0000 0.0000       0.0000 0.0000       0.0000 0.0000";
// The two records GEO1.TXT yields, in report order. Report sigmas in millimetres (3.2, 4.1, 3.6)
// appear here as metres (0.0032, 0.0041, 0.0036).
const std::string kGeo1First = " KRV1     101          854.7990 0.0032     143.9790 0.0041     405.9840 0.0036";
const std::string kGeo1Second = " 101      102          410.6090 0.0028     194.3340 0.0039     361.2750 0.0031";
// The only record GEO2.TXT yields. The from-name is cut to eight characters. The 0.0 mm sigma
// becomes 0.0001. The 150,000 mm sigma is capped at 99.9999, which fills its columns and runs into
// the Y difference. The report's last, cut-off baseline gives no record.
const std::string kGeo2 = " MESA-RID T7         -1234.5680 0.0001    2345.678099.9999   -3456.7810 0.0032";

// Copies the fixture reports into the project under their own names, so that scripted answers can
// type them as a user would.
void CopyReports(const TempProject& project) {
  project.CopyIn(TestSource("baseimp/fixtures/GEO1.TXT"), "GEO1.TXT");
  project.CopyIn(TestSource("baseimp/fixtures/GEO2.TXT"), "GEO2.TXT");
}

// Counts exact matches, so a test can check how many times a question or message was printed.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Answers in order: the output file, menu choice 1 (names from the keyboard), one report, then an
// empty name to finish.
TEST(Baseimp, TwoBaselinesOfAReportGoInFrontOfTheEndMarkInFileOrder) {
  TempProject project;
  CopyReports(project);
  project.Write("INFO.VEC", {kControl, kEndMark});
  const auto result = RunWithAnswers(project, baseimp::Run, {"INFO.VEC", "1", "GEO1.TXT", ""});
  EXPECT_EQ(result.exit_status, 0);
  // Every console line must end in CR LF, as the suite's files and console do.
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(result.console));
  // The new vectors go between the control record and the end mark, in the order the report gives
  // them.
  EXPECT_EQ(project.Lines("INFO.VEC"), (std::vector<std::string>{kControl, kGeo1First, kGeo1Second, kEndMark}));
  // Each imported record is echoed on the console right after the report name, before the next
  // name is asked for.
  const std::vector<std::string> console = {
      " INPUT THE FILE NAME WHERE VECTORS WILL GO",
      " ARE GEODIMETER FILE NAMES READ FROM ",
      " (1) KEYBOARD OR",
      " (2) FILE ",
      " PICK A #",
      " INPUT NEXT GEODIMETER OUTPUT FILE NAME",
      " PRESS ENTER IF FINISHED",
      " GEO1.TXT",
      kGeo1First,
      kGeo1Second,
      " INPUT NEXT GEODIMETER OUTPUT FILE NAME",
      " PRESS ENTER IF FINISHED",
      "Stop - Program terminated.",
  };
  EXPECT_EQ(result.lines, console);
  // With no problems, REPORT holds only the names of the reports read.
  EXPECT_EQ(project.Lines("REPORT"), std::vector<std::string>{" GEO1.TXT"});
  // No working file of its own: no empty TEMP.PPP is left behind.
  EXPECT_FALSE(project.Exists("TEMP.PPP"));
}

// Millimetres are divided by 1000 and kept within [0.0001, 99.9999] m. So 3.2 gives 0.0032; 0 and
// -4 are raised to 0.0001; 150000 (150 m) is cut to 99.9999. 3.2/1000 is not exact in binary, so
// that case uses DOUBLE_EQ.
TEST(Baseimp, StandardErrorsInMillimetresBecomeMetresWithinBounds) {
  EXPECT_EQ(SigmaInMetres(0.0), 0.0001);
  EXPECT_EQ(SigmaInMetres(150000.0), 99.9999);
  EXPECT_DOUBLE_EQ(SigmaInMetres(3.2), 0.0032);
  EXPECT_EQ(SigmaInMetres(-4.0), 0.0001);
}

TEST(Baseimp, OddReportLinesAreHandledAsTheKeysSay) {
  // The second report: a long from-name, an unreadable difference line and
  // standard errors of 0.0, 150,000 and 3.2 mm, then a baseline that the end
  // of the report cuts off.
  TempProject project;
  CopyReports(project);
  // VECTORS.NEW does not exist yet. It is created holding only the imported record, with no
  // control record.
  RunWithAnswers(project, baseimp::Run, {"VECTORS.NEW", "1", "GEO2.TXT", ""});
  EXPECT_EQ(project.Lines("VECTORS.NEW"), std::vector<std::string>{kGeo2});
}

TEST(Baseimp, ReportThatCannotBeReadIsLoggedAndTheImportGoesOn) {
  TempProject project;
  CopyReports(project);
  // An answer of two blanks ends the name list just as an empty one does.
  const auto result = RunWithAnswers(project, baseimp::Run, {"NEW.VEC", "1", "NOSUCH.TXT", "GEO1.TXT", "  "});
  // The unreadable report is named, explained and logged, and then the next report is still read.
  const std::vector<std::string> failure = {" NOSUCH.TXT", " COULD NOT READ THAT FILE", "",
                                            " OOPS - COULD NOT PERFORM REQUIRED TASK", "", " GEO1.TXT"};
  EXPECT_EQ(project.Lines("REPORT"), failure);
  // The failure block, up to its blank line, must appear as one unbroken run of console lines.
  EXPECT_NE(std::search(result.lines.begin(), result.lines.end(), failure.begin(), failure.end() - 1),
            result.lines.end());
  // NEW.VEC is new, so it holds just the two GEO1 vectors.
  EXPECT_EQ(project.Lines("NEW.VEC"), (std::vector<std::string>{kGeo1First, kGeo1Second}));
}

// The output is named by the whole answer, however long, and is never a file
// of the suite other than a project vector file.
TEST(Baseimp, TheOutputIsTheWholeNameTypedAndNoOtherFileOfTheSuite) {
  TempProject project;
  CopyReports(project);
  // Known content, so the test can show that the refused project file was never written.
  project.Write("KORVAL.INF", {"   2   1   1   1   0   1   1         0.0001"});
  const std::string folder = "survey-2024-north-block";
  // The output's folder must exist beforehand; only the file itself is created.
  std::filesystem::create_directory(project.Path(folder));
  const std::string output = folder + "/b4.vec";
  const auto result =
      RunWithAnswers(project, baseimp::Run, {"KORVAL.INF", "ptexport/../korval.inf", output, "1", "GEO1.TXT", ""});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(Count(result.lines, " KORVAL.INF NAMES THE PROJECT FILE KORVAL.INF - CHOOSE ANOTHER NAME"), 1u);
  EXPECT_EQ(Count(result.lines, " ptexport/../korval.inf NAMES THE PROJECT FILE KORVAL.INF - CHOOSE ANOTHER NAME"), 1u);
  EXPECT_EQ(project.Lines("KORVAL.INF"), std::vector<std::string>{"   2   1   1   1   0   1   1         0.0001"});
  EXPECT_EQ(project.Lines(output), (std::vector<std::string>{kGeo1First, kGeo1Second}));
}

// Menu choice 2 takes report names from a list file. NOLIST cannot be read, so the list question
// is asked again, for a total of two.
TEST(Baseimp, NamesFromANameListUntilItsEnd) {
  TempProject project;
  CopyReports(project);
  project.Write("NAMES.LST", {"GEO1.TXT", "MISSING.TXT", "GEO2.TXT"});
  project.Write("INFO.VEC", {kControl, kGeo1First});
  const auto result = RunWithAnswers(project, baseimp::Run, {"INFO.VEC", "2", "NOLIST", "NAMES.LST"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(Count(result.lines, " WHAT IS THE FILE NAME CONTAINING THE GEODIMETER FILE NAMES?"), 2u);
  // Four prompts: one for each of the three listed names, and one more when the list ends.
  EXPECT_EQ(Count(result.lines, " INPUT NEXT GEODIMETER OUTPUT FILE NAME"), 4u);
  EXPECT_EQ(Count(result.lines, " COULD NOT READ THAT FILE"), 1u);
  const auto info = project.Lines("INFO.VEC");
  // Control, the existing GEO1 record, then GEO1's two records again and GEO2's record. A
  // duplicate is appended, not merged.
  ASSERT_EQ(info.size(), 5u);  // a vector already there is appended again
  EXPECT_EQ(info[2], kGeo1First);
  EXPECT_EQ(info[4], kGeo2);
  EXPECT_EQ(result.lines.back(), "Stop - Program terminated.");
}

TEST(Baseimp, MenuAndOutputQuestionsAreAskedAgain) {
  TempProject project;
  std::filesystem::create_directory(project.Path("ADIR"));
  // A directory and an empty answer are refused as outputs, giving three questions. The menu
  // refuses 3, x and 1.5 before taking 1, giving four picks. The final empty answer ends the name
  // list at once.
  const auto result = RunWithAnswers(project, baseimp::Run, {"ADIR", "", "NEW.VEC", "3", "x", "1.5", "1", ""});
  EXPECT_EQ(Count(result.lines, " INPUT THE FILE NAME WHERE VECTORS WILL GO"), 3u);
  EXPECT_EQ(Count(result.lines, " PICK A #"), 4u);
  // Enter at the first name ends at once; the new output file is empty.
  EXPECT_TRUE(project.Exists("NEW.VEC"));
  // The output is still created, and it stays empty.
  EXPECT_EQ(project.ReadRaw("NEW.VEC"), "");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(Baseimp, InterruptedRewriteLeavesTheOldOutputFile) {
  TempProject project;
  CopyReports(project);
  project.Write("INFO.VEC", {kControl, kEndMark});
  const std::string before = project.ReadRaw("INFO.VEC");
  // The save fails at the step that puts the rewritten INFO.VEC in place.
  const auto result = RunWithAnswers(project, baseimp::Run, {"INFO.VEC", "1", "GEO1.TXT", ""},
                                     RunSettings{"BASEIMP", testing::FailingStep(SaveStep::kPlace, "INFO.VEC")});
  // The old INFO.VEC survives byte for byte. The run ends with status 1 and names the file it
  // could not write.
  EXPECT_EQ(project.ReadRaw("INFO.VEC"), before);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(Count(result.lines, " COULD NOT WRITE INFO.VEC"), 1u);
  // REPORT, saved with it, is not left behind either.
  EXPECT_FALSE(project.Exists("REPORT"));
}

}  // namespace
}  // namespace korval::baseimp

/*
 * Runs the console's question helpers on fixed input streams and checks every byte they write:
 * each prompt gets a leading blank and a CRLF, and a refused answer writes the prompt again. The
 * ProgramStop, DataFiles and end-of-input cases run a Session inside a TempProject through
 * RunWithAnswers or RunWithInput. They then check the exit status, the console lines and which
 * project files changed. Those cases show that status 0 means a finished run, 1 a stop, and 2 a
 * fault outside the program's own stops.
 */
#include "common/console.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/session.hpp"
#include "tests/support/project.hpp"

namespace korval {
namespace {

using testing::RunWithAnswers;
using testing::RunWithInput;
using testing::TempProject;

struct Answer {
  std::string input;
  bool yes;
  int questions;  // times the question was written
};

// An empty line or a first character of n or N answers no, and y or Y answers yes. A leading blank
// also counts as no, so " y" is a no. Any other first character asks again, so "?\nq\n\n" writes
// the question three times before the blank line answers no.
TEST(YesNoQuestion, FirstCharacterDecidesAndOtherLettersRepeat) {
  const Answer cases[] = {
      {"\n", false, 1}, {"n\n", false, 1}, {"NO\n", false, 1}, {" y\n", false, 1},
      {"y\n", true, 1}, {"Yes\n", true, 1}, {"X\ny\n", true, 2}, {"?\nq\n\n", false, 3},
  };
  for (const Answer& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.AskYesNo({"DO YOU WANT TO CHANGE THEM? <N>"}), c.yes) << c.input;
    std::string text = out.str();
    int count = 0;
    // Each "CHANGE" in the output is one writing of the question, so the count is how often it was
    // asked.
    for (size_t at = text.find("CHANGE"); at != std::string::npos; at = text.find("CHANGE", at + 1)) ++count;
    EXPECT_EQ(count, c.questions) << c.input;
    // One blank, the 31 characters of the question and the CRLF make up these 34 characters.
    EXPECT_EQ(text.substr(0, 34), " DO YOU WANT TO CHANGE THEM? <N>\r\n");
  }
}

TEST(NumberEntry, ReadsTwoValuesAndRepeatsThePromptOnLetters) {
  // "abc" holds no number, so the prompt is written a second time; the second line is read with a
  // comma and a blank between its two values.
  std::istringstream in("abc\n0.02, 10\n");
  std::ostringstream out;
  Console console(in, out);
  double values[2] = {0.01, 10};
  console.AskNumbers({"INPUT CONSTANT AND PPM ERROR ESTIMATES (2 VALUES)"}, values);
  EXPECT_DOUBLE_EQ(values[0], 0.02);
  EXPECT_DOUBLE_EQ(values[1], 10.0);
  EXPECT_EQ(out.str(),
            " INPUT CONSTANT AND PPM ERROR ESTIMATES (2 VALUES)\r\n"
            " INPUT CONSTANT AND PPM ERROR ESTIMATES (2 VALUES)\r\n");
}

// A decimal comma gives more numbers than asked for: the entry is refused in
// one line and asked again, while an entry of as many numbers as asked (a
// unit after them, a comma between two values) is taken as it always was.
TEST(NumberEntry, MoreNumbersThanAskedForAreRefused) {
  struct Case {
    std::string input;
    std::vector<double> presets;
    std::vector<double> taken;
    std::string refusal;  // the line written before the prompt again; empty when none
  };
  // Each line may hold at most as many numbers as the presets. "-16,90" reads as two numbers where
  // one is asked, so it is refused with ONE VALUE; "0,02 10" reads as three where two are asked. A
  // trailing unit, "/" or extra commas add no number, so those entries are taken.
  const Case cases[] = {
      {"-16,90\n-16.90\n", {0}, {-16.9}, " ONE VALUE EXPECTED - USE A POINT AS THE DECIMAL MARK"},
      {"0,02 10\n.02 10\n", {0.01, 10}, {0.02, 10}, " TWO VALUES EXPECTED - USE A POINT AS THE DECIMAL MARK"},
      {"2*5\n5\n", {0}, {5}, " ONE VALUE EXPECTED - USE A POINT AS THE DECIMAL MARK"},
      {"-16.90 M\n", {0}, {-16.9}, ""},
      {".02,10\n", {0.01, 10}, {0.02, 10}, ""},
      {"5 / 7\n", {0}, {5}, ""},
      {"5,,\n", {0}, {5}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::istringstream in(c.input);
    std::ostringstream out;
    Console console(in, out);
    std::vector<double> values = c.presets;
    console.AskNumbers({"PROMPT"}, values);
    EXPECT_EQ(values, c.taken);
    const std::string expected =
        c.refusal.empty() ? " PROMPT\r\n" : " PROMPT\r\n" + c.refusal + "\r\n PROMPT\r\n";
    EXPECT_EQ(out.str(), expected);
  }
}

TEST(NumberEntry, RangeRefusalRepeatsThePrompt) {
  std::istringstream in("-1 5\n1\n5\n");
  std::ostringstream out;
  Console console(in, out);
  double values[2] = {0, 0};
  // The check sees the numbers read, and a false result makes the console ask again; "-1 5" fails
  // it.
  console.AskNumbers({"TWO VALUES"}, values, [](std::span<const double> v) { return v[0] >= 0; });
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_DOUBLE_EQ(values[1], 5.0);
}

// Only a first character that is a digit from 1 to the item count picks an item, so "3x" gives 3.
// A blank line, a leading blank, 0, 4 or a letter gives no pick, and the menu is written only once
// in every case.
TEST(MenuQuestion, NumbersTheItemsAndTakesTheFirstCharacterOfTheAnswer) {
  const std::vector<std::string> items = {"METERS", "SURVEY FEET", "INT. FEET"};
  const struct {
    std::string input;
    std::optional<int> pick;
  } cases[] = {{"2\n", 2}, {"3x\n", 3}, {"1\n", 1}, {"\n", std::nullopt}, {" 2\n", std::nullopt},
               {"4\n", std::nullopt}, {"0\n", std::nullopt}, {"Q\n", std::nullopt}};
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    Console console(in, out);
    EXPECT_EQ(console.AskMenu("UNITS", items, "PICK A # (1-3) <1>"), c.pick) << c.input;
    EXPECT_EQ(out.str(), " UNITS\r\n (1) METERS\r\n (2) SURVEY FEET\r\n (3) INT. FEET\r\n PICK A # (1-3) <1>\r\n");
  }
  // Without a heading, and at the end of console input the program stops.
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  // An empty stream means end of input, which throws ProgramStop here rather than returning no
  // pick.
  EXPECT_THROW(console.AskMenu({}, items, "PICK"), ProgramStop);
  EXPECT_EQ(out.str().substr(0, 12), " (1) METERS\r");
}

TEST(ProgramStop, AFileThatMustOpenStopsWithItsMessageAndClosingText) {
  TempProject project;
  project.Write("INFO.VEC", {"kept"});
  auto missing = RunWithAnswers(
      project,
      [](Session& session) {
        // Because INFO.VEC is present, OpenOrStop returns it and writes nothing; the missing
        // OUT.VEC writes both given lines and ends the run.
        RecordFile& info = session.OpenOrStop("INFO.VEC", OpenMode::kExisting, " INFO.VEC NOT FOUND - STOP");
        EXPECT_EQ(*info.ReadLine(), "kept");
        session.Close(info);
        session.OpenOrStop("OUT.VEC", OpenMode::kExisting, " OUT.VEC NOT FOUND", "PREMATURE STOP");
        ADD_FAILURE() << "the run went on";
      },
      {});
  EXPECT_EQ(missing.lines, (std::vector<std::string>{" OUT.VEC NOT FOUND", "PREMATURE STOP"}));
  auto no_data = RunWithAnswers(
      project, [](Session& session) { session.OpenDataFileOrStop("NO-SUCH.DAT", "NO-SUCH.DAT NOT FOUND"); }, {});
  EXPECT_EQ(no_data.lines, std::vector<std::string>{"NO-SUCH.DAT NOT FOUND"});
}

// Closing text starts in column one, without the blank that prompts get. With no text, the default
// line is written, and the status is 1 only for Stop.
TEST(ProgramStop, ClosingLineFromColumnOneWithTheStatusOfTheEnding) {
  TempProject project;
  auto plain = RunWithAnswers(project, [](Session&) {}, {});
  EXPECT_EQ(plain.exit_status, 0);
  EXPECT_EQ(plain.console, "Stop - Program terminated.\r\n");
  auto texted = RunWithAnswers(project, [](Session&) { Finish("SUCCESSFUL PROGRAM TERMINATION"); }, {});
  EXPECT_EQ(texted.exit_status, 0);
  EXPECT_EQ(texted.console, "SUCCESSFUL PROGRAM TERMINATION\r\n");
  // A stop ends the run before its job is done: status 1, whatever the text.
  auto stopped = RunWithAnswers(project, [](Session&) { Stop("INCOMPLETE DATA FOUND - PREMATURE STOP"); }, {});
  EXPECT_EQ(stopped.exit_status, 1);
  EXPECT_EQ(stopped.console, "INCOMPLETE DATA FOUND - PREMATURE STOP\r\n");
  auto plain_stop = RunWithAnswers(project, [](Session&) { Stop(); }, {});
  EXPECT_EQ(plain_stop.exit_status, 1);
  EXPECT_EQ(plain_stop.console, "Stop - Program terminated.\r\n");
}

TEST(ProgramStop, EndOfConsoleInputStopsWithStatusOneInsteadOfAskingForever) {
  TempProject project;
  auto run = RunWithInput(
      project,
      [](Session& session) {
        RecordFile* file = session.Open("PT.VEC", OpenMode::kUnknown);
        file->WriteLine(" first record");
        session.console().AskYesNo({"DO YOU WANT TO CHANGE THEM? <N>"});
        file->WriteLine(" never written");
      },
      "X\n");
  EXPECT_EQ(run.exit_status, 1);
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[2], " END OF CONSOLE INPUT - STOP");
  EXPECT_EQ(project.Lines("PT.VEC"), std::vector<std::string>{" first record"});
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(run.console));
}

TEST(ProgramStop, AnInternalFaultLeavesProjectFilesUntouched) {
  TempProject project;
  project.Write("INFO.VEC", {"old"});
  auto run = RunWithAnswers(
      project,
      [](Session& session) {
        RecordFile* file = session.Open("INFO.VEC", OpenMode::kUnknown);
        file->WriteLine("half");
        throw std::runtime_error("broken");
      },
      {});
  // A thrown runtime_error gives status 2, and the "half" written to INFO.VEC never reaches the
  // project.
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{"old"});
}

TEST(ProgramStop, AFileThatCannotBeWrittenIsNoSuccess) {
  TempProject project;
  project.Write("LOOP.VEC", {"old report"});
  auto run = RunWithAnswers(
      project, [](Session& session) { session.Open("LOOP.VEC", OpenMode::kUnknown)->WriteLine(" new report"); },
      {}, RunSettings{"CIRCUIT", testing::FailingStep(SaveStep::kStage, "LOOP.VEC")});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.lines[0], " COULD NOT WRITE LOOP.VEC");
  EXPECT_EQ(run.lines[1], " NO FILE OF THIS RUN SAVED - THE PROJECT IS AS IT WAS");
  EXPECT_EQ(run.lines[2], "Stop - Program terminated.");
  EXPECT_EQ(project.Lines("LOOP.VEC"), std::vector<std::string>{"old report"});
}

TEST(DataFiles, TheProjectCopyWinsOverTheInstalledOne) {
  TempProject project;
  project.Write("ZONE.DAT", {"MY OWN ZONE"});
  auto run = RunWithAnswers(
      project,
      [](Session& session) {
        // The project's own ZONE.DAT is read first; an unknown data file gives nullptr here, where
        // OpenDataFileOrStop would stop the run.
        RecordFile* zones = session.OpenDataFile("ZONE.DAT");
        ASSERT_NE(zones, nullptr);
        session.console().Say(*zones->ReadLine());
        EXPECT_EQ(session.OpenDataFile("NO-SUCH.DAT"), nullptr);
      },
      {});
  EXPECT_EQ(run.lines[0], " MY OWN ZONE");
}

}  // namespace
}  // namespace korval

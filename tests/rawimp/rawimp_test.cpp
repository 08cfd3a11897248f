// RAWIMP run end to end in a temporary project with scripted answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/project_records.hpp"
#include "common/record_file.hpp"
#include "common/vector_error_model.hpp"
#include "rawimp/run.hpp"
#include "tests/support/project.hpp"

namespace korval::rawimp {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;
using testing::TestSource;

// A control record of KRV1: a position as two angles in degrees, minutes and seconds and a height,
// each followed by 0.0001. Since KRV1 is a control station here, the run offers a control record
// only for LAKE.
const std::string kControl = " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1";
// A vector already in INFO.VEC, from KRV1 to TLMN, with three components each followed by its
// sigma. The import must keep it unchanged and ahead of every new vector.
const std::string kOldVector = " KRV1     TLMN      -17460.9560 0.0050  -20126.0130 0.0050  -17647.8080 0.0050";
// The end mark. New vectors are inserted in front of it, so it stays the last line of the file.
const std::string kEndMark = " 0        END            0.0000 0.0000       0.0000 0.0000       0.0000 0.0000";

// The vectors of the two raw files with c = 0.01 m and p = 1 ppm, computed
// independently from the packed positions written into them.
const std::vector<std::string> kJobVectors = {
    " KRV1     101          854.7990 0.0063     143.9790 0.0063     405.9835 0.0063",
    " KRV1     102         1265.4077 0.0066     338.3132 0.0066     767.2589 0.0066",
    " KRV1     103         1915.2524 0.0071     476.8023 0.0071    1151.4409 0.0071",
    " KRV1     104LONGN      14.2544 0.0060    -237.3330 0.0060    -313.2488 0.0060",
    " KRV1     201         3973.8187 0.0084     779.9120 0.0084    2225.2163 0.0084",
    " LAKE     202         -185.8111 0.0063     671.2143 0.0063     705.5909 0.0063",
};

// Together the two fixtures yield the six lines of kJobVectors. JOB1 gives the first four, all
// from KRV1. JOB2 gives one from KRV1 and one from LAKE.
void CopyJobs(const TempProject& project) {
  project.CopyIn(TestSource("rawimp/fixtures/JOB1.RW5"), "JOB1.RW5");
  project.CopyIn(TestSource("rawimp/fixtures/JOB2.RW5"), "JOB2.RW5");
}

// Counts lines equal to the whole of line, so a message is counted only when it fills its console
// line alone.
size_t Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(Rawimp, TwoRawFilesAddTheirVectorsInFrontOfTheEndMark) {
  TempProject project;
  CopyJobs(project);
  // An empty line and a line of three blanks sit among the records, and the expected file below
  // holds neither.
  project.Write("INFO.VEC", {kControl, "", kOldVector, "   ", kEndMark});
  // The empty answer ends the list of raw files. The later question whether to write LAKE's
  // control record finds no answer left, and INFO.VEC gains no record for LAKE.
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "JOB1", "JOB2", ""});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(result.console));

  // The expected order is the old records as they were, then the new vectors in file and point
  // order, then the end mark.
  std::vector<std::string> expected = {kControl, kOldVector};
  expected.insert(expected.end(), kJobVectors.begin(), kJobVectors.end());
  expected.push_back(kEndMark);
  EXPECT_EQ(project.Lines("INFO.VEC"), expected);

  // The console's base line drops the sigmas and widens the seconds, unlike the INFO.VEC record.
  // 104LONGNAME has eleven characters and is cut to the eight of 104LONGN. The two adjacent
  // literals near the end join into one console line.
  const std::vector<std::string> console = {
      " INPUT CONSTANT AND PPM ERROR ESTIMATES (2 VALUES)",
      " INPUT .RW5 FILE NAME (NO EXTENSION)",
      " PREPARING INFO.VEC FOR ADDITIONS - BE PATIENT",
      " BASE STATION IS ",
      " KRV1     40  5  12.34567 105 14   3.21098  1650.1234",
      kJobVectors[0],
      kJobVectors[1],
      kJobVectors[2],
      " NAME 104LONGNAME IS WRITTEN AS 104LONGN",
      kJobVectors[3],
      " INPUT A NEW .RW5 FILE NAME (NO EXTENSION)",
      " PRESS ENTER IF FINISHED",
      kJobVectors[4],
      " BASE STATION IS ",
      " LAKE     40  6  30.00000 105 12   0.00000  1702.0000",
      kJobVectors[5],
      " INPUT A NEW .RW5 FILE NAME (NO EXTENSION)",
      " PRESS ENTER IF FINISHED",
      " 6 VECTORS FROM 2 BASES ADDED TO INFO.VEC",
      // KRV1 is a control station of INFO.VEC, LAKE is not.
      " THE ADJUSTMENT NEEDS A CONTROL RECORD IN EACH PART OF THE NETWORK; INFO.VEC HAS NONE FOR 1 BASE OF THESE"
      " VECTORS",
      " ITS POSITION IN THE RAW FILE AS A CONTROL RECORD, HELD TO 0.0001 M:",
      " LAKE     40  6 30.00000  0.0001 105 12  0.00000  0.0001   1702.0000  0.0001 0",
      " WRITE IT TO INFO.VEC? <N>",
      "Stop - Program terminated.",
  };
  EXPECT_EQ(result.lines, console);
}

TEST(Rawimp, MissingProjectFileHoldsOnlyTheVectors) {
  TempProject project;
  CopyJobs(project);
  // A comma separates the two values as well as a blank does, and only the first word of the
  // answer names the file. With no INFO.VEC, the new file holds JOB1's four vectors and no end
  // mark.
  RunWithAnswers(project, rawimp::Run, {"0.01,1", "JOB1    and more", ""});
  EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>(kJobVectors.begin(), kJobVectors.begin() + 4));
}

TEST(Rawimp, TidyingRemovesOnlyBlankLines) {
  TempProject project;
  CopyJobs(project);
  // Starts with two blanks where kControl has one, and must come back unchanged.
  const std::string leading_blank = "  KRV2    40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 0";
  // Text after a vector's last field must not be cut off.
  const std::string long_vector = kOldVector + "  re-observed 2011-04-07";
  // Of these six lines, three carry text and three are blank, the tab counting as blank. The three
  // kept lines plus JOB1's four vectors give the seven checked below, with the vectors after the
  // last kept line since there is no end mark.
  project.Write("INFO.VEC", {leading_blank, kControl, "", "\t", long_vector, "          "});
  RunWithAnswers(project, rawimp::Run, {"0.01 1", "JOB1", ""});
  const auto info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 7u);
  EXPECT_EQ(info[0], leading_blank);
  EXPECT_EQ(info[1], kControl);
  EXPECT_EQ(info[2], long_vector);
  EXPECT_EQ(info[3], kJobVectors[0]);
}

TEST(Rawimp, ErrorModelNeedsAConstantAboveZero) {
  TempProject project;
  CopyJobs(project);
  // The first three answers are refused: a zero constant, a negative one, and words, which gives
  // four prompts. The fourth prompt reads 0.01 and takes the ppm, 0, from the next answer.
  const auto result = RunWithAnswers(project, rawimp::Run, {"0 0.5", "-0.01 1", "a b", "0.01", "0", "JOB1", ""});
  EXPECT_EQ(Count(result.lines, " INPUT CONSTANT AND PPM ERROR ESTIMATES (2 VALUES)"), 4u);
  const auto info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 4u);
  // Columns 31 to 37 of a vector hold its first sigma. With p = 0 it is 0.01 / √3 = 0.00577
  // whatever the length, written as 0.0058.
  EXPECT_EQ(info[0].substr(31, 7), FormatDecimal(0.01 / std::sqrt(3.0), 7, 4));
}

TEST(Rawimp, SigmaOfAFiveKilometreVector) {
  const VectorErrorModel model{0.01, 1.0};
  // (c + p·L / 10^6) / √3 fits both lines: (0.01 + 0.005) / 1.7321 = 0.00866, written as 0.0087.
  EXPECT_EQ(FormatDecimal(model.ComponentSigma(5000.0), 7, 4), " 0.0087");
  // Here 0.5 ppm over 10000 m adds 0.005, so (0.005 + 0.005) / 1.7321 = 0.00577, written as
  // 0.0058.
  EXPECT_EQ(FormatDecimal(VectorErrorModel{0.005, 0.5}.ComponentSigma(10000.0), 7, 4), " 0.0058");
}

TEST(Rawimp, FileNamesThatCannotBeOpenedAreAskedAgain) {
  TempProject project;
  CopyJobs(project);
  project.Write("INFO.VEC", {kControl});
  // Three answers are not found and are asked again: the empty answer before any file is read,
  // NOSUCH and JOB3. The answer " JOB2", with its leading blank, ends the list, so JOB2 is read
  // only once.
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "", "NOSUCH", "JOB1", "JOB3", "JOB2", " JOB2"});
  EXPECT_EQ(Count(result.lines, " .RW5 NOT FOUND - TRY AGAIN"), 3u);
  // The preparing message comes before the first raw file only.
  EXPECT_EQ(Count(result.lines, " PREPARING INFO.VEC FOR ADDITIONS - BE PATIENT"), 1u);
  // An answer that begins with a blank ends the run.
  EXPECT_EQ(project.Lines("INFO.VEC").size(), 1u + kJobVectors.size());
  // A run ended by an answer still closes with the stop line.
  EXPECT_EQ(result.lines.back(), "Stop - Program terminated.");
}

TEST(Rawimp, EndOfInputAtTheNextFileQuestionKeepsTheVectors) {
  TempProject project;
  CopyJobs(project);
  // Input runs out at the question for the next file. The run ends normally, with JOB1's four
  // vectors saved.
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "JOB1"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(project.Lines("INFO.VEC").size(), 4u);
}

TEST(Rawimp, EndOfInputBeforeTheFirstFileLeavesNoProjectFile) {
  TempProject project;
  // Input runs out while the first file name is still being asked for, so the run fails and
  // nothing is written.
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "NOSUCH"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_FALSE(project.Exists("INFO.VEC"));
}

TEST(Rawimp, RoverPointBeforeAnyBaseIsSkippedWithAMessage) {
  TempProject project;
  // Point 99 comes before any BP record and is skipped. Point 100 follows the BP of BASE and gives
  // the one vector.
  project.Write("EARLY.RW5", {"JB,NMEARLY", "EP,LA40.0530,LN105.1330,HT1633.5", "GS,PN99,N 1",
                              "BP,PNBASE,LA40.05,LN105.13,HT1650.0", "EP,LA40.0530,LN105.1330,HT1633.5",
                              "GS,PN100,N 1"});
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "EARLY", ""});
  EXPECT_EQ(Count(result.lines, " NO BASE STATION YET - POINT 99       SKIPPED"), 1u);
  const auto info = project.Lines("INFO.VEC");
  ASSERT_EQ(info.size(), 1u);
  // Checks only the base name and point name, each padded to its field, and not the components.
  EXPECT_EQ(info[0].substr(0, 18), " BASE     100     ");
}

TEST(Rawimp, InterruptedRewriteLeavesTheOldInfoVec) {
  TempProject project;
  CopyJobs(project);
  project.Write("INFO.VEC", {kControl, "", kOldVector, kEndMark});
  const std::string before = project.ReadRaw("INFO.VEC");
  // The save of INFO.VEC is made to fail at its place step, and the old file must survive byte for
  // byte.
  const auto result = RunWithAnswers(project, rawimp::Run, {"0.01 1", "JOB1", ""},
                                     RunSettings{"RAWIMP", testing::FailingStep(SaveStep::kPlace, "INFO.VEC")});
  EXPECT_EQ(project.ReadRaw("INFO.VEC"), before);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(Count(result.lines, " COULD NOT WRITE INFO.VEC"), 1u);
  // No file with tmp in its name may be left in the project directory after the failure.
  for (const auto& entry : std::filesystem::directory_iterator(project.dir())) {
    EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace korval::rawimp

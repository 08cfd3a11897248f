// LOOK from the project files to the plot job.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "look/run.hpp"
#include "tests/support/project.hpp"

namespace korval::look {
namespace {

using testing::AllLinesEndWithCrLf;
using testing::RunResult;
using testing::RunWithAnswers;
using testing::TempProject;

// The last console line of a run that wrote a job; successful runs are expected to print this line
// and nothing else.
constexpr const char* kClosingLine = " TYPE VIEW AND PRESS ENTER - SELECT PROJECT VECTOR";
// Without a job the user is not sent to the viewer.
constexpr const char* kPlainClosingLine = "Stop - Program terminated.";

// Pads to the 8 characters of a station name; resize also cuts longer names, so "P1" becomes "P1"
// and six blanks.
std::string Name(std::string_view name) {
  std::string padded(name);
  padded.resize(8, ' ');
  return padded;
}

// A control record of the project file (position and standard deviations in
// columns 10-77 are of no interest to the view job).
std::string Control(std::string_view name, char mark = '0', char flag = ' ') {
  // Column 1 holds the flag, columns 2-9 the name, and the mark ends the record; the error
  // messages below call the mark column 78, where '0' means more control records follow and
  // another digit ends the control section.
  return std::string(1, flag) + Name(name) + " 39 12 34.56789  0.0010  77 30 12.34567  0.0010    123.4560  0.0020 " +
         mark;
}

// A vector record holds the flag, the two end names and three fixed components with their
// deviations; the job copies only the names.
std::string Vector(std::string_view from, std::string_view to, char flag = ' ') {
  return std::string(1, flag) + Name(from) + " " + Name(to) + "   -1234.5678 0.0010     567.1234 0.0010" +
         "      -8.9012 0.0020";
}

// A line of the state plane listing.
std::string Grid(std::string_view name, double x, double y) {
  char numbers[64];
  // x takes 23 columns and y 14, both with four decimals; 612345.67891 prints as 612345.6789 and
  // reaches the job as 612345.679.
  std::snprintf(numbers, sizeof numbers, "%23.4f%14.4f", x, y);
  std::string line = " ";
  line += Name(name);
  line += numbers;
  line += "  0.99991234   +  0-12-34.5";
  return line;
}

std::string Blanks(int count) { return std::string(count, ' '); }

// LOOK is run with no typed answers.
RunResult RunLook(const TempProject& project) { return RunWithAnswers(project, Run, {}); }

// Expects the closing records: their characters at the columns the viewer
// looks for, blanks elsewhere.
void ExpectClosingRecords(const std::string& first, const std::string& second) {
  // The first record is 72 characters, with '0' at columns 2, 21 and 40 and the tail starting at
  // column 61. The second is 70 characters, with '0' at columns 2, 28 and 56.
  EXPECT_EQ(first, " 0" + Blanks(18) + "0" + Blanks(18) + "0" + Blanks(20) + "0  0  0.00 1");
  EXPECT_EQ(first.size(), 72u);
  EXPECT_EQ(second, " 0" + Blanks(25) + "0" + Blanks(27) + "0  0    .00   1");
  EXPECT_EQ(second.size(), 70u);
}

TEST(LookJob, WritesControlStationsVectorsAndClosingRecords) {
  TempProject project;
  // NORTH's mark '0' keeps the control section open, and SOUTH's '1' closes it, so the records
  // after it are vectors.
  project.Write("INFO.VEC", {Control("NORTH"), Control("SOUTH", '1'), Vector("NORTH", "P1"), Vector("P1", "SOUTH")});
  project.Write("VECTOR.COR", {Grid("NORTH", 612345.67891, 234567.1234), Grid("P1", 612000.0, 234000.0),
                               Grid("SOUTH", 611000.0, 230000.0004)});

  const RunResult run = RunLook(project);

  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.lines, std::vector<std::string>{kClosingLine});
  const std::vector<std::string> job = project.Lines("VECTOR.LSA");
  // Two control stations, two vectors and two closing records; P1 is only a vector end, so it gets
  // no station line.
  ASSERT_EQ(job.size(), 6u);
  // Coordinates are rounded to three decimals, and the control mark is copied to the last column;
  // 230000.0004 becomes 230000.000.
  EXPECT_EQ(job[0], " NORTH   " + Blanks(15) + "612345.679" + Blanks(7) + "234567.123" + Blanks(4) + "0");
  EXPECT_EQ(job[1], " SOUTH   " + Blanks(15) + "611000.000" + Blanks(7) + "230000.000" + Blanks(4) + "1");
  EXPECT_EQ(job[2], " NORTH   " + Blanks(18) + "P1      " + Blanks(25) + " 1.000" + Blanks(4) + "0");
  EXPECT_EQ(job[3], " P1      " + Blanks(18) + "SOUTH   " + Blanks(25) + " 1.000" + Blanks(4) + "0");
  ExpectClosingRecords(job[4], job[5]);
  EXPECT_TRUE(AllLinesEndWithCrLf(project.ReadRaw("VECTOR.LSA")));
  // TEMP.JOB holds only the job name, padded to 8 characters and ended by CRLF.
  EXPECT_EQ(project.ReadRaw("TEMP.JOB"), "VECTOR  \r\n");
}

TEST(LookJob, ReplacesEarlierJobFiles) {
  TempProject project;
  // Files without CRLF endings are still read.
  project.Write("INFO.VEC", {Control("A", '1'), Vector("A", "B")}, /*crlf=*/false);
  project.Write("VECTOR.COR", {Grid("A", 1.0, 2.0)}, /*crlf=*/false);
  project.Write("VECTOR.LSA", std::vector<std::string>(20, " OLD JOB LINE"));
  project.Write("TEMP.JOB", {"OLDNAME ", "SECOND"});

  EXPECT_EQ(RunLook(project).exit_status, 0);

  // The 20 old lines are replaced by one station, one vector and two closing records, not appended
  // to.
  EXPECT_EQ(project.Lines("VECTOR.LSA").size(), 4u);
  EXPECT_EQ(project.ReadRaw("TEMP.JOB"), "VECTOR  \r\n");
}

TEST(LookStations, OnlyControlStationsPlacedByTheListingAreWritten) {
  TempProject project;
  // Any nonzero digit ends the control section, and B's '7' reaches the job; stations follow the
  // order of INFO.VEC, not of the listing.
  project.Write("INFO.VEC", {Control("A"), Control("LOST"), Control("B", '7'), Vector("A", "C"), Vector("C", "B")});
  // C is in the listing but only a vector end; LOST is not in it at all.
  project.Write("VECTOR.COR", {Grid("C", 5.0, 5.0), Grid("B", 3.0, 4.0), Grid("A", 1.0, 2.0)});

  RunLook(project);

  const std::vector<std::string> job = project.Lines("VECTOR.LSA");
  // A and B as stations, LOST left out, then two vectors and two closing records.
  ASSERT_EQ(job.size(), 6u);
  EXPECT_EQ(job[0].substr(0, 9), " A       ");
  EXPECT_EQ(job[1].substr(0, 9), " B       ");
  EXPECT_EQ(job[1].back(), '7');
  EXPECT_EQ(job[2].substr(0, 9), " A       ");  // the vectors follow
}

TEST(LookStations, FirstOfTwoEqualNamesInTheListingIsUsed) {
  TempProject project;
  project.Write("INFO.VEC", {Control("TWICE", '1')});
  project.Write("VECTOR.COR", {Grid("TWICE", 100.0, 200.0), Grid("TWICE", 900.0, 800.0)});

  RunLook(project);

  const std::vector<std::string> job = project.Lines("VECTOR.LSA");
  ASSERT_EQ(job.size(), 1u);
  EXPECT_NE(job[0].find("100.000"), std::string::npos);
  EXPECT_NE(job[0].find("200.000"), std::string::npos);
}

TEST(LookStations, NamesCompareOnAllEightCharactersAndCase) {
  TempProject project;
  // Padded, the listing holds "AB" twice and "ab"; "Ab" differs in case and " AB" has its blank in
  // front, so nothing matches. With no vector there are no closing records either.
  project.Write("INFO.VEC", {Control("Ab"), Control(" AB", '1')});
  project.Write("VECTOR.COR", {Grid("AB", 1.0, 1.0), Grid("ab", 2.0, 2.0), Grid("AB ", 3.0, 3.0)});

  RunLook(project);

  EXPECT_TRUE(project.Lines("VECTOR.LSA").empty());
}

TEST(LookStations, UnreadableListingLineLeavesOutOnlyItsOwnStation) {
  TempProject project;
  project.Write("INFO.VEC", {Control("FAR"), Control("NEAR", '1')});
  // 37 asterisks fill the 23 plus 14 columns where the numbers would be, so FAR cannot be placed
  // but NEAR still is.
  project.Write("VECTOR.COR", {" FAR     " + std::string(37, '*') + "  0.99990000   +  0-00-00.0",
                               Grid("NEAR", 10.0, 20.0)});

  RunLook(project);

  const std::vector<std::string> job = project.Lines("VECTOR.LSA");
  ASSERT_EQ(job.size(), 1u);
  EXPECT_EQ(job[0].substr(0, 9), " NEAR    ");
}

TEST(LookStations, SetAsideControlRecordDoesNotEndTheControlSection) {
  TempProject project;
  // The marked record is set aside, so the section runs on to the next mark;
  // the record between them is still a control station.
  project.Write("INFO.VEC", {Control("A"), Control("OUT", '1', '*'), Control("B", '1'), Vector("A", "B")});
  project.Write("VECTOR.COR", {Grid("A", 1.0, 1.0), Grid("OUT", 2.0, 2.0), Grid("B", 3.0, 3.0)});

  RunLook(project);

  const std::vector<std::string> job = project.Lines("VECTOR.LSA");
  // OUT is set aside, so A and B are the stations, followed by one vector and two closing records.
  ASSERT_EQ(job.size(), 5u);
  EXPECT_EQ(job[0].substr(0, 9), " A       ");
  EXPECT_EQ(job[1].substr(0, 9), " B       ");
}

TEST(LookVectors, SkipsSwitchedOffBlankAndZeroEndsWithoutEndingTheList) {
  TempProject project;
  // A vector is skipped when it is flagged '*', when an end is the whole name "0" or blank, or
  // when it is an empty line. "0A" is not a zero end, so B-C and 0A-C are kept after A's station
  // line.
  project.Write("INFO.VEC", {Control("A", '1'), Vector("A", "B", '*'), Vector("0", "A"), Vector("A", "0"),
                             Vector("A", ""), "", Vector("B", "C"), Vector("0A", "C")});
  project.Write("VECTOR.COR", {Grid("A", 1.0, 1.0)});

  RunLook(project);

  const std::vector<std::string> job = project.Lines("VECTOR.LSA");
  ASSERT_EQ(job.size(), 5u);
  EXPECT_EQ(job[1].substr(0, 35), " B       " + Blanks(18) + "C       ");
  EXPECT_EQ(job[2].substr(0, 35), " 0A      " + Blanks(18) + "C       ");
  ExpectClosingRecords(job[3], job[4]);
}

TEST(LookVectors, NoUsableVectorMeansNoClosingRecords) {
  TempProject project;
  project.Write("INFO.VEC", {Control("A"), Control("B", '1'), Vector("A", "B", '*'), Vector("0", "B")});
  project.Write("VECTOR.COR", {Grid("A", 1.0, 1.0), Grid("B", 2.0, 2.0)});

  EXPECT_EQ(RunLook(project).lines, std::vector<std::string>{kClosingLine});

  // Only the two station lines are written, with no closing records, yet the closing console line
  // still appears.
  EXPECT_EQ(project.Lines("VECTOR.LSA").size(), 2u);
}

// The file that is missing is named; without a state plane listing (and
// without the adjusted positions that stand in for it), so is the setting of
// the adjustment that writes it. A damaged VECTOR.GEO is named with its line.
TEST(LookFailure, MissingFileEndsWithTheMessageAndNoWordOfTheViewer) {
  const std::string no_listing = " ERROR - VECTOR.COR NOT FOUND, NOR VECTOR.GEO TO PLACE THE STATIONS - RUN NETADJ";
  const std::string made_by =
      " (NETADJ WRITES VECTOR.COR WITH STATE PLANE OUTPUT: ITEM 4 OF ITS MENU, THE 4TH NUMBER OF KORVAL.INF)";
  const struct {
    const char* missing;
    std::vector<std::string> positions;  // VECTOR.GEO, when not empty
    std::vector<std::string> says;
  } cases[] = {
      {"INFO.VEC", {}, {" ERROR - INFO.VEC NOT FOUND"}},
      {"VECTOR.COR", {}, {no_listing, made_by}},
      {"VECTOR.COR", {" 40 60  0.00000 105  0  0.00000         A"},
       {" LINE 1 OF VECTOR.GEO (MINUTES OUTSIDE 0 TO 59):  40 60  0.00000 105  0  0.00000         A", no_listing,
        made_by}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    TempProject project;
    if (std::string(c.missing) != "INFO.VEC") project.Write("INFO.VEC", {Control("A", '1')});
    if (std::string(c.missing) != "VECTOR.COR") project.Write("VECTOR.COR", {Grid("A", 1.0, 1.0)});
    if (!c.positions.empty()) project.Write("VECTOR.GEO", c.positions);

    const RunResult run = RunLook(project);

    std::vector<std::string> expected = c.says;
    expected.push_back(kPlainClosingLine);
    EXPECT_EQ(run.lines, expected);
    // On these failures neither job file is created.
    EXPECT_FALSE(project.Exists("VECTOR.LSA"));
    EXPECT_FALSE(project.Exists("TEMP.JOB"));
  }
}

TEST(LookFailure, JobThatCannotBeWrittenSendsNoOneToTheViewer) {
  TempProject project;
  project.Write("INFO.VEC", {Control("A", '1'), Vector("A", "B")});
  project.Write("VECTOR.COR", {Grid("A", 1.0, 1.0)});
  // A directory at VECTOR.LSA's path makes writing the job fail.
  std::filesystem::create_directory(project.Path("VECTOR.LSA"));

  const RunResult run = RunLook(project);

  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back(), kClosingLine);
  for (const std::string& line : run.lines) EXPECT_EQ(line.find("VIEW"), std::string::npos) << line;
}

TEST(LookFailure, ProjectEndingBeforeItsLastControlLeavesTheEarlierJob) {
  const std::string ends_early =
      " INFO.VEC ENDS BEFORE ITS LAST CONTROL RECORD (A DIGIT OTHER THAN 0 IN COLUMN 78)";
  struct Broken {
    std::vector<std::string> info;
    std::string note;  // the line after the error message: why
  };
  // The three broken cases are a missing last-control mark, a mark that is not a digit, and an
  // empty INFO.VEC.
  const std::vector<Broken> broken_projects = {
      {{Control("A"), Control("B")}, ends_early},  // no last-control mark
      {{Control("A"), Control("B", 'X'), Control("C", '1')},  // mark that is no digit
       " LINE 2 OF INFO.VEC (COLUMN 78 CANNOT BE READ AS A WHOLE NUMBER): " + Control("B", 'X')},
      {{}, ends_early},
  };
  for (const Broken& broken : broken_projects) {
    TempProject project;
    project.Write("INFO.VEC", broken.info);
    project.Write("VECTOR.COR", {Grid("A", 1.0, 1.0)});
    project.Write("VECTOR.LSA", {" EARLIER JOB"});

    const RunResult run = RunLook(project);

    EXPECT_EQ(run.lines, (std::vector<std::string>{" ERROR - INFO.VEC CANNOT BE READ", broken.note, kPlainClosingLine}));
    // The earlier VECTOR.LSA is left as it was, while TEMP.JOB is still written with the job name.
    EXPECT_EQ(project.Lines("VECTOR.LSA"), std::vector<std::string>{" EARLIER JOB"});
    EXPECT_EQ(project.ReadRaw("TEMP.JOB"), "VECTOR  \r\n");
  }
}

}  // namespace
}  // namespace korval::look

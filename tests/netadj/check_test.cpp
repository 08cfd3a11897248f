// NETADJ --check: the project read as the adjustment reads it, its figures
// shown, nothing written, and the status that says whether it would adjust.
#include "netadj/run/check.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "netadj/run/run.hpp"
#include "tests/support/project.hpp"
#include "tests/support/sample_project.hpp"

namespace korval::netadj {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;
using testing::RunWithAnswers;
using testing::TempProject;

// Whole-line match, spaces included.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines that begin with `prefix`, in order.
std::vector<std::string> LinesBeginning(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    // rfind from position 0 matches only at the start, so this is a prefix test.
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The sample's observations and parameters, which together are a project that adjusts.
void CopySample(const TempProject& project) {
  project.CopyIn(testing::SampleFolder() / "INFO.VEC", "INFO.VEC");
  project.CopyIn(testing::SampleFolder() / "KORVAL.INF", "KORVAL.INF");
}

// Every entry of the project directory with its bytes and modification time.
struct Entry {
  std::string bytes;
  // The time is kept as well as the bytes, so rewriting a file with the same content still counts
  // as a change.
  fs::file_time_type written;
  bool operator==(const Entry&) const = default;
};
// Keyed by name, so a file created by the run shows up as a new key; directories get empty bytes.
std::map<std::string, Entry> Snapshot(const TempProject& project) {
  std::map<std::string, Entry> entries;
  for (const auto& entry : fs::directory_iterator(project.dir())) {
    const std::string name = entry.path().filename().string();
    entries[name] = {entry.is_regular_file() ? project.ReadRaw(name) : std::string(), entry.last_write_time()};
  }
  return entries;
}

// No answers are given, so any prompt the check made would find no input.
RunResult Check(const TempProject& project) { return RunWithAnswers(project, RunCheck, {}); }

TEST(Check, SampleProjectShowsWhatTheAdjustmentReadsAndWouldAdjust) {
  TempProject checked;
  CopySample(checked);
  const RunResult check = Check(checked);
  EXPECT_EQ(check.exit_status, 0) << check.console;

  TempProject adjusted;
  // A full adjustment of the same sample in its own directory is the reference for the band and
  // count lines.
  const RunResult run = testing::AdjustSample(adjusted);
  ASSERT_EQ(run.exit_status, 0);

  // The parameters as the menu shows them.
  EXPECT_TRUE(Has(check.lines, " KORVAL PARAMETERS"));
  EXPECT_TRUE(Has(check.lines, " (1) DATUM IS NAD 83"));
  EXPECT_TRUE(Has(check.lines, " (2) CONSTRAINED (USE ALL CONTROL) SOLUTION"));
  EXPECT_TRUE(Has(check.lines, " (5) STATE PLANE ZONE PICK #  60"));
  // The line set aside, with its number and text, as the run shows it.
  const std::string set_aside =
      " LINE 25 OF INFO.VEC (SET ASIDE IN COLUMN 1): *KECHTER  TRILBY     -3733.5253 0.0079      92.5009 0.0079    "
      "-991.6647 0.0108";
  EXPECT_TRUE(Has(check.lines, set_aside)) << check.console;
  EXPECT_TRUE(Has(run.lines, set_aside));
  // The band and the counts are the run's.
  EXPECT_EQ(LinesBeginning(check.lines, " BAND IS ").front(), LinesBeginning(run.lines, " BAND IS ").front());
  EXPECT_EQ(LinesBeginning(check.lines, " BAND IS ").back(), LinesBeginning(run.lines, " BAND IS ").back());
  // Each count must appear exactly once in the check and must equal the run's line.
  for (const std::string prefix : {" NUMBER OF CONTROL PTS.", " NUMBER OF STATIONS", " NUMBER OF MEASUREMENTS",
                                   " NUMBER OF REQUIRED TERMS"}) {
    ASSERT_EQ(LinesBeginning(check.lines, prefix).size(), 1u) << prefix;
    EXPECT_EQ(LinesBeginning(check.lines, prefix), LinesBeginning(run.lines, prefix)) << prefix;
  }
  EXPECT_TRUE(Has(check.lines, " NUMBER OF CONTROL PTS.  =     4"));
  EXPECT_TRUE(Has(check.lines, " NUMBER OF MEASUREMENTS =    38"));
  EXPECT_TRUE(Has(check.lines, " NUMBER OF VECTORS WITH CORRELATIONS =     0"));
  EXPECT_TRUE(Has(check.lines, " THE PROJECT CAN BE ADJUSTED"));
  EXPECT_EQ(check.lines.back(), "Stop - Program terminated.");
  // Every console line must end in CR LF, not only the ones checked above.
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(check.console));
}

TEST(Check, CountsTheVectorsWithUsableCorrelations) {
  TempProject project;
  CopySample(project);
  std::vector<std::string> lines = project.Lines("INFO.VEC");
  lines.at(4) += " -0.168475  0.137404 -0.271112";
  lines.at(5) += "  0.000000  0.000000  0.000000";
  // Correlations of 0.9 are named with their line number but left out of the count.
  lines.at(6) += "  0.900000  0.900000 -0.900000";  // refused: named, not counted
  project.Write("INFO.VEC", lines);
  const RunResult check = Check(project);
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_TRUE(Has(check.lines, " NUMBER OF VECTORS WITH CORRELATIONS =     2")) << check.console;
  EXPECT_EQ(LinesBeginning(check.lines, " LINE 7 OF INFO.VEC (CORRELATIONS NOT USED").size(), 1u);
}

TEST(Check, StationsCutOffFromControlFailWithTheirNames) {
  TempProject project;
  CopySample(project);
  std::vector<std::string> lines = project.Lines("INFO.VEC");
  // A vector between two new stations that are joined to nothing else.
  lines.push_back(" ISLAND1  ISLAND2       100.0000 0.0050     100.0000 0.0050     100.0000 0.0050");
  project.Write("INFO.VEC", lines);
  const RunResult check = Check(project);
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_TRUE(Has(check.lines, " *** STATION ISLAND1  HAS NO CONNECTION TO CONTROL")) << check.console;
  EXPECT_TRUE(Has(check.lines, " *** STATION ISLAND2  HAS NO CONNECTION TO CONTROL"));
  EXPECT_FALSE(Has(check.lines, " THE PROJECT CAN BE ADJUSTED"));
  // The last line is the premature-stop message and the exit status is 1.
  EXPECT_EQ(check.lines.back(), "NETWORK CANNOT BE ADJUSTED - PREMATURE STOP");
}

TEST(Check, AProjectThatStopsTheReadingFails) {
  {
    // A single control record with no last-control mark.
    TempProject project;  // no last-control mark: the control section never ends
    project.Write("INFO.VEC", {" CTRL1    40  0  0.00000  0.0100  77 30  0.00000  0.0100    100.0000  0.0200 0"});
    const RunResult check = Check(project);
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_TRUE(Has(check.lines, " UNEXPECTED END TO DATA")) << check.console;
  }
  {
    TempProject project;  // no INFO.VEC at all
    const RunResult check = Check(project);
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_TRUE(Has(check.lines, " INFO.VEC NOT FOUND - STOP")) << check.console;
    // Reading stops before any KORVAL.INF would be made.
    EXPECT_FALSE(project.Exists("KORVAL.INF"));
  }
}

TEST(Check, WithoutKorvalInfTheDefaultsAreShownAndNoFileIsMade) {
  TempProject project;
  project.CopyIn(testing::SampleFolder() / "INFO.VEC", "INFO.VEC");
  const auto before = Snapshot(project);
  const RunResult check = Check(project);
  EXPECT_EQ(check.exit_status, 0) << check.console;
  EXPECT_TRUE(Has(check.lines, " KORVAL.INF NOT FOUND - THE DEFAULT PARAMETERS"));
  // Without KORVAL.INF the default is the minimally constrained solution.
  EXPECT_TRUE(Has(check.lines, " (2) MINIMALLY CONSTRAINED (USE 1 CONTROL PT.) SOLUTION"));
  // An unchanged snapshot means no KORVAL.INF was written with the defaults.
  EXPECT_TRUE(Snapshot(project) == before);
}

// The program itself, as the user starts it.
struct Outcome {
  int status = -1;
  std::string console;
};
// The program runs in the project directory under a 20-second kill timeout. Its stdin is /dev/null
// so any prompt reads end of file, and stdout and stderr both go to the console file.
Outcome RunNetadj(const fs::path& dir, const std::string& arguments, const fs::path& console) {
  const std::string command = "cd '" + dir.string() + "' && timeout -s KILL 20 '" +
                              (fs::path(KORVAL_BIN_DIR) / "NETADJ").string() + "' " + arguments + " < /dev/null > '" +
                              console.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  Outcome outcome;
  // A normal exit gives its status; a signal gives 128 plus its number, so a timeout kill reads
  // 137.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  // Binary mode keeps the CR of each line for the CR LF checks.
  std::ifstream in(console, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.console = text.str();
  return outcome;
}

TEST(CheckProgram, WritesNothingAndAnswersWithItsStatus) {
  // The console files are written here, so they never change the snapshot of the project being
  // checked.
  TempProject console;  // the console goes outside the project checked
  TempProject project;
  CopySample(project);
  // A geoid file asked for (parameter 7 = 2) and missing is named but does
  // not keep the project from adjusting.
  std::vector<std::string> parameters = project.Lines("KORVAL.INF");
  // Columns 24 to 27 of the first parameter line hold parameter 7.
  parameters.at(0).replace(24, 4, FormatInteger(2, 4));
  project.Write("KORVAL.INF", parameters);
  const auto before = Snapshot(project);

  const Outcome good = RunNetadj(project.dir(), "--check", console.Path("good.txt"));
  EXPECT_EQ(good.status, 0) << good.console;
  EXPECT_NE(good.console.find(" GEOID.OUT NOT FOUND - NO ELEVATIONS WOULD BE COMPUTED\r\n"), std::string::npos);
  EXPECT_NE(good.console.find(" THE PROJECT CAN BE ADJUSTED\r\n"), std::string::npos);
  EXPECT_TRUE(Snapshot(project) == before);  // TEMP.PPP, OUT.VEC, KORVAL.INF: none made or touched

  std::vector<std::string> lines = project.Lines("INFO.VEC");
  lines.push_back(" ISLAND1  ISLAND2       100.0000 0.0050     100.0000 0.0050     100.0000 0.0050");
  project.Write("INFO.VEC", lines);
  // A new snapshot is taken because writing INFO.VEC has just changed the directory.
  const auto broken_before = Snapshot(project);
  const Outcome broken = RunNetadj(project.dir(), "--check", console.Path("broken.txt"));
  EXPECT_EQ(broken.status, 1) << broken.console;
  // A failing check must leave the project untouched too.
  EXPECT_TRUE(Snapshot(project) == broken_before);
}

}  // namespace
}  // namespace korval::netadj

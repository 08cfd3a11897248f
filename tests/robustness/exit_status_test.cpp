// The exit status of every program, run as a process, for each way a run can
// end: 0 only when the program did its job; 1 for every stop that ends it
// early (a missing or unreadable input, a network that cannot be adjusted, a
// limit, a refusal, the end of console input, a file that cannot be written).
// And the command line: --help, --version, and anything else (status 2).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/robustness/process_project.hpp"

namespace korval {
namespace {

using testing::ProcessRun;
using testing::RunBuilt;
using testing::TempProject;
namespace fs = std::filesystem;

// Each command-line test loops over these nine programs (help, version, wrong arguments, full
// console), so a program missing from this list gets none of those checks.
const std::vector<std::string> kPrograms = {"NETADJ", "CIRCUIT", "TOLCHECK", "PTEXPORT", "LOOK",
                                            "SOLNIMP", "RAWIMP",  "BASEIMP",  "VIEW"};

using Setup = std::function<void(const TempProject&)>;

// One way a run can end. The run must return exactly status, and its console output must contain
// the text in says; the absent and kept lists are checked only after the run.
struct Ending {
  std::string what;
  std::string program;
  // Null runs the copied project unchanged, because the test loop calls setup only when it is set.
  Setup setup;  // applied to a copy of the adjusted sample project
  std::vector<std::string> answers;
  int status;
  std::string says;  // a console text the ending shows
  // Each name must not exist once the run ends, e.g. C.TXT after PTEXPORT finds nothing to export:
  // the refused export must not leave an output file behind.
  std::vector<std::string> absent = {};  // files that are not there after the run
  // Each named file is read byte for byte before the run and compared after it, so the file must
  // exist once the setup is done.
  std::vector<std::string> kept = {};    // files the run leaves as the setup left them
};

// fs::remove returns false without throwing when the file is already gone, so a setup may remove a
// name the project lacks.
void Remove(const TempProject& p, const char* name) { fs::remove(p.Path(name)); }
// Puts an empty folder where the file was, so the name still exists but cannot be opened as a
// file, either for reading (" INFO.VEC IS A FOLDER") or for writing ("CANNOT BE OPENED").
void Block(const TempProject& p, const char* name) {
  fs::remove(p.Path(name));
  fs::create_directory(p.Path(name));
}
// Adds the line as one more CR LF record after the raw bytes, so it starts a new record only if
// the file already ends with a line break.
void Append(const TempProject& p, const char* name, const std::string& line) {
  p.WriteRaw(name, p.ReadRaw(name) + line + "\r\n");
}

// INFO.VEC of 701 control records: one more than the adjustment takes.
void TooManyControlPoints(const TempProject& p) {
  // Marks C0 to C700, each 1e-4 degree of latitude north of the one before (C700 at 40.07), all
  // passed as control with an empty pair list.
  std::vector<testing::Mark> marks;
  for (int k = 0; k < 701; ++k) {
    std::string name(1, 'C');
    name += std::to_string(k);
    marks.push_back({name, 40.0 + k * 1e-4, 105.0, 1500.0});
  }
  p.Write("INFO.VEC", testing::NetworkInfoVec(marks, marks.size(), {}));
}

// The sample's last control record without its mark in column 78.
void NoLastControlMark(const TempProject& p) {
  std::vector<std::string> lines = p.Lines("INFO.VEC");
  lines.at(3).at(77) = '0';
  p.Write("INFO.VEC", lines);
}

// The vector the sample sets aside (a blunder) put back in use.
void BlunderInUse(const TempProject& p) {
  std::vector<std::string> lines = p.Lines("INFO.VEC");
  lines.at(24).at(0) = ' ';
  p.Write("INFO.VEC", lines);
}

// count must not exceed lines.size(); with 6, only the first six lines of INFO.VEC are kept.
std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t count) {
  return {lines.begin(), lines.begin() + static_cast<long>(count)};
}

// 51 measurements of one line: more than CIRCUIT compares.
void FiftyOneMeasurements(const TempProject& p) {
  const std::vector<std::string> lines = p.Lines("INFO.VEC");
  std::vector<std::string> more(lines.begin(), lines.begin() + 5);
  for (int k = 0; k < 50; ++k) more.push_back(lines[4]);
  more.insert(more.end(), lines.begin() + 5, lines.end());
  p.Write("INFO.VEC", more);
}

// A standard solution report of a station south of the equator.
void SouthernReport(const TempProject& p) {
  // The northern latitude text must be in the report as written; it is replaced in a copy written
  // to SOUTH.TXT, so krvx096k.txt stays intact for the other SOLNIMP cases.
  std::string report = p.ReadRaw("krvx096k.txt");
  const std::string north = "LAT:   40 10 30.12345";
  report.replace(report.find(north), north.size(), "LAT:  -37 33 39.78155");
  p.WriteRaw("SOUTH.TXT", report);
}

// The table is built once, on the first call, and returned by reference. Every case runs on its
// own copy of the base project, so no case sees files another one left.
const std::vector<Ending>& Endings() {
  // A vector record between LOST1 and LOST2, appended to INFO.VEC in the "cannot be adjusted"
  // case.
  static const std::string kLostVector =
      " LOST1    LOST2         10.0000 0.0100      20.0000 0.0100      30.0000 0.0100";
  static const std::vector<Ending> endings = {
      // NETADJ
      {"adjusted", "NETADJ", nullptr, {""}, 0, "STANDARD ERROR OF UNIT WEIGHT"},
      {"no INFO.VEC", "NETADJ", [](auto& p) { Remove(p, "INFO.VEC"); }, {""}, 1, "INFO.VEC NOT FOUND - STOP"},
      {"INFO.VEC unreadable", "NETADJ", [](auto& p) { Block(p, "INFO.VEC"); }, {""}, 1,
       " INFO.VEC IS A FOLDER, NOT A FILE\r\n"},
      {"cannot be adjusted", "NETADJ", [](auto& p) { Append(p, "INFO.VEC", kLostVector); }, {""}, 1,
       "NETWORK CANNOT BE ADJUSTED - PREMATURE STOP"},
      {"limit", "NETADJ", TooManyControlPoints, {""}, 1, "MAXIMUM NUMBER OF CONTROL POINTS EXCEEDED - STOP"},
      {"zone data", "NETADJ", [](auto& p) { p.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 2, 200, 1, 1, 0)); },
       {""}, 1, "HOLDS NO CONSTANTS FOR ZONE"},
      {"no GEOID.OUT", "NETADJ", [](auto& p) { p.Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 1, 0, 1, 2, 0)); },
       {""}, 1, "GEOID.OUT NOT FOUND"},
      {"end of input", "NETADJ", nullptr, {}, 1, " END OF CONSOLE INPUT - STOP"},
      {"report cannot be written", "NETADJ", [](auto& p) { Block(p, "OUT.VEC"); }, {""}, 1,
       "OUT.VEC CANNOT BE OPENED - STOP"},
      {"no last-control mark", "NETADJ", NoLastControlMark, {""}, 1,
       " THE CONTROL SECTION RAN INTO 38 VECTOR RECORDS: THE LAST-CONTROL MARK (1 IN COLUMN 78) IS PROBABLY MISSING\r\n"
       " LINE 4 OF INFO.VEC (THE LAST CONTROL RECORD BEFORE THEM - PUT 1 IN ITS COLUMN 78):  K 412    40 28 24.27030"},
      // CIRCUIT
      {"loops closed", "CIRCUIT", nullptr, {".02 10", "HORSETTH", "1", "1", "1", "Q", ""}, 0,
       "SUCCESSFUL PROGRAM TERMINATION"},
      {"automatic loops only", "CIRCUIT", nullptr, {".02 10", ""}, 0, "SUCCESSFUL PROGRAM TERMINATION"},
      {"no loop to total", "CIRCUIT", [](auto& p) { p.Write("INFO.VEC", FirstLines(p.Lines("INFO.VEC"), 6)); },
       {".02 10", ""}, 0, "Stop - Program terminated."},
      {"no VECTOR.COR", "CIRCUIT", [](auto& p) { Remove(p, "VECTOR.COR"); }, {".02 10"}, 1,
       " VECTOR.COR NOT FOUND: NETADJ WITH STATE PLANE OUTPUT (MENU ITEMS 4 AND 5) WRITES IT\r\n"
       "INCOMPLETE DATA FOUND - PREMATURE STOP"},
      {"no INFO.VEC", "CIRCUIT", [](auto& p) { Remove(p, "INFO.VEC"); }, {".02 10"}, 1,
       " INFO.VEC NOT FOUND IN THIS FOLDER"},
      {"repeated line beyond tolerance", "CIRCUIT", BlunderInUse, {".02 10", ""}, 0,
       " OBS #    20 AND    21 KECHTER  - TRILBY   CLOSURE =   0.2470 M.  PPM =     63.9  1/       15645\r\n"
       " THE COMPARISONS BEYOND TOLERANCE ARE WRITTEN TO LOOP.VEC"},
      {"loop beyond tolerance", "CIRCUIT", BlunderInUse, {".02 10", ""}, 0,
       " LOOP KECHTER  TRILBY   HARMONY  KECHTER  CLOSURE =   0.1296 M.  PPM =     12.8  1/       78048\r\n"
       " THE LOOP CLOSURES BEYOND TOLERANCE ARE WRITTEN TO LOOP.VEC"},
      {"limit", "CIRCUIT", FiftyOneMeasurements, {".02 10"}, 1, "MORE THAN 50 MEASUREMENTS OF ONE LINE - STOP"},
      {"end of input", "CIRCUIT", nullptr, {".02 10"}, 1, " END OF CONSOLE INPUT - STOP"},
      {"report cannot be written", "CIRCUIT", [](auto& p) { Block(p, "LOOP.VEC"); }, {".02 10", ""}, 1,
       "CANNOT OPEN TEMP.PPP OR LOOP.VEC - STOP"},
      // TOLCHECK
      {"tested", "TOLCHECK", nullptr, {""}, 0, "END OF GPS POSITIONAL TOLERANCE ANALYIS"},
      {"no OUT.VEC", "TOLCHECK", [](auto& p) { Remove(p, "OUT.VEC"); }, {""}, 1,
       "NO OUT.VEC OR INFO.VEC SO NO POSITIONAL TOLERANCE"},
      {"refusal", "TOLCHECK",
       [](auto& p) {
         // KORVAL.INF is rewritten and NETADJ rerun so that the OUT.VEC TOLCHECK reads comes from
         // that adjustment. The rerun's status is not checked; the refusal TOLCHECK prints is what
         // the case tests.
         p.Write("KORVAL.INF", testing::ParameterFile(2, 1, 1, 1, 0, 1, 1, 0));
         RunBuilt(p, "NETADJ", {""});
       },
       {""}, 1, "MINIMALLY CONSTRAINED ADJUSTMENTS - STOP"},
      {"end of input", "TOLCHECK", nullptr, {}, 1, " END OF CONSOLE INPUT - STOP"},
      {"listing cannot be written", "TOLCHECK", [](auto& p) { Block(p, "PT.VEC"); }, {""}, 1,
       "PT.VEC CANNOT BE OPENED - STOP"},
      {"tolerances cannot be kept", "TOLCHECK",
       [](auto& p) {
         // PT.VEC is written before POS.TOL is blocked, and kept names it, so a run stopped by
         // POS.TOL must leave the earlier listing byte for byte.
         p.Write("PT.VEC", {" THE LISTING OF AN EARLIER TEST"});
         Block(p, "POS.TOL");
       },
       {""}, 1, " POS.TOL CANNOT BE OPENED - STOP\r\nEND OF GPS POSITIONAL TOLERANCE ANALYIS", {}, {"PT.VEC"}},
      // PTEXPORT
      {"exported", "PTEXPORT", nullptr, {"C.TXT", "1", "1", "1", "1"}, 0, "Stop - Program terminated."},
      {"nothing to export", "PTEXPORT",
       [](auto& p) {
         // With both inputs gone PTEXPORT has nothing to read, and C.TXT, the file name it is
         // given, is listed as absent.
         Remove(p, "OUT.VEC");
         Remove(p, "VECTOR.COR");
       },
       {"C.TXT", "1", "1", "1", "1"}, 1,
       " NO VECTOR.COR TO GET STATE PLANE COORDINATES\r\n NOTHING TO EXPORT - RUN NETADJ IN THIS FOLDER FIRST\r\n"
       "Stop - Program terminated.", {"C.TXT"}},
      {"end of input", "PTEXPORT", nullptr, {"C.TXT", "1"}, 1, " END OF CONSOLE INPUT - STOP"},
      // LOOK
      {"job written", "LOOK", nullptr, {}, 0, "TYPE VIEW AND PRESS ENTER"},
      {"no VECTOR.COR", "LOOK", [](auto& p) { Remove(p, "VECTOR.COR"); }, {}, 0, "PLACED FROM VECTOR.GEO"},
      {"no VECTOR.COR or VECTOR.GEO", "LOOK",
       [](auto& p) {
         // Removing VECTOR.COR alone still ends with status 0 (the case above places stations from
         // VECTOR.GEO); only the lack of both is status 1.
         Remove(p, "VECTOR.COR");
         Remove(p, "VECTOR.GEO");
       },
       {}, 1, "ERROR - VECTOR.COR NOT FOUND, NOR VECTOR.GEO"},
      {"no last control", "LOOK", [](auto& p) { p.Write("INFO.VEC", {p.Lines("INFO.VEC").at(0)}); }, {}, 1,
       "ERROR - INFO.VEC CANNOT BE READ"},
      {"job cannot be written", "LOOK", [](auto& p) { Block(p, "VECTOR.LSA"); }, {}, 1,
       "ERROR - CANNOT WRITE VECTOR.LSA - STOP"},
      // VIEW
      {"drawn", "VIEW", [](auto& p) { RunBuilt(p, "LOOK", {}); }, {}, 0, "REPORT WRITTEN TO"},
      {"no job", "VIEW", nullptr, {}, 1, "TEMP.JOB NOT FOUND - RUN LOOK FIRST"},
      {"page cannot be written", "VIEW",
       [](auto& p) {
         // LOOK runs first so VIEW gets past its TEMP.JOB check and reaches the write of
         // REPORT.HTM, which the folder then blocks.
         RunBuilt(p, "LOOK", {});
         Block(p, "REPORT.HTM");
       },
       {}, 1, "ERROR - CANNOT WRITE REPORT.HTM"},
      // SOLNIMP
      {"imported", "SOLNIMP", nullptr, {"BM42", "N", ""}, 0, "Stop - Program terminated."},
      {"standard report", "SOLNIMP", nullptr, {"krvx096k", "", ""}, 0, " UNKNOWN STATION NAME IN OPUS IS KRVX"},
      {"end of input", "SOLNIMP", nullptr, {"NOSUCH"}, 1, " END OF CONSOLE INPUT - STOP"},
      {"imported south of the equator", "SOLNIMP", SouthernReport, {"SOUTH", "", ""}, 0, "Stop - Program terminated."},
      {"project file cannot be written", "SOLNIMP", [](auto& p) { Block(p, "INFO.VEC"); }, {"BM42", "N", ""}, 1,
       "INFO.VEC COULD NOT BE OPENED - STOP"},
      // RAWIMP
      {"imported", "RAWIMP", nullptr, {"0.01 1", "JOB1", ""}, 0, "ADDED TO INFO.VEC"},
      {"end of input", "RAWIMP", nullptr, {"0.01 1"}, 1, " END OF CONSOLE INPUT - STOP"},
      {"project file cannot be written", "RAWIMP", [](auto& p) { Block(p, "INFO.VEC"); }, {"0.01 1", "JOB1", ""}, 1,
       "INFO.VEC COULD NOT BE OPENED - STOP"},
      // BASEIMP
      {"imported", "BASEIMP", [](auto& p) { Remove(p, "TEMP.PPP"); }, {"INFO.VEC", "1", "GEO1.TXT", ""}, 0,
       "Stop - Program terminated.", {"TEMP.PPP"}},
      {"end of input", "BASEIMP", nullptr, {"INFO.VEC"}, 1, " END OF CONSOLE INPUT - STOP"},
      {"log cannot be written", "BASEIMP", [](auto& p) { Block(p, "REPORT"); }, {"INFO.VEC", "1", "GEO1.TXT", ""},
       1, "REPORT COULD NOT BE OPENED - STOP"},
  };
  return endings;
}

// base_ is built once for the suite and is never run in directly: each test copies it into a
// TempProject of its own.
class ExitStatus : public ::testing::Test {
 protected:
  // The sample project adjusted with state plane output, with the
  // importers' inputs beside it.
  static void SetUpTestSuite() {
    // Owned through a raw pointer that TearDownTestSuite deletes; it lives from the first test of
    // the suite to the last.
    base_ = new TempProject();
    base_->CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
    base_->CopyIn(testing::SourceFile("examples/sample/KORVAL.INF"), "KORVAL.INF");
    base_->CopyIn(testing::TestSource("solnimp/fixtures/BM42.TXT"), "BM42.TXT");
    base_->CopyIn(testing::TestSource("solnimp/fixtures/krvx096k.txt"), "krvx096k.txt");
    base_->CopyIn(testing::TestSource("rawimp/fixtures/JOB1.RW5"), "JOB1.RW5");
    base_->CopyIn(testing::TestSource("baseimp/fixtures/GEO1.TXT"), "GEO1.TXT");
    // Every case and every command-line run starts from this adjusted project, so the adjustment's
    // output is shown if it fails.
    const ProcessRun adjusted = RunBuilt(*base_, "NETADJ", {""});
    ASSERT_EQ(adjusted.status, 0) << adjusted.out;
  }
  static void TearDownTestSuite() { delete base_; }
  static TempProject* base_;
};

// The definition of the static member the fixture declares, null until SetUpTestSuite runs.
TempProject* ExitStatus::base_ = nullptr;

TEST_F(ExitStatus, ZeroOnlyWhenTheJobIsDoneAndOneForEveryEarlyEnd) {
  for (const Ending& ending : Endings()) {
    SCOPED_TRACE(ending.program + ": " + ending.what);
    TempProject project;
    // A fresh copy for each ending, so one ending's setup and run cannot leak into the next.
    testing::CopyProject(*base_, project);
    if (ending.setup) ending.setup(project);
    std::vector<std::string> before;
    // The files are read in the order kept lists them, so before[k] pairs with ending.kept[k] in
    // the comparison after the run.
    for (const std::string& name : ending.kept) before.push_back(project.ReadRaw(name));
    const ProcessRun run = RunBuilt(project, ending.program, ending.answers);
    EXPECT_EQ(run.status, ending.status) << run.out;
    EXPECT_TRUE(run.Says(ending.says)) << run.out;
    // Every line the program writes must end with CR LF, for the early ends as for the successful
    // runs.
    EXPECT_TRUE(testing::AllLinesEndWithCrLf(run.out));
    for (const std::string& name : ending.absent) EXPECT_FALSE(project.Exists(name)) << name;
    for (size_t k = 0; k < ending.kept.size(); ++k) EXPECT_EQ(project.ReadRaw(ending.kept[k]), before[k]);
  }
}

// The command line: every program explains itself (--help or -h) and says its version; any
// other argument is refused in one line with status 2, before the program
// reads or writes a file of the project.
TEST_F(ExitStatus, HelpVersionAndAnyOtherArgument) {
  TempProject project;
  testing::CopyProject(*base_, project);
  // One snapshot before every program's command-line runs, compared at the end: none of those
  // runs, refused or not, may change a file of the project.
  const testing::Snapshot before = testing::TakeSnapshot(project);
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    const ProcessRun help = RunBuilt(project, program, {}, "--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 tests for a prefix: for NETADJ the help must begin with " NETADJ - ".
    EXPECT_EQ(help.out.rfind(" " + program + " - ", 0), 0u) << help.out;
    for (const char* part : {" READS:", " WRITES:", " OPTIONS:", "--version", " EXIT STATUS:", "  0  THE JOB WAS DONE",
                             "  1  THE RUN ENDED EARLY", "  2  AN UNKNOWN ARGUMENT"}) {
      EXPECT_TRUE(help.Says(part)) << part;
    }
    EXPECT_TRUE(testing::AllLinesEndWithCrLf(help.out));
    EXPECT_EQ(help.error, "");
    // -h is --help.
    const ProcessRun short_help = RunBuilt(project, program, {}, "-h");
    EXPECT_EQ(short_help.status, 0);
    // The whole text must match byte for byte, not just its opening.
    EXPECT_EQ(short_help.out, help.out);

    const ProcessRun version = RunBuilt(project, program, {}, "--version");
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.lines.size(), 1u) << version.out;
    // Only the major version is fixed: a single line that begins with " NETADJ 1." for NETADJ.
    EXPECT_EQ(version.lines[0].rfind(" " + program + " 1.", 0), 0u) << version.out;

    for (const std::string& wrong : {std::string("--nonsense"), std::string("-x"), std::string("INFO.VEC"),
                                     std::string("--help --version")}) {
      // A refused argument must give status 2, nothing on standard output and a single record on
      // standard error that names the program.
      const ProcessRun refused = RunBuilt(project, program, {""}, wrong);
      EXPECT_EQ(refused.status, 2) << wrong;
      EXPECT_EQ(refused.out, "") << wrong;
      EXPECT_EQ(SplitRecords(refused.error).size(), 1u) << refused.error;
      EXPECT_NE(refused.error.find(program), std::string::npos) << refused.error;
    }
  }
  EXPECT_EQ(testing::Differences(before, testing::TakeSnapshot(project)), std::vector<std::string>{});
}

// A console that cannot be written (a full device) hides what the program
// said: no success, for the help text as for a whole run.
TEST_F(ExitStatus, AConsoleThatCannotBeWrittenIsNoSuccess) {
  // The script execs $0 with $@, so the shell is replaced and the status seen is the program's
  // own. Every write to /dev/full fails for lack of space.
  const std::string to_full_device = "sh -c 'exec \"$0\" \"$@\" > /dev/full'";
  TempProject project;
  testing::CopyProject(*base_, project);
  for (const std::string& program : kPrograms) {
    // --help writes only to the console, so when that write fails even the help must end with
    // status 1.
    EXPECT_EQ(RunBuilt(project, program, {}, "--help", to_full_device).status, 1) << program;
  }
  // A whole NETADJ run whose console cannot be written must also end with status 1, not 0.
  EXPECT_EQ(RunBuilt(project, "NETADJ", {""}, {}, to_full_device).status, 1);
}

}  // namespace
}  // namespace korval

// One run, one state: every program, run as a process on a project that
// holds the files of earlier runs, is made unable to write one of the files
// it would change: the disk refuses the data of each file of its save in turn
// (strace makes the system's sync of that file fail as a full disk does), or
// the file itself is a directory. The run must end with status 1, name the
// file, and leave every file of the project byte for byte as it was, with no
// new one.
//
// And the runs of the adjustment that stop early: the report keeps what was
// written before the stop, and never stands beside positions or a state plane
// listing of an earlier run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "tests/robustness/process_project.hpp"

namespace korval {
namespace {

using testing::Differences;
using testing::ProcessRun;
using testing::RunBuilt;
using testing::Snapshot;
using testing::TakeSnapshot;
using testing::TempProject;
namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

// The sample project after a whole round of the suite: adjusted with state
// plane output and elevations, loops, tolerance, plot job, picture and export.
// And a project after each importer has run once.
class ProjectsAfterARound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    adjusted_ = new TempProject();
    adjusted_->CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
    adjusted_->CopyIn(testing::SourceFile("examples/sample/KORVAL.INF"), "KORVAL.INF");
    RunOrFail(*adjusted_, "NETADJ", {""});
    RunOrFail(*adjusted_, "CIRCUIT", {".02 10", "HORSETTH", "1", "1", "1", "Q", ""});
    RunOrFail(*adjusted_, "TOLCHECK", {""});
    RunOrFail(*adjusted_, "LOOK", {});
    RunOrFail(*adjusted_, "VIEW", {});
    RunOrFail(*adjusted_, "PTEXPORT", {"COORDS.TXT", "2", "2", "1", "10"});

    imported_ = new TempProject();
    imported_->CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
    imported_->CopyIn(testing::TestSource("solnimp/fixtures/BM42.TXT"), "BM42.TXT");
    imported_->CopyIn(testing::TestSource("rawimp/fixtures/JOB1.RW5"), "JOB1.RW5");
    imported_->CopyIn(testing::TestSource("baseimp/fixtures/GEO1.TXT"), "GEO1.TXT");
    imported_->CopyIn(testing::TestSource("baseimp/fixtures/GEO2.TXT"), "GEO2.TXT");
    RunOrFail(*imported_, "SOLNIMP", {"BM42", "N", ""});
    RunOrFail(*imported_, "RAWIMP", {"0.01 1", "JOB1", ""});
    RunOrFail(*imported_, "BASEIMP", {"INFO.VEC", "1", "GEO1.TXT", ""});
  }
  static void TearDownTestSuite() {
    delete adjusted_;
    delete imported_;
  }

  static void RunOrFail(const TempProject& project, const std::string& program,
                        const std::vector<std::string>& answers) {
    const ProcessRun run = RunBuilt(project, program, answers);
    ASSERT_EQ(run.status, 0) << program << "\n" << run.out;
  }

  static std::unique_ptr<TempProject> CopyOf(const TempProject& base) {
    auto project = std::make_unique<TempProject>();
    testing::CopyProject(base, *project);
    return project;
  }

  static TempProject* adjusted_;
  static TempProject* imported_;
};

TempProject* ProjectsAfterARound::adjusted_ = nullptr;
TempProject* ProjectsAfterARound::imported_ = nullptr;

// Sets the first vector of INFO.VEC aside (the line after the last control
// record of the sample), so that a new adjustment differs from the old one.
void SetAsideFirstVector(const TempProject& project) {
  std::vector<std::string> lines = project.Lines("INFO.VEC");
  lines.at(4)[0] = '*';
  project.Write("INFO.VEC", lines);
}

struct Rerun {
  std::string program;
  bool from_imports;  // the imported project, else the adjusted one
  std::function<void(const TempProject&)> change;
  std::vector<std::string> answers;
  std::vector<std::string> must_change;  // files the rerun rewrites when nothing is in its way
  std::vector<std::string> open_blocks;  // files that are also tried as directories
};

const std::vector<Rerun>& Reruns() {
  static const std::vector<Rerun> reruns = {
      {"NETADJ", false, SetAsideFirstVector, {""}, {"OUT.VEC", "VECTOR.GEO", "VECTOR.COR"},
       {"OUT.VEC", "VECTOR.GEO", "VECTOR.COR"}},
      {"CIRCUIT", false, nullptr, {"0 0", "HORSETTH", "2", "1", "1", "Q", ""}, {"LOOP.VEC"}, {"LOOP.VEC"}},
      {"TOLCHECK", false, nullptr, {"Y", "0.01", "20000"}, {"PT.VEC", "POS.TOL"}, {"PT.VEC", "POS.TOL"}},
      {"LOOK", false, SetAsideFirstVector, {}, {"VECTOR.LSA"}, {"VECTOR.LSA", "TEMP.JOB"}},
      {"VIEW", false, [](const TempProject& p) { fs::remove(p.Path("OUT.VEC")); }, {},
       {"VECTOR.SVG", "REPORT.HTM"}, {"VECTOR.SVG", "REPORT.HTM"}},
      {"PTEXPORT", false, nullptr, {"COORDS.TXT", "Y", "1", "1", "1", "10"}, {"COORDS.TXT"}, {}},
      // The CSV for a GIS and its column types file: saved together.
      {"PTEXPORT", false, nullptr, {"COORDS.CSV", "1", "1", "1", "17"}, {"COORDS.CSV", "COORDS.csvt"}, {"COORDS.csvt"}},
      {"SOLNIMP", true, nullptr, {"BM42", "Y", "0.01 1", ""}, {"OPUS.VEC", "INFO.VEC"}, {"OPUS.VEC", "INFO.VEC"}},
      {"RAWIMP", true, nullptr, {"0.01 1", "JOB1", ""}, {"INFO.VEC"}, {"INFO.VEC"}},
      {"BASEIMP", true, nullptr, {"INFO.VEC", "1", "GEO2.TXT", ""}, {"INFO.VEC", "REPORT"}, {"REPORT"}},
  };
  return reruns;
}

TEST_F(ProjectsAfterARound, AFileThatCannotBeWrittenLeavesEveryFileOfTheProjectAsItWas) {
  for (const Rerun& rerun : Reruns()) {
    SCOPED_TRACE(rerun.program);
    const TempProject& base = rerun.from_imports ? *imported_ : *adjusted_;
    const auto prepared = [&]() {
      auto project = CopyOf(base);
      if (rerun.change) rerun.change(*project);
      return project;
    };

    // Nothing in the way: the run rewrites its files.
    auto free_run = prepared();
    const Snapshot old = TakeSnapshot(*free_run);
    const ProcessRun done = RunBuilt(*free_run, rerun.program, rerun.answers);
    ASSERT_EQ(done.status, 0) << done.out;
    const std::vector<std::string> changed = Differences(old, TakeSnapshot(*free_run));
    for (const std::string& name : rerun.must_change) {
      EXPECT_NE(std::find(changed.begin(), changed.end(), name), changed.end())
          << name << " was not rewritten; changed: " << Joined(changed);
    }

    // The disk refuses each sync of the save in turn (the journal, each new
    // file, the folders). A save may pass over a refusal it does not need (the
    // journal of a save of one file, a folder synced once its files are in
    // place); else nothing of it is saved.
    const TempProject logs;
    const ProcessRun counted =
        RunBuilt(*prepared(), rerun.program, rerun.answers, {}, testing::CountingSyncs(logs.Path("syncs").string()));
    ASSERT_EQ(counted.status, 0) << counted.out;
    const size_t syncs = logs.Lines("syncs").size();
    std::vector<std::string> refused;
    for (size_t k = 1; k <= syncs; ++k) {
      SCOPED_TRACE("sync " + std::to_string(k) + " refused");
      auto project = prepared();
      const Snapshot before = TakeSnapshot(*project);
      const ProcessRun run =
          RunBuilt(*project, rerun.program, rerun.answers, {}, testing::FailingSync(static_cast<int>(k)));
      if (run.status == 0) {
        for (const auto& [name, content] : TakeSnapshot(*project)) {
          EXPECT_EQ(name.find("KORVAL.JN"), std::string::npos) << name;
          EXPECT_EQ(name.find(".korval-"), std::string::npos) << name;
        }
        continue;
      }
      EXPECT_EQ(run.status, 1) << run.out;
      const size_t said = run.out.find(" COULD NOT WRITE ");
      ASSERT_NE(said, std::string::npos) << run.out;
      refused.push_back(run.out.substr(said + 17, run.out.find('\r', said) - said - 17));
      EXPECT_TRUE(run.Says(" NO FILE OF THIS RUN SAVED - THE PROJECT IS AS IT WAS")) << run.out;
      EXPECT_EQ(Differences(before, TakeSnapshot(*project)), std::vector<std::string>{});
    }
    for (const std::string& name : changed) {
      EXPECT_NE(std::find(refused.begin(), refused.end(), name), refused.end()) << name << " was never refused";
    }
    // A directory where the file should be.
    for (const std::string& name : rerun.open_blocks) {
      SCOPED_TRACE(name + " is a directory");
      auto project = prepared();
      fs::remove(project->Path(name));
      fs::create_directory(project->Path(name));
      const Snapshot before = TakeSnapshot(*project);
      const ProcessRun run = RunBuilt(*project, rerun.program, rerun.answers);
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_TRUE(run.Says(name)) << run.out;
      EXPECT_EQ(Differences(before, TakeSnapshot(*project)), std::vector<std::string>{});
    }
  }
}

// Links planted at every fixed name the saves use (the journals, the lock)
// and at the temporary names of earlier versions of the suite, pointing at
// INFO.VEC and at a file outside the project: every program runs as it would
// without them, and never writes through them.
TEST_F(ProjectsAfterARound, LinksPlantedAtTheSavesNamesLeaveTheirTargetsUntouched) {
  TempProject outside;
  outside.Write("KEEP.TXT", {"a file of someone else"});
  for (const Rerun& rerun : Reruns()) {
    SCOPED_TRACE(rerun.program);
    auto project = CopyOf(rerun.from_imports ? *imported_ : *adjusted_);
    if (rerun.change) rerun.change(*project);
    const std::string info_vec = project->ReadRaw("INFO.VEC");
    std::vector<std::string> names = {"KORVAL.JNS", "KORVAL.JNL", "KORVAL.JNU", "KORVAL.LCK"};
    for (const std::string& file : rerun.must_change) {
      names.push_back(file + ".korval-tmp");
      names.push_back(file + ".korval-old");
    }
    for (size_t k = 0; k < names.size(); ++k) {
      const fs::path target = k % 2 == 0 ? outside.Path("KEEP.TXT") : project->Path("INFO.VEC");
      fs::create_symlink(target, project->Path(names[k]));
    }
    const ProcessRun run = RunBuilt(*project, rerun.program, rerun.answers);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(outside.Lines("KEEP.TXT"), std::vector<std::string>{"a file of someone else"});
    if (rerun.program != "SOLNIMP" && rerun.program != "RAWIMP" && rerun.program != "BASEIMP") {
      EXPECT_EQ(project->ReadRaw("INFO.VEC"), info_vec);
    }
  }
}

// The adjustment in a fresh folder whose state plane listing cannot be
// written: not one file appears, not even an empty one.
TEST(OneRunOneState, AFreshFolderGetsNoFileWhenTheLastOutputCannotBeWritten) {
  TempProject project;
  project.CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
  project.CopyIn(testing::SourceFile("examples/sample/KORVAL.INF"), "KORVAL.INF");
  fs::create_directory(project.Path("VECTOR.COR"));
  const Snapshot before = TakeSnapshot(project);
  const ProcessRun run = RunBuilt(project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.Says("VECTOR.COR CANNOT BE WRITTEN")) << run.out;
  EXPECT_EQ(Differences(before, TakeSnapshot(project)), std::vector<std::string>{});
}

// ---- Adjustments that stop early ----

class EarlyStops : public ProjectsAfterARound {
 protected:
  // The adjusted sample with its result files marked, so that a file left
  // from the earlier run is told from one of the new run; with error
  // ellipses of that run.
  std::unique_ptr<TempProject> MarkedProject() {
    auto project = CopyOf(*adjusted_);
    project->Write("ELLIPSE.VEC", {" ERROR ELLIPSES"});
    for (const char* name : {"OUT.VEC", "VECTOR.GEO", "VECTOR.COR", "ELLIPSE.VEC"}) {
      project->WriteRaw(name, project->ReadRaw(name) + " EARLIER RUN\r\n");
    }
    return project;
  }
  static bool FromEarlierRun(const TempProject& project, const std::string& name) {
    return project.ReadRaw(name).find(" EARLIER RUN") != std::string::npos;
  }
};

TEST_F(EarlyStops, AStopBeforeAnyRecordIsReadLeavesTheEarlierResultWhole) {
  auto project = MarkedProject();
  fs::remove(project->Path("INFO.VEC"));
  const Snapshot before = TakeSnapshot(*project);
  const ProcessRun run = RunBuilt(*project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1);
  // KORVAL.INF is written again as it was; nothing else is touched.
  EXPECT_EQ(Differences(before, TakeSnapshot(*project)), std::vector<std::string>{});
}

TEST_F(EarlyStops, ANetworkThatCannotBeAdjustedLeavesItsReportAndNoEarlierPositions) {
  auto project = MarkedProject();
  project->WriteRaw("INFO.VEC", project->ReadRaw("INFO.VEC") +
                                    " LOST1    LOST2         10.0000 0.0100      20.0000 0.0100      30.0000 0.0100\r\n");
  const ProcessRun run = RunBuilt(*project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.Says("NETWORK CANNOT BE ADJUSTED - PREMATURE STOP")) << run.out;
  // The report holds what was written before the stop.
  const std::string report = project->ReadRaw("OUT.VEC");
  EXPECT_NE(report.find(" *** STATION LOST1    HAS NO CONNECTION TO CONTROL"), std::string::npos);
  EXPECT_FALSE(FromEarlierRun(*project, "OUT.VEC"));
  // The positions, ellipses and listing of the earlier run are not left beside it.
  EXPECT_FALSE(project->Exists("VECTOR.GEO"));
  EXPECT_FALSE(project->Exists("VECTOR.COR"));
  EXPECT_FALSE(project->Exists("ELLIPSE.VEC"));
  // The other programs' files stay.
  EXPECT_TRUE(project->Exists("PT.VEC"));
  EXPECT_TRUE(project->Exists("VECTOR.LSA"));
}

TEST_F(EarlyStops, AMissingGeoidFileStopsAfterAWholeResult) {
  auto project = MarkedProject();
  project->Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 2, 60, 2, 2, 0.0));
  const ProcessRun run = RunBuilt(*project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.Says("GEOID.OUT NOT FOUND")) << run.out;
  for (const char* name : {"OUT.VEC", "VECTOR.GEO", "VECTOR.COR"}) {
    EXPECT_TRUE(project->Exists(name)) << name;
    EXPECT_FALSE(FromEarlierRun(*project, name)) << name;
  }
  EXPECT_FALSE(FromEarlierRun(*project, "ELLIPSE.VEC"));
}

TEST_F(EarlyStops, ConsoleInputEndingAtTheRobustQuestionKeepsThePassAndDropsTheEarlierListing) {
  auto project = MarkedProject();
  project->Write("KORVAL.INF", testing::ParameterFile(2, 2, 2, 2, 60, 2, 3, -16.9));
  const ProcessRun run = RunBuilt(*project, "NETADJ", {""});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.Says(" END OF CONSOLE INPUT - STOP")) << run.out;
  EXPECT_NE(project->ReadRaw("OUT.VEC").find(" STANDARD ERROR OF UNIT WEIGHT IS"), std::string::npos);
  EXPECT_FALSE(FromEarlierRun(*project, "OUT.VEC"));
  EXPECT_FALSE(FromEarlierRun(*project, "VECTOR.GEO"));
  EXPECT_TRUE(project->Exists("VECTOR.GEO"));
  // The state plane step was not reached: no listing of the earlier run.
  EXPECT_FALSE(project->Exists("VECTOR.COR"));
  EXPECT_FALSE(FromEarlierRun(*project, "ELLIPSE.VEC"));
}

TEST_F(EarlyStops, ARunWithoutStatePlaneOutputLeavesTheListingToItsReaders) {
  // The listing is no result of a run without state plane output: it stays,
  // and PTEXPORT and VIEW hold it against the report they read.
  auto project = MarkedProject();
  project->Write("KORVAL.INF", testing::ParameterFile(2, 2, 1, 1, 60, 1, 1, 0.0));
  const std::string listing = project->ReadRaw("VECTOR.COR");
  const ProcessRun run = RunBuilt(*project, "NETADJ", {""});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(project->ReadRaw("VECTOR.COR"), listing);
  EXPECT_FALSE(FromEarlierRun(*project, "VECTOR.GEO"));
  EXPECT_FALSE(FromEarlierRun(*project, "ELLIPSE.VEC"));
}

}  // namespace
}  // namespace korval

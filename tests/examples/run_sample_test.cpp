// examples/run-sample.sh as a user runs it: it reports the sample adjusted only
// when NETADJ did adjust it, judged by the exit status and by the report, and
// an installed copy never writes beside itself. And the template project,
// which users copy, reads and adjusts as it stands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/project.hpp"

namespace korval {
namespace {

namespace fs = std::filesystem;
using testing::TempProject;

struct ScriptRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` with bash in the folder `cwd`, its output and errors kept in
// out.txt and err.txt of `tree`.
ScriptRun RunIn(const TempProject& tree, const fs::path& cwd, const std::string& command) {
  const std::string line = "cd '" + cwd.string() + "' && bash -c '" + command + "' > '" + tree.Path("out.txt").string() +
                           "' 2> '" + tree.Path("err.txt").string() + "' < /dev/null";
  const int raw = std::system(line.c_str());
  ScriptRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = tree.ReadRaw("out.txt");
  run.err = tree.ReadRaw("err.txt");
  return run;
}

// Runs the run-sample.sh of `tree` (a copy of the source tree's examples/)
// into the new folder `work`, with NETADJ taken from `netadj`.
ScriptRun RunSample(const TempProject& tree, const fs::path& netadj) {
  return RunIn(tree, tree.dir(), "NETADJ=" + netadj.string() + " examples/run-sample.sh work");
}

// A copy of examples/ (the script and the sample project) in the folder
// `top` of `tree`, as the source tree and an install (share/korval) hold it.
void CopyExamples(const TempProject& tree, const std::string& top = "") {
  const fs::path source = fs::path(KORVAL_SOURCE_DIR) / "examples";
  const fs::path examples = tree.Path(top) / "examples";
  fs::create_directories(examples / "sample");
  fs::copy_file(source / "run-sample.sh", examples / "run-sample.sh");
  for (const char* name : {"INFO.VEC", "KORVAL.INF", "answers.txt"}) {
    fs::copy_file(source / "sample" / name, examples / "sample" / name);
  }
}

const fs::path kNetadj = fs::path(KORVAL_BIN_DIR) / "NETADJ";

TEST(RunSample, AdjustsTheSampleAndShowsItsFigures) {
  TempProject tree;
  CopyExamples(tree);

  const ScriptRun run = RunSample(tree, kNetadj);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Sample project adjusted in"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("STANDARD ERROR OF UNIT WEIGHT IS      0.946"), std::string::npos) << run.out;
  EXPECT_TRUE(tree.Exists("work/VECTOR.COR"));
}

// The last control record loses its mark: NETADJ reads every vector as a
// control record, finds no end of control and stops early.
TEST(RunSample, ProjectWithoutItsLastControlMarkIsReportedAsFailed) {
  TempProject tree;
  CopyExamples(tree);
  std::vector<std::string> info = tree.Lines("examples/sample/INFO.VEC");
  bool unmarked = false;
  for (std::string& line : info) {
    if (line.size() >= 78 && line[77] == '1') {
      line[77] = '0';
      unmarked = true;
    }
  }
  ASSERT_TRUE(unmarked);
  tree.Write("examples/sample/INFO.VEC", info);

  const ScriptRun run = RunSample(tree, kNetadj);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find("adjusted"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("FAILED"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("UNEXPECTED END TO DATA"), std::string::npos) << run.err;
}

// A NETADJ that ends with a non-zero status fails the run even when its report
// looks complete.
TEST(RunSample, NonZeroExitStatusIsAFailureWhateverTheReport) {
  TempProject tree;
  CopyExamples(tree);
  tree.WriteRaw("NETADJ",
                "#!/bin/sh\n"
                "cat > /dev/null\n"
                "printf ' STANDARD ERROR OF UNIT WEIGHT IS      0.946\\r\\n' > OUT.VEC\n"
                "echo ' OUT.VEC CANNOT BE OPENED - STOP'\n"
                "exit 1\n");
  fs::permissions(tree.Path("NETADJ"), fs::perms::owner_all);

  const ScriptRun run = RunSample(tree, tree.Path("NETADJ"));

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find("adjusted"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("exit status 1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("CANNOT BE OPENED"), std::string::npos) << run.err;
}

// Without a folder named, the script of the source tree adjusts into its
// build/sample-run, made anew, and the README's LOOK and VIEW example draws it
// there as often as it is run; an installed copy (no CMake project beside its
// examples/) writes nothing into the install tree and makes a new folder under
// the current directory at every run, keeping the earlier one.
TEST(RunSample, WithoutAFolderRunsTwiceIntoItsDefaultFolders) {
  std::string readme_example;
  std::ifstream readme(fs::path(KORVAL_SOURCE_DIR) / "README.md");
  for (std::string line; std::getline(readme, line);) {
    if (line.find("../bin/VIEW") != std::string::npos) readme_example = line;
  }
  ASSERT_FALSE(readme_example.empty());

  struct Case {
    const char* name;
    std::string top;  // where examples/ lies in the tree
    std::string command;
    std::vector<const char*> made;  // files the two runs leave, under the tree
    std::ptrdiff_t made_in_user_folder;
  };
  const std::string script = "NETADJ=" + kNetadj.string() + " ";
  const Case cases[] = {
      {"source tree", "", readme_example, {"build/sample-run/OUT.VEC", "build/sample-run/VECTOR.SVG"}, 0},
      {"installed", "share/korval", script + "../share/korval/examples/run-sample.sh",
       {"user/korval-sample/OUT.VEC", "user/korval-sample-2/OUT.VEC"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProject tree;
    CopyExamples(tree, c.top);
    if (c.top.empty()) {
      tree.WriteRaw("CMakeLists.txt", "project(Source)\n");
      fs::create_directories(tree.Path("build"));
      fs::create_directory_symlink(KORVAL_BIN_DIR, tree.Path("build/bin"));
    }
    const fs::path user = tree.Path("user");
    fs::create_directories(user);
    const fs::path cwd = c.top.empty() ? tree.dir() : user;

    for (int run = 1; run <= 2; ++run) {
      const ScriptRun result = RunIn(tree, cwd, c.command);
      ASSERT_EQ(result.status, 0) << c.command << "\n" << result.out << result.err;
    }

    for (const char* name : c.made) EXPECT_TRUE(tree.Exists(name)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), c.made_in_user_folder);
    if (!c.top.empty()) {
      EXPECT_FALSE(fs::exists(tree.Path(c.top) / "build"));
    }
  }
}

// The template's records are in the right columns: NETADJ reads all of them
// (no line ignored), adjusts the network and writes the state plane listing.
// Copies the example project `name` of examples/ into `project` and runs
// NETADJ there with its answers; the exit status.
int AdjustExample(const TempProject& project, const std::string& name) {
  const fs::path source = fs::path(KORVAL_SOURCE_DIR) / "examples" / name;
  for (const char* file : {"INFO.VEC", "KORVAL.INF", "answers.txt"}) project.CopyIn(source / file, file);
  const std::string command = "cd '" + project.dir().string() + "' && '" + kNetadj.string() +
                              "' < answers.txt > console.txt 2>&1";
  return std::system(command.c_str());
}

TEST(TemplateProject, AdjustsAsItStandsWithEveryLineRead) {
  TempProject project;
  ASSERT_EQ(AdjustExample(project, "template"), 0);

  const std::string console = project.ReadRaw("console.txt");
  EXPECT_EQ(console.find("IGNORED"), std::string::npos) << console;
  const std::string report = project.ReadRaw("OUT.VEC");
  EXPECT_NE(report.find("NUMBER OF STATIONS =     4"), std::string::npos) << report;
  EXPECT_NE(report.find("PASSES AT THE 5 % SIGNIFICANCE LEVEL"), std::string::npos) << report;
  EXPECT_EQ(project.Lines("VECTOR.COR").size(), 4u);
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(project.ReadRaw("INFO.VEC")));
}

// The correlated example (the sample's vectors with correlations of the size
// GPS baselines carry) adjusts X, Y and Z together and writes the
// standardized residuals, whose redundancy numbers add up to its degrees of
// freedom.
TEST(CorrelatedProject, AdjustsTogetherWithRedundancyNumbersThatAddUp) {
  TempProject project;
  ASSERT_EQ(AdjustExample(project, "correlated"), 0);

  const std::string report = project.ReadRaw("OUT.VEC");
  EXPECT_NE(report.find("VECTOR CORRELATIONS USED FOR    38 MEASUREMENTS - X, Y, Z ADJUSTED TOGETHER"),
            std::string::npos);
  const std::vector<std::string> residuals = project.Lines("RESIDUAL.VEC");
  ASSERT_EQ(residuals.size(), 8u + 3 * 38);
  EXPECT_EQ(residuals[5], " SUM OF REDUNDANCY NUMBERS =     78.000000   DOF =    78");
  EXPECT_EQ(residuals[6], "");
}

}  // namespace
}  // namespace korval

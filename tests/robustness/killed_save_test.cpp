// A run killed in the middle of its save, at every step of it, and the next
// program started in the folder: every file of the project is wholly of the
// old state or wholly of the new one, all of one side, and nothing is left
// over. The kill is a SIGKILL that the run sends itself just before the k-th
// step of its save (a child process per k); the recovery by the next program
// is killed the same way at each of its own steps, and the one after it must
// still reach one side.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include "netadj/run.hpp"
#include "solnimp/run.hpp"
#include "tests/robustness/process_project.hpp"

namespace korval {
namespace {

using testing::Snapshot;
using testing::TakeSnapshot;
using testing::TempProject;

struct Case {
  std::string program;
  ProgramBody body;
  std::function<void(const TempProject&)> prepare;  // the project before the run
  std::vector<std::string> answers;
};

// The step check of a run that kills itself before its `k`-th step.
SaveStepCheck KillAt(int k) {
  auto count = std::make_shared<int>(0);
  return [k, count](const SaveStep&) {
    if (++*count == k) ::raise(SIGKILL);
    return true;
  };
}

// Runs `body` in a child process that kills itself at step `k`; true when it
// was killed (the run has fewer steps than k otherwise).
bool RunKilledAt(const TempProject& project, const std::string& program, const ProgramBody& body,
                 const std::vector<std::string>& answers, int k) {
  std::cout.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    testing::RunWithAnswers(project, body, answers, RunSettings{program, KillAt(k)});
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A program started in the folder: it recovers what it finds, then does nothing.
testing::RunResult StartIn(const TempProject& project) {
  return testing::RunWithAnswers(project, [](Session&) {}, {}, RunSettings{"LOOK", {}});
}

std::unique_ptr<TempProject> CopyOf(const TempProject& project) {
  auto copy = std::make_unique<TempProject>();
  testing::CopyProject(project, *copy);
  return copy;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // An adjustment that replaces a whole earlier result (report, positions,
      // ellipses, state plane listing) and the parameters.
      {"NETADJ", netadj::Run,
       [](const TempProject& p) {
         p.CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
         p.CopyIn(testing::SourceFile("examples/sample/KORVAL.INF"), "KORVAL.INF");
         ASSERT_EQ(testing::RunWithAnswers(p, netadj::Run, {""}).exit_status, 0);
         std::vector<std::string> lines = p.Lines("INFO.VEC");
         lines.at(4)[0] = '*';
         p.Write("INFO.VEC", lines);
       },
       {""}},
      // An import that rewrites OPUS.VEC and INFO.VEC together.
      {"SOLNIMP", solnimp::Run,
       [](const TempProject& p) {
         p.CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
         p.CopyIn(testing::TestSource("solnimp/fixtures/BM42.TXT"), "BM42.TXT");
         ASSERT_EQ(testing::RunWithAnswers(p, solnimp::Run, {"BM42", "N", ""}).exit_status, 0);
       },
       {"BM42", "Y", "0.01 1", ""}},
  };
  return cases;
}

TEST(KilledSave, EveryKillLeavesTheOldProjectOrTheNewOneAndNothingElse) {
  int kill_points = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.program);
    TempProject base;
    c.prepare(base);
    const Snapshot old_state = TakeSnapshot(base);
    auto free_run = CopyOf(base);
    ASSERT_EQ(testing::RunWithAnswers(*free_run, c.body, c.answers, RunSettings{c.program, {}}).exit_status, 0);
    const Snapshot new_state = TakeSnapshot(*free_run);
    ASSERT_NE(old_state, new_state);

    bool saw_old = false, saw_new = false;
    for (int k = 1;; ++k) {
      SCOPED_TRACE("killed at step " + std::to_string(k));
      auto project = CopyOf(base);
      if (!RunKilledAt(*project, c.program, c.body, c.answers, k)) break;
      ++kill_points;
      // The recovery is killed at each of its steps in turn before a last
      // start completes it.
      for (int j = 1;; ++j) {
        auto recovering = CopyOf(*project);
        if (!RunKilledAt(*recovering, "LOOK", [](Session&) {}, {}, j)) break;
        ++kill_points;
        EXPECT_EQ(StartIn(*recovering).exit_status, 0);
        const Snapshot after = TakeSnapshot(*recovering);
        EXPECT_TRUE(after == old_state || after == new_state) << "recovery killed at step " << j;
      }
      const testing::RunResult start = StartIn(*project);
      EXPECT_EQ(start.exit_status, 0) << start.console;
      const Snapshot after = TakeSnapshot(*project);
      saw_old = saw_old || after == old_state;
      saw_new = saw_new || after == new_state;
      EXPECT_TRUE(after == old_state || after == new_state)
          << start.console << "differs from the old state in: "
          << ::testing::PrintToString(testing::Differences(old_state, after))
          << "\nfrom the new in: " << ::testing::PrintToString(testing::Differences(new_state, after));
    }
    EXPECT_TRUE(saw_old && saw_new);
  }
  std::cout << "kill points tried: " << kill_points << "\n";
}

}  // namespace
}  // namespace korval

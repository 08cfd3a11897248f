// A run killed in the middle of its save, at every step of it, and the next
// program started in the folder: every file of the project is wholly of the
// old state or wholly of the new one, all of one side, and nothing is left
// over. The kill is a SIGKILL that the run sends itself just before the k-th
// step of its save (a child process per k); the recovery by the next program
// is killed the same way at each of its own steps, and the one after it must
// still reach one side. At every kill point the folder is also found with
// what a hostile or unlucky folder holds: a journal planted beside the real
// one that names a file outside the folder (refused whole, nothing touched),
// and a lock file that is a folder or a pipe (refused: no recovery, no run)
// or a link to a file outside (the link removed, the file untouched).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include "netadj/run/run.hpp"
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

// The project as the programs see it, without the lock file (which the
// killed run leaves and the next run removes).
Snapshot WithoutLock(Snapshot snapshot) {
  snapshot.erase(std::string(kLockFileName));
  return snapshot;
}

// What stands where the lock file goes, planted before a program starts.
enum class PlantedLock { kFolder, kPipe, kLink, kSecondName };

void Plant(const TempProject& project, PlantedLock planted, const std::filesystem::path& outside_file) {
  const std::filesystem::path lock = project.Path(kLockFileName);
  std::filesystem::remove(lock);
  switch (planted) {
    case PlantedLock::kFolder:
      std::filesystem::create_directory(lock);
      break;
    case PlantedLock::kPipe:
      ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
      break;
    case PlantedLock::kLink:
      std::filesystem::create_symlink(outside_file, lock);
      break;
    case PlantedLock::kSecondName:
      std::filesystem::create_hard_link(outside_file, lock);
      break;
  }
}

// A killed run's folder met with a planted lock and a planted journal: the
// programs refuse what they must refuse and touch nothing outside.
void CheckPlanted(const TempProject& killed, const Snapshot& old_state, const Snapshot& new_state) {
  TempProject outside;
  const std::string victim_text = "a file of someone else's\r\n";
  outside.WriteRaw("VICTIM.TXT", victim_text);
  const std::string victim = "../" + outside.dir().filename().string() + "/VICTIM.TXT";
  const Snapshot killed_state = WithoutLock(TakeSnapshot(killed));

  for (const PlantedLock planted : {PlantedLock::kFolder, PlantedLock::kPipe}) {
    auto project = CopyOf(killed);
    Plant(*project, planted, outside.Path("VICTIM.TXT"));
    const testing::RunResult start = StartIn(*project);
    EXPECT_EQ(start.exit_status, 1) << start.console;
    EXPECT_NE(start.console.find(" THE PROJECT CANNOT BE LOCKED: KORVAL.LCK IS "), std::string::npos) << start.console;
    std::filesystem::remove(project->Path(kLockFileName));
    EXPECT_EQ(WithoutLock(TakeSnapshot(*project)), killed_state) << "a lock planted as " << static_cast<int>(planted);
  }
  for (const PlantedLock planted : {PlantedLock::kLink, PlantedLock::kSecondName}) {
    auto project = CopyOf(killed);
    Plant(*project, planted, outside.Path("VICTIM.TXT"));
    const testing::RunResult start = StartIn(*project);
    EXPECT_EQ(start.exit_status, 0) << start.console;
    const Snapshot after = TakeSnapshot(*project);
    EXPECT_TRUE(after == old_state || after == new_state) << start.console;
    EXPECT_EQ(outside.ReadRaw("VICTIM.TXT"), victim_text);
  }

  // A journal of the name that the killed save does not use, naming the file
  // outside with the digest of its content: an undo would remove it.
  auto project = CopyOf(killed);
  const char* name = project->Exists("KORVAL.JNL") ? "KORVAL.JNU" : "KORVAL.JNL";
  project->WriteRaw(name, "KORVAL SAVE JOURNAL 2\r\nPROGRAM NETADJ\r\nTOKEN 1-2-3\r\nWRITE KEPT " +
                              ContentDigest("x") + " OUT.VEC\r\nWRITE NEW " + ContentDigest(victim_text) + " " +
                              victim + "\r\nEND OF JOURNAL\r\n");
  const Snapshot planted_state = TakeSnapshot(*project);
  const testing::RunResult refused = StartIn(*project);
  EXPECT_EQ(refused.exit_status, 1) << refused.console;
  EXPECT_EQ(refused.lines.front(), " THE JOURNAL " + std::string(name) +
                                       " NAMES A FILE OUTSIDE THIS FOLDER - NOTHING DONE, IT IS LEFT FOR YOU TO "
                                       "LOOK AT - STOP");
  EXPECT_EQ(WithoutLock(TakeSnapshot(*project)), WithoutLock(planted_state));
  EXPECT_EQ(outside.ReadRaw("VICTIM.TXT"), victim_text);
  // Once a person has removed it, the save is recovered as ever.
  std::filesystem::remove(project->Path(name));
  EXPECT_EQ(StartIn(*project).exit_status, 0);
  const Snapshot after = TakeSnapshot(*project);
  EXPECT_TRUE(after == old_state || after == new_state);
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
  int planted_checks = 0;  // kill points met with a planted journal and four planted locks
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
      ++planted_checks;
      CheckPlanted(*project, old_state, new_state);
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
  std::cout << "kill points tried: " << kill_points << ", folders with planted journals and locks: "
            << planted_checks << "\n";
}

}  // namespace
}  // namespace korval

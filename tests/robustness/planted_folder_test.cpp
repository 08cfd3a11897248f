// The built programs in folders that hold what a hostile or unlucky folder
// holds, as a user meets them: a planted journal that names a file outside
// the folder, a lock file that is a folder or a pipe, a read-only folder with
// a save cut short in it, an INFO.VEC that is a link to a device, written by
// an editor with a byte-order mark or with CR alone, a solution report with
// NaN in it, and the names that SOLNIMP is given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "common/save_journal.hpp"
#include "tests/robustness/process_project.hpp"

namespace korval {
namespace {

using testing::ProcessRun;
using testing::RunBuilt;
using testing::Snapshot;
using testing::TempProject;
namespace fs = std::filesystem;

void Sample(const TempProject& project) {
  project.CopyIn(testing::SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
  project.CopyIn(testing::SourceFile("examples/sample/KORVAL.INF"), "KORVAL.INF");
}

// strace, set to kill the program at its `k`-th rename: its save cut short
// after its commit, with the journal KORVAL.JNL left in the folder.
std::string KilledAtRename(int k) {
  return "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 "
         "-e inject=rename,renameat,renameat2:signal=KILL:when=" +
         std::to_string(k) + " --";
}

// strace, set to make the first open of the lock file fail as in a
// read-only folder.
std::string ReadOnlyLock(const TempProject& project) {
  return "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -P '" + project.Path("KORVAL.LCK").string() +
         "' -e trace=open,openat -e inject=open,openat:error=EROFS:when=1 --";
}

// The adjusted sample with its fifth line set aside, and NETADJ killed in the
// middle of its save: a project that only the next program can make whole.
void InterruptedSave(const TempProject& project) {
  Sample(project);
  ASSERT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
  std::vector<std::string> lines = project.Lines("INFO.VEC");
  lines.at(4)[0] = '*';
  project.Write("INFO.VEC", lines);
  ASSERT_EQ(RunBuilt(project, "NETADJ", {""}, {}, KilledAtRename(2)).status, 128 + SIGKILL);
  ASSERT_TRUE(project.Exists("KORVAL.JNL"));
  fs::remove(project.Path("KORVAL.LCK"));
}

// strace, set to make every removal of a file fail as in a read-only folder
// (only those of the one file `only` when it is given).
std::string RemovalsRefused(const TempProject& project, const std::string& only = {}) {
  const std::string path = only.empty() ? std::string() : " -P '" + project.Path(only).string() + "'";
  return "env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null" + path +
         " -e trace=unlink,unlinkat -e inject=unlink,unlinkat:error=EROFS --";
}

// Every entry of the folder but the lock file (which may be a pipe: never read).
Snapshot WithoutLock(const TempProject& project) {
  Snapshot entries;
  for (const auto& entry : fs::directory_iterator(project.dir())) {
    const std::string name = entry.path().filename().string();
    if (name != "KORVAL.LCK") entries[name] = entry.is_directory() ? "<directory>" : project.ReadRaw(name);
  }
  return entries;
}

// Each folder refuses the program with status 1 before it reads anything,
// and leaves every file as it was: the journal for a person to look at, the
// file outside untouched.
TEST(PlantedFolder, WhatCannotBeRecoveredSafelyStopsEveryProgram) {
  TempProject outside;
  const std::string victim = "someone else's thesis\r\n";
  outside.WriteRaw("VICTIM.TXT", victim);
  const std::string away = "../" + outside.dir().filename().string() + "/VICTIM.TXT";
  const struct {
    const char* what;
    std::function<void(const TempProject&)> plant;
    std::string wrapper;
    std::string says;
  } folders[] = {
      {"a planted journal naming a file outside",
       [&](const TempProject& p) {
         Sample(p);
         p.WriteRaw("KORVAL.JNU", "KORVAL SAVE JOURNAL\r\nPROGRAM NETADJ\r\nTOKEN 1-2-3\r\nWRITE NEW " +
                                      ContentDigest(victim, DigestFunction::kBytewise) + " " + away +
                                      "\r\nEND OF JOURNAL\r\n");
       },
       "",
       " THE JOURNAL KORVAL.JNU NAMES A FILE OUTSIDE THIS FOLDER - NOTHING DONE, IT IS LEFT FOR YOU TO LOOK AT - "
       "STOP"},
      {"a folder named KORVAL.LCK and a save cut short",
       [](const TempProject& p) {
         InterruptedSave(p);
         fs::create_directory(p.Path("KORVAL.LCK"));
       },
       "", " THE PROJECT CANNOT BE LOCKED: KORVAL.LCK IS A FOLDER - STOP"},
      {"a pipe named KORVAL.LCK",
       [](const TempProject& p) {
         Sample(p);
         ASSERT_EQ(::mkfifo(p.Path("KORVAL.LCK").c_str(), 0600), 0);
       },
       "", " THE PROJECT CANNOT BE LOCKED: KORVAL.LCK IS NOT A FILE (A PIPE, A DEVICE OR A SOCKET) - STOP"},
      {"a read-only folder with a save cut short", InterruptedSave, "read-only",
       " AN INTERRUPTED SAVE COULD NOT BE FINISHED OR UNDONE (KORVAL.JNL) - STOP"},
  };
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.what);
    for (const std::string program : {"PTEXPORT", "NETADJ"}) {
      TempProject project;
      folder.plant(project);
      const Snapshot before = WithoutLock(project);
      const auto start = std::chrono::steady_clock::now();
      const ProcessRun run = RunBuilt(project, program, {"", "1", "1", "1", "1", "OUT.TXT"}, {},
                                      folder.wrapper.empty() ? "" : ReadOnlyLock(project));
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << program << " waited";
      EXPECT_EQ(run.status, 1) << program << "\n" << run.out;
      EXPECT_TRUE(run.Says(folder.says + "\r\n")) << program << "\n" << run.out;
      EXPECT_EQ(WithoutLock(project), before) << program;
      EXPECT_EQ(outside.ReadRaw("VICTIM.TXT"), victim);
    }
  }
}

// A save complete but for its journal, in a folder that then cannot be
// changed: the next program says which of the save's files stay (the journal
// and the old files kept beside the new ones), removes nothing, reads nothing
// and ends with 1; once the folder can be changed, the next one tidies it.
TEST(PlantedFolder, AJournalThatCannotBeRemovedIsNamedWithWhatStays) {
  TempProject project;
  Sample(project);
  ASSERT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
  const ProcessRun saved = RunBuilt(project, "NETADJ", {""}, {}, RemovalsRefused(project, "KORVAL.JNL"));
  ASSERT_EQ(saved.status, 1) << saved.out;
  ASSERT_TRUE(saved.Says(" KORVAL.JNL COULD NOT BE REMOVED - THE NEXT PROGRAM STARTED HERE REMOVES IT")) << saved.out;
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(project.dir())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".korval-old")) kept.push_back(name);
  }
  ASSERT_FALSE(kept.empty());

  const Snapshot before = WithoutLock(project);
  const ProcessRun refused = RunBuilt(project, "TOLCHECK", {""}, {}, RemovalsRefused(project));
  EXPECT_EQ(refused.status, 1) << refused.out;
  ASSERT_FALSE(refused.lines.empty());
  const std::string& line = refused.lines.front();
  EXPECT_TRUE(line.starts_with(" THE SAVE OF A RUN OF NETADJ WAS COMPLETE: TEMP.PPP KORVAL.INF OUT.VEC")) << line;
  EXPECT_NE(line.find(" - BUT NOT REMOVED: KORVAL.JNL "), std::string::npos) << line;
  for (const std::string& name : kept) EXPECT_NE(line.find(" " + name), std::string::npos) << name << " in " << line;
  EXPECT_TRUE(line.ends_with(
      " - THE FOLDER CANNOT BE CHANGED (READ-ONLY?); THE NEXT PROGRAM STARTED HERE REMOVES THEM WHEN IT CAN - STOP"))
      << line;
  EXPECT_FALSE(refused.Says("(REMOVED:")) << refused.out;  // nothing could be
  EXPECT_FALSE(refused.Says("TOLERANCE")) << refused.out;  // no dialogue
  EXPECT_EQ(WithoutLock(project), before);

  const ProcessRun tidied = RunBuilt(project, "TOLCHECK", {""});
  EXPECT_EQ(tidied.status, 0) << tidied.out;
  EXPECT_TRUE(tidied.Says(" THE SAVE OF A RUN OF NETADJ WAS COMPLETE - ITS JOURNAL AND KEPT OLD FILES REMOVED:"))
      << tidied.out;
  EXPECT_FALSE(project.Exists("KORVAL.JNL"));
  for (const std::string& name : kept) EXPECT_FALSE(project.Exists(name)) << name;
}

// INFO.VEC as an editor or a link may leave it: with a byte-order mark, with
// CR alone ending its lines (both read as the same project), or a link to a
// device (named as such, not as missing, and never read).
TEST(PlantedFolder, AnInfoVecAsEditorsAndLinksLeaveIt) {
  TempProject plain;
  Sample(plain);
  const ProcessRun plain_check = RunBuilt(plain, "NETADJ", {}, "--check");
  ASSERT_EQ(plain_check.status, 0) << plain_check.out;
  ASSERT_EQ(RunBuilt(plain, "NETADJ", {""}).status, 0);
  const std::string text = plain.ReadRaw("INFO.VEC");
  std::string cr_only = text;
  cr_only.erase(std::remove(cr_only.begin(), cr_only.end(), '\n'), cr_only.end());
  for (const std::string& content : {std::string(kByteOrderMark) + text, cr_only}) {
    TempProject project;
    Sample(project);
    project.WriteRaw("INFO.VEC", content);
    const ProcessRun check = RunBuilt(project, "NETADJ", {}, "--check");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, plain_check.out);
    EXPECT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
    EXPECT_EQ(project.ReadRaw("OUT.VEC"), plain.ReadRaw("OUT.VEC"));
  }

  TempProject project;
  Sample(project);
  fs::remove(project.Path("INFO.VEC"));
  fs::create_symlink("/dev/zero", project.Path("INFO.VEC"));
  for (const std::string arguments : {"--check", ""}) {
    const ProcessRun run = RunBuilt(project, "NETADJ", {""}, arguments);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(run.Says(" INFO.VEC IS A LINK TO A DEVICE, NOT A FILE\r\n")) << run.out;
    EXPECT_FALSE(run.Says("NOT FOUND")) << run.out;
  }
}

// SOLNIMP on the sample project: a name typed too long is cut to 8 columns
// and named, apart from a reference station's name when it would take it; 0
// is refused and asked again; every line of INFO.VEC that the import does not
// change stays byte for byte; a report with NaN in its lists names the line
// and gives no solution.
TEST(PlantedFolder, SolnimpNamesWhatItCutsAndRefuses) {
  const struct {
    std::vector<std::string> names;  // the answers to the name question
    std::string says;
    std::string written;
  } cases[] = {
      {{""}, "", "BM42    "},
      {{"BIGSTATION1"}, " NAME BIGSTATION1 IS WRITTEN AS BIGSTATI", "BIGSTATI"},
      {{"KRV1     X"}, " NAME KRV1     X IS WRITTEN AS KRV1  ~1", "KRV1  ~1"},
      {{"0", "NEW"}, " NAME 0 CANNOT BE WRITTEN TO INFO.VEC (0 ENDS ITS VECTORS)", "NEW     "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    TempProject project;
    Sample(project);
    project.CopyIn(testing::TestSource("solnimp/fixtures/BM42.TXT"), "BM42.TXT");
    const std::vector<std::string> before = project.Lines("INFO.VEC");
    std::vector<std::string> answers = {"BM42", "N"};
    answers.insert(answers.end(), c.names.begin(), c.names.end());
    const ProcessRun run = RunBuilt(project, "SOLNIMP", answers);
    EXPECT_EQ(run.status, 0) << run.out;
    if (!c.says.empty()) {
      EXPECT_TRUE(run.Says(c.says + "\r\n")) << run.out;
    }
    const std::string question = " ENTER DESIRED STATION NAME OR PRESS ENTER TO NOT CHANGE IT";
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), question), static_cast<long>(c.names.size()));
    const std::vector<std::string> after = project.Lines("INFO.VEC");
    ASSERT_EQ(after.size(), before.size() + 6);  // three reference stations, three vectors
    // The control section gains three records; the mark moves off K 412.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(after[k], before[k]);
    for (size_t k = 4; k < before.size(); ++k) EXPECT_EQ(after[k + 3], before[k]);
    EXPECT_EQ(after.back().substr(10, 8), c.written);
  }

  // NaN in a reference station's line: the station is passed over and named.
  // In the solved station's line, or among its positions: no solution, the
  // line named, INFO.VEC as it was.
  const struct {
    std::string from, to;
    std::string says;
    bool imported;
  } damaged[] = {
      {"-4716014.280", "         NaN",
       " LINE 21 OF BM42.TXT (X, Y, Z ARE NOT THREE NUMBERS - STATION PASSED OVER):   KRV1", true},
      {"BM42     -1277110.002  -4711377.135", "BM42     -1277110.002           NaN",
       " LINE 24 OF BM42.TXT (X, Y, Z OF THE SOLVED STATION ARE NOT THREE NUMBERS):   BM42", false},
      {"-1284338.244", "         NaN",
       " LINE 21 OF BM42.TXT (NO DECIMAL POINT IN COLUMN 20 - THE COORDINATE LIST ENDS HERE):   KRV1", false},
      {"-4711377.137", "         NaN", " LINE 30 OF BM42.TXT (X, Y, Z OF THE SOLVED STATION ARE NOT THREE NUMBERS):",
       false},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.says);
    TempProject project;
    Sample(project);
    project.CopyIn(testing::TestSource("solnimp/fixtures/BM42.TXT"), "BM42.TXT");
    std::string text = project.ReadRaw("BM42.TXT");
    ASSERT_NE(text.find(d.from), std::string::npos);
    text.replace(text.find(d.from), d.from.size(), d.to);
    project.WriteRaw("BM42.TXT", text);
    const std::string before = project.ReadRaw("INFO.VEC");
    const ProcessRun run = RunBuilt(project, "SOLNIMP", {"BM42", "N", ""});
    EXPECT_EQ(run.status, d.imported ? 0 : 1) << run.out;
    EXPECT_TRUE(run.Says(d.says)) << run.out;
    EXPECT_EQ(project.ReadRaw("INFO.VEC") == before, !d.imported);
    EXPECT_EQ(project.Exists("OPUS.VEC"), d.imported);
  }
}

}  // namespace
}  // namespace korval

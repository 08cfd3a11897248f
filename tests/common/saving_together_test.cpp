// The files of a run saved together or not at all: the replacement itself
// (a rename that fails half-way puts back what it had replaced), and what the
// session saves at each ending of a run.
#include <gtest/gtest.h>

#include "common/replace_together.hpp"
#include "common/session.hpp"
#include "tests/support/project.hpp"

namespace korval {
namespace {

using testing::RunResult;
using testing::RunWithAnswers;
using testing::TempProject;
namespace fs = std::filesystem;

std::vector<std::string> Entries(const TempProject& project) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(project.dir())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

SaveSettings Failing(const TempProject& project, SaveStep::Kind kind, const std::string& name) {
  return SaveSettings{project.dir(), "NETADJ", testing::FailingStep(kind, name)};
}

// Opens `name` and gives it one new line.
std::unique_ptr<RecordFile> Rewritten(const TempProject& project, const std::string& name, const std::string& line) {
  auto file = RecordFile::Open(project.Path(name), OpenMode::kUnknown);
  file->Rewind();
  file->WriteLine(line);
  return file;
}

TEST(ReplaceTogether, ARenameThatFailsHalfWayPutsBackEveryOldFile) {
  TempProject project;
  project.Write("OUT.VEC", {"old report"});
  project.Write("VECTOR.GEO", {"old positions"});
  project.Write("ELLIPSE.VEC", {"old ellipses"});
  auto report = Rewritten(project, "OUT.VEC", "new report");
  auto created = Rewritten(project, "VECTOR.COR", "new listing");
  auto positions = Rewritten(project, "VECTOR.GEO", "new positions");

  // The third rename fails after two have been made; the removal of
  // ELLIPSE.VEC comes after it and is never made.
  const auto failed = ReplaceTogether({report.get(), created.get(), positions.get()}, {project.Path("ELLIPSE.VEC")},
                                      Failing(project, SaveStep::kPlace, "VECTOR.GEO"));

  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->file.filename(), "VECTOR.GEO");
  EXPECT_TRUE(failed->project_as_it_was);
  EXPECT_EQ(project.Lines("OUT.VEC"), std::vector<std::string>{"old report"});
  EXPECT_EQ(project.Lines("VECTOR.GEO"), std::vector<std::string>{"old positions"});
  EXPECT_EQ(project.Lines("ELLIPSE.VEC"), std::vector<std::string>{"old ellipses"});
  // No new file, no temporary and no kept copy left.
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"ELLIPSE.VEC", "OUT.VEC", "VECTOR.GEO"}));
}

TEST(ReplaceTogether, AFileThatCannotBeWrittenWholeStopsBeforeAnyIsReplaced) {
  TempProject project;
  project.Write("OUT.VEC", {"old report"});
  project.Write("VECTOR.GEO", {"old positions"});
  auto report = Rewritten(project, "OUT.VEC", "new report");
  auto positions = Rewritten(project, "VECTOR.GEO", "new positions");
  // The temporary file of the second cannot be written: as on a full disk.
  const auto failed =
      ReplaceTogether({report.get(), positions.get()}, {}, Failing(project, SaveStep::kStage, "VECTOR.GEO"));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->file.filename(), "VECTOR.GEO");
  EXPECT_EQ(project.Lines("OUT.VEC"), std::vector<std::string>{"old report"});
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"OUT.VEC", "VECTOR.GEO"}));
}

TEST(ReplaceTogether, AllChangesMadeLeaveNothingElse) {
  TempProject project;
  project.Write("OUT.VEC", {"old report"});
  project.Write("VECTOR.COR", {"old listing"});
  auto report = Rewritten(project, "OUT.VEC", "new report");
  auto created = Rewritten(project, "VECTOR.GEO", "new positions");
  EXPECT_FALSE(ReplaceTogether({report.get(), created.get()}, {project.Path("VECTOR.COR")},
                               SaveSettings{project.dir(), "NETADJ", {}})
                   .has_value());
  EXPECT_EQ(project.Lines("OUT.VEC"), std::vector<std::string>{"new report"});
  EXPECT_EQ(project.Lines("VECTOR.GEO"), std::vector<std::string>{"new positions"});
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"OUT.VEC", "VECTOR.GEO"}));
}

// A file of another folder (a coordinate file named with a path) is saved
// with the run's files but never named in the journal, which names only its
// own folder's files; when a file of the project then cannot be put in place,
// the file of the other folder is put back too.
TEST(ReplaceTogether, AFileOfAnotherFolderIsSavedBesideTheJournal) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the project's file fails" : "all saved");
    TempProject project;
    TempProject outside;
    project.Write("OUT.VEC", {"old report"});
    outside.Write("EXPORT.TXT", {"old export"});
    auto report = Rewritten(project, "OUT.VEC", "new report");
    const fs::path away = project.dir() / ".." / outside.dir().filename() / "EXPORT.TXT";
    auto exported = RecordFile::Open(away, OpenMode::kUnknown);
    exported->Rewind();
    exported->WriteLine("new export");
    std::string journal;
    const SaveStepCheck check = [&](const SaveStep& step) {
      if (step.kind == SaveStep::kCommit) journal = project.ReadRaw("KORVAL.JNS");
      return !(fails && step.kind == SaveStep::kPlace && step.path.filename() == "OUT.VEC");
    };
    const auto failed =
        ReplaceTogether({report.get(), exported.get()}, {}, SaveSettings{project.dir(), "PTEXPORT", check});
    EXPECT_EQ(failed.has_value(), fails);
    EXPECT_NE(journal.find(" OUT.VEC\r\n"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("EXPORT.TXT"), std::string::npos) << journal;
    EXPECT_EQ(project.Lines("OUT.VEC"), std::vector<std::string>{fails ? "old report" : "new report"});
    EXPECT_EQ(outside.Lines("EXPORT.TXT"), std::vector<std::string>{fails ? "old export" : "new export"});
    EXPECT_EQ(Entries(project), std::vector<std::string>{"OUT.VEC"});
    EXPECT_EQ(Entries(outside), std::vector<std::string>{"EXPORT.TXT"});
  }
}

// ---- Journals found by the next program ----

// A journal planted in a project folder (or left by a save of another
// version) is followed only as far as the save's own files beside their
// targets allow: it replaces or removes no other file in the folder. One
// that names a file outside the folder is refused whole: nothing is touched,
// the journal stays for a person to look at. One that cannot be read stops
// the program before it reads anything; one cut short as it was written goes,
// with a line.
TEST(Recovery, AJournalReachesNoFileWithoutTheSavesOwnNamesBesideIt) {
  TempProject outside;
  const std::string victim = "someone else's\r\n";
  outside.WriteRaw("KEEP.TXT", victim);
  const std::string away = "../" + outside.dir().filename().string() + "/KEEP.TXT";
  const std::string digest = ContentDigest(victim);
  const std::string head = "KORVAL SAVE JOURNAL\r\nPROGRAM NETADJ\r\nTOKEN 1-2-3\r\n";
  const std::string refused_line =
      " NAMES A FILE OUTSIDE THIS FOLDER - NOTHING DONE, IT IS LEFT FOR YOU TO LOOK AT - STOP";
  const struct {
    std::string name;
    std::string text;
    int status;
    std::string line;  // the recovery's line
  } planted[] = {
      {"KORVAL.JNL", head + "REMOVE KEPT INFO.VEC\r\nREMOVE KEPT " + away + "\r\nEND OF JOURNAL\r\n", 1,
       " THE JOURNAL KORVAL.JNL" + refused_line},
      {"KORVAL.JNU", head + "WRITE NEW 0123456789abcdef INFO.VEC\r\nWRITE NEW " + digest + " " + away +
                         "\r\nWRITE KEPT 0123456789abcdef OUT.VEC\r\nEND OF JOURNAL\r\n", 1,
       " THE JOURNAL KORVAL.JNU" + refused_line},
      {"KORVAL.JNL", head + "WRITE NEW " + digest + " " + (outside.dir() / "KEEP.TXT").string() +
                         "\r\nEND OF JOURNAL\r\n", 1,
       " THE JOURNAL KORVAL.JNL" + refused_line},
      {"KORVAL.JNS", head + "WRITE NEW " + digest + " " + away + "\r\nEND OF JOURNAL\r\n", 1,
       " THE JOURNAL KORVAL.JNS" + refused_line},
      {"KORVAL.JNL", head + "REMOVE KEPT KORVAL.LCK\r\nEND OF JOURNAL\r\n", 1,
       " AN INTERRUPTED SAVE COULD NOT BE FINISHED OR UNDONE (KORVAL.JNL) - STOP"},
      {"KORVAL.JNL", "NO JOURNAL\r\n", 1, " AN INTERRUPTED SAVE COULD NOT BE FINISHED OR UNDONE (KORVAL.JNL) - STOP"},
      {"KORVAL.JNS", "GARBAGE\r\nEND OF JOURNAL\r\n", 1,
       " AN INTERRUPTED SAVE COULD NOT BE FINISHED OR UNDONE (KORVAL.JNS) - STOP"},
      {"KORVAL.JNS", head + "WRITE NEW 0123456789abcdef INFO.VEC\r\nEND OF JOURNAL\r\n", 0,
       " THE SAVE OF AN INTERRUPTED RUN OF NETADJ WAS UNDONE, ITS FILES ARE AS BEFORE IT: INFO.VEC"},
      {"KORVAL.JNS", "KORVAL SAVE JOURNAL\r\nPROGRAM NET", 0,  // cut short while it was written
       " THE JOURNAL OF A SAVE CUT SHORT AS IT WAS WRITTEN (KORVAL.JNS) REMOVED - NO FILE OF THE PROJECT HAD BEEN "
       "CHANGED"},
  };
  for (const auto& p : planted) {
    SCOPED_TRACE(p.text);
    TempProject project;
    project.Write("INFO.VEC", {"the project's own"});
    project.WriteRaw(p.name, p.text);
    const RunResult run = RunWithAnswers(project, [&](Session&) { EXPECT_EQ(p.status, 0) << "the run went on"; }, {});
    EXPECT_EQ(run.exit_status, p.status) << run.console;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), p.line);
    EXPECT_EQ(project.Lines("INFO.VEC"), std::vector<std::string>{"the project's own"});
    EXPECT_EQ(outside.ReadRaw("KEEP.TXT"), victim);
    const std::vector<std::string> left = {"INFO.VEC", p.name};
    EXPECT_EQ(Entries(project), p.status == 0 ? std::vector<std::string>{"INFO.VEC"} : left);
  }
}

// A save whose journal cannot be removed once every file is in place: the
// run says its files are saved but the journal stays, and ends with 1; the
// next program removes the journal and the kept old files, and says the save
// was complete, not that it finished an interrupted one.
TEST(Recovery, AJournalLeftAfterACompleteSaveIsRemovedByTheNextProgram) {
  TempProject project;
  project.Write("OUT.VEC", {"old report"});
  const auto body = [](Session& session) {
    RecordFile* report = session.Open("OUT.VEC", OpenMode::kUnknown);
    report->Rewind();
    report->WriteLine("new report");
    session.Open("VECTOR.GEO", OpenMode::kUnknown)->WriteLine("new positions");
  };
  const RunResult run =
      RunWithAnswers(project, body, {}, RunSettings{"NETADJ", testing::FailingStep(SaveStep::kClose, "KORVAL.JNL")});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.lines.front(),
            " THE FILES OF THIS RUN ARE SAVED, BUT KORVAL.JNL COULD NOT BE REMOVED - THE NEXT PROGRAM STARTED HERE "
            "REMOVES IT");
  EXPECT_EQ(project.Lines("OUT.VEC"), std::vector<std::string>{"new report"});
  EXPECT_EQ(Entries(project).size(), 4u);  // the two files, the journal and the old report kept
  const std::string kept = Entries(project).at(2);  // after KORVAL.JNL and OUT.VEC
  ASSERT_TRUE(kept.starts_with("OUT.VEC.") && kept.ends_with(".korval-old")) << kept;

  // A program that cannot remove the journal either says what stays and what
  // went, and goes no further.
  const RunResult stuck = RunWithAnswers(project, [](Session& session) { session.console().Say(" DIALOGUE"); }, {},
                                         RunSettings{"TOLCHECK", testing::FailingStep(SaveStep::kClose, "KORVAL.JNL")});
  EXPECT_EQ(stuck.exit_status, 1);
  EXPECT_EQ(stuck.lines.front(),
            " THE SAVE OF A RUN OF NETADJ WAS COMPLETE: OUT.VEC VECTOR.GEO - BUT NOT REMOVED: KORVAL.JNL (REMOVED: " +
                kept + ") - THE FOLDER CANNOT BE CHANGED (READ-ONLY?); THE NEXT PROGRAM STARTED HERE REMOVES THEM "
                       "WHEN IT CAN - STOP");
  EXPECT_EQ(std::count(stuck.lines.begin(), stuck.lines.end(), " DIALOGUE"), 0);
  EXPECT_EQ(Entries(project).size(), 3u);

  const RunResult next = RunWithAnswers(project, [](Session&) {}, {});
  EXPECT_EQ(next.exit_status, 0);
  EXPECT_EQ(next.lines.front(),
            " THE SAVE OF A RUN OF NETADJ WAS COMPLETE - ITS JOURNAL AND KEPT OLD FILES REMOVED: OUT.VEC VECTOR.GEO");
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"OUT.VEC", "VECTOR.GEO"}));
  EXPECT_EQ(project.Lines("VECTOR.GEO"), std::vector<std::string>{"new positions"});
}

// A save cut short while it was undone leaves a new file in place; the next
// program removes it only when its digest shows it is the file that save
// wrote. Journals of earlier versions carry bytewise digests under the first
// heading, this version's wordwise ones under its own.
TEST(Recovery, AnUndoRemovesTheNewFileByTheDigestOfItsJournalsVersion) {
  const std::string content = "new positions\r\n";
  const std::string bytewise = "ba9aafa9ae4c68a2";  // 64-bit FNV-1a of the content
  const std::string wordwise = ContentDigest(content);
  const struct {
    std::string heading, digest;
    bool removed;
  } cases[] = {
      {"KORVAL SAVE JOURNAL", bytewise, true},
      {"KORVAL SAVE JOURNAL 2", wordwise, true},
      {"KORVAL SAVE JOURNAL", wordwise, false},
      {"KORVAL SAVE JOURNAL 2", bytewise, false},
  };
  EXPECT_EQ(ContentDigest(content, DigestFunction::kBytewise), bytewise);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading + " " + c.digest);
    TempProject project;
    project.WriteRaw("VECTOR.GEO", content);
    project.WriteRaw("KORVAL.JNU", c.heading + "\r\nPROGRAM NETADJ\r\nTOKEN 1-2-3\r\nWRITE NEW " + c.digest +
                                       " VECTOR.GEO\r\nEND OF JOURNAL\r\n");
    const RunResult run = RunWithAnswers(project, [](Session&) {}, {});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(project.Exists("VECTOR.GEO"), !c.removed);
    EXPECT_FALSE(project.Exists("KORVAL.JNU"));
  }
}

// The digest of a file's lines is that of its content, wherever the lines
// cut its words; a byte changed or added changes it.
TEST(Recovery, TheDigestOfLinesIsThatOfTheWholeContent) {
  const std::vector<std::vector<std::string>> files = {
      {}, {""}, {"a"}, {"123456"}, {"1234567"}, {"12345678901234", "x", "", "abcdefghijklmnopq"}};
  for (const auto& lines : files) {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    SCOPED_TRACE(content);
    EXPECT_EQ(LinesDigest(lines, "\r\n"), ContentDigest(content));
    EXPECT_NE(ContentDigest(content + '\0'), ContentDigest(content));
    if (!content.empty()) {
      std::string changed = content;
      changed[changed.size() / 2] ^= 0x20;
      EXPECT_NE(ContentDigest(changed), ContentDigest(content));
    }
  }
}

// ---- What the session saves at each ending ----

TEST(SessionSaving, AFileClosedAndOpenedAgainHoldsWhatTheRunWrote) {
  TempProject project;
  project.Write("VECTOR.GEO", {"old"});
  const RunResult run = RunWithAnswers(
      project,
      [](Session& session) {
        RecordFile* file = session.Open("VECTOR.GEO", OpenMode::kUnknown);
        file->WriteLine("pass 1");
        session.Close(file);
        EXPECT_EQ(session.project_dir() / "VECTOR.GEO", session.PathOf("VECTOR.GEO"));
        RecordFile* again = session.Open("VECTOR.GEO", OpenMode::kExisting);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(*again->ReadLine(), "pass 1");
        session.Close(again, /*delete_file=*/true);
        EXPECT_EQ(session.Open("VECTOR.GEO", OpenMode::kExisting), nullptr);
        RecordFile* last = session.Open("VECTOR.GEO", OpenMode::kUnknown);
        last->WriteLine("pass 2");
        session.Close(last);
      },
      {});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(project.Lines("VECTOR.GEO"), std::vector<std::string>{"pass 2"});
}

TEST(SessionSaving, AnEarlyStopSavesWhatWasWrittenAndCreatesNoEmptyFile) {
  TempProject project;
  const auto body = [](bool done) {
    return [done](Session& session) {
      session.Open("LOOP.VEC", OpenMode::kUnknown)->WriteLine(" written before the stop");
      session.Open("TEMP.PPP", OpenMode::kUnknown);  // opened, never written
      if (!done) Stop();
    };
  };
  const RunResult stopped = RunWithAnswers(project, body(false), {});
  EXPECT_EQ(stopped.exit_status, 1);
  EXPECT_EQ(Entries(project), std::vector<std::string>{"LOOP.VEC"});
  // A run that is done creates every file it opened, as the suite always has.
  const RunResult done = RunWithAnswers(project, body(true), {});
  EXPECT_EQ(done.exit_status, 0);
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"LOOP.VEC", "TEMP.PPP"}));
}

TEST(SessionSaving, FilesKeptTogetherAreNeverAMixOfTwoRuns) {
  const auto earlier = [](const TempProject& project) {
    for (const char* name : {"OUT.VEC", "VECTOR.GEO", "VECTOR.COR"}) project.Write(name, {"earlier run"});
  };
  const auto keep_together = [](Session& session) {
    session.KeepTogether({"OUT.VEC", "VECTOR.GEO", "VECTOR.COR"});
  };
  {
    // A run that writes one of them leaves none of the earlier run beside it.
    TempProject project;
    earlier(project);
    RunWithAnswers(
        project,
        [&](Session& session) {
          keep_together(session);
          session.Open("OUT.VEC", OpenMode::kUnknown)->WriteLine("new report");
          Stop();
        },
        {});
    EXPECT_EQ(Entries(project), std::vector<std::string>{"OUT.VEC"});
  }
  {
    // A run that writes none of them leaves them all, whatever it opened.
    TempProject project;
    earlier(project);
    RunWithAnswers(
        project,
        [&](Session& session) {
          keep_together(session);
          session.Open("OUT.VEC", OpenMode::kUnknown);
          session.Open("KORVAL.INF", OpenMode::kUnknown)->WriteLine("parameters");
          Stop();
        },
        {});
    EXPECT_EQ(Entries(project), (std::vector<std::string>{"KORVAL.INF", "OUT.VEC", "VECTOR.COR", "VECTOR.GEO"}));
    EXPECT_EQ(project.Lines("OUT.VEC"), std::vector<std::string>{"earlier run"});
  }
}

TEST(SessionSaving, AnOutputThatCannotBeOpenedSavesNothingOfTheRun) {
  TempProject project;
  project.Write("KORVAL.INF", {"old parameters"});
  fs::create_directory(project.Path("OUT.VEC"));
  const RunResult run = RunWithAnswers(
      project,
      [](Session& session) {
        session.Open("KORVAL.INF", OpenMode::kUnknown)->WriteLine("new parameters");
        session.Open("TEMP.PPP", OpenMode::kUnknown)->WriteLine("work");
        session.OpenOrStop("OUT.VEC", OpenMode::kUnknown, " OUT.VEC CANNOT BE OPENED - STOP");
        ADD_FAILURE() << "the run went on";
      },
      {});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.lines, (std::vector<std::string>{" OUT.VEC CANNOT BE OPENED - STOP",
                                                 " NO FILE OF THIS RUN SAVED - THE PROJECT IS AS IT WAS",
                                                 "Stop - Program terminated."}));
  EXPECT_EQ(project.Lines("KORVAL.INF"), std::vector<std::string>{"old parameters"});
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"KORVAL.INF", "OUT.VEC"}));
}

TEST(SessionSaving, SavingBeforeTheEndLetsTheRunSayWhatItWrote) {
  TempProject project;
  project.Write("REPORT.HTM", {"<html>earlier</html>"});
  const RunResult run = RunWithAnswers(
      project,
      [](Session& session) {
        RecordFile* picture = session.Open("VECTOR.SVG", OpenMode::kUnknown);
        picture->WriteLine("<svg/>");
        session.Close(picture);
        RecordFile* page = session.Open("REPORT.HTM", OpenMode::kUnknown);
        ASSERT_NE(page, nullptr);
        page->Rewind();
        page->WriteLine("<html/>");
        session.Close(page);
        session.SaveAllOrStop();
        session.console().Say(" PICTURE WRITTEN");
      },
      {}, RunSettings{"VIEW", testing::FailingStep(SaveStep::kStage, "REPORT.HTM")});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.lines, (std::vector<std::string>{" COULD NOT WRITE REPORT.HTM",
                                                 " NO FILE OF THIS RUN SAVED - THE PROJECT IS AS IT WAS",
                                                 "Stop - Program terminated."}));
  EXPECT_EQ(Entries(project), (std::vector<std::string>{"REPORT.HTM"}));
  EXPECT_EQ(project.Lines("REPORT.HTM"), std::vector<std::string>{"<html>earlier</html>"});
}

}  // namespace
}  // namespace korval

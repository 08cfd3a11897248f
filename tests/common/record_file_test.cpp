#include "common/record_file.hpp"
#include "common/replace_together.hpp"

#include <gtest/gtest.h>

#include "tests/support/project.hpp"

namespace korval {
namespace {

using testing::TempProject;

TEST(RecordFile, ExistingModeFailsOnMissingFileAndDirectories) {
  TempProject project;
  EXPECT_EQ(RecordFile::Open(project.Path("INFO.VEC"), OpenMode::kExisting), nullptr);
  std::filesystem::create_directory(project.Path("OUT.VEC"));
  EXPECT_EQ(RecordFile::Open(project.Path("OUT.VEC"), OpenMode::kExisting), nullptr);
  EXPECT_EQ(RecordFile::Open(project.Path("OUT.VEC"), OpenMode::kUnknown), nullptr);
}

TEST(RecordFile, UnknownModeCreatesAMissingFileOnlyWhenItIsSaved) {
  TempProject project;
  auto file = RecordFile::Open(project.Path("TEMP.PPP"), OpenMode::kUnknown);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->ReadLine());
  EXPECT_FALSE(file->existed());
  // Nothing on disk until it is saved, not even the probe of its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(project.dir()), {}), 0);
  file->WriteLine("A");
  ASSERT_TRUE(file->Save());
  EXPECT_EQ(project.ReadRaw("TEMP.PPP"), "A\r\n");
  EXPECT_TRUE(file->existed());
  // A folder that is not there cannot hold it: the open fails.
  EXPECT_EQ(RecordFile::Open(project.Path("NO-FOLDER/TEMP.PPP"), OpenMode::kUnknown), nullptr);
}

TEST(RecordFile, ReadsCrLfAndLfAndWritesCrLf) {
  TempProject project;
  project.WriteRaw("A.DAT", "one\r\ntwo\nthree");
  auto file = RecordFile::Open(project.Path("A.DAT"), OpenMode::kUnknown);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(*file->ReadLine(), "one");
  EXPECT_EQ(*file->ReadLine(), "two");
  EXPECT_EQ(*file->ReadLine(), "three");
  EXPECT_FALSE(file->ReadLine());
  file->WriteLine("four");
  ASSERT_TRUE(file->Save());
  EXPECT_EQ(project.ReadRaw("A.DAT"), "one\r\ntwo\r\nthree\r\nfour\r\n");
}

TEST(RecordFile, WritingAfterRewindDropsTheOlderRecords) {
  TempProject project;
  project.Write("KORVAL.INF", {"old 1", "old 2", "old 3"});
  auto file = RecordFile::Open(project.Path("KORVAL.INF"), OpenMode::kUnknown);
  file->ReadLine();
  file->Rewind();
  file->WriteLine("new");
  ASSERT_TRUE(file->Save());
  EXPECT_EQ(project.Lines("KORVAL.INF"), std::vector<std::string>{"new"});
}

TEST(RecordFile, AFileOnlyReadIsNeverRewritten) {
  TempProject project;
  project.WriteRaw("INFO.VEC", "a\nb\n");  // LF endings stay as the user wrote them
  auto file = RecordFile::Open(project.Path("INFO.VEC"), OpenMode::kExisting);
  while (file->ReadLine()) {
  }
  ASSERT_TRUE(file->Save());
  EXPECT_EQ(project.ReadRaw("INFO.VEC"), "a\nb\n");
}

TEST(RecordFile, AFailedRewriteLeavesTheOldFileWhole) {
  TempProject project;
  project.Write("INFO.VEC", {"control", "vector"});
  const std::string before = project.ReadRaw("INFO.VEC");
  auto file = RecordFile::Open(project.Path("INFO.VEC"), OpenMode::kUnknown);
  file->WriteLine("half of a new file");
  const SaveSettings failing{project.dir(), "NETADJ", testing::FailingStep(SaveStep::kPlace, "INFO.VEC")};
  EXPECT_TRUE(ReplaceTogether({file.get()}, {}, failing).has_value());
  EXPECT_EQ(project.ReadRaw("INFO.VEC"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(project.dir()), {}), 1);  // no temporary left
}

// An output is read only when the run reads it or writes after its first
// record; whichever way, what is saved is the old records kept and the new.
TEST(RecordFile, AnOutputKeepsTheOldRecordsBeforeWhereItIsWritten) {
  const struct {
    const char* steps;  // r: read a record, e: go to the end, w: write "new"
    std::string saved;
  } cases[] = {
      {"w", "new\r\n"},
      {"rw", "old 1\r\nnew\r\n"},
      {"ew", "old 1\r\nold 2\r\nnew\r\n"},
      {"wrw", "new\r\nnew\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    TempProject project;
    project.WriteRaw("OUT.VEC", "old 1\nold 2");
    auto file = RecordFile::Open(project.Path("OUT.VEC"), OpenMode::kUnknown);
    ASSERT_NE(file, nullptr);
    for (const char step : std::string_view(c.steps)) {
      if (step == 'r') file->ReadLine();
      if (step == 'e') file->SeekEnd();
      if (step == 'w') file->WriteLine("new");
    }
    file->TruncateHere();
    ASSERT_TRUE(file->Save());
    EXPECT_EQ(project.ReadRaw("OUT.VEC"), c.saved);
  }
}

TEST(RecordFile, BackspaceStepsBackOneRecord) {
  auto file = RecordFile::Scratch();
  file->WriteLine("EP");
  file->WriteLine("GS");
  file->Rewind();
  file->ReadLine();
  file->ReadLine();
  ASSERT_TRUE(file->Backspace());
  EXPECT_EQ(*file->ReadLine(), "GS");
}

}  // namespace
}  // namespace korval

// tools/bootstrap.sh run by a user who is not root on a machine without sudo
// (a fresh Debian has none), where a package is missing: it says how to go
// on, instead of leaving the user with "sudo: command not found".
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/project.hpp"

namespace korval {
namespace {

using testing::TempProject;
namespace fs = std::filesystem;

TEST(Bootstrap, WithoutRootOrSudoItSaysToRunItAsRootOrInstallSudo) {
  // A PATH of bash alone and an `id` that tells user 1000: no g++, no sudo.
  TempProject bin;
  fs::create_symlink("/bin/bash", bin.Path("bash"));
  bin.WriteRaw("id", "#!/bin/bash\necho 1000\n");
  fs::permissions(bin.Path("id"), fs::perms::owner_all);
  TempProject out;
  const std::string command = "PATH='" + bin.dir().string() + "' '" +
                              (fs::path(KORVAL_SOURCE_DIR) / "tools" / "bootstrap.sh").string() + "' > '" +
                              out.Path("said").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string said = out.ReadRaw("said");
  EXPECT_EQ(said,
            "tools/bootstrap.sh must install g++ cmake ninja-build, which needs root: run it as root, or install "
            "sudo\n");
}

}  // namespace
}  // namespace korval

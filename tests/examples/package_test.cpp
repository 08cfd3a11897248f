// The Debian package of this build tree, unpacked: it must hold the zone files
// and the sample project in the data folder compiled into its programs, or the
// installed NETADJ stops with "NAD83.CON NOT FOUND" on every machine but the
// one that built it (where it falls back on the source tree's data/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/project.hpp"

namespace korval {
namespace {

namespace fs = std::filesystem;

TEST(Package, HoldsTheZoneFilesWhereItsProgramsLookForThem) {
  testing::TempProject out;
  const std::string command = std::string("'") + KORVAL_CPACK + "' -G DEB --config '" KORVAL_BUILD_DIR
                              "/CPackConfig.cmake' -B '" + out.Path("package").string() + "' > '" +
                              out.Path("cpack.txt").string() + "' 2>&1 && dpkg-deb -x '" +
                              out.Path("package").string() + "'/*.deb '" + out.Path("root").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << out.ReadRaw("cpack.txt");

  const fs::path data = out.Path("root") / fs::path(KORVAL_DATA_INSTALL_DIR).relative_path();
  for (const char* name : {"TABLE.DAT", "ZONE.DAT", "NAD27.CON", "NAD83.CON", "examples/run-sample.sh",
                           "examples/sample/INFO.VEC"}) {
    EXPECT_TRUE(fs::exists(data / name)) << data / name;
  }
}

}  // namespace
}  // namespace korval

// The main of every test program. A test that skips itself fails instead: a
// test skips only when something it needs is missing from the machine, and a
// suite that passes without it would vouch for what it never checked.
#include <gtest/gtest.h>

namespace {

class SkippedTestFails : public ::testing::EmptyTestEventListener {
  // Runs before the result printer, while the test still takes failures.
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result()->Skipped()) {
      ADD_FAILURE() << "the test was skipped, and a skipped test fails: install what it needs "
                       "(tools/bootstrap.sh --tests installs what every test needs)";
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkippedTestFails);
  return RUN_ALL_TESTS();
}

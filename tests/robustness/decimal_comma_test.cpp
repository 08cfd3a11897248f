// A number typed with a decimal comma, as a user of a comma locale types it:
// "-16,90" reads as the two values -16 and 90, "0,02 10" as three. Every
// program that asks for numbers refuses an answer of more values than it asks
// for, in one line, and asks again; the answer that follows is taken as ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/robustness/process_project.hpp"
#include "tests/robustness/rtk_job.hpp"

namespace korval {
namespace {

using testing::ProcessRun;
using testing::RunBuilt;
using testing::SourceFile;
using testing::TempProject;

constexpr const char* kOneValue = " ONE VALUE EXPECTED - USE A POINT AS THE DECIMAL MARK";
constexpr const char* kTwoValues = " TWO VALUES EXPECTED - USE A POINT AS THE DECIMAL MARK";

void Sample(const TempProject& project) {
  project.CopyIn(SourceFile("examples/sample/INFO.VEC"), "INFO.VEC");
  project.CopyIn(SourceFile("examples/sample/KORVAL.INF"), "KORVAL.INF");
}

void AdjustedSample(const TempProject& project) {
  Sample(project);
  ASSERT_EQ(RunBuilt(project, "NETADJ", {""}).status, 0);
}

struct Case {
  std::string program;
  std::function<void(const TempProject&)> setup;
  std::vector<std::string> answers;
  std::string refusal;
  std::string file;  // a file of the run, and a line it holds after it
  std::string line;
};

TEST(DecimalComma, EveryProgramRefusesMoreValuesThanItAsksForAndAsksAgain) {
  const Case cases[] = {
      {"NETADJ", Sample, {"8", "-16,90", "-16.95", ""}, kOneValue, "KORVAL.INF",
       "   2   2   1   2  60   2   3       -16.9500"},
      {"CIRCUIT", AdjustedSample, {"0,02 10", ".02 10", ""}, kTwoValues, "LOOP.VEC", " CONSTANT =   0.0200 M."},
      // A station picked in a manual loop: "1,2" is two picks.
      {"CIRCUIT", AdjustedSample, {"0 0", "HORSETTH", "1,2", "1", "1", "1", "Q", ""}, kOneValue, "LOOP.VEC",
       " ALL LOOP CLOSURES AND MULTIPLE LINE MEASUREMENTS WILL BE SHOWN"},
      {"TOLCHECK", AdjustedSample, {"Y", "0,01", "0.01", "20000"}, kOneValue, "POS.TOL", " 0.0100      20000."},
      {"RAWIMP", testing::WriteRtkJob, {"0,01 1", "0.01 1", "RTK", "BASE", ""}, kTwoValues, "INFO.VEC",
       " BASE     5100        -319.7949 0.0076    -112.9805 0.0091      31.9499 0.0092 -0.255501  0.229637 -0.340561"},
      {"SOLNIMP",
       [](const TempProject& project) { project.CopyIn(SourceFile("tests/solnimp/fixtures/BM42.TXT"), "BM42.TXT"); },
       {"BM42", "Y", "0,005 0.5", "0.005 0.5", ""}, kTwoValues, "", ""},
      {"BASEIMP",
       [](const TempProject& project) { project.CopyIn(SourceFile("tests/baseimp/fixtures/GEO1.TXT"), "GEO1.TXT"); },
       {"VECTORS.TXT", "1,5", "1", "GEO1.TXT", ""}, kOneValue, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.answers[c.program == "NETADJ" ? 1 : 0]);
    TempProject project;
    c.setup(project);
    const ProcessRun run = RunBuilt(project, c.program, c.answers);
    EXPECT_EQ(run.status, 0) << run.out;
    const auto refusal = std::find(run.lines.begin(), run.lines.end(), c.refusal);
    ASSERT_NE(refusal, run.lines.end()) << run.out;
    // The question follows the refusal again, as it stood before it.
    ASSERT_NE(refusal, run.lines.begin());
    EXPECT_NE(std::find(refusal + 1, run.lines.end(), *(refusal - 1)), run.lines.end()) << run.out;
    if (!c.file.empty()) {
      const std::vector<std::string> lines = project.Lines(c.file);
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.file;
    }
  }
}

}  // namespace
}  // namespace korval

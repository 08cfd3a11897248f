// The ELLIPSE.VEC that NETADJ writes, taken by the programs that read it, all
// run as processes on the sample project as a user runs them: TOLCHECK's
// relative positional precision test, and LOOK then VIEW drawing each
// station's ellipse.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/project.hpp"

namespace korval {
namespace {

namespace fs = std::filesystem;
using testing::TempProject;

struct ProgramRun {
  int status = -1;
  std::string console;
};

// Runs a built program in the project with `answers` as its console input.
ProgramRun RunProgram(const TempProject& project, const std::string& program, const std::string& answers) {
  project.WriteRaw("answers.in", answers);
  const std::string command = "cd '" + project.dir().string() + "' && '" +
                              (fs::path(KORVAL_BIN_DIR) / program).string() + "' < answers.in > console.out 2>&1";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.console = project.ReadRaw("console.out");
  return run;
}

// The sample project with its parameters, changed by `korval_inf` when given.
void CopySample(const TempProject& project, const std::string& korval_inf = {}) {
  const fs::path sample = fs::path(KORVAL_SOURCE_DIR) / "examples" / "sample";
  project.CopyIn(sample / "INFO.VEC", "INFO.VEC");
  if (korval_inf.empty()) {
    project.CopyIn(sample / "KORVAL.INF", "KORVAL.INF");
  } else {
    project.Write("KORVAL.INF", {korval_inf});
  }
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

constexpr int kSampleStations = 16;
constexpr int kSamplePairs = 34;  // 38 vectors in use, four pairs observed twice

TEST(EllipseFilePrograms, TolcheckTestsEveryPairOfTheSampleAdjustment) {
  TempProject project;
  CopySample(project);
  ASSERT_EQ(RunProgram(project, "NETADJ", "\n").status, 0);
  ASSERT_TRUE(project.Exists("ELLIPSE.VEC"));

  const ProgramRun tolcheck = RunProgram(project, "TOLCHECK", "\n");
  EXPECT_EQ(tolcheck.status, 0) << tolcheck.console;
  EXPECT_EQ(tolcheck.console.find("ELLIPSE.VEC"), std::string::npos) << tolcheck.console;
  const std::vector<std::string> listing = project.Lines("PT.VEC");
  const auto relative =
      std::find(listing.begin(), listing.end(), " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST");
  ASSERT_NE(relative, listing.end());
  // One line per pair, passed or failed; the sample passes 2 cm + 50 ppm.
  const long pairs = std::count_if(relative, listing.end(), [](const std::string& line) {
    return line.find("PASSED") != std::string::npos || line.find("FAILED") != std::string::npos;
  });
  EXPECT_EQ(pairs, kSamplePairs);
  EXPECT_NE(tolcheck.console.find("CONGRATULATIONS - ALL PAIRS PASS RELATIVE POSITIONAL PRECISION"),
            std::string::npos)
      << tolcheck.console;
}

TEST(EllipseFilePrograms, TolcheckTakesTheEllipsesOfTheLastRobustPass) {
  TempProject project;
  // Constrained NAD 83 with the robust questions: vectors and control
  // re-weighted once, then no more.
  CopySample(project, "   2   2   2   1   0   1   1         0.0000");
  ASSERT_EQ(RunProgram(project, "NETADJ", "\nY\nY\nN\nN\n").status, 0);
  const ProgramRun tolcheck = RunProgram(project, "TOLCHECK", "\n");
  EXPECT_EQ(tolcheck.console.find("ELLIPSE.VEC"), std::string::npos) << tolcheck.console;
  EXPECT_TRUE(Holds(project.Lines("PT.VEC"), " KORVAL THE VECTOR RELATIVE POSITIONAL PRECISION TEST"));
}

TEST(EllipseFilePrograms, ViewDrawsTheEllipseOfEveryStation) {
  for (const std::string& korval_inf : {std::string(), std::string("   1   1   1   2  60   1   1         0.0000")}) {
    SCOPED_TRACE(korval_inf.empty() ? "the sample's parameters" : "NAD 27, minimally constrained");
    TempProject project;
    CopySample(project, korval_inf);
    ASSERT_EQ(RunProgram(project, "NETADJ", "\n").status, 0);
    ASSERT_EQ(RunProgram(project, "LOOK", "").status, 0);
    const ProgramRun view = RunProgram(project, "VIEW", "");
    EXPECT_EQ(view.status, 0) << view.console;
    EXPECT_EQ(view.console.find("ELLIPSE.VEC"), std::string::npos) << view.console;
    // One ellipse per station in the group of the ellipses (the legend has one of its own).
    const std::string picture = project.ReadRaw("VECTOR.SVG");
    const size_t group = picture.find("<g id=\"ellipses\"");
    ASSERT_NE(group, std::string::npos);
    const std::string ellipses = picture.substr(group, picture.find("</g>", group) - group);
    EXPECT_EQ(Count(ellipses, "<ellipse "), static_cast<size_t>(kSampleStations));
    // The page shows the standardized residuals of RESIDUAL.VEC (the ten
    // largest |w|, the |w| of every checked component in eight bins) and the
    // accuracies of every station.
    EXPECT_EQ(view.console.find("RESIDUAL.VEC"), std::string::npos) << view.console;
    const std::string page = project.ReadRaw("REPORT.HTM");
    const size_t largest = page.find("<table id=\"largest-w\">");
    ASSERT_NE(largest, std::string::npos);
    EXPECT_EQ(Count(page.substr(largest, page.find("</table>", largest) - largest), "<tr"), 11u);
    const size_t histogram = page.find("checked components</title>");
    ASSERT_NE(histogram, std::string::npos);
    EXPECT_EQ(Count(page.substr(histogram, page.find("</svg>", histogram) - histogram), "<rect class=\"bar\""), 8u);
    const size_t accuracies = page.find("<section id=\"accuracies\">");
    ASSERT_NE(accuracies, std::string::npos);
    EXPECT_EQ(Count(page.substr(accuracies), "<tr><td class=\"name\">"), static_cast<size_t>(kSampleStations));
  }
}

}  // namespace
}  // namespace korval

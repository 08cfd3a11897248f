// BASEIMP run as a user runs it on reports that give nothing: it says what it
// found and ends with status 1, and the output file stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/robustness/process_project.hpp"

namespace korval::testing {
namespace {

bool Has(const ProcessRun& run, const std::string& line) {
  return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

TEST(BaseimpProcess, ReportsThatGiveNothingEndWithStatusOne) {
  const std::string control = " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1";
  const struct {
    std::string output;
    std::vector<std::string> reports;  // the names answered
    std::vector<std::string> says;
  } cases[] = {
      // A file that is not a baseline report.
      {"NEW.VEC", {"NOTES.TXT"},
       {" NO BASELINE FOUND IN NOTES.TXT (2 LINES READ)", " NO BASELINE IMPORTED - NEW.VEC IS AS IT WAS"}},
      // Missing files only.
      {"INFO.VEC", {"NOSUCH.TXT", "NOSUCH2.TXT"},
       {" COULD NOT READ THAT FILE", " NO BASELINE IMPORTED - INFO.VEC IS AS IT WAS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    TempProject project;
    project.Write("INFO.VEC", {control});
    project.Write("NOTES.TXT", {"Field notes, 7 May", " POINT NUMBER/INFO.: KRV1"});
    const std::string before = project.ReadRaw("INFO.VEC");
    std::vector<std::string> answers = {c.output, "1"};
    answers.insert(answers.end(), c.reports.begin(), c.reports.end());
    answers.push_back("");
    const ProcessRun run = RunBuilt(project, "BASEIMP", answers);
    EXPECT_EQ(run.status, 1) << run.out;
    for (const std::string& line : c.says) EXPECT_TRUE(Has(run, line)) << line << "\n" << run.out;
    EXPECT_EQ(project.ReadRaw("INFO.VEC"), before);
    EXPECT_FALSE(project.Exists("NEW.VEC"));
    // REPORT keeps the log of what was found.
    const std::vector<std::string> report = project.Lines("REPORT");
    EXPECT_EQ(report.back(), c.says.back());
  }
}

}  // namespace
}  // namespace korval::testing

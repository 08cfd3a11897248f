// BASEIMP run as a user runs it on reports that give nothing: it says what it
// found and ends with status 1, and the output file stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The key lines of one baseline of a Geodimeter report, in the report's columns.
std::vector<std::string> BaselineLines(const std::string& from, const std::string& to, double sy_mm, double sz_mm) {
  const auto point = [](const std::string& name) {
    std::string line = " POINT NUMBER/INFO.: " + name;
    line.resize(std::max<size_t>(line.size() + 1, 34), ' ');
    return line + "ANTENNA HEIGHT [M]....:  1.500";
  };
  char deltas[128];
  std::snprintf(deltas, sizeof deltas, "%-25s%19.3f%18.3f%18.3f", " DELTAX,DELTAY,DELTAZ:", -1234.568, 2345.678,
                -3456.781);
  char sigmas[128];
  std::snprintf(sigmas, sizeof sigmas, "%-25s%19.1f%18.1f%18.1f", " SIGMAS (X,Y,Z)..[MM]:", 3.2, sy_mm, sz_mm);
  return {point(from), " START TIME (GPS)...: 1998-06-15 09:00:00", point(to), deltas, sigmas, ""};
}

// What BASEIMP writes otherwise than the report gives it is named, on the
// console and in REPORT, with the report's file and line: a name cut to 8
// characters (written apart, with ~1, when another name holds those 8) and a
// standard deviation too large for its columns. A baseline from a station
// named 0, which would end the vectors of the file, is named and left out.
TEST(BaseimpProcess, NamesCutAndStandardDeviationsCappedAreNamedWithTheirLines) {
  TempProject project;
  std::vector<std::string> report = {" GEODIMETER GPS POST PROCESSING", ""};
  for (const std::string& line : BaselineLines("MESA-RIDGE-NW", "T7", 150000.0, 3.6)) report.push_back(line);
  for (const std::string& line : BaselineLines("MESA-RIDGE-SE", "T7", 4.1, 250000.0)) report.push_back(line);
  for (const std::string& line : BaselineLines("MESA-RIDGE-NW", "K 412", 4.1, 3.6)) report.push_back(line);
  for (const std::string& line : BaselineLines("0", "T7", 4.1, 3.6)) report.push_back(line);
  project.Write("MESA.TXT", report);

  const ProcessRun run = RunBuilt(project, "BASEIMP", {"INFO.VEC", "1", "MESA.TXT", ""});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> notes = {
      " LINE 3 OF MESA.TXT: NAME MESA-RIDGE-NW IS WRITTEN AS MESA-RID",
      " LINE 7 OF MESA.TXT: STANDARD DEVIATION OF DELTA Y 150000.0 MM IS WRITTEN AS 99.9999 M, THE LARGEST ITS "
      "COLUMNS HOLD",
      " LINE 9 OF MESA.TXT: NAME MESA-RIDGE-SE IS WRITTEN AS MESA-R~1",
      " LINE 13 OF MESA.TXT: STANDARD DEVIATION OF DELTA Z 250000.0 MM IS WRITTEN AS 99.9999 M, THE LARGEST ITS "
      "COLUMNS HOLD",
  };
  std::vector<std::string> said;
  for (const std::string& line : run.lines) {
    if (line.starts_with(" LINE ")) said.push_back(line);
  }
  EXPECT_EQ(said, notes) << run.out;
  const std::string skipped = " BASELINE 0 TO T7 SKIPPED: THE NAME 0 WOULD END THE VECTORS OF THE FILE";
  EXPECT_TRUE(Has(run, skipped)) << run.out;
  std::vector<std::string> logged = notes;
  logged.push_back(skipped);
  const std::vector<std::string> report_lines = project.Lines("REPORT");
  EXPECT_EQ(std::vector<std::string>(report_lines.begin() + 1, report_lines.end()), logged);
  EXPECT_EQ(project.Lines("INFO.VEC"),
            (std::vector<std::string>{
                " MESA-RID T7         -1234.5680 0.0032    2345.678099.9999   -3456.7810 0.0036",
                " MESA-R~1 T7         -1234.5680 0.0032    2345.6780 0.0041   -3456.781099.9999",
                " MESA-RID K 412      -1234.5680 0.0032    2345.6780 0.0041   -3456.7810 0.0036"}));
}

}  // namespace
}  // namespace korval::testing

// Whole runs of networks of any size (NETADJ --large) against the band
// solver's runs of the same projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ellipse_records.hpp"
#include "common/report_reader.hpp"
#include "common/residual_records.hpp"
#include "netadj/outputs/report.hpp"
#include "netadj/run/run.hpp"
#include "tests/netadj/end_to_end_support.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using korval::testing::RunResult;
using korval::testing::TempProject;

const std::filesystem::path kExamples = std::filesystem::path(KORVAL_SOURCE_DIR) / "examples";

struct Project {
  std::vector<std::string> info_vec;
  std::string korval_inf;
  std::string answers;
};

void WriteProject(const TempProject& folder, const Project& project) {
  folder.Write("INFO.VEC", project.info_vec);
  folder.Write("KORVAL.INF", {project.korval_inf});
}

Project Example(const std::string& name) {
  TempProject copy;
  copy.CopyIn(kExamples / name / "INFO.VEC", "INFO.VEC");
  copy.CopyIn(kExamples / name / "KORVAL.INF", "KORVAL.INF");
  copy.CopyIn(kExamples / name / "answers.txt", "answers.txt");
  return {copy.Lines("INFO.VEC"), copy.Lines("KORVAL.INF").at(0), copy.ReadRaw("answers.txt")};
}

RunResult Adjust(const TempProject& folder, const Project& project, const ProgramBody& body) {
  WriteProject(folder, project);
  return korval::testing::RunWithInput(folder, body, project.answers);
}

ProgramBody With(SolverPick solver) {
  return [solver](Session& session) { RunWith(session, RunOptions{NetworkSize::kLarge, solver}); };
}

// The lines of `text` but those holding `left_out`.
std::vector<std::string> LinesWithout(const std::string& text, const std::string& left_out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.find(left_out) == std::string::npos) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

struct SameAsBandCase {
  const char* name;
  Project project;
  bool state_plane = false;
};

// Every file of the sparse solver's run is the band solver's, to the last
// printed digit; only the count of stored terms, which is the solver's own,
// and the console line naming the sparse factor differ. A network adjusted
// jointly (correlations) keeps the band solver and every byte.
TEST(LargeRun, SparseSolverGivesTheBandSolversFiles) {
  const std::vector<SameAsBandCase> cases = {
      {"all control", {e2e::MakeProject(60, 5, 120, 7), e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0), "\n"}},
      {"one control point", {e2e::MakeProject(45, 3, 80, 11), e2e::KorvalInf(1, 1, 1, 0, 1, 1, 0.0), "\n"}},
      {"weak chain", {e2e::MakeProject(30, 2, 3, 5), e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0), "\n"}},
      {"sample with state plane", Example("sample"), true},
      {"correlated vectors", Example("correlated")},
  };
  for (const SameAsBandCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempProject band_folder, sparse_folder;
    const RunResult band = Adjust(band_folder, c.project, netadj::Run);
    const RunResult sparse = Adjust(sparse_folder, c.project, With(SolverPick::kSparse));
    ASSERT_EQ(band.exit_status, 0) << band.console;
    ASSERT_EQ(sparse.exit_status, 0) << sparse.console;
    std::vector<std::string> band_console = LinesWithout(band.console, "REQUIRED TERMS");
    std::vector<std::string> sparse_console = LinesWithout(sparse.console, "REQUIRED TERMS");
    sparse_console.erase(std::remove_if(sparse_console.begin(), sparse_console.end(),
                                        [](const std::string& line) { return line.find("SPARSE SOLVER") != std::string::npos; }),
                         sparse_console.end());
    EXPECT_EQ(band_console, sparse_console);
    EXPECT_EQ(LinesWithout(band_folder.ReadRaw("OUT.VEC"), "REQUIRED TERMS"),
              LinesWithout(sparse_folder.ReadRaw("OUT.VEC"), "REQUIRED TERMS"));
    std::vector<std::string> files = {"VECTOR.GEO", "ELLIPSE.VEC", "RESIDUAL.VEC"};
    if (c.state_plane) files.emplace_back("VECTOR.COR");
    for (const std::string& file : files) {
      EXPECT_EQ(band_folder.ReadRaw(file), sparse_folder.ReadRaw(file)) << file;
    }
  }
}

// Past the station limit: the run without --large stops as it always has;
// with it, the measured rule leaves the stations in the order read for the
// sparse solver, and every station comes out where the band solver puts it.
TEST(LargeRun, NetworkBeyondTheStationLimit) {
  const Project project = {e2e::MakeProject(kMaxStations + 1, 31, 12, 3), e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0), "\n"};
  TempProject limited, large, band;
  const RunResult stopped = Adjust(limited, project, netadj::Run);
  EXPECT_EQ(stopped.exit_status, 1);
  EXPECT_NE(stopped.console.find("MAXIMUM NUMBER OF STATIONS EXCEEDED - STOP"), std::string::npos);

  const RunResult sparse = Adjust(large, project, RunLarge);
  ASSERT_EQ(sparse.exit_status, 0) << sparse.console;
  EXPECT_NE(sparse.console.find("STATIONS KEPT IN THE ORDER READ"), std::string::npos);
  EXPECT_EQ(sparse.console.find(" BAND IS "), std::string::npos);
  const RunResult banded = Adjust(band, project, With(SolverPick::kBand));
  ASSERT_EQ(banded.exit_status, 0) << banded.console;

  // The stations come in another order: the positions are compared as sets.
  std::vector<std::string> sparse_positions = large.Lines("VECTOR.GEO");
  std::vector<std::string> band_positions = band.Lines("VECTOR.GEO");
  ASSERT_EQ(sparse_positions.size(), static_cast<size_t>(kMaxStations + 1));
  std::sort(sparse_positions.begin(), sparse_positions.end());
  std::sort(band_positions.begin(), band_positions.end());
  // The chain through 3,001 stations is long and ill-conditioned: a position
  // may round the other way in its last printed digit (0.00001").
  ASSERT_EQ(sparse_positions.size(), band_positions.size());
  for (size_t k = 0; k < sparse_positions.size(); ++k) {
    const std::string& a = sparse_positions[k];
    const std::string& b = band_positions[k];
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.substr(32), b.substr(32)) << "the station";
    for (const size_t seconds : {size_t{7}, size_t{23}}) {
      EXPECT_NEAR(std::stod(a.substr(seconds, 8)), std::stod(b.substr(seconds, 8)), 1.5e-5) << a << " against " << b;
    }
  }
}

// The counts of a national network in the report's wide fields, read back by
// the report reader every other program uses; the standard fields of the
// same report stay as they are read.
TEST(LargeRun, WideCountsOfTheReportReadBack) {
  struct Case {
    CountFields fields;
    int stations, vectors, dof;
  };
  for (const Case& c : {Case{CountFields::kWide, 80245, 429757, 1128939}, Case{CountFields::kStandard, 3000, 9899, 23697}}) {
    Lines report = DatumLines(geodesy::kNad83, c.fields);
    for (const Lines& block : {NetworkSizeBlock(803, c.stations, c.vectors, 4774809, 0, {}, c.fields), ResultsHeading(),
                               UnitWeightBlock(1.02, c.dof, c.fields), MultiplierBlock(c.dof, 1.96, c.fields)}) {
      report.insert(report.end(), block.begin(), block.end());
    }
    TempProject project;
    project.Write("OUT.VEC", report);
    EXPECT_EQ(std::count(report.begin(), report.end(), std::string(kWideCountsLine)), c.fields == CountFields::kWide ? 1 : 0);
    const AdjustmentReport read =
        ReadAdjustmentReport(*RecordFile::Open(project.Path("OUT.VEC"), OpenMode::kExisting));
    EXPECT_EQ(read.control_count, 803);
    EXPECT_EQ(read.station_count, c.stations);
    EXPECT_EQ(read.vector_count, c.vectors);
    ASSERT_NE(read.LastPass(), nullptr);
    EXPECT_EQ(read.LastPass()->dof, c.dof);
    EXPECT_EQ(read.LastPass()->multiplier, 1.96);
  }
}

// ELLIPSE.VEC and RESIDUAL.VEC with degrees of freedom past five columns: the
// heading's wide field, read back by the readers TOLCHECK, LOOK and VIEW use;
// every other line of the files stands as written.
TEST(LargeRun, WideDegreesOfFreedomOfTheFilesReadBack) {
  TempProject project;
  ASSERT_EQ(Adjust(project, {e2e::MakeProject(20, 3, 30, 9), e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0), "\n"}, RunLarge)
                .exit_status,
            0);
  constexpr int kDof = 1128939;
  for (const std::string name : {"ELLIPSE.VEC", "RESIDUAL.VEC"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> lines = project.Lines(name);
    const bool ellipses = name == "ELLIPSE.VEC";
    // The figures of the heading as written, the degrees of freedom replaced.
    const double sigma0 = std::stod(lines[0].substr(ellipses ? 35 : 43, 10));
    lines[0] = ellipses ? kWideEllipseHeadingLine.FormatLine(83, sigma0, kDof, 2.45)
                        : kWideResidualHeadingLine.FormatLine(83, sigma0, kDof);
    project.Write(name, lines);
    const auto file = RecordFile::Open(project.Path(name), OpenMode::kExisting);
    if (ellipses) {
      const EllipseFileReading read = ReadEllipseFile(*file);
      EXPECT_EQ(read.status, EllipseFileStatus::kRead);
      EXPECT_EQ(read.file.degrees_of_freedom, kDof);
      EXPECT_EQ(read.file.multiplier, 2.45);
    } else {
      const ResidualFileReading read = ReadResidualFile(*file);
      EXPECT_EQ(read.status, ResidualFileStatus::kRead);
      EXPECT_EQ(read.file.degrees_of_freedom, kDof);
    }
  }
}

}  // namespace
}  // namespace korval::netadj

// Fuzzes the adjustment as a whole program on a project with conventional
// observations: KORVAL.INF, INFO.VEC, INFO.OBS and GEOID.OUT. What is read
// feeds the approximate positions from the observations, the iterated
// solution of every kind, the side shots, the statistics, the reliability of
// each observation, the robust passes the answers ask for, the state plane
// listing and the elevations. No crash, no hang, INFO.VEC, INFO.OBS and
// GEOID.OUT left as they were, no NaN or Inf in any file written or on the
// console. A run that ends with status 0 leaves a report whose station list
// the readers of the programs that work from it read back as the stations of
// VECTOR.GEO, and a RESIDUAL.VEC that reads back.
//
// Input: KORVAL.INF, INFO.VEC, INFO.OBS, GEOID.OUT and the console answers,
// separated by the byte 0x1e; without answers the parameters are accepted as
// they are and every robust question is answered No.
#include <string>
#include <vector>

#include "common/record_file.hpp"
#include "common/residual_records.hpp"
#include "fuzz/fuzz_support.hpp"
#include "netadj/run/run.hpp"

namespace {

using namespace korval;

// RESIDUAL.VEC, when the run wrote one, reads back whole.
void CheckResiduals(const fuzz::FuzzProject& project) {
  const auto residuals = RecordFile::Open(project.dir() / "RESIDUAL.VEC", OpenMode::kExisting);
  if (!residuals) return;
  for (const std::string& line : residuals->lines()) {
    if (line.find("**") != std::string::npos) return;  // a value too wide for its field
  }
  FUZZ_REQUIRE(ReadResidualFile(*residuals).status == ResidualFileStatus::kRead);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzProject project;
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string_view> pieces = fuzz::SplitPieces(text, 5);
  project.Reset();
  project.Write("KORVAL.INF", pieces[0]);
  project.Write("INFO.VEC", pieces[1]);
  project.Write("INFO.OBS", pieces[2]);
  project.Write("GEOID.OUT", pieces[3]);
  const std::string_view answers = pieces[4].empty() ? std::string_view("\n\n\n\n\n\n") : pieces[4];
  const int status = project.Run(netadj::Run, answers,
                                 {"TEMP.PPP", "KORVAL.INF", "OUT.VEC", "VECTOR.GEO", "VECTOR.COR"},
                                 !fuzz::CarriesNonFiniteText(text));
  if (status == 0) {
    project.CheckStationList();
    CheckResiduals(project);
  }
  return 0;
}

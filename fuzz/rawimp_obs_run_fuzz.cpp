// Fuzzes RAWIMP as a whole program onto a project that holds INFO.OBS
// already: a .RW5 raw file of GPS points and total-station setups, imported
// to a fuzzed INFO.VEC and a fuzzed INFO.OBS. No crash, no hang, the raw file
// left as it was, no NaN or Inf written. A run that ends with status 0 keeps
// every line INFO.OBS held, in its order at its start, and appends nothing
// that its reader sets aside: no note of the reader falls on a line of the
// import.
//
// Input: INFO.VEC, INFO.OBS, the raw file and the console answers, separated
// by the byte 0x1e; without answers the import takes the error model
// 0.01 m + 1 ppm, the raw file, a name for a base named 0 and No to the
// offer of the bases as control.
#include <string>
#include <vector>

#include "common/observation_records.hpp"
#include "common/record_file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "rawimp/run.hpp"

namespace {

using namespace korval;

// The lines of a file of the project as the programs read them; none when it
// is not there.
std::vector<std::string> LinesOf(const fuzz::FuzzProject& project, const char* name) {
  const auto file = RecordFile::Open(project.dir() / name, OpenMode::kExisting);
  return file ? file->lines() : std::vector<std::string>{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzProject project;
  const std::string_view text = fuzz::AsText(data, size);
  const std::vector<std::string_view> pieces = fuzz::SplitPieces(text, 4);
  project.Reset();
  project.Write("INFO.VEC", pieces[0]);
  project.Write("INFO.OBS", pieces[1]);
  project.Write("JOB.RW5", pieces[2]);
  const std::vector<std::string> before = LinesOf(project, "INFO.OBS");

  const std::string_view answers = pieces[3].empty() ? std::string_view("0.01 1\nJOB\nB0\n\nN\n") : pieces[3];
  const int status = project.Run(rawimp::Run, answers, {"INFO.VEC", "INFO.OBS"}, !fuzz::CarriesNonFiniteText(text));
  if (status != 0) return 0;

  const std::vector<std::string> after = LinesOf(project, "INFO.OBS");
  FUZZ_REQUIRE(after.size() >= before.size());
  for (size_t k = 0; k < before.size(); ++k) FUZZ_REQUIRE(after[k] == before[k]);
  std::string joined;
  for (const std::string& line : after) joined.append(line).append("\n");
  for (const ObservationNote& note : ReadObservationFile(joined).notes) {
    FUZZ_REQUIRE(static_cast<size_t>(note.line) <= before.size());
  }
  return 0;
}

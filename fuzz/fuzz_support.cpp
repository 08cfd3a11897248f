/*
 * Provides the helpers that fuzz targets share: cutting the fuzzer's bytes into pieces, loading
 * text into scratch record files, and running program bodies with a fixed console input.
 * FuzzProject keeps one project directory per process, named by the process id, and its
 * constructor first removes directories left by processes that no longer exist. Write records each
 * file it places there, so Run can afterwards compare them and treat an unowned change, exit
 * status 2, or a standing "nan" or "inf" in the console or the files as a finding that aborts.
 * Reset empties the directory and forgets the recorded files; Run does not call it itself.
 */
#include "fuzz/fuzz_support.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/fields.hpp"
#include "common/report_reader.hpp"

// Undefined behaviour anywhere (the program libraries included, which are
// built with recoverable checks) is a finding: stop at the first report.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace korval::fuzz {

namespace {

// Printing before abort leaves the reason beside the crash that the fuzzer records.
[[noreturn]] void Finding(std::string_view what) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// Binary mode keeps every byte, so the comparison in Run is exact; a file that cannot be opened
// reads as empty.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of the first "nan" or "inf" (case as given) that stands alone: a
// printed number has no letters around it, while text brought by the input
// may (a station named INFO, say).
size_t FindStandingWord(std::string_view text, std::string_view word) {
  // Each search restarts one past the last hit, so overlapping hits are all tried: in "nanan" the
  // hit at 0 has a letter after it and the hit at 2 has one before, so nothing is found, while
  // "-nan" is found at 1.
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool letter_before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
    const size_t end = at + word.size();
    const bool letter_after = end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]));
    if (!letter_before && !letter_after) return at;
  }
  return std::string_view::npos;
}

constexpr std::string_view kProjectPrefix = "korval-fuzz-";

// The error code keeps a failed check from throwing; without /dev/shm the system temporary
// directory is used.
std::filesystem::path ScratchRoot() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

void PropertyFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
  std::abort();
}

std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

std::pair<std::string_view, std::string_view> SplitOnce(std::string_view text, char separator) {
  const size_t at = text.find(separator);
  // With no separator the whole text is the first piece and the second is empty.
  if (at == std::string_view::npos) return {text, std::string_view()};
  return {text.substr(0, at), text.substr(at + 1)};
}

std::vector<std::string_view> SplitPieces(std::string_view text, size_t count, char separator) {
  std::vector<std::string_view> pieces;
  std::string_view rest = text;
  bool more = true;
  // Worked example with count 2 and "a|b|c" (| standing for the separator): the loop takes "a" and
  // stops, and "b|c" becomes the last piece. With count 3 and "a|b", the pieces are "a" and "b",
  // and resize adds "". With count 0 the result is empty.
  while (pieces.size() + 1 < count && more) {
    const size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      pieces.push_back(rest);
      rest = {};
      more = false;
    } else {
      pieces.push_back(rest.substr(0, at));
      rest = rest.substr(at + 1);
    }
  }
  // more stays true only when the loop stopped because of the count, so the rest, separators
  // included, becomes the last piece.
  if (more) pieces.push_back(rest);
  pieces.resize(count);
  return pieces;
}

std::unique_ptr<RecordFile> MemoryFile(std::string_view content) {
  std::unique_ptr<RecordFile> file = RecordFile::Scratch();
  for (const std::string& line : SplitRecords(content)) file->WriteLine(line);
  // Rewinding after writing puts the reader at the first record.
  file->Rewind();
  return file;
}

std::string JoinedLines(const RecordFile& file) {
  std::string text;
  for (const std::string& line : file.lines()) {
    text += line;
    text += '\n';
  }
  return text;
}

bool CarriesNonFiniteText(std::string_view text) {
  // A plain, case-sensitive substring search, looser than CheckNoNonFinite: "info" counts here but
  // "INFO" does not.
  return text.find("nan") != std::string_view::npos || text.find("inf") != std::string_view::npos;
}

void CheckNoNonFinite(std::string_view text, std::string_view where) {
  for (std::string_view word : {"nan", "inf"}) {
    if (FindStandingWord(text, word) != std::string_view::npos) {
      std::fprintf(stderr, "non-finite number written to %.*s\n", static_cast<int>(where.size()), where.data());
      std::abort();
    }
  }
}

void RunReader(const ProgramBody& body, std::string_view console, bool check_output) {
  std::istringstream in{std::string(console)};
  std::ostringstream out;
  // A folder of this process's own, so that fuzz processes side by side never
  // find one another's lock on it; left for the next process to remove.
  static const FuzzProject* const folder = new FuzzProject();
  const int status = RunProgram(in, out, folder->dir(), body);
  // Status 2 aborts, as in Run; any other status, including a planned stop, returns normally.
  if (status == 2) Finding(out.str());
  if (check_output) CheckNoNonFinite(out.str(), "the console");
}

namespace {

// Project directories of fuzz processes that have ended: libFuzzer leaves by
// _Exit at a finding or at the end of its time, so no destructor removes them.
void RemoveDirectoriesOfEndedProcesses(const std::filesystem::path& root) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(root, ignored)) {
    const std::string name = entry.path().filename().string();
    // rfind at offset 0 tests only for the prefix.
    if (name.rfind(kProjectPrefix, 0) != 0) continue;
    const std::string digits = name.substr(kProjectPrefix.size());
    // Only a suffix made entirely of digits is taken as a process id.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 only tests whether the process exists; ESRCH means there is none, whereas EPERM
    // (alive under another user) keeps the directory.
    if (::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

FuzzProject::FuzzProject() {
  RemoveDirectoriesOfEndedProcesses(ScratchRoot());
  dir_ = ScratchRoot() / (std::string(kProjectPrefix) + std::to_string(::getpid()));
  std::filesystem::create_directories(dir_);
}

FuzzProject::~FuzzProject() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FuzzProject::Reset() {
  written_.clear();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

// Truncating replaces earlier content, and written_ keeps the latest content under the name, so
// Run compares against what was last written.
void FuzzProject::Write(std::string_view name, std::string_view content) {
  std::ofstream out(dir_ / std::string(name), std::ios::binary | std::ios::trunc);
  out << content;
  written_[std::string(name)] = std::string(content);
}

int FuzzProject::Run(const ProgramBody& body, std::string_view console, std::initializer_list<std::string_view> owned,
                     bool check_output) {
  std::istringstream in{std::string(console)};
  std::ostringstream out;
  const int status = RunProgram(in, out, dir_, body);
  console_output_ = out.str();
  // Exit status 2 is a fault inside the program (an exception that was not a
  // planned stop): a finding whatever the input.
  if (status == 2) Finding(console_output_);

  for (const auto& [name, content] : written_) {
    bool is_owned = false;
    for (std::string_view own : owned) is_owned = is_owned || own == name;
    // A recorded file that the program deleted reads as empty, so it counts as changed unless it
    // was written empty.
    if (!is_owned && ReadWhole(dir_ / name) != content) Finding("the program changed " + name + ", not its own");
  }
  if (!check_output) return status;
  CheckNoNonFinite(console_output_, "the console");
  std::error_code ignored;
  // Every regular file is checked, including the inputs placed by Write, which is why a target
  // passes check_output false when its input carries those letters.
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ignored)) {
    if (!entry.is_regular_file(ignored)) continue;
    const std::string name = entry.path().filename().string();
    CheckNoNonFinite(ReadWhole(entry.path()), name);
  }
  return status;
}

void FuzzProject::CheckStationList() const {
  // Asterisks mark a value too wide for its field.
  const auto overflows = [](std::string_view line) { return line.find("**") != std::string_view::npos; };
  const auto report = RecordFile::Open(dir_ / "OUT.VEC", OpenMode::kExisting);
  const auto positions = RecordFile::Open(dir_ / "VECTOR.GEO", OpenMode::kExisting);
  // Returns quietly when either file is missing or no station list is found in OUT.VEC.
  if (!report || !positions || !SkipToStationList(*report)) return;
  for (const std::string& position : positions->lines()) {
    const std::string name = Columns(position, 41, 8);
    const size_t at = report->position();
    // Stops when fewer than two lines remain at the reader's position or the expected name begins
    // with a blank.
    if (at + 1 >= report->size() || name.front() == ' ') return;
    if (overflows(report->lines()[at]) || overflows(report->lines()[at + 1])) return;
    StationRow station;
    // The stations must come out in VECTOR.GEO order, each name taken from columns 41-48 of its
    // position line.
    FUZZ_REQUIRE(ReadNextStation(*report, station));
    FUZZ_REQUIRE(station.name == name);
  }
}

}  // namespace korval::fuzz

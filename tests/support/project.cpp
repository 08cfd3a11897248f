/*
 * Gives each test its own directory under the system temporary path, named from a random number
 * and a counter shared by the whole process, and removes it with all its contents when the
 * TempProject is destroyed. The file helpers resolve names inside that directory and read and
 * write bytes without text-mode translation. RunWithInput passes the directory and the input text
 * to RunProgram, then keeps the console output both whole and split into records. RunWithAnswers
 * only joins its answers into that input text.
 */
#include "tests/support/project.hpp"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "common/record_file.hpp"

namespace korval::testing {

TempProject::TempProject() {
  // The counter is shared by every TempProject in the process and is paired with a random number,
  // so names rarely collide. create_directory returns false when the directory already exists, and
  // the loop then retries with the next name.
  static std::atomic<int> counter{0};
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    dir_ = base / ("korval-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(dir_)) break;
  }
}

TempProject::~TempProject() {
  // The error_code overload keeps the destructor from throwing when removal fails; the directory
  // is then left behind.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void TempProject::Write(std::string_view name, const std::vector<std::string>& lines, bool crlf) const {
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += crlf ? "\r\n" : "\n";
  }
  WriteRaw(name, content);
}

void TempProject::WriteRaw(std::string_view name, std::string_view content) const {
  // Binary mode writes CR LF exactly as given, with no translation, and trunc replaces any earlier
  // content.
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out << content;
}

bool TempProject::Exists(std::string_view name) const { return std::filesystem::exists(Path(name)); }

std::string TempProject::ReadRaw(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::vector<std::string> TempProject::Lines(std::string_view name) const { return SplitRecords(ReadRaw(name)); }

void TempProject::CopyIn(const std::filesystem::path& from, std::string_view name) const {
  std::filesystem::copy_file(from, Path(name), std::filesystem::copy_options::overwrite_existing);
}

RunResult RunWithInput(const TempProject& project, const ProgramBody& body, std::string_view input,
                       const RunSettings& settings) {
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  RunResult result;
  result.exit_status = RunProgram(in, out, project.dir(), body, settings);
  result.console = out.str();
  result.lines = SplitRecords(result.console);
  return result;
}

RunResult RunWithAnswers(const TempProject& project, const ProgramBody& body,
                         const std::vector<std::string>& answers, const RunSettings& settings) {
  std::string input;
  // Each answer is ended with a bare LF, so {"Y", "0.02"} becomes "Y\n0.02\n".
  for (const std::string& answer : answers) input += answer + "\n";
  return RunWithInput(project, body, input, settings);
}

SaveStepCheck FailingStep(SaveStep::Kind kind, const std::string& file_name) {
  // The check returns false only for a step of that kind whose file name matches; every other step
  // gets true. Only the file name is compared, not the directory.
  return [kind, file_name](const SaveStep& step) { return step.kind != kind || step.path.filename() != file_name; };
}

bool AllLinesEndWithCrLf(std::string_view text) {
  // An LF at the very start, or after anything but CR, fails at once. So "a\r\nb\n" is false.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  // A final line without an LF is unterminated and fails; empty text has no lines and passes.
  return text.empty() || text.back() == '\n';
}

std::filesystem::path TestSource(std::string_view relative) {
  return std::filesystem::path(KORVAL_TEST_SOURCE_DIR) / std::string(relative);
}

}  // namespace korval::testing

/*
 * Writes console lines with a leading blank and CR LF endings, and reads answer lines with any CR
 * removed. Every question helper reads through ReadAnswer, which calls StopAtEndOfInput when input
 * has ended, so no question asks forever. AskNumbers hands the line reading to ReadList through a
 * lambda over ReadLine and repeats the prompt until an entry is read whole and accepted.
 */
#include "common/console.hpp"

#include <array>
#include <istream>
#include <ostream>
#include <vector>

#include "common/stop.hpp"

namespace korval {

std::string ConsoleLine(std::string_view text) {
  // An empty text stays empty and one that already starts with a blank is kept as is, so the blank
  // is never doubled: "OK" becomes " OK".
  if (text.empty() || text.front() == ' ') return std::string(text);
  std::string line(1, ' ');
  line.append(text);
  return line;
}

void Console::Say(std::string_view text) { WriteLine(ConsoleLine(text)); }

void Console::WriteLine(std::string_view text) { out_ << text << "\r\n"; }

void Console::Write(const Layout& layout, const Values& values) {
  for (const std::string& line : FormatRecord(layout, values)) WriteLine(line);
}

std::optional<std::string> Console::ReadLine() {
  // Flushing first makes the prompt lines visible before the program waits for the answer.
  out_.flush();
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  // Dropping a trailing CR lets CR LF input read the same as LF input.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string Console::ReadAnswer() {
  std::optional<std::string> line = ReadLine();
  if (!line) StopAtEndOfInput();
  return *line;
}

bool Console::AskYesNo(std::initializer_list<std::string_view> question) {
  for (;;) {
    for (std::string_view line : question) Say(line);
    const std::string answer = ReadAnswer();
    // An empty answer counts as a blank and so means No; any other first character writes the
    // question again.
    const char first = answer.empty() ? ' ' : answer[0];
    if (first == ' ' || first == 'N' || first == 'n') return false;
    if (first == 'Y' || first == 'y') return true;
  }
}

void Console::AskNumbers(std::initializer_list<std::string_view> prompt, std::span<double> values,
                         const std::function<bool(std::span<const double>)>& accept,
                         std::span<const ListKind> kinds) {
  const std::vector<double> presets(values.begin(), values.end());
  const LineSource source = [this]() { return ReadLine(); };
  for (;;) {
    for (std::string_view line : prompt) Say(line);
    // Each attempt starts from the caller's values, so fields that the entry leaves out never keep
    // what a refused attempt wrote.
    std::copy(presets.begin(), presets.end(), values.begin());
    const ListResult result = ReadList(source, values, kinds);
    if (result.status == ListStatus::kEnd) StopAtEndOfInput();
    if (result.status != ListStatus::kOk) continue;
    if (result.surplus) {
      SayValuesExpected(values.size());
      continue;
    }
    if (!accept || accept(values)) return;
  }
}

void Console::SayValuesExpected(size_t count) {
  static constexpr std::array<std::string_view, 4> kCounts = {"NO", "ONE", "TWO", "THREE"};
  // Counts 0 to 3 are spelled out; 5 gives "5 VALUES EXPECTED - USE A POINT AS THE DECIMAL MARK".
  std::string line = count < kCounts.size() ? std::string(kCounts[count]) : std::to_string(count);
  line += count == 1 ? " VALUE" : " VALUES";
  line += " EXPECTED - USE A POINT AS THE DECIMAL MARK";
  Say(line);
}

std::optional<int> Console::AskMenu(std::string_view heading, const std::vector<std::string>& items,
                                    std::string_view prompt) {
  if (!heading.empty()) Say(heading);
  for (size_t k = 0; k < items.size(); ++k) {
    std::string line(1, '(');
    line += std::to_string(k + 1);
    line += ") ";
    line += items[k];
    Say(line);
  }
  Say(prompt);
  const std::string answer = ReadAnswer();
  const char first = answer.empty() ? ' ' : answer.front();
  // Only the first character counts, so "12" picks item 1 and items past the ninth cannot be
  // picked.
  const int pick = first - '0';
  if (pick >= 1 && pick <= 9 && static_cast<size_t>(pick) <= items.size()) return pick;
  return std::nullopt;
}

std::string Console::AskFileName(std::initializer_list<std::string_view> prompt) {
  for (std::string_view line : prompt) Say(line);
  return ReadAnswer();
}

}  // namespace korval

/*
 * Asks the export's questions on the console. AskMenu writes a menu's lines and reads answers
 * until the menu's answer function accepts one; those functions look only at the first character,
 * or at the first two for the layout menu. An empty answer reads as a blank, and a blank picks
 * entry 1. AskExportChoice asks the delimiter, unit and decimals menus in that order.
 * AskCoordinateFile repeats its question until a name passes every check and the file opens.
 */
#include "ptexport/export_dialogue.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/fields.hpp"
#include "common/project_files.hpp"

namespace korval::ptexport {

namespace {

constexpr std::string_view kPickLine = "PICK A # <1>";

// An empty answer counts as a blank, so pressing enter picks the same entry as typing a blank.
char FirstCharacter(std::string_view answer) { return answer.empty() ? ' ' : answer.front(); }

// Writes the menu lines and reads answers until `meaning` knows one.
template <typename Meaning>
auto AskMenu(Console& console, const std::vector<std::string_view>& lines, Meaning meaning) {
  for (;;) {
    for (std::string_view line : lines) console.Say(line);
    // There is no limit on attempts: the loop ends only when `meaning` returns a value.
    if (auto chosen = meaning(console.ReadAnswer())) return *chosen;
  }
}

// Drops blanks at both ends; an all-blank answer gives an empty name, which the caller asks again
// for.
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return TrimRight(text.substr(first));
}

}  // namespace

std::optional<char> DelimiterOfAnswer(std::string_view answer) {
  switch (FirstCharacter(answer)) {
    case ' ':
    case '1': return ' ';
    case '2': return ',';
    default: return std::nullopt;
  }
}

std::optional<geodesy::LengthUnit> UnitOfAnswer(std::string_view answer) {
  switch (FirstCharacter(answer)) {
    case ' ':
    case '1': return geodesy::LengthUnit::kMetre;
    case '2': return geodesy::LengthUnit::kUsSurveyFoot;
    case '3': return geodesy::LengthUnit::kInternationalFoot;
    default: return std::nullopt;
  }
}

std::optional<Decimals> DecimalsOfAnswer(std::string_view answer) {
  switch (FirstCharacter(answer)) {
    case ' ':
    case '1':
    // The digits 4 and 3 are taken as well as the entry numbers, so "4" gives four decimals and
    // "3" gives three.
    case '4': return Decimals::kFour;
    case '2':
    case '3': return Decimals::kThree;
    default: return std::nullopt;
  }
}

std::optional<int> LayoutOfAnswer(std::string_view answer) {
  const std::string first_two = Columns(answer, 1, 2);
  if (first_two == "  ") return 1;
  // Otherwise the two columns must equal a layout number from 1 to kLayoutCount as FormatText
  // writes it in two columns.
  for (int layout = 1; layout <= kLayoutCount; ++layout) {
    if (first_two == FormatText(std::to_string(layout), 2)) return layout;
  }
  return std::nullopt;
}

CoordinateFile AskCoordinateFile(Session& session) {
  Console& console = session.console();
  for (;;) {
    const std::string name = Trimmed(console.AskFileName({"WHAT DO YOU WANT YOUR COORDINATE FILE NAME TO BE?"}));
    if (name.empty()) continue;
    if (const std::optional<std::string_view> project_file = SuiteFileNamed(name, session.project_dir())) {
      console.Say(name + " NAMES THE PROJECT FILE " + std::string(*project_file) + " - CHOOSE ANOTHER NAME");
      continue;
    }
    // With the error_code overload a failed check returns false instead of throwing, so the name
    // counts as absent and no confirmation is asked.
    std::error_code error;
    if (std::filesystem::is_regular_file(session.PathOf(name), error) &&
        !console.AskYesNo({name + " EXISTS - REPLACE IT? <N>"})) {
      continue;
    }
    // A null file means the name cannot be opened; the reason is said on the console and the
    // question is asked again.
    if (RecordFile* file = session.Open(name, OpenMode::kUnknown)) return {file, name};
    console.Say(name + " CANNOT BE WRITTEN - CHOOSE ANOTHER NAME");
  }
}

ExportChoice AskExportChoice(Console& console) {
  ExportChoice choice;
  choice.delimiter = AskMenu(console, {"DO YOU WANT ", "(1) SPACE DELIMITED OR", "(2) COMMA DELIMITED", kPickLine},
                             DelimiterOfAnswer);
  choice.unit = AskMenu(console,
                        {"DO YOU WANT LINEAR UNITS IN", "(1) METERS", "(2) SURVEY (REAL) FEET",
                         "(3) INTERNATIONAL (PRETEND) FEET", kPickLine},
                        UnitOfAnswer);
  choice.decimals = AskMenu(console,
                            {"DO YOU WANT LINEAR UNITS TO BE", "(1) 4 PLACES PAST THE DECIMAL .0001",
                             "(2) 3 PLACES PAST THE DECIMAL .001", kPickLine},
                            DecimalsOfAnswer);
  return choice;
}

int AskLayout(Console& console) {
  std::vector<std::string_view> lines = {"PICK A FORMAT "};
  for (const ExportLayout& layout : ExportLayouts()) lines.push_back(layout.menu_entry);
  lines.push_back(kPickLine);
  return AskMenu(console, lines, LayoutOfAnswer);
}

}  // namespace korval::ptexport

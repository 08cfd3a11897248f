#include "ptexport/export_dialogue.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/fields.hpp"

namespace korval::ptexport {

namespace {

// U.S. survey feet and international feet per metre.
constexpr double kSurveyFeetPerMetre = 3937.0 / 1200.0;
constexpr double kInternationalFeetPerMetre = 10000.0 / 3048.0;

constexpr std::string_view kPickLine = "PICK A # <1>";

// Every file that the programs of the suite read or write in a project
// directory under a name of their own.
constexpr std::string_view kProjectFiles[] = {
    "INFO.VEC",  "KORVAL.INF", "OUT.VEC",  "VECTOR.GEO", "VECTOR.COR", "GEOID.OUT",   "TEMP.PPP",
    "TABLE.DAT", "ZONE.DAT",   "NAD27.CON", "NAD83.CON", "LOOP.VEC",   "POS.TOL",     "PT.VEC",
    "VECTOR.LSA", "TEMP.JOB",  "REPORT",   "OPUS.VEC",   "ELLIPSE.VEC", "REPORT.HTM",
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (Upper(a[k]) != Upper(b[k])) return false;
  }
  return true;
}

char FirstCharacter(std::string_view answer) { return answer.empty() ? ' ' : answer.front(); }

// Writes the menu lines and reads answers until `meaning` knows one.
template <typename Meaning>
auto AskMenu(Console& console, const std::vector<std::string_view>& lines, Meaning meaning) {
  for (;;) {
    for (std::string_view line : lines) console.Say(line);
    if (auto chosen = meaning(console.ReadAnswer())) return *chosen;
  }
}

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

std::optional<Unit> UnitOfAnswer(std::string_view answer) {
  switch (FirstCharacter(answer)) {
    case ' ':
    case '1': return Unit{"METERS", 1.0};
    case '2': return Unit{"SUR FT", kSurveyFeetPerMetre};
    case '3': return Unit{"INT FT", kInternationalFeetPerMetre};
    default: return std::nullopt;
  }
}

std::optional<Decimals> DecimalsOfAnswer(std::string_view answer) {
  switch (FirstCharacter(answer)) {
    case ' ':
    case '1':
    case '4': return Decimals::kFour;
    case '2':
    case '3': return Decimals::kThree;
    default: return std::nullopt;
  }
}

std::optional<int> LayoutOfAnswer(std::string_view answer) {
  const std::string first_two = Columns(answer, 1, 2);
  if (first_two == "  ") return 1;
  for (int layout = 1; layout <= kLayoutCount; ++layout) {
    if (first_two == FormatText(std::to_string(layout), 2)) return layout;
  }
  return std::nullopt;
}

std::optional<std::string_view> ProjectFileNamed(std::string_view name, const std::filesystem::path& project_dir) {
  namespace fs = std::filesystem;
  // The last part of the name, without the trailing dots and blanks that
  // some file systems drop.
  std::string last = fs::path(std::string(name)).filename().string();
  while (!last.empty() && (last.back() == '.' || last.back() == ' ')) last.pop_back();
  for (std::string_view project_file : kProjectFiles) {
    if (SameIgnoringCase(last, project_file)) return project_file;
  }
  // Another name for one of them: a link, or a name that a case-insensitive
  // file system takes for it.
  std::error_code error;
  const fs::path typed = project_dir / std::string(name);
  if (!fs::exists(typed, error)) return std::nullopt;
  for (std::string_view project_file : kProjectFiles) {
    const fs::path own = project_dir / std::string(project_file);
    if (fs::exists(own, error) && fs::equivalent(typed, own, error)) return project_file;
  }
  return std::nullopt;
}

CoordinateFile AskCoordinateFile(Session& session) {
  Console& console = session.console();
  for (;;) {
    const std::string name = Trimmed(console.AskFileName({"WHAT DO YOU WANT YOUR COORDINATE FILE NAME TO BE?"}));
    if (name.empty()) continue;
    if (const std::optional<std::string_view> project_file = ProjectFileNamed(name, session.project_dir())) {
      console.Say(name + " NAMES THE PROJECT FILE " + std::string(*project_file) + " - CHOOSE ANOTHER NAME");
      continue;
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(session.PathOf(name), error) &&
        !console.AskYesNo({name + " EXISTS - REPLACE IT? <N>"})) {
      continue;
    }
    if (RecordFile* file = session.Open(name, OpenMode::kUnknown)) return {file};
    console.Say(name + " CANNOT BE WRITTEN - CHOOSE ANOTHER NAME");
  }
}

ExportChoice AskExportChoice(Console& console) {
  ExportChoice choice;
  choice.delimiter = AskMenu(console, {"DO YOU WANT ", "(1) SPACE DELIMITED OR", "(2) COMMA DELIMITED", kPickLine},
                             DelimiterOfAnswer);
  const Unit unit = AskMenu(console,
                            {"DO YOU WANT LINEAR UNITS IN", "(1) METERS", "(2) SURVEY (REAL) FEET",
                             "(3) INTERNATIONAL (PRETEND) FEET", kPickLine},
                            UnitOfAnswer);
  choice.unit_word = unit.word;
  choice.unit_factor = unit.factor;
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

#include "solnimp/run.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/project_records.hpp"
#include "common/vector_error_model.hpp"
#include "solnimp/project_merge.hpp"
#include "solnimp/solution_records.hpp"
#include "solnimp/solution_report.hpp"
#include "solnimp/standard_report.hpp"

namespace korval::solnimp {

namespace {

constexpr std::string_view kReportPrompt =
    " INPUT OPUS OUTPUT TEXT FILE NAME (PATH IF NECESSARY, NO EXTENSION AS .TXT ASSUMED)";
constexpr std::string_view kNotFound = " FILE NOT FOUND, TRY AGAIN";
constexpr std::string_view kNoStations = " NO STATIONS IN THE COORDINATE LIST, TRY AGAIN";
const VectorErrorModel kDefaultErrorModel{0.005, 0.5};
// Width of the answer that names the report.
constexpr size_t kReportAnswerWidth = 80;
// Columns of a station name in INFO.VEC.
constexpr int kStationNameWidth = 8;

// What one report gives: the records to write, and for a standard report the
// name of the solved station that becomes control.
struct ImportedReport {
  SolutionRecords records;
  std::optional<std::string> solved_control;
};

// The files that the answer may name, in the order they are tried: the text
// before the first blank of its 80 columns with ".TXT", then with ".txt", then
// as typed when it has an extension of its own. None when the 80 columns hold
// no blank.
std::vector<std::string> ReportCandidates(const std::string& answer) {
  const std::string text = Columns(answer, 1, static_cast<int>(kReportAnswerWidth));
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return {};
  const std::string typed = text.substr(0, blank);
  std::vector<std::string> candidates = {typed + ".TXT", typed + ".txt"};
  const size_t folder_end = typed.find_last_of('/');
  const std::string file = folder_end == std::string::npos ? typed : typed.substr(folder_end + 1);
  if (file.find('.', 1) != std::string::npos) candidates.push_back(typed);
  return candidates;
}

// Opens the first file that the answer names; nothing when none opens, after
// the console has named each file tried.
RecordFile* OpenReport(Session& session, const std::string& answer, std::string& opened) {
  const std::vector<std::string> candidates = ReportCandidates(answer);
  for (const std::string& name : candidates) {
    if (RecordFile* report = session.Open(name, OpenMode::kExisting)) {
      opened = name;
      return report;
    }
  }
  for (const std::string& name : candidates) session.console().Say(" CANNOT OPEN " + name);
  return nullptr;
}

VectorErrorModel AskErrorModel(Console& console) {
  console.Say(" OPUS VECTOR ERROR ESTIMATES WILL BE 0.005 M. PLUS 0.5 PPM");
  if (!console.AskYesNo({" DO YOU WANT TO CHANGE THEM (Y/N) <N>"})) return kDefaultErrorModel;
  return AskVectorErrorModel(console, kDefaultErrorModel);
}

// The 8 columns that INFO.VEC holds for a typed name: its first 8
// characters, and when those are a name of another station of the solution
// (`taken`), its first ones with ~1, ~2, ... A name cut short is named on the
// console with what is written, so that two stations never merge unseen.
std::string WrittenName(Console& console, const std::string& typed, const std::vector<std::string>& taken) {
  const std::string whole = TrimRight(typed);
  std::string written = FormatText(whole, kStationNameWidth);
  if (whole.size() <= static_cast<size_t>(kStationNameWidth)) return written;
  for (int n = 1; std::find(taken.begin(), taken.end(), written) != taken.end(); ++n) {
    std::string suffix(1, '~');
    suffix += std::to_string(n);
    const std::string head = whole.substr(0, static_cast<size_t>(kStationNameWidth) - suffix.size());
    written = FormatText(head + suffix, kStationNameWidth);
  }
  console.Say(" NAME " + whole + " IS WRITTEN AS " + TrimRight(written));
  return written;
}

// The solved station's name: the one offered, or the name typed when its
// first 8 characters are not all blank (WrittenName). A control station needs
// a name: when the report offers none, the question is asked again until one
// is typed. So it is for the name 0, which would end the vectors of INFO.VEC
// wherever the station stands first. The question names the service whose
// report it is: "OPUS-RS" for the reports with a coordinate list.
std::string AskSolvedStationName(Console& console, const std::string& offered, bool name_required,
                                 const std::vector<std::string>& taken, std::string_view service = "OPUS-RS") {
  for (;;) {
    console.Say(" UNKNOWN STATION NAME IN " + std::string(service) + " IS " + offered);
    console.Say(" ENTER DESIRED STATION NAME OR PRESS ENTER TO NOT CHANGE IT");
    const std::string answer = console.ReadAnswer();
    std::string name = offered;
    if (Columns(answer, 1, kStationNameWidth).find_first_not_of(' ') != std::string::npos) {
      name = WrittenName(console, answer, taken);
    } else if (name_required && offered.find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    if (name == kEndMarkName) {
      console.Say(" NAME 0 CANNOT BE WRITTEN TO INFO.VEC (0 ENDS ITS VECTORS)");
      continue;
    }
    return name;
  }
}

// A report with the coordinate list of its stations: vectors from each
// reference station to the solved station. Nothing when the report fails.
std::optional<ImportedReport> ImportCoordinateList(Console& console, const std::string& report_name,
                                                   const std::vector<std::string>& lines,
                                                   const VectorErrorModel& model, bool& said) {
  // A line of the report named on the console: its number, why, its text.
  const auto name_line = [&](size_t k, std::string_view why) {
    console.Say(" LINE " + std::to_string(k + 1) + " OF " + report_name + " (" + std::string(why) +
                "): " + TrimRight(lines[k]));
  };
  std::optional<CoordinateList> list = ReadCoordinateList(lines);
  if (!list) return std::nullopt;
  // A station line without its X, Y, Z is passed over, as ever, but named.
  // When it is the solved station's own (the last of the list), the last
  // reference station would be taken for the solved one: no solution.
  const bool solved_unreadable = list->ended_by_line && !list->unreadable_stations.empty() &&
                                 list->unreadable_stations.back() + 2 == list->next_line;
  for (const size_t k : list->unreadable_stations) {
    const bool solved = solved_unreadable && k == list->unreadable_stations.back();
    name_line(k, solved ? "X, Y, Z OF THE SOLVED STATION ARE NOT THREE NUMBERS"
                        : "X, Y, Z ARE NOT THREE NUMBERS - STATION PASSED OVER");
  }
  if (solved_unreadable) return std::nullopt;
  if (list->stations.empty()) {
    name_line(list->next_line - 1, "NO DECIMAL POINT IN COLUMN 20 - THE COORDINATE LIST ENDS HERE");
    console.Say(kNoStations);
    said = true;
    return std::nullopt;
  }
  SolutionStation& solved = list->stations.back();
  std::vector<std::string> references;
  for (size_t k = 0; k + 1 < list->stations.size(); ++k) references.push_back(list->stations[k].name);
  solved.name = AskSolvedStationName(console, solved.name, false, references);
  const SolvedPositions positions = ReadSolvedPositions(lines, list->next_line, list->stations.size() - 1);
  if (positions.unreadable) name_line(*positions.unreadable, "X, Y, Z OF THE SOLVED STATION ARE NOT THREE NUMBERS");
  if (!positions.complete) return std::nullopt;
  ImportedReport imported{BuildSolutionRecords(list->stations, positions.positions, model), std::nullopt};
  // A record that no program could read back (a value too wide for its
  // columns, or one no survey holds) makes the report no solution.
  for (const ControlRecord& control : imported.records.controls) {
    if (const std::string problem = WriteProblem(control); !problem.empty()) {
      console.Say(" STATION " + TrimRight(control.name) + " DOES NOT FIT A CONTROL RECORD OF INFO.VEC: " + problem);
      return std::nullopt;
    }
  }
  for (const VectorRecord& vector : imported.records.vectors) {
    if (const std::string problem = WriteProblem(vector); !problem.empty()) {
      console.Say(" VECTOR " + TrimRight(vector.from) + " TO " + TrimRight(vector.to) +
                  " DOES NOT FIT A VECTOR RECORD OF INFO.VEC: " + problem);
      return std::nullopt;
    }
  }
  return imported;
}

// A standard report: the solved station becomes a control station, south of
// the equator as north of it.
std::optional<ImportedReport> ImportStandardReport(Console& console, const std::vector<std::string>& lines) {
  const std::optional<StandardSolution> solution = ReadStandardReport(lines);
  if (!solution) return std::nullopt;
  console.Say(std::string(solution->rapid_static ? kOpusRsTitle : kOpusTitle) +
              ": NO REFERENCE STATION POSITIONS, SO NO VECTORS");
  console.Say(" THE SOLVED STATION BECOMES A CONTROL STATION IN " + solution->frame +
              (solution->epoch.empty() ? std::string() : " EPOCH " + solution->epoch));
  console.Say(" ITS STANDARD DEVIATIONS ARE THE REPORT'S " + solution->accuracy_kind + " ACCURACIES");
  // Values too large for the fields of a control record would be written as
  // asterisks, a record no program could read: such a report is no solution.
  if (const std::string problem = WriteProblem(SolvedStationControlRecord(*solution, "")); !problem.empty()) {
    console.Say(" THE STATION'S VALUES DO NOT FIT A CONTROL RECORD OF INFO.VEC: " + problem);
    return std::nullopt;
  }
  const std::string name =
      AskSolvedStationName(console, StationNameOf(*solution), true, {}, solution->rapid_static ? "OPUS-RS" : "OPUS");
  ImportedReport imported;
  imported.records.controls.push_back(SolvedStationControlRecord(*solution, name));
  imported.solved_control = name;
  return imported;
}

// One pass of the dialogue over one report; nothing when the report fails
// and the dialogue must start again.
std::optional<ImportedReport> ImportReport(Session& session) {
  Console& console = session.console();
  console.Say(kReportPrompt);
  std::string name;
  RecordFile* report = OpenReport(session, console.ReadAnswer(), name);
  if (report == nullptr) {
    console.Say(kNotFound);
    return std::nullopt;
  }
  // The error model is asked for every report, so that one script of answers
  // serves both kinds; a standard report gives no vectors to apply it to.
  const VectorErrorModel model = AskErrorModel(console);
  const std::vector<std::string> lines = report->lines();
  session.Close(report);

  bool said = false;
  std::optional<ImportedReport> imported;
  if (HasCoordinateList(lines)) {
    imported = ImportCoordinateList(console, name, lines, model, said);
  } else if (IsStandardReport(lines)) {
    imported = ImportStandardReport(console, lines);
  }
  if (!imported && !said) {
    console.Say(" NO SOLUTION FOUND IN " + name);
    console.Say(kNotFound);
  }
  return imported;
}

RecordFile& OpenProjectFile(Session& session, std::string_view name) {
  std::string message(1, ' ');
  message += name;
  message += " COULD NOT BE OPENED - STOP";
  return session.OpenOrStop(name, OpenMode::kUnknown, message);
}

void WriteOpusVec(RecordFile& file, const SolutionRecords& records) {
  file.Rewind();
  file.TruncateHere();
  for (const ControlRecord& control : records.controls) file.WriteLine(FormatControlRecord(control));
  for (const VectorRecord& vector : records.vectors) file.WriteLine(FormatVectorRecord(vector));
}

void WriteInfoVec(RecordFile& file, const SolutionRecords& records) {
  const std::vector<std::string> merged = MergeIntoProject(file.lines(), records.controls, records.vectors);
  file.Rewind();
  file.TruncateHere();
  for (const std::string& line : merged) file.WriteLine(line);
}

}  // namespace

void Run(Session& session) {
  std::optional<ImportedReport> imported;
  while (!(imported = ImportReport(session))) {
  }
  // Nothing is written before the whole report has been read, so a failed
  // attempt leaves OPUS.VEC and INFO.VEC as they were.
  RecordFile& opus_vec = OpenProjectFile(session, "OPUS.VEC");
  RecordFile& info_vec = OpenProjectFile(session, "INFO.VEC");
  if (imported->solved_control) {
    Console& console = session.console();
    const std::string& name = *imported->solved_control;
    if (ControlSectionHolds(info_vec.lines(), name)) {
      console.Say(" STATION " + name + " IS IN INFO.VEC ALREADY - ITS RECORD THERE IS KEPT");
    } else {
      console.Say(" CONTROL RECORD ADDED TO INFO.VEC:");
      console.WriteLine(FormatControlRecord(imported->records.controls.front()));
    }
  }
  // The two files are saved together at the end of the run, or neither.
  WriteOpusVec(opus_vec, imported->records);
  WriteInfoVec(info_vec, imported->records);
  Finish();
}

}  // namespace korval::solnimp

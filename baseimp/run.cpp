#include "baseimp/run.hpp"

#include <optional>
#include <string>
#include <vector>

#include "baseimp/baseline_report.hpp"
#include "common/fields.hpp"
#include "common/name_register.hpp"
#include "common/number_entry.hpp"
#include "common/project_files.hpp"
#include "common/project_records.hpp"
#include "common/stop.hpp"

namespace korval::baseimp {

namespace {

// The columns of a record of a name list file that name a report.
constexpr int kListedNameWidth = 20;

enum class NameSource { kKeyboard = 1, kNameList = 2 };

// The answer to the menu of name sources: the number of the source picked.
struct SourcePick {
  int number = 0;
};

const EntryLayout<SourcePick> kSourcePickEntry = {
    &SourcePick::number,  // 1 keyboard, 2 a file of names
};

// A name typed: the whole answer, without the blanks after it.
std::string TypedName(const std::string& answer) { return TrimRight(answer); }

// The vectors go to a project vector file, or to a file of the user's own:
// never into another file that the suite reads or writes (its parameters,
// its reports, its lock).
RecordFile* AskOutputFile(Session& session) {
  Console& console = session.console();
  for (;;) {
    console.Say(" INPUT THE FILE NAME WHERE VECTORS WILL GO");
    const std::string name = TypedName(console.ReadAnswer());
    const std::optional<std::string_view> suite_file = SuiteFileNamed(name, session.project_dir());
    if (suite_file && *suite_file != kProjectVectorFileName) {
      console.Say(name + " NAMES THE PROJECT FILE " + std::string(*suite_file) + " - CHOOSE ANOTHER NAME");
      continue;
    }
    RecordFile* file = session.Open(name, OpenMode::kUnknown);
    if (file == nullptr) continue;
    // A file in another encoding (saved as UTF-16) would get records of plain
    // text appended to it, which no program reads back with it.
    if (const std::string problem = TextProblem(*file); !problem.empty()) {
      console.Say(" " + name + " CANNOT BE READ: " + problem);
      StopWithoutSaving();
    }
    return file;
  }
}

NameSource AskNameSource(Console& console) {
  const SourcePick pick = kSourcePickEntry.Ask(
      console, {" ARE GEODIMETER FILE NAMES READ FROM ", " (1) KEYBOARD OR", " (2) FILE ", " PICK A #"}, SourcePick{},
      [](const SourcePick& p) {
        return p.number == static_cast<int>(NameSource::kKeyboard) || p.number == static_cast<int>(NameSource::kNameList);
      });
  return static_cast<NameSource>(pick.number);
}

RecordFile* AskNameList(Session& session) {
  for (;;) {
    session.console().Say(" WHAT IS THE FILE NAME CONTAINING THE GEODIMETER FILE NAMES?");
    const std::string name = TypedName(session.console().ReadAnswer());
    if (RecordFile* file = session.Open(name, OpenMode::kExisting)) return file;
  }
}

// The console line and its copy in REPORT.
void Log(Console& console, RecordFile& report, std::string_view line) {
  console.WriteLine(line);
  report.WriteLine(line);
}

class Importer {
 public:
  Importer(Session& session, RecordFile& output, RecordFile& report)
      : session_(session), console_(session.console()), appender_(output), report_(report) {}

  // Appends the baselines of one report; a report that cannot be opened, or
  // holds no baseline, is logged and passed over.
  void ImportReport(const std::string& name) {
    ++named_;
    RecordFile* geodimeter = session_.Open(name, OpenMode::kExisting);
    if (geodimeter == nullptr) {
      Log(console_, report_, " COULD NOT READ THAT FILE");
      Log(console_, report_, "");
      Log(console_, report_, " OOPS - COULD NOT PERFORM REQUIRED TASK");
      Log(console_, report_, "");
      return;
    }
    const std::vector<Baseline> baselines = ExtractBaselines(geodimeter->lines());
    if (baselines.empty()) {
      const size_t lines = geodimeter->size();
      Log(console_, report_, " NO BASELINE FOUND IN " + name + " (" + std::to_string(lines) +
                                 (lines == 1 ? " LINE READ)" : " LINES READ)"));
    }
    for (const Baseline& baseline : baselines) {
      // Every station of the run keeps 8 columns of its own: a name cut to 8
      // characters that another name holds already is written apart.
      VectorRecord record = baseline.record;
      const NameRegister::Written from = names_.Use(baseline.from_name, std::nullopt);
      const NameRegister::Written to = names_.Use(baseline.to_name, std::nullopt);
      record.from = from.name;
      record.to = to.name;
      // A baseline no survey measures, or one too wide for its columns, would
      // be written as a record that no program reads back; one from a station
      // named 0 would be an end mark, hiding every vector after it.
      const std::string problem =
          record.from == kEndMarkName ? std::string("THE NAME 0 WOULD END THE VECTORS OF THE FILE") : WriteProblem(record);
      if (!problem.empty()) {
        Log(console_, report_, " BASELINE " + TrimRight(record.from) + " TO " + TrimRight(record.to) +
                                   " SKIPPED: " + problem);
        names_.Withdraw(from.name);
        names_.Withdraw(to.name);
        continue;
      }
      // What is written otherwise than the report gives it is named with
      // the report's line.
      const auto where = [&](size_t line) { return " LINE " + std::to_string(line) + " OF " + name + ":"; };
      if (!from.note.empty()) Log(console_, report_, where(baseline.from_line) + from.note);
      if (!to.note.empty()) Log(console_, report_, where(baseline.to_line) + to.note);
      for (const CappedSigma& capped : baseline.capped) {
        Log(console_, report_,
            where(baseline.sigma_line) + " STANDARD DEVIATION OF DELTA " + capped.axis + " " + capped.millimetres +
                " MM IS WRITTEN AS " + WithoutBlanks(FormatDecimal(kLargestSigma, 8, 4)) +
                " M, THE LARGEST ITS COLUMNS HOLD");
      }
      console_.WriteLine(FormatVectorRecord(record));
      appender_.Append(record);
      ++imported_;
    }
    session_.Close(geodimeter);
  }

  // Ends the import: with status 1 when reports were named but gave no
  // baseline (none could be read, or none is a baseline report), so that a
  // script sees that nothing came of it. Enter at the first name ends an
  // import of nothing, as asked.
  [[noreturn]] void End(const std::string& output_name) {
    if (named_ > 0 && imported_ == 0) {
      Log(console_, report_, " NO BASELINE IMPORTED - " + output_name + " IS AS IT WAS");
      Stop();
    }
    korval::Finish();
  }

 private:
  Session& session_;
  Console& console_;
  VectorAppender appender_;
  RecordFile& report_;
  NameRegister names_;  // the stations of every report of the run
  size_t named_ = 0;     // reports named
  size_t imported_ = 0;  // baselines added
};


}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  RecordFile& report = session.OpenOrStop("REPORT", OpenMode::kUnknown, " REPORT COULD NOT BE OPENED - STOP");
  RecordFile* output = AskOutputFile(session);
  const std::string output_name = output->path().filename().string();
  const NameSource source = AskNameSource(console);
  RecordFile* name_list = source == NameSource::kNameList ? AskNameList(session) : nullptr;
  // The output file and REPORT are saved together when the import ends.
  Importer importer(session, *output, report);
  for (;;) {
    console.Say(" INPUT NEXT GEODIMETER OUTPUT FILE NAME");
    console.Say(" PRESS ENTER IF FINISHED");
    std::string name;
    if (name_list != nullptr) {
      const std::optional<std::string> listed = name_list->ReadLine();
      if (!listed) importer.End(output_name);  // the end of the list
      name = TrimRight(Columns(*listed, 1, kListedNameWidth));
    } else {
      name = TypedName(console.ReadAnswer());
    }
    if (name.empty()) importer.End(output_name);
    Log(console, report, " " + name);
    importer.ImportReport(name);
  }
}

}  // namespace korval::baseimp

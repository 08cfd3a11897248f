// One run of a program: its console, its project directory and its files.
//
// Every program is a procedure `void Run(Session&)`. The real program runs it
// on the terminal in the current directory (`RunMain`, program_main.hpp);
// tests run it with scripted console streams in a temporary project directory
// (`RunProgram`).
//
// One run, one state. The session holds every file the run writes, in
// memory, until the run ends; then it replaces them all together, or none
// (replace_together.hpp):
//  - when the run is done, every file it wrote or created is saved;
//  - when it stops early (stop.hpp), the files it wrote before the stop are
//    saved (a report keeps what was written before a limit stopped the run);
//    a missing file that it opened but never wrote is not created;
//  - when one of its outputs cannot be opened for writing (StopUnwritable,
//    OpenOrStop), or cannot be saved at the end, nothing of the run is saved:
//    every project file stays as it was, no new file appears, and the
//    console names the file that failed;
//  - after a fault inside the program nothing is saved either.
// Files that hold one result together (KeepTogether) are never left as a mix
// of this run's and an earlier run's.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "common/save_journal.hpp"
#include "common/stop.hpp"

namespace korval {

// What a run is started with besides its console and folder.
struct RunSettings {
  // The program, as the lock and the journal of its save name it to the
  // programs started in the folder after it.
  std::string program;
  // For tests that fail or interrupt the run's save at each of its steps.
  SaveStepCheck save_steps;
};

class Session {
 public:
  Session(std::istream& in, std::ostream& out, std::filesystem::path project_dir, RunSettings settings = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Console& console() { return console_; }
  const std::filesystem::path& project_dir() const { return project_dir_; }
  std::filesystem::path PathOf(std::string_view name) const { return project_dir_ / std::string(name); }

  // Opens a file of the project directory; nothing (nullptr) when it cannot be
  // opened. A file this run has written and closed opens with what the run
  // wrote. The session keeps the file until the end of the run.
  RecordFile* Open(std::string_view name, OpenMode mode);
  RecordFile* OpenScratch();

  // Opens one of the zone data files (TABLE.DAT, ZONE.DAT, NAD27.CON,
  // NAD83.CON): the copy in the project directory when there is one, else the
  // copy installed with the suite. Nothing when neither exists.
  RecordFile* OpenDataFile(std::string_view name);

  // Opens a file the run cannot do without. When it cannot be opened, writes
  // `message` to the console (nothing when it is empty) and stops the program
  // with `closing_text` (the default closing line when it is empty). An output
  // (unknown mode) that cannot be opened stops the run without saving any of
  // its files.
  RecordFile& OpenOrStop(std::string_view name, OpenMode mode, std::string_view message,
                         std::string_view closing_text = {});
  // The same for a zone data file (OpenDataFile), stopping with `closing_text`.
  RecordFile& OpenDataFileOrStop(std::string_view name, std::string_view closing_text);

  // Closes a file and sets the pointer to null. What was written to it is
  // saved with the run's other files at the end of the run; with
  // `delete_file` the file is removed then instead.
  void Close(RecordFile*& file, bool delete_file = false);
  // The same for a file held by reference (OpenOrStop); it must not be used after.
  void Close(RecordFile& file, bool delete_file = false);

  // Names files that hold one result together (a report and the position
  // lists made with it). Whenever the run saves any of them, those of them
  // that it did not write are removed, so that no file of an earlier run is
  // taken for one of this run's. A run that writes none of them leaves them
  // all as they were.
  void KeepTogether(const std::vector<std::string>& names);

  enum class Ending {
    kDone,   // the job is done: every file written or created is saved
    kEarly,  // stopped early: every file written is saved, none is created empty
  };
  // Saves the run's files together. False when one could not be saved: the
  // console names it, and none of them was saved; or when all were saved but
  // the journal of the save could not be removed (the console says so).
  bool SaveAll(Ending ending);
  // Saves now what the run has written (for a program that tells the user
  // what it wrote); stops the run when that fails.
  void SaveAllOrStop();
  // Forgets every file the run wrote, without saving any. True when there
  // was something to save.
  bool DiscardAll();

 private:
  struct Held {
    std::unique_ptr<RecordFile> file;
    bool open = true;
    bool remove = false;  // closed with deletion
  };
  Held* FindClosed(const std::filesystem::path& path);
  // The files of `written` are saved: the closed ones are done with.
  void Saved(std::set<std::filesystem::path> written);
  RecordFile* Keep(std::unique_ptr<RecordFile> file);

  Console console_;
  std::filesystem::path project_dir_;
  RunSettings settings_;
  std::vector<Held> files_;
  std::vector<std::filesystem::path> together_;
  std::set<std::filesystem::path> written_;  // saved by this run so far
};

using ProgramBody = std::function<void(Session&)>;

// Runs a program to its end in its project folder.
//
// First it takes the folder's lock (KORVAL.LCK), held until the run is over:
// while another program of the suite holds it, the console says which and
// the run ends with status 1 before anything is read. Then it finishes or
// undoes the save of an earlier run that was cut short there, and removes
// what a killed run left (save_journal.hpp), saying so in one console line;
// when that cannot be done the run stops before anything is read.
//
// At the end it saves (or discards) the run's files and writes the closing
// line. Returns the exit status (stop.hpp): 0 the job was done; 1 the run
// stopped early, a file could not be saved, or the console could not be
// written; 2 after a fault inside the program.
int RunProgram(std::istream& in, std::ostream& out, const std::filesystem::path& project_dir,
               const ProgramBody& body, const RunSettings& settings = {});

// The file of a project folder that its lock holds.
inline constexpr std::string_view kLockFileName = "KORVAL.LCK";

// The folders searched for the zone data files after the project directory:
// the share folder next to the installed programs, the installation folder
// and the source tree's data folder.
std::vector<std::filesystem::path> DataSearchPath();

}  // namespace korval

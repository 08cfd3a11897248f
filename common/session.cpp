#include "common/session.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>

#include "common/fields.hpp"
#include "common/replace_together.hpp"
#include "common/system_files.hpp"

namespace korval {

namespace {

constexpr std::string_view kNothingSaved = " NO FILE OF THIS RUN SAVED - THE PROJECT IS AS IT WAS";
constexpr std::string_view kPutBackLater =
    " NO FILE OF THIS RUN SAVED - THE NEXT PROGRAM STARTED HERE PUTS BACK THE PROJECT AS IT WAS";

// What the lock file says of the program that holds the project.
std::string HolderText(const RunSettings& settings) {
  const std::string program = settings.program.empty() ? std::string("A PROGRAM OF THE SUITE") : settings.program;
  return program + " (PROCESS " + std::to_string(ProcessNumber()) + ")";
}

// Takes the project's lock and recovers an interrupted save. False when the
// run cannot go on: the console says why.
bool TakeProject(Session& session, FolderLock& lock, const RunSettings& settings) {
  Console& console = session.console();
  const FolderLock::Outcome outcome =
      lock.Take(session.PathOf(kLockFileName), HolderText(settings) + "\r\n");
  if (outcome == FolderLock::Outcome::kHeld) {
    const std::vector<std::string> said = SplitRecords(lock.holder());
    std::string holder = said.empty() ? std::string() : TrimRight(said.front());
    if (holder.empty()) holder = "ANOTHER PROGRAM OF THE SUITE";
    console.Say(" THE PROJECT IS IN USE BY " + holder + " - TRY AGAIN WHEN IT HAS ENDED");
    return false;
  }
  // A lock that cannot be taken is no reason to go on unlocked: another
  // program may be saving, or a save cut short may wait to be recovered.
  if (outcome == FolderLock::Outcome::kRefused) {
    console.Say(" THE PROJECT CANNOT BE LOCKED: " + std::string(kLockFileName) + " " + lock.problem() + " - STOP");
    return false;
  }
  if (outcome == FolderLock::Outcome::kUnavailable) {
    // A folder that takes no lock file takes no file of the run either; but
    // a save cut short there cannot be recovered, and no program reads a
    // half-saved project.
    const std::optional<std::filesystem::path> journal = JournalIn(session.project_dir());
    if (!journal) return true;
    Recovery stuck;
    stuck.outcome = Recovery::kFailed;
    stuck.failed = *journal;
    console.Say(RecoveryLine(stuck));
    return false;
  }
  const Recovery recovery = RecoverProject(session.project_dir(), settings.save_steps);
  if (recovery.outcome != Recovery::kNothing) console.Say(RecoveryLine(recovery));
  return !recovery.stops();
}

// The console line that says why an input of that name that is there
// cannot be read: not a file (a folder, a device, a pipe), or a file the
// user may not read. Nothing when there is nothing of that name.
std::optional<std::string> WhyUnreadable(const std::filesystem::path& path, std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status target = fs::status(path, error);
  if (!fs::exists(target)) return std::nullopt;
  const bool link = fs::is_symlink(fs::symlink_status(path, error));
  std::string shown(1, ' ');
  shown += name;
  if (target.type() == fs::file_type::regular) return shown + " IS THERE BUT CANNOT BE READ";
  shown += link ? " IS A LINK TO " : " IS ";
  switch (target.type()) {
    case fs::file_type::directory:
      return shown + "A FOLDER, NOT A FILE";
    case fs::file_type::character:
    case fs::file_type::block:
      return shown + "A DEVICE, NOT A FILE";
    case fs::file_type::fifo:
      return shown + "A PIPE, NOT A FILE";
    default:
      return shown + "SOMETHING OTHER THAN A FILE";
  }
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

Session::Session(std::istream& in, std::ostream& out, std::filesystem::path project_dir, RunSettings settings)
    : console_(in, out), project_dir_(std::move(project_dir)), settings_(std::move(settings)) {}

Session::~Session() = default;

RecordFile* Session::Keep(std::unique_ptr<RecordFile> file) {
  files_.push_back(Held{std::move(file), true, false});
  return files_.back().file.get();
}

Session::Held* Session::FindClosed(const std::filesystem::path& path) {
  for (Held& held : files_) {
    if (!held.open && !held.file->scratch() && held.file->path() == path) return &held;
  }
  return nullptr;
}

RecordFile* Session::Open(std::string_view name, OpenMode mode) {
  if (mode == OpenMode::kScratch) return Keep(RecordFile::Scratch());
  if (Held* staged = FindClosed(PathOf(name))) {
    // What this run wrote (or removed) is what the file holds now.
    if (staged->remove) {
      if (mode == OpenMode::kExisting) return nullptr;
      staged->remove = false;
      staged->file->Rewind();
      staged->file->TruncateHere();
    }
    staged->open = true;
    staged->file->Rewind();
    return staged->file.get();
  }
  std::unique_ptr<RecordFile> file = RecordFile::Open(PathOf(name), mode);
  if (!file) {
    // A file that is there but cannot be read is not a missing one.
    if (mode == OpenMode::kExisting) {
      if (const std::optional<std::string> why = WhyUnreadable(PathOf(name), name)) console_.Say(*why);
    }
    return nullptr;
  }
  return Keep(std::move(file));
}

RecordFile* Session::OpenScratch() { return Open("", OpenMode::kScratch); }

RecordFile* Session::OpenDataFile(std::string_view name) {
  if (RecordFile* local = Open(name, OpenMode::kExisting)) return local;
  for (const std::filesystem::path& folder : DataSearchPath()) {
    std::unique_ptr<RecordFile> file = RecordFile::Open(folder / std::string(name), OpenMode::kExisting);
    if (file) return Keep(std::move(file));
  }
  return nullptr;
}

RecordFile& Session::OpenOrStop(std::string_view name, OpenMode mode, std::string_view message,
                                std::string_view closing_text) {
  RecordFile* file = Open(name, mode);
  if (file == nullptr) {
    // An input that is there but cannot be read has been named by Open: a
    // message that it is missing would contradict it.
    const bool named = mode == OpenMode::kExisting && WhyUnreadable(PathOf(name), name).has_value();
    if (!message.empty() && !named) console_.Say(message);
    if (mode == OpenMode::kExisting) Stop(closing_text);
    StopUnwritable(closing_text);
  }
  return *file;
}

RecordFile& Session::OpenDataFileOrStop(std::string_view name, std::string_view closing_text) {
  RecordFile* file = OpenDataFile(name);
  if (file == nullptr) Stop(closing_text);
  return *file;
}

void Session::Close(RecordFile& file, bool delete_file) {
  RecordFile* held = &file;
  Close(held, delete_file);
}

void Session::Close(RecordFile*& file, bool delete_file) {
  if (file == nullptr) return;
  const auto it = std::find_if(files_.begin(), files_.end(), [&](const Held& h) { return h.file.get() == file; });
  file = nullptr;
  if (it == files_.end()) return;
  RecordFile& closed = *it->file;
  const bool to_save = delete_file || closed.changed() || !closed.existed();
  if (closed.scratch() || !to_save) {
    // Read and not written: nothing to save.
    files_.erase(it);
    return;
  }
  it->open = false;
  it->remove = delete_file;
}

void Session::KeepTogether(const std::vector<std::string>& names) {
  for (const std::string& name : names) together_.push_back(PathOf(name));
}

bool Session::SaveAll(Ending ending) {
  std::vector<RecordFile*> writes;
  std::vector<std::filesystem::path> removals;
  std::set<std::filesystem::path> written = written_;
  // A file opened twice at once is saved as it was last opened.
  std::set<std::filesystem::path> seen;
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    Held& held = *it;
    RecordFile& file = *held.file;
    if (file.scratch()) continue;
    if (held.remove) {
      if (!held.open && seen.insert(file.path()).second) {
        removals.push_back(file.path());
        written.insert(file.path());
      }
      continue;
    }
    const bool create = ending == Ending::kDone && !file.existed();
    if (!file.changed() && !create) continue;
    if (!seen.insert(file.path()).second) continue;
    writes.push_back(&file);
    written.insert(file.path());
  }
  // Saved in the order the files were opened.
  std::reverse(writes.begin(), writes.end());
  const bool result_written = std::any_of(together_.begin(), together_.end(),
                                          [&](const std::filesystem::path& p) { return written.count(p) > 0; });
  if (result_written) {
    for (const std::filesystem::path& path : together_) {
      if (written.count(path) == 0 && IsRegularFile(path) &&
          std::find(removals.begin(), removals.end(), path) == removals.end()) {
        removals.push_back(path);
      }
    }
  }
  if (writes.empty() && removals.empty()) return true;

  const SaveSettings save{project_dir_, settings_.program, settings_.save_steps};
  if (const std::optional<SaveFailure> failed = ReplaceTogether(writes, removals, save)) {
    if (failed->saved) {
      // The files are in place: only the journal and the old files kept
      // beside them are left, which the next program removes.
      console_.Say(" THE FILES OF THIS RUN ARE SAVED, BUT " + failed->file.filename().string() +
                   " COULD NOT BE REMOVED - THE NEXT PROGRAM STARTED HERE REMOVES IT");
      Saved(std::move(written));
      return false;
    }
    const bool removal = std::find(removals.begin(), removals.end(), failed->file) != removals.end();
    console_.Say(std::string(removal ? " COULD NOT REMOVE " : " COULD NOT WRITE ") + failed->file.filename().string());
    console_.Say(failed->project_as_it_was ? kNothingSaved : kPutBackLater);
    DiscardAll();
    return false;
  }
  Saved(std::move(written));
  return true;
}

void Session::Saved(std::set<std::filesystem::path> written) {
  written_ = std::move(written);
  // Closed files are saved and done with; open ones may be written again.
  files_.erase(std::remove_if(files_.begin(), files_.end(), [](const Held& h) { return !h.open; }), files_.end());
  for (Held& held : files_) held.remove = false;
}

void Session::SaveAllOrStop() {
  if (!SaveAll(Ending::kDone)) StopUnwritable();
}

bool Session::DiscardAll() {
  bool pending = false;
  for (const Held& held : files_) {
    const RecordFile& file = *held.file;
    if (!file.scratch() && (held.remove || file.changed() || !file.existed())) pending = true;
  }
  files_.clear();
  return pending;
}

int RunProgram(std::istream& in, std::ostream& out, const std::filesystem::path& project_dir,
               const ProgramBody& body, const RunSettings& settings) {
  Session session(in, out, project_dir, settings);
  Console& console = session.console();
  FolderLock lock;
  if (!TakeProject(session, lock, settings)) {
    console.WriteLine(kDefaultClosingLine);
    out.flush();
    return kExitStoppedEarly;
  }
  ProgramStop end{{}, kExitDone, false, false};
  try {
    body(session);
  } catch (const ProgramStop& stop) {
    end = stop;
  } catch (const std::exception& fault) {
    // A fault of the program itself: nothing half-done reaches the project.
    session.DiscardAll();
    console.Say(std::string(" INTERNAL ERROR - ") + fault.what() + " - STOP");
    out.flush();
    return kExitUsageOrFault;
  }

  bool saved = true;
  if (end.discard_outputs) {
    if (session.DiscardAll()) console.Say(kNothingSaved);
  } else {
    saved = session.SaveAll(end.exit_status == kExitDone ? Session::Ending::kDone : Session::Ending::kEarly);
  }
  if (!saved) {
    // The closing text of a run that saved nothing would claim too much.
    console.WriteLine(kDefaultClosingLine);
  } else if (end.end_of_input) {
    console.WriteLine(kEndOfInputMessage);
  } else {
    console.WriteLine(end.closing_text.empty() ? kDefaultClosingLine : std::string_view(end.closing_text));
  }
  out.flush();
  // A console that could not be written hid what the run said: no success.
  if (!saved || !out) return std::max(end.exit_status, kExitStoppedEarly);
  return end.exit_status;
}

std::vector<std::filesystem::path> DataSearchPath() {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) folders.push_back(exe.parent_path().parent_path() / "share" / "korval");
#ifdef KORVAL_DATA_INSTALL_DIR
  folders.emplace_back(KORVAL_DATA_INSTALL_DIR);
#endif
#ifdef KORVAL_DATA_SOURCE_DIR
  folders.emplace_back(KORVAL_DATA_SOURCE_DIR);
#endif
  return folders;
}

}  // namespace korval

// The files of one run replaced together: every one of them, or none, even
// when the run is killed or the power fails half-way (save_journal.hpp).
//
// Each new file is first written whole under a temporary name of its own,
// created new beside the old file (never through a link planted there, never
// over an existing file) and synced to the disk; every old file is kept under
// a second name; the journal then commits the save, and only then do the new
// files take the old files' places, one rename each. A full disk, a read-only
// folder or a directory in a file's way leaves the project as it was before
// the run, with no new file, not even an empty one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/record_file.hpp"
#include "common/save_journal.hpp"

namespace korval {

struct SaveSettings {
  std::filesystem::path project_dir;  // where the journal goes
  std::string program;                // named in the journal
  SaveStepCheck check;                // for tests; none in the programs
};

// Why a save failed: the file that could not be written or removed.
struct SaveFailure {
  std::filesystem::path file;
  // False only when an old file could not even be put back: the journal then
  // stays, and the next program started in the folder puts it back.
  bool project_as_it_was = true;
  // Every file was saved, but the journal (`file`) could not be removed: it
  // stays, with the old files kept, for the next program to remove.
  bool saved = false;
};

// Saves `writes` (their records, whether changed or not) and removes
// `removals`, all or nothing. Nothing when every change was made; the files
// written are then marked saved. The journal names the files of the project
// folder; a file in another folder is replaced by a rename of its own after
// the commit (after a kill it may be of either side, but always whole).
std::optional<SaveFailure> ReplaceTogether(const std::vector<RecordFile*>& writes,
                                           const std::vector<std::filesystem::path>& removals,
                                           const SaveSettings& settings);

}  // namespace korval

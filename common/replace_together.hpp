// The files of one run replaced together: every one of them, or none.
//
// Each new file is first written whole to its temporary file beside the old
// one; only when all are written do they take the old files' places, one
// rename each. The old files are kept (a hard link, or a copy) until every
// rename has succeeded, so that a rename that fails half-way puts back those
// already replaced and removes those newly created. A full disk, a read-only
// folder or a directory in a file's way thus leaves the project as it was
// before the run, with no new file, not even an empty one.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "common/record_file.hpp"

namespace korval {

// Saves `writes` (their records, whether changed or not) and removes
// `removals`, all or nothing. Returns the file that could not be written or
// removed; nothing when every change was made.
std::optional<std::filesystem::path> ReplaceTogether(const std::vector<RecordFile*>& writes,
                                                     const std::vector<std::filesystem::path>& removals);

}  // namespace korval

// The files that the programs of the suite read or write in a project
// folder under names of their own, and the test whether a name the user
// types would name one of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korval {

// The suite's file that `name` (as typed, relative to the project directory)
// would overwrite: one of the files that the suite reads or writes there,
// named in any case of letters (a case-insensitive file system takes
// info.vec for INFO.VEC), in any folder (every folder may be a project), or
// through a link to it. Nothing for any other name.
std::optional<std::string_view> SuiteFileNamed(std::string_view name, const std::filesystem::path& project_dir);

}  // namespace korval

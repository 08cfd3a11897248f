// The command line of every program.
//
// Started without arguments, a program runs its dialogue in the current
// directory, as it always has. It also answers `--help` or `-h` (what it does,
// the files it reads and writes, its options and exit statuses) and `--version`;
// a program may add options of its own, each run instead of the dialogue.
// Any other argument gets a one-line message on the error stream and exit
// status 2, without a file touched.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/session.hpp"

namespace korval {

// What --help says about a program. Each text may hold several lines,
// separated by '\n'.
struct ProgramAbout {
  std::string_view name;     // the program's name, as typed: "NETADJ"
  std::string_view purpose;  // what it does
  std::string_view reads;    // the files it reads
  std::string_view writes;   // the files it writes
};

// An option of a program's own, such as `--check`.
struct ProgramOption {
  std::string_view name;  // as typed, with its dashes
  std::string_view help;  // what it does, for --help
  ProgramBody body;       // run instead of the dialogue, in the current directory
};

// main() of a program: the dialogue `body` without arguments, --help,
// --version, one of `options`, or status 2 for anything else.
int RunMain(int argc, const char* const* argv, const ProgramAbout& about, const ProgramBody& body,
            const std::vector<ProgramOption>& options = {});

// The same with the console streams given, for tests.
int RunMain(int argc, const char* const* argv, const ProgramAbout& about, const ProgramBody& body,
            const std::vector<ProgramOption>& options, std::istream& in, std::ostream& out, std::ostream& error);

// The dialogue of a program that also takes the names of its input files on
// the command line (GEOIDHT g2018u0.bin): they are handed to it in order;
// started without them it asks for them itself.
using FileNamesBody = std::function<void(Session&, const std::vector<std::string>& file_names)>;

// main() of such a program: a command line whose first argument is not an
// option ("--...") names files. `file_names` says what they are, for --help
// ("[GRID FILE ...]").
int RunMain(int argc, const char* const* argv, const ProgramAbout& about, std::string_view file_names,
            const FileNamesBody& body);
int RunMain(int argc, const char* const* argv, const ProgramAbout& about, std::string_view file_names,
            const FileNamesBody& body, std::istream& in, std::ostream& out, std::ostream& error);

// The suite's version, as --version prints it.
std::string_view SuiteVersion();

}  // namespace korval

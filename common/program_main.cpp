/*
 * Turns a program's command line into a run: with no arguments it runs the dialogue body through
 * RunProgram in the current directory, and with one argument it answers --help or -h, --version,
 * or runs the option of that name. Any other argument, or more than one, gets a one-line message
 * on the error stream and kExitUsageOrFault. The RunMain overloads for programs that take file
 * names hand every argument to the body when the first one has no leading dash. The overloads
 * without streams set up the standard streams and the broken-pipe handling, then call the ones
 * that take streams, which tests call directly.
 */
#include "common/program_main.hpp"

#include <iostream>
#include <string>
#include <system_error>

#include "common/console.hpp"
#include "common/system_files.hpp"

namespace korval {

namespace {

#ifndef KORVAL_VERSION
// The version text falls back to "unknown" when the build does not define KORVAL_VERSION.
#define KORVAL_VERSION "unknown"
#endif

constexpr std::string_view kHelpOption = "--help";
// The short form that most command-line programs take for --help.
constexpr std::string_view kShortHelpOption = "-h";
constexpr std::string_view kVersionOption = "--version";

// The closing text of --help.
constexpr std::string_view kExitStatuses =
    "EXIT STATUS:\n"
    "  0  THE JOB WAS DONE\n"
    "  1  THE RUN ENDED EARLY: A MISSING OR UNREADABLE INPUT, A NETWORK THAT CANNOT BE ADJUSTED,\n"
    "     A LIMIT, A REFUSAL, THE END OF CONSOLE INPUT, OR A FILE THAT COULD NOT BE WRITTEN\n"
    "     (THEN NONE OF THE RUN'S FILES IS SAVED); ANOTHER PROGRAM HOLDING THE PROJECT (THEN\n"
    "     NOTHING IS READ); OR A CONSOLE THAT COULD NOT BE WRITTEN\n"
    "  2  AN UNKNOWN ARGUMENT (NOTHING IS READ OR WRITTEN), OR A FAULT INSIDE THE PROGRAM";

// Writes each line of `text` as a console line.
void SayLines(Console& console, std::string_view text) {
  // find gives npos for the last line, substr(0, npos) takes the rest, and the loop stops there;
  // "A\nB" says "A" then "B", a trailing '\n' adds no empty line, and empty text says nothing.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    console.Say(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void WriteHelp(Console& console, const ProgramAbout& about, const std::vector<ProgramOption>& options,
               std::string_view file_names) {
  const std::string name(about.name);
  SayLines(console, std::string(about.name) + " - " + std::string(about.purpose));
  console.EmptyLine();
  // Programs that take no file names pass an empty `file_names`, so the usage line shows the name
  // alone.
  const std::string command = file_names.empty() ? name : name + " " + std::string(file_names);
  console.Say("USAGE: " + command + "  (IN THE PROJECT DIRECTORY; THE ANSWERS COME FROM THE CONSOLE)");
  console.EmptyLine();
  console.Say("READS:");
  SayLines(console, about.reads);
  console.Say("WRITES:");
  SayLines(console, about.writes);
  console.EmptyLine();
  console.Say("OPTIONS:");
  console.Say("  " + name + " --help, -h  THIS TEXT");
  console.Say("  " + name + " --version   THE VERSION OF THE SUITE");
  for (const ProgramOption& option : options) {
    console.Say("  " + name + " " + std::string(option.name));
    SayLines(console, option.help);
  }
  console.EmptyLine();
  SayLines(console, kExitStatuses);
}

// If the current directory cannot be found, "." is used instead of throwing, so the run still goes
// on where the process stands.
std::filesystem::path CurrentDirectory() {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  if (error) here = ".";
  return here;
}

// The command line of either kind of program; `file_names` is empty for one
// that takes no file names.
int RunCommandLine(int argc, const char* const* argv, const ProgramAbout& about, const ProgramBody& body,
                   const std::vector<ProgramOption>& options, std::string_view file_names, std::istream& in,
                   std::ostream& out, std::ostream& error) {
  const std::string name(about.name);
  const RunSettings settings{name, {}};
  if (argc <= 1) return RunProgram(in, out, CurrentDirectory(), body, settings);
  const std::string_view argument = argv[1];
  Console console(in, out);
  // Tested before the argument is looked at, so two arguments are refused even when the first is
  // --help.
  if (argc > 2) {
    Console(in, error).Say(name + " TAKES ONE OPTION AT MOST - " + name + " --help LISTS THEM");
    return kExitUsageOrFault;
  }
  const bool help = argument == kHelpOption || argument == kShortHelpOption;
  if (help || argument == kVersionOption) {
    if (help) {
      WriteHelp(console, about, options, file_names);
    } else {
      console.Say(name + " " + std::string(SuiteVersion()) + " - KORVAL THE VECTOR GPS NETWORK ADJUSTMENT SUITE");
    }
    // Flushed first so that a failed write shows in the stream state tested next; output to a
    // closed pipe then gives kExitStoppedEarly.
    out.flush();
    // Text that could not be written is no answer.
    return out ? kExitDone : kExitStoppedEarly;
  }
  // An option's name must match exactly, case and dashes included; the first option of that name
  // is run.
  for (const ProgramOption& option : options) {
    if (argument == option.name) return RunProgram(in, out, CurrentDirectory(), option.body, settings);
  }
  Console(in, error).Say(name + ": UNKNOWN ARGUMENT \"" + std::string(argument) + "\" - " + name +
                         " --help LISTS THE OPTIONS");
  return kExitUsageOrFault;
}

}  // namespace

std::string_view SuiteVersion() { return KORVAL_VERSION; }

int RunMain(int argc, const char* const* argv, const ProgramAbout& about, const ProgramBody& body,
            const std::vector<ProgramOption>& options, std::istream& in, std::ostream& out, std::ostream& error) {
  return RunCommandLine(argc, argv, about, body, options, {}, in, out, error);
}

int RunMain(int argc, const char* const* argv, const ProgramAbout& about, std::string_view file_names,
            const FileNamesBody& body, std::istream& in, std::ostream& out, std::ostream& error) {
  // A first argument without a leading dash makes every argument a file name, later ones with
  // dashes included, handed to the body in order.
  if (argc > 1 && !std::string_view(argv[1]).starts_with("-")) {
    const std::vector<std::string> names(argv + 1, argv + argc);
    return RunProgram(in, out, CurrentDirectory(), [&](Session& session) { body(session, names); },
                      RunSettings{std::string(about.name), {}});
  }
  // Dash arguments go to the usual command line, with the body given an empty list and
  // `file_names` for the usage line; such a program has no options of its own.
  return RunCommandLine(argc, argv, about, [&](Session& session) { body(session, {}); }, {}, file_names, in, out,
                        error);
}

int RunMain(int argc, const char* const* argv, const ProgramAbout& about, std::string_view file_names,
            const FileNamesBody& body) {
  // Unsyncing the standard streams has to come before any of them is used.
  std::ios::sync_with_stdio(false);
  KeepRunningOnBrokenPipe();
  return RunMain(argc, argv, about, file_names, body, std::cin, std::cout, std::cerr);
}

int RunMain(int argc, const char* const* argv, const ProgramAbout& about, const ProgramBody& body,
            const std::vector<ProgramOption>& options) {
  std::ios::sync_with_stdio(false);
  KeepRunningOnBrokenPipe();
  return RunMain(argc, argv, about, body, options, std::cin, std::cout, std::cerr);
}

}  // namespace korval

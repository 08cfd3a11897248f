// The end of a program run.
//
// A program that runs to its end returns from its procedure, or finishes with
// a closing text of its own (`Finish`). Anything that ends it before its job
// is done stops it (`Stop`): a missing or unreadable input, a network that
// cannot be adjusted, a limit, a refusal, the end of console input, a file
// that cannot be written. Either way the runner (session.hpp) saves the run's
// files and writes the closing line, from column 1 exactly as given: the
// closing text, or "Stop - Program terminated." without one.
//
// The exit status tells a script which it was: 0 the job was done, 1 the run
// ended early, 2 the program was started with an argument it does not know or
// failed inside itself.
#pragma once

#include <string>
#include <string_view>

namespace korval {

class Console;

inline constexpr int kExitDone = 0;
inline constexpr int kExitStoppedEarly = 1;
inline constexpr int kExitUsageOrFault = 2;

inline constexpr std::string_view kDefaultClosingLine = "Stop - Program terminated.";
inline constexpr std::string_view kEndOfInputMessage = " END OF CONSOLE INPUT - STOP";

struct ProgramStop {
  std::string closing_text;  // empty: the default closing line
  int exit_status = kExitStoppedEarly;
  bool end_of_input = false;
  // An output of the run cannot be written: nothing that the run wrote is
  // saved, so that the project stays as it was before the run.
  bool discard_outputs = false;
};

// Ends a run whose job is done, with a closing text or the default closing line.
[[noreturn]] inline void Finish(std::string_view closing_text = {}) {
  throw ProgramStop{std::string(closing_text), kExitDone, false, false};
}

// Ends the run early (exit status 1), with a closing text or the default
// closing line. What the run wrote before the stop is saved (session.hpp).
[[noreturn]] inline void Stop(std::string_view closing_text = {}) {
  throw ProgramStop{std::string(closing_text), kExitStoppedEarly, false, false};
}

// Ends the run early without saving any of its files: the project stays as
// it was (an input the run cannot read gives no report to replace the last).
[[noreturn]] inline void StopWithoutSaving(std::string_view closing_text = {}) {
  throw ProgramStop{std::string(closing_text), kExitStoppedEarly, false, true};
}

// Ends the run early because one of its outputs cannot be written: none of
// the run's files is saved.
[[noreturn]] inline void StopUnwritable(std::string_view closing_text = {}) { StopWithoutSaving(closing_text); }

// Says `message` on the console, then ends the run early with the closing
// text (the default closing line without one): a condition the run cannot go
// on from, named where the user sees it.
[[noreturn]] void StopWith(Console& console, std::string_view message, std::string_view closing_text = {});

// Stops the program because console input ended where an answer was needed.
[[noreturn]] inline void StopAtEndOfInput() { throw ProgramStop{{}, kExitStoppedEarly, true, false}; }

}  // namespace korval

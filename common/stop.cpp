/*
 * Shows a message on the console, then ends the run early by throwing.
 */
#include "common/stop.hpp"

#include "common/console.hpp"

namespace korval {

void StopWith(Console& console, std::string_view message, std::string_view closing_text) {
  console.Say(message);
  Stop(closing_text);
}

}  // namespace korval

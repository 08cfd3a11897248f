/*
 * Writes one line to both outlets, in the order the method's name gives.
 */
#include "circuit/report.hpp"

namespace korval::circuit {

void Report::ConsoleThenFile(std::string_view line) {
  console_.WriteLine(line);
  file_.WriteLine(line);
}

void Report::FileThenConsole(std::string_view line) {
  file_.WriteLine(line);
  console_.WriteLine(line);
}

}  // namespace korval::circuit

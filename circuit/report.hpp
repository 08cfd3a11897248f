// The two outlets of CIRCUIT: the console and the loop report LOOP.VEC. Many
// lines go to both; which one receives a line first is part of what the user
// sees when both are shown side by side, so each call names the order.
#pragma once

#include <string_view>
#include <type_traits>

#include "common/console.hpp"
#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval::circuit {

class Report {
 public:
  Report(Console& console, RecordFile& file) : console_(console), file_(file) {}

  Console& console() { return console_; }
  RecordFile& file() { return file_; }

  // Lines written exactly as given (leading blank included).
  void ToFile(std::string_view line) { file_.WriteLine(line); }
  void ConsoleThenFile(std::string_view line);
  void FileThenConsole(std::string_view line);

  // A line of a layout with its values.
  template <class... T>
  void ToFile(const LineLayout<T...>& layout, const std::type_identity_t<T>&... values) {
    ToFile(layout.FormatLine(values...));
  }
  template <class... T>
  void ConsoleThenFile(const LineLayout<T...>& layout, const std::type_identity_t<T>&... values) {
    ConsoleThenFile(layout.FormatLine(values...));
  }
  template <class... T>
  void FileThenConsole(const LineLayout<T...>& layout, const std::type_identity_t<T>&... values) {
    FileThenConsole(layout.FormatLine(values...));
  }

 private:
  Console& console_;
  RecordFile& file_;
};

}  // namespace korval::circuit

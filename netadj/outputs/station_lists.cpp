/*
 * Builds a console station list: a heading with the count, then the names, each padded to
 * kNameWidth after one blank. A line is closed after every kNamesPerLine names or at the last
 * name. For example, 10 names give the heading, one line of 8 names and one line of 2.
 */
#include "netadj/outputs/station_lists.hpp"

#include "common/fields.hpp"

namespace korval::netadj {

namespace {

constexpr size_t kNamesPerLine = 8;
constexpr int kNameWidth = 8;

}  // namespace

Lines StationListLines(const std::vector<std::string>& names, std::string_view singular, std::string_view plural) {
  Lines lines;
  if (names.empty()) return lines;
  std::string heading(1, ' ');
  heading += std::to_string(names.size());
  heading += names.size() == 1 ? " STATION " : " STATIONS ";
  heading += names.size() == 1 ? singular : plural;
  heading += ':';
  lines.push_back(std::move(heading));
  std::string line;
  for (size_t k = 0; k < names.size(); ++k) {
    line += ' ';
    line += FormatText(names[k], kNameWidth);
    if ((k + 1) % kNamesPerLine == 0 || k + 1 == names.size()) {
      // Trimming drops the padding of the last name on the line.
      lines.push_back(TrimRight(line));
      line.clear();
    }
  }
  return lines;
}

}  // namespace korval::netadj

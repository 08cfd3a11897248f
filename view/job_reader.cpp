/*
 * Reads the plot job in two ways. ReadJobName takes the job's name from the first line of its file
 * and refuses a name that could not stand as a file name. ReadViewJob tells vector lines from
 * station lines by column 71. It skips blank lines and closing records, and keeps the numbers of
 * the lines it could not read.
 */
#include "view/job_reader.hpp"

#include <algorithm>

#include "common/fields.hpp"

namespace korval::view {
namespace {

// Rejects an empty name, "." and "..", path separators and control characters, so the name can
// only be a plain file name in the working directory.
bool IsUsableFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

bool IsVectorRecord(const std::string& line) {
  // Column 71 holds the "0" that ends every vector record; station records end at column 56.
  return Columns(line, 71, 1) == "0";
}

bool IsClosingRecord(const std::string& line) {
  static const std::string first = kJobClosingFirstRecord.FormatLine();
  static const std::string second = kJobClosingSecondRecord.FormatLine();
  const std::string trimmed = TrimRight(line);
  return trimmed == first || trimmed == second;
}

}  // namespace

std::optional<std::string> ReadJobName(RecordFile& job_name_file) {
  job_name_file.Rewind();
  const std::optional<std::string> line = job_name_file.ReadLine();
  if (!line) return std::nullopt;
  std::string name = TrimRight(kJobNameRecord.Parse(*line).value_or(std::string()));
  if (!IsUsableFileName(name)) return std::nullopt;
  return name;
}

ViewJob ReadViewJob(RecordFile& job) {
  ViewJob view_job;
  job.Rewind();
  size_t line_number = 0;
  while (const std::optional<std::string> line = job.ReadLine()) {
    ++line_number;
    // Blank lines and the two closing records are expected, so they are not counted as ignored.
    if (TrimRight(*line).empty() || IsClosingRecord(*line)) continue;
    if (IsVectorRecord(*line)) {
      if (const std::optional<JobVector> vector = kJobVectorRecord.Parse(*line)) {
        view_job.vectors.push_back(*vector);
        continue;
      }
    } else if (const std::optional<JobStation> station = kJobStationRecord.Parse(*line)) {
      view_job.stations.push_back(*station);
      continue;
    }
    // A line marked as a vector that fails to parse is not tried again as a station; it lands
    // here. Line numbers count from 1 and include blank and closing lines.
    view_job.ignored_lines.push_back(line_number);
  }
  return view_job;
}

}  // namespace korval::view

#include "common/record_file.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

#include "common/replace_together.hpp"
#include "common/save_journal.hpp"
#include "common/system_files.hpp"

namespace korval {

namespace {

// True when a file can be created at `path`: tried by creating a file of a
// name of its own beside it, new (never through a link, never over an
// existing file), which is removed again at once.
bool Creatable(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  name += '.';
  name += UniqueToken();
  name += kStagedSuffix;
  return CanCreateNewFile(path.parent_path() / name);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  content = buffer.str();
  return true;
}

}  // namespace

std::vector<std::string> SplitRecords(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = last ? content.size() : end + 1;
  }
  return lines;
}

std::unique_ptr<RecordFile> RecordFile::Open(const std::filesystem::path& path, OpenMode mode) {
  if (mode == OpenMode::kScratch) return Scratch();
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  const bool exists = std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status)) return nullptr;
  std::unique_ptr<RecordFile> file(new RecordFile());
  file->path_ = path;
  if (exists) {
    std::string content;
    if (!ReadWholeFile(path, content)) return nullptr;
    file->lines_ = SplitRecords(content);
    file->existed_ = true;
    return file;
  }
  if (mode == OpenMode::kExisting) return nullptr;
  // A missing file is created only when it is saved, so that a run that ends
  // without saving leaves no empty file behind; a folder where it cannot be
  // created fails the open, as before.
  if (!Creatable(path)) return nullptr;
  return file;
}

std::unique_ptr<RecordFile> RecordFile::Scratch() {
  std::unique_ptr<RecordFile> file(new RecordFile());
  file->scratch_ = true;
  return file;
}

std::optional<std::string> RecordFile::ReadLine() {
  if (position_ >= lines_.size()) return std::nullopt;
  return lines_[position_++];
}

ReadStatus RecordFile::Read(const Layout& layout, Values& values) {
  const int count = LineCount(layout);
  if (position_ >= lines_.size()) return ReadStatus::kEndOfFile;
  std::vector<std::string_view> record;
  for (int k = 0; k < count; ++k) {
    if (position_ >= lines_.size()) return ReadStatus::kEndOfFile;
    record.emplace_back(lines_[position_++]);
  }
  return ParseRecord(layout, record, values);
}

ListResult RecordFile::ReadList(std::span<double> values, std::span<const ListKind> kinds) {
  const LineSource source = [this]() { return ReadLine(); };
  return korval::ReadList(source, values, kinds);
}

void RecordFile::WriteLine(std::string_view line) {
  if (position_ < lines_.size()) lines_.resize(position_);
  lines_.emplace_back(line);
  ++position_;
  changed_ = true;
}

void RecordFile::Write(const Layout& layout, const Values& values) {
  for (const std::string& line : FormatRecord(layout, values)) WriteLine(line);
}

void RecordFile::TruncateHere() {
  if (position_ < lines_.size()) lines_.resize(position_);
  changed_ = true;
}

bool RecordFile::Backspace() {
  if (position_ == 0) return false;
  --position_;
  return true;
}

std::string RecordFile::Content() const {
  std::string content;
  for (const std::string& line : lines_) {
    content += line;
    content += "\r\n";
  }
  return content;
}

void RecordFile::MarkSaved() {
  changed_ = false;
  existed_ = true;
}

bool RecordFile::Save() {
  if (scratch_ || !changed_) return true;
  return !ReplaceTogether({this}, {}, SaveSettings{path_.parent_path(), {}, {}}).has_value();
}

}  // namespace korval

#include "common/record_file.hpp"

#include <algorithm>
#include <stdexcept>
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

}  // namespace

std::vector<std::string> SplitRecords(std::string_view content) {
  // The byte-order mark that some editors put before the first line is no
  // part of it.
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  // A line ends at LF, CR LF, or a CR alone (files of older editors). The
  // next CR and the next LF are each looked for once they are passed, so
  // that a file of one kind of ending is not searched again for the other.
  constexpr size_t kNone = std::string_view::npos;
  std::vector<std::string> lines;
  size_t next_cr = content.find('\r');
  size_t next_lf = content.find('\n');
  size_t start = 0;
  while (start < content.size()) {
    if (next_cr != kNone && next_cr < start) next_cr = content.find('\r', start);
    if (next_lf != kNone && next_lf < start) next_lf = content.find('\n', start);
    const size_t end = std::min(next_cr, next_lf);
    if (end == kNone) {
      lines.emplace_back(content.substr(start));
      break;
    }
    lines.emplace_back(content.substr(start, end - start));
    start = end + (end == next_cr && next_lf == end + 1 ? 2 : 1);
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
    file->unread_ = OpenedFile::Open(path);
    if (!file->unread_) return nullptr;
    // A file to be read is read at once; an output only when it is read.
    if (mode == OpenMode::kExisting && !file->unread_->ReadAll(file->unsplit_)) return nullptr;
    if (mode == OpenMode::kExisting) file->unread_.reset();
    file->split_ = false;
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

std::vector<std::string>& RecordFile::Lines() const {
  if (!split_) {
    if (unread_) {
      if (!unread_->ReadAll(unsplit_)) throw std::runtime_error("cannot read " + path_.filename().string());
      unread_.reset();
    }
    lines_ = SplitRecords(unsplit_);
    std::string().swap(unsplit_);
    split_ = true;
  }
  return lines_;
}

void RecordFile::DropFromHere() {
  if (!split_ && position_ == 0) {
    // Nothing of the old content is kept: it need not be read or split.
    unread_.reset();
    std::string().swap(unsplit_);
    split_ = true;
    lines_.clear();
    return;
  }
  if (position_ < Lines().size()) lines_.resize(position_);
}

std::optional<std::string> RecordFile::ReadLine() {
  const std::vector<std::string>& lines = Lines();
  if (position_ >= lines.size()) return std::nullopt;
  return lines[position_++];
}

ReadStatus RecordFile::Read(const Layout& layout, Values& values) {
  const std::vector<std::string>& lines = Lines();
  const int count = LineCount(layout);
  if (position_ >= lines.size()) return ReadStatus::kEndOfFile;
  std::vector<std::string_view> record;
  for (int k = 0; k < count; ++k) {
    if (position_ >= lines.size()) return ReadStatus::kEndOfFile;
    record.emplace_back(lines[position_++]);
  }
  return ParseRecord(layout, record, values);
}

ListResult RecordFile::ReadList(std::span<double> values, std::span<const ListKind> kinds) {
  const LineSource source = [this]() { return ReadLine(); };
  return korval::ReadList(source, values, kinds);
}

void RecordFile::WriteLine(std::string_view line) {
  DropFromHere();
  lines_.emplace_back(line);
  ++position_;
  changed_ = true;
}

void RecordFile::WriteLine(std::string&& line) {
  DropFromHere();
  lines_.push_back(std::move(line));
  ++position_;
  changed_ = true;
}

void RecordFile::Write(const Layout& layout, const Values& values) {
  for (std::string& line : FormatRecord(layout, values)) WriteLine(std::move(line));
}

void RecordFile::TruncateHere() {
  DropFromHere();
  changed_ = true;
}

bool RecordFile::Backspace() {
  if (position_ == 0) return false;
  --position_;
  return true;
}

std::string RecordFile::Content() const {
  const std::vector<std::string>& lines = Lines();
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + kLineEnding.size();
  std::string content;
  content.reserve(size);
  for (const std::string& line : lines) {
    content += line;
    content += kLineEnding;
  }
  return content;
}

void RecordFile::MarkSaved() {
  changed_ = false;
  existed_ = true;
}

bool RecordFile::Save() {
  if (scratch_ || !changed_) return true;
  const std::optional<SaveFailure> failed = ReplaceTogether({this}, {}, SaveSettings{path_.parent_path(), {}, {}});
  return !failed || failed->saved;
}

}  // namespace korval

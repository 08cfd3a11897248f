// A file of fixed-column records in the project directory, opened in one of
// the three modes of the suite:
//  - existing: the open fails when the file is missing;
//  - unknown: an existing file is opened at its first record, a missing one is
//    opened empty and created when it is saved; writing replaces the record at
//    the current position and drops everything after it, so a file rewritten
//    from its start holds exactly the records written;
//  - scratch: a nameless working file that lives in memory only.
//
// The records are held in memory while the file is open. A file that was
// written is saved with the other files of its run, all together or none
// (replace_together.hpp, session.hpp): a crash, a full disk or a killed
// process leaves either the old file or the new one, never a truncated one.
// A file that was only read is never touched.
//
// Lines are read with CR LF, LF or CR endings (a byte-order mark before the
// first one passed over) and saved with CR LF.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/free_format.hpp"
#include "common/record.hpp"
#include "common/system_files.hpp"

namespace korval {

enum class OpenMode { kExisting, kUnknown, kScratch };

// What ends every record saved.
inline constexpr std::string_view kLineEnding = "\r\n";

class RecordFile {
 public:
  // Opens `path` in `mode`. Returns nothing when the file cannot be opened:
  // missing (existing mode), not a regular file, or, when missing in unknown
  // mode, not creatable in its folder (tried and removed again at once).
  static std::unique_ptr<RecordFile> Open(const std::filesystem::path& path, OpenMode mode);
  static std::unique_ptr<RecordFile> Scratch();

  // The next record, without its line ending; nothing at end of file.
  std::optional<std::string> ReadLine();

  // Reads the next record with `layout` (as many lines as it spans).
  ReadStatus Read(const Layout& layout, Values& values);

  // Free-form read of numbers from the next record on (Part of the record
  // after the last value is passed over).
  ListResult ReadList(std::span<double> values, std::span<const ListKind> kinds = {});

  void WriteLine(std::string_view line);
  void WriteLine(std::string&& line);  // a line made for the file is kept as it is
  void WriteLine(const char* line) { WriteLine(std::string_view(line)); }
  void Write(const Layout& layout, const Values& values);

  void Rewind() { position_ = 0; }
  // Steps back one record; false at the first record.
  bool Backspace();
  // Moves to the end, so that the next write appends.
  void SeekEnd() { position_ = Lines().size(); }
  // Drops every record from the current position on (a rewrite that writes
  // nothing still empties the file).
  void TruncateHere();

  size_t position() const { return position_; }
  size_t size() const { return Lines().size(); }
  const std::vector<std::string>& lines() const { return Lines(); }
  const std::filesystem::path& path() const { return path_; }
  bool changed() const { return changed_; }
  bool scratch() const { return scratch_; }
  // The file was on disk when it was opened (or has been saved since).
  bool existed() const { return existed_; }

  // The records as they are saved: each ended with CR LF.
  std::string Content() const;
  // The records are on disk: the file is unchanged since.
  void MarkSaved();

  // Writes the records to disk when they changed, through the save of
  // replace_together.hpp with its journal in the file's folder. False when the
  // file could not be written; the old file is then left as it was.
  bool Save();

 private:
  RecordFile() = default;
  // The records, read and split when first needed: an output rewritten from
  // its first record never reads the old file (it is only opened, so that an
  // unreadable one still fails the open).
  std::vector<std::string>& Lines() const;
  // Drops the records from the current position on.
  void DropFromHere();

  std::filesystem::path path_;
  bool scratch_ = false;
  bool changed_ = false;
  bool existed_ = false;
  mutable std::vector<std::string> lines_;
  mutable std::optional<OpenedFile> unread_;  // the old file, while not read
  mutable std::string unsplit_;               // its content, while not split
  mutable bool split_ = true;
  size_t position_ = 0;
};

// The UTF-8 byte-order mark that Windows editors write before a file's text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits file content into records: LF, CR LF or CR endings; a last line
// without an ending is a record too. A byte-order mark before the first
// line is passed over.
std::vector<std::string> SplitRecords(std::string_view content);

}  // namespace korval

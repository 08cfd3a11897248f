#include "rawimp/run.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/project_records.hpp"
#include "common/vector_error_model.hpp"
#include "rawimp/layouts.hpp"
#include "rawimp/name_register.hpp"
#include "rawimp/project_tidy.hpp"
#include "rawimp/raw_reader.hpp"
#include "rawimp/vectors.hpp"

namespace korval::rawimp {

namespace {

constexpr std::string_view kNotFound = " .RW5 NOT FOUND - TRY AGAIN";
// Columns of the answer that the raw file's name has always been cut to.
constexpr int kShortNameWidth = 8;

// The files that an answer may name, in the order they are tried: the whole
// name typed (without the blanks after it), then its first 8 characters, each
// with ".RW5", then each with ".rw5", then the name as typed when it has an
// extension of its own. None when the first 8 characters are blank.
std::vector<std::string> RawFileCandidates(const std::string& answer) {
  const std::string whole = TrimRight(answer);
  const std::string short_name = TrimRight(Columns(answer, 1, kShortNameWidth));
  if (short_name.empty()) return {};
  std::vector<std::string> candidates;
  const auto add = [&](const std::string& name) {
    if (std::find(candidates.begin(), candidates.end(), name) == candidates.end()) candidates.push_back(name);
  };
  for (const char* extension : {".RW5", ".rw5"}) {
    add(whole + extension);
    add(short_name + extension);
  }
  const size_t folder_end = whole.find_last_of('/');
  const std::string file = folder_end == std::string::npos ? whole : whole.substr(folder_end + 1);
  if (file.find('.', 1) != std::string::npos) add(whole);
  return candidates;
}

struct RawFile {
  RecordFile* file = nullptr;
  std::string name;  // as opened
};

// Opens the first file the answer names; nothing when none opens, after the
// console has named each file tried.
RawFile OpenRawFile(Session& session, const std::string& answer) {
  const std::vector<std::string> candidates = RawFileCandidates(answer);
  for (const std::string& name : candidates) {
    if (RecordFile* raw = session.Open(name, OpenMode::kExisting)) return RawFile{raw, name};
  }
  for (const std::string& name : candidates) session.console().Say(" CANNOT OPEN " + name);
  return {};
}

RawFile AskFirstRawFile(Session& session) {
  Console& console = session.console();
  for (;;) {
    console.Say(" INPUT .RW5 FILE NAME (NO EXTENSION)");
    const RawFile raw = OpenRawFile(session, console.ReadAnswer());
    if (raw.file != nullptr) return raw;
    console.Say(kNotFound);
  }
}

// The next raw file, or nothing when the user is finished (an answer that
// begins with a blank, or the end of console input).
RawFile AskNextRawFile(Session& session) {
  Console& console = session.console();
  for (;;) {
    console.Say(" INPUT A NEW .RW5 FILE NAME (NO EXTENSION)");
    console.Say(" PRESS ENTER IF FINISHED");
    const std::optional<std::string> answer = console.ReadLine();
    if (!answer || Columns(*answer, 1, 1) == " ") return {};
    const RawFile raw = OpenRawFile(session, *answer);
    if (raw.file != nullptr) return raw;
    console.Say(kNotFound);
  }
}

// INFO.VEC without its blank lines, ready for vectors to be added. Every other
// line stays whole, its columns after 78 included.
RecordFile& OpenAndTidyProject(Session& session) {
  session.console().Say(" PREPARING INFO.VEC FOR ADDITIONS - BE PATIENT");
  RecordFile& info_vec =
      session.OpenOrStop("INFO.VEC", OpenMode::kUnknown, " INFO.VEC COULD NOT BE OPENED - STOP");
  const std::vector<std::string> tidy = WithoutBlankLines(info_vec.lines());
  if (tidy.size() != info_vec.size()) {
    info_vec.Rewind();
    info_vec.TruncateHere();
    for (const std::string& line : tidy) info_vec.WriteLine(line);
  }
  return info_vec;
}

void ShowBase(Console& console, const Base& base) {
  const RawPosition& p = base.position;
  // The console shows west longitudes, as INFO.VEC holds them: 0 to 360.
  const PackedAngle west = p.east ? FullCircleLess(p.longitude) : p.longitude;
  console.Say(" BASE STATION IS ");
  console.Write(kBaseLine, Values{base.name, p.south ? '-' : ' ', p.latitude.degrees, p.latitude.minutes,
                                  p.latitude.seconds,
                                  west.degrees, west.minutes, west.seconds, p.height});
}

std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

bool IsUnusableBaseName(const std::string& name) {
  return name == kEndMarkName || name.find_first_not_of(' ') == std::string::npos;
}

// One import run: the error model, the names of the bases, the register of
// names, and the vectors of the raw file being read.
class Import {
 public:
  Import(Console& console, const VectorErrorModel& model) : console_(console), model_(model) {}

  RawEvents Events() {
    return RawEvents{[this](const Base& base) { OnBase(base); },
                     [this](const std::optional<Base>& base, const RoverPoint& point) { OnPoint(base, point); },
                     [this](const std::vector<std::string>& ids) { OnDeleted(ids); },
                     [this](size_t number, const std::string& line) {
                       console_.Say(" LINE " + std::to_string(number) + " IS A BASE WITHOUT A HEIGHT (NO HT, EL OR ET)" +
                                    " - ITS VECTORS SKIPPED: " + TrimRight(line));
                     }};
  }

  // Adds the vectors of the file just read to INFO.VEC.
  void EndFile(VectorAppender& appender, const RawFile& raw) {
    if (points_in_file_ == 0) {
      console_.Say(" NO GPS VECTORS FOUND IN " + raw.name + " (" + Counted(raw.file->size(), "LINE", "LINES") +
                   " READ)");
    }
    for (const Pending& pending : pending_) {
      appender.AppendLine(FormatImportedVector(pending.vector));
      ++vectors_added_;
      const auto used = std::find_if(bases_used_.begin(), bases_used_.end(), [&](const WrittenBase& b) {
        return b.name == pending.vector.record.from && Distance(b.xyz, pending.base_xyz) <= kSamePlaceDistance;
      });
      if (used == bases_used_.end()) bases_used_.push_back(WrittenBase{pending.vector.record.from, pending.base_xyz});
    }
    pending_.clear();
    points_in_file_ = 0;
  }

  void Summary() {
    console_.Say(" " + Counted(vectors_added_, "VECTOR", "VECTORS") + " FROM " +
                 Counted(bases_used_.size(), "BASE", "BASES") + " ADDED TO INFO.VEC");
    if (withdrawn_ > 0) {
      console_.Say(" " + Counted(withdrawn_, "VECTOR", "VECTORS") + " WITHDRAWN: POINTS DELETED IN THE FIELD");
    }
    if (conflicts_ > 0) {
      console_.Say(" " + Counted(conflicts_, "NAME CONFLICT", "NAME CONFLICTS") +
                   ": NAMES CUT TO 8 CHARACTERS OR POSITIONS MORE THAN 1 M APART");
    }
  }

 private:
  struct Pending {
    ImportedVector vector;
    std::string point_full_name;
    geodesy::Cartesian base_xyz;
  };
  // A base as written to INFO.VEC: its name there and its position.
  struct WrittenBase {
    std::string name;
    geodesy::Cartesian xyz;
  };
  // A base whose own name cannot be written, and the name typed for it.
  struct RenamedBase {
    std::string full_name;
    geodesy::Cartesian xyz;
    std::string name;
  };

  void OnBase(const Base& base) {
    ShowBase(console_, base);
    base_name_ = base.name;
    std::string full_name = base.full_name;
    if (!IsUnusableBaseName(base.name)) base_name_ = WrittenName(base.name, base.full_name);
    if (IsUnusableBaseName(base.name)) {
      base_name_ = NameForUnusableBase(base);
      full_name = TrimRight(base_name_);
    }
    Register(base_name_, full_name, base.xyz);
  }

  // A base named 0 would make every vector from it an end mark of INFO.VEC,
  // and one without a name a vector from nowhere: the user names it, once for
  // each base of the run.
  std::string NameForUnusableBase(const Base& base) {
    const std::string shown = base.name.find_first_not_of(' ') == std::string::npos ? "(NO NAME)" : TrimRight(base.name);
    for (const RenamedBase& renamed : renamed_) {
      if (renamed.full_name == base.full_name && Distance(renamed.xyz, base.xyz) <= kSamePlaceDistance) {
        console_.Say(" BASE " + shown + " IS WRITTEN AS " + TrimRight(renamed.name));
        return renamed.name;
      }
    }
    for (;;) {
      console_.Say(" BASE NAME " + shown + " CANNOT BE WRITTEN TO INFO.VEC (0 ENDS ITS VECTORS)");
      console_.Say(" ENTER ANOTHER NAME FOR THIS BASE");
      const std::string typed = Columns(console_.ReadAnswer(), 1, 8);
      if (IsUnusableBaseName(typed)) continue;
      renamed_.push_back(RenamedBase{base.full_name, base.xyz, typed});
      console_.Say(" BASE " + shown + " IS WRITTEN AS " + TrimRight(typed));
      return typed;
    }
  }

  // The 8 columns that INFO.VEC holds for a name of the raw file: the name
  // itself when it fits and no other name of the run was written so. A name
  // too long for them, or whose 8 columns another name holds already, is
  // written as its first 8 characters, or as its first ones and ~1, ~2, ...
  // when those are taken, and the console says so: two points never merge.
  std::string WrittenName(const std::string& name, const std::string& full_name) {
    const auto known = written_names_.find(full_name);
    if (known != written_names_.end()) return known->second;
    std::string written = name;
    for (int n = 1; writers_.count(written) > 0; ++n) {
      std::string suffix(1, '~');
      suffix += std::to_string(n);
      written = FormatText(full_name.substr(0, 8 - suffix.size()) + suffix, 8);
    }
    if (written != FormatText(full_name, 8) || full_name.size() > 8) {
      console_.Say(" NAME " + full_name + " IS WRITTEN AS " + TrimRight(written));
    }
    written_names_[full_name] = written;
    writers_[written] = full_name;
    return written;
  }

  void OnPoint(const std::optional<Base>& base, const RoverPoint& point) {
    if (!base) {
      console_.Say(" NO BASE STATION YET - POINT " + point.name + " SKIPPED");
      return;
    }
    ++points_in_file_;
    // The receiver's vector counts only when it was measured from the base in
    // force; otherwise the two positions give the vector.
    const bool measured = point.measured && point.measured->vector.base == base->full_name;
    if (point.measured && !measured) {
      console_.Say(" G1 OF POINT " + point.full_name + " IS FROM BASE " + point.measured->vector.base +
                   ", NOT FROM " + base->full_name + " - POSITIONS USED");
    }
    const std::string point_name = WrittenName(point.name, point.full_name);
    ImportedVector vector;
    if (measured) {
      CovarianceUse use = CovarianceUse::kErrorModelOnly;
      vector = VectorFromMeasurement(base_name_, point_name, *point.measured, model_, use);
      if (use == CovarianceUse::kNotPositiveDefinite) {
        console_.Say(" G3 OF POINT " + point.full_name + " IS NO VALID COVARIANCE - VARIANCES USED ALONE");
      }
    } else {
      vector = VectorFromPositions(base_name_, point_name, base->xyz, point.xyz, model_);
    }
    // A vector no survey measures, or one too wide for its columns, would be
    // written as a record that no program reads back.
    if (const std::string problem = WriteProblem(vector.record); !problem.empty()) {
      console_.Say(" POINT " + point.full_name + " SKIPPED: " + problem);
      return;
    }
    console_.WriteLine(FormatImportedVector(vector));
    Register(point_name, point.full_name, point.xyz);
    pending_.push_back(Pending{vector, point.full_name, base->xyz});
  }

  // The points named in a "Deleted Point ID(s)" comment were deleted from the
  // field software's coordinate file: the shots of them read so far in this
  // file are withdrawn. A later shot of the same name is used.
  void OnDeleted(const std::vector<std::string>& ids) {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (std::find(ids.begin(), ids.end(), it->point_full_name) == ids.end()) {
        ++it;
        continue;
      }
      console_.Say(" POINT " + it->point_full_name + " DELETED IN THE FIELD: VECTOR " +
                   TrimRight(it->vector.record.from) + " TO " + TrimRight(it->vector.record.to) + " WITHDRAWN");
      ++withdrawn_;
      it = pending_.erase(it);
    }
  }

  void Register(const std::string& name, const std::string& full_name, const geodesy::Cartesian& xyz) {
    if (const std::optional<NameConflict> conflict = names_.Add(name, full_name, xyz)) {
      console_.Say(ConflictMessage(*conflict));
      ++conflicts_;
    }
  }

  Console& console_;
  VectorErrorModel model_;
  std::string base_name_;  // the base in force as written to INFO.VEC
  std::vector<RenamedBase> renamed_;
  std::map<std::string, std::string> written_names_;  // name whole -> the 8 columns written
  std::map<std::string, std::string> writers_;        // the 8 columns written -> name whole
  NameRegister names_;
  std::vector<Pending> pending_;
  size_t points_in_file_ = 0;
  size_t vectors_added_ = 0;
  size_t withdrawn_ = 0;
  size_t conflicts_ = 0;
  std::vector<WrittenBase> bases_used_;
};

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  const VectorErrorModel model = AskVectorErrorModel(console, VectorErrorModel{});
  RawFile raw = AskFirstRawFile(session);
  RecordFile& info_vec = OpenAndTidyProject(session);
  VectorAppender appender(info_vec);

  Import import(console, model);
  RawReader reader(import.Events());
  // The first file looks for its base first; later files go on from the base
  // of the files before them.
  ReaderMode mode = ReaderMode::kBase;
  while (raw.file != nullptr) {
    reader.ReadFile(raw.file->lines(), mode);
    import.EndFile(appender, raw);
    session.Close(raw.file);
    mode = ReaderMode::kRover;
    raw = AskNextRawFile(session);
  }
  import.Summary();
  // INFO.VEC is saved at the end of the run, whole or not at all.
  Finish();
}

}  // namespace korval::rawimp

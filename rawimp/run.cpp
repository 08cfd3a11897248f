#include "rawimp/run.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/name_register.hpp"
#include "common/observation_records.hpp"
#include "common/project_records.hpp"
#include "common/stop.hpp"
#include "common/vector_error_model.hpp"
#include "rawimp/layouts.hpp"
#include "rawimp/observation_lines.hpp"
#include "rawimp/project_tidy.hpp"
#include "rawimp/raw_reader.hpp"
#include "rawimp/station_work.hpp"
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

// A project file in another encoding (a file saved as UTF-16) would get
// records of plain text appended to it, which no program reads back with
// it: the run ends, nothing of it saved.
void RefuseOtherText(Console& console, const RecordFile& file) {
  const std::string problem = TextProblem(file);
  if (problem.empty()) return;
  console.Say(" " + file.path().filename().string() + " CANNOT BE READ: " + problem);
  StopWithoutSaving();
}

// INFO.VEC, opened so that vectors can be added to it. It is tidied (its
// blank lines removed; every other line stays whole, its columns after 78
// included) and positioned for new vectors when the first vector of the run
// is added: a run that adds nothing leaves it as it was.
class ProjectFile {
 public:
  explicit ProjectFile(Session& session) {
    session.console().Say(" PREPARING INFO.VEC FOR ADDITIONS - BE PATIENT");
    file_ = &session.OpenOrStop("INFO.VEC", OpenMode::kUnknown, " INFO.VEC COULD NOT BE OPENED - STOP");
    RefuseOtherText(session.console(), *file_);
  }

  void AppendLine(const std::string& line) {
    if (!tidied_) {
      const std::vector<std::string> tidy = WithoutBlankLines(file_->lines());
      if (tidy.size() != file_->size()) Rewrite(tidy);
      tidied_ = true;
    }
    if (!appender_) appender_.emplace(*file_);
    appender_->AppendLine(line);
  }

  const std::vector<std::string>& lines() const { return file_->lines(); }

  // Replaces every line; vectors added after it go in front of the end mark
  // of the new lines.
  void Rewrite(const std::vector<std::string>& lines) {
    file_->Rewind();
    file_->TruncateHere();
    for (const std::string& line : lines) file_->WriteLine(line);
    appender_.reset();
  }

 private:
  RecordFile* file_ = nullptr;
  bool tidied_ = false;
  std::optional<VectorAppender> appender_;
};

void ShowBase(Console& console, const Base& base) {
  const RawPosition& p = base.position;
  // The console shows west longitudes, as INFO.VEC holds them: 0 to 360.
  const PackedAngle west = p.east ? FullCircleLess(p.longitude) : p.longitude;
  console.Say(" BASE STATION IS ");
  kBaseLine.Write(console, base.name, p.south ? '-' : ' ', p.latitude.degrees, p.latitude.minutes, p.latitude.seconds,
                  west.degrees, west.minutes, west.seconds, p.height);
}

std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

bool IsUnusableBaseName(const std::string& name) {
  return name == kEndMarkName || name.find_first_not_of(' ') == std::string::npos;
}

// The standard deviation of a base offered as control: held, as the
// adjustment holds a station at its smallest standard deviation.
constexpr double kHeldSigma = 0.0001;

// A base as a control record of INFO.VEC (more control records follow).
ControlRecord BaseControlRecord(const std::string& name, const RawPosition& p) {
  const PackedAngle west = p.east ? FullCircleLess(p.longitude) : p.longitude;
  ControlRecord record;
  record.name = name;
  record.south = p.south;
  record.latitude_degrees = p.latitude.degrees;
  record.latitude_minutes = p.latitude.minutes;
  record.latitude_seconds = p.latitude.seconds;
  record.latitude_sd = kHeldSigma;
  record.longitude_degrees = west.degrees;
  record.longitude_minutes = west.minutes;
  record.longitude_seconds = west.seconds;
  record.longitude_sd = kHeldSigma;
  record.height = p.height;
  record.height_sd = kHeldSigma;
  return record;
}

// The stations of INFO.VEC as the adjustment reads them: its control stations
// and the ends of its vectors in use, as INFO.OBS names them.
std::set<std::string> ProjectStations(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  const size_t vectors = VectorSectionStart(lines);
  for (size_t k = 0; k < vectors && k < lines.size(); ++k) {
    const ControlLine control = AdjustmentControlLine(lines[k]);
    if (control.kind != ControlLine::kIgnored) names.insert(ObservationName(control.record.name));
  }
  for (size_t k = vectors; k < lines.size(); ++k) {
    const VectorLine vector = AdjustmentVectorLine(lines[k]);
    if (vector.kind == VectorLine::kEndMark) break;
    if (vector.kind != VectorLine::kVector) continue;
    names.insert(ObservationName(vector.record.from));
    names.insert(ObservationName(vector.record.to));
  }
  return names;
}

// The last question of a run: an answer is read if one is given, and the end
// of console input answers No, so that scripts of answers written before the
// question was asked run as they did.
bool AskLastYesNo(Console& console, std::string_view question) {
  for (;;) {
    console.Say(question);
    const std::optional<std::string> answer = console.ReadLine();
    if (!answer) return false;
    const char first = answer->empty() ? ' ' : (*answer)[0];
    if (first == ' ' || first == 'N' || first == 'n') return false;
    if (first == 'Y' || first == 'y') return true;
  }
}

// One import run: the error model, the names of the bases, the register of
// names, and the vectors of the raw file being read.
class Import {
 public:
  Import(Console& console, const VectorErrorModel& model) : console_(console), model_(model) {}

  RawEvents Events() {
    return RawEvents{
        [this](const Base& base) { OnBase(base); },
        [this](const std::optional<Base>& base, const RoverPoint& point) { OnPoint(base, point); },
        [this](const std::vector<std::string>& ids) { OnDeleted(ids); },
        [this](RecordKind kind, size_t number, const std::string& line, const std::string& problem) {
          OnUnusable(kind, number, line, problem);
        }};
  }

  void StartFile(const std::string& name) { file_name_ = name; }

  // Adds the vectors of the file just read to INFO.VEC.
  void EndFile(ProjectFile& project, const RawFile& raw) {
    if (points_in_file_ == 0) {
      console_.Say(" NO GPS VECTORS FOUND IN " + raw.name + " (" + Counted(raw.file->size(), "LINE", "LINES") +
                   " READ)");
    }
    for (const Pending& pending : pending_) {
      project.AppendLine(FormatImportedVector(pending.vector));
      ++vectors_added_;
      gps_points_.insert(ObservationName(pending.vector.record.from));
      gps_points_.insert(ObservationName(pending.vector.record.to));
      const std::string& base = pending.vector.record.from;
      const auto used = std::find_if(bases_used_.begin(), bases_used_.end(),
                                     [&](const WrittenBase& b) { return b.name == base; });
      if (used == bases_used_.end()) bases_used_.push_back(WrittenBase{base, pending.base_position});
    }
    pending_.clear();
    points_in_file_ = 0;
    TakeStationWork(raw);
  }

  // Writes the total-station work of the run to the end of INFO.OBS, and
  // names the setups that the adjustment cannot place from the job and
  // INFO.VEC. False when there is nothing to write (INFO.OBS is not touched).
  bool WriteObservations(Session& session, const ProjectFile& project) {
    // (An INFO.VEC without control reads as no station: the vectors of the
    // run count all the same, as their bases are offered as control.)
    std::set<std::string> stations = ProjectStations(project.lines());
    stations.insert(gps_points_.begin(), gps_points_.end());
    MarkChecks(station_jobs_, stations);
    ObservationCounts counts;
    if (ObservationLines(station_jobs_, geodesy::LengthUnit::kMetre, counts).empty()) return false;
    RecordFile& file = session.OpenOrStop(kObservationFileName, OpenMode::kUnknown,
                                          " " + std::string(kObservationFileName) + " COULD NOT BE OPENED - STOP");
    RefuseOtherText(console_, file);
    std::string text;
    for (const std::string& line : file.lines()) text += line + "\n";
    const ObservationFile before = ReadObservationFile(text);
    counts = {};
    const std::vector<std::string> lines = ObservationLines(station_jobs_, before.unit_at_end, counts);
    file.SeekEnd();
    // Records after a set that no DE closed would be taken into it.
    if (before.ends_inside_set) {
      file.WriteLine(ObservationLine(ObservationCode::kSetEnd, {}, "closes the set left open above"));
    }
    for (const std::string& line : lines) file.WriteLine(line);
    session.Close(file);

    console_.Say(" " + Counted(counts.setups, "SETUP", "SETUPS") + " (" +
                 Counted(counts.sets, "DIRECTION SET", "DIRECTION SETS") + ": " +
                 Counted(counts.backsights, "BACKSIGHT", "BACKSIGHTS") + ", " + Counted(counts.shots, "SHOT", "SHOTS") +
                 ") AND " + Counted(counts.side_shots, "SIDE SHOT", "SIDE SHOTS") + " ADDED TO " +
                 std::string(kObservationFileName));
    if (counts.checks > 0) {
      console_.Say(" " + Counted(counts.checks, "OF THESE SHOTS IS A SIDE SHOT TO A POINT THAT OTHER RECORDS REACH, "
                                               "ADJUSTED AS A CHECK",
                                 "OF THESE SHOTS ARE SIDE SHOTS TO POINTS THAT OTHER RECORDS REACH, ADJUSTED AS CHECKS"));
    }
    const std::vector<SetupAdrift> adrift = SetupsAdrift(station_jobs_, stations);
    for (const SetupAdrift& setup : adrift) {
      std::string names;
      for (const std::string& name : setup.unplaced) names += (names.empty() ? "" : ", ") + name;
      console_.Say(" SETUP AT " + setup.occupied + " (LINE " + std::to_string(setup.line) + " OF " + setup.file_name +
                   "): NO GPS VECTOR, CONTROL RECORD OR SHOT OF THE JOB PLACES " + names);
    }
    if (!adrift.empty()) {
      console_.Say(std::string(stations.empty() ? " NO GPS VECTOR AND NO CONTROL RECORD: " : " ") +
                   "THE ADJUSTMENT WILL NEED CONTROL IN INFO.VEC FOR THE POINTS NAMED ABOVE");
    }
    return true;
  }

  void Summary() {
    console_.Say(" " + Counted(vectors_added_, "VECTOR", "VECTORS") + " FROM " +
                 Counted(bases_used_.size(), "BASE", "BASES") + " ADDED TO INFO.VEC");
    if (withdrawn_ > 0) {
      console_.Say(" " + Counted(withdrawn_, "VECTOR", "VECTORS") + " WITHDRAWN: POINTS DELETED IN THE FIELD");
    }
    if (names_.second_places() > 0) {
      console_.Say(" " + Counted(names_.second_places(), "NAME CONFLICT", "NAME CONFLICTS") +
                   ": NAMES CUT TO 8 CHARACTERS OR POSITIONS MORE THAN 1 M APART");
    }
  }

  bool imported() const { return vectors_added_ > 0; }

  // The adjustment holds at least one station of every part of the network:
  // RAWIMP writes vectors only, so a base without a control record in
  // INFO.VEC is offered as one, in INFO.VEC's columns, and written to its
  // control section when the user says so.
  void OfferBaseControl(ProjectFile& project) {
    const std::vector<std::string>& lines = project.lines();
    const size_t vectors = VectorSectionStart(lines);
    const bool has_control = vectors > 0 && vectors <= lines.size() &&
                             AdjustmentControlLine(lines[vectors - 1]).kind == ControlLine::kLastControl;
    std::vector<std::string> controlled;
    for (size_t k = 0; has_control && k < vectors; ++k) {
      const ControlLine control = AdjustmentControlLine(lines[k]);
      if (control.kind != ControlLine::kIgnored) controlled.push_back(control.record.name);
    }
    std::vector<const WrittenBase*> lacking;
    for (const WrittenBase& base : bases_used_) {
      if (std::find(controlled.begin(), controlled.end(), base.name) == controlled.end()) lacking.push_back(&base);
    }
    if (lacking.empty()) return;
    // In a file without a control section the new records come first, the
    // last of them marked; otherwise they go in front of its last record.
    std::vector<ControlRecord> writable;
    for (const WrittenBase* base : lacking) {
      const ControlRecord record = BaseControlRecord(base->name, base->position);
      if (const std::string problem = WriteProblem(record); !problem.empty()) {
        console_.Say(" BASE " + TrimRight(base->name) + " CANNOT BE A CONTROL RECORD: " + problem);
        continue;
      }
      writable.push_back(record);
    }
    if (!has_control && !writable.empty()) writable.back().last_control_mark = 1;
    std::vector<std::string> records;
    for (const ControlRecord& record : writable) records.push_back(FormatControlRecord(record));
    console_.Say(" THE ADJUSTMENT NEEDS A CONTROL RECORD IN EACH PART OF THE NETWORK; INFO.VEC HAS NONE FOR " +
                 Counted(lacking.size(), "BASE", "BASES") + " OF THESE VECTORS");
    if (records.empty()) return;
    const bool one = records.size() == 1;
    const std::string held = WithoutBlanks(FormatDecimal(kHeldSigma, 8, 4));
    console_.Say(std::string(one ? " ITS POSITION" : " THEIR POSITIONS") + " IN THE RAW FILE AS " +
                 (one ? "A CONTROL RECORD" : "CONTROL RECORDS") + ", HELD TO " + held + " M:");
    for (const std::string& record : records) console_.WriteLine(record);
    if (!AskLastYesNo(console_, std::string(one ? " WRITE IT" : " WRITE THEM") + " TO INFO.VEC? <N>")) return;
    std::vector<std::string> rewritten = lines;
    const size_t at = has_control ? vectors - 1 : 0;
    rewritten.insert(rewritten.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
    project.Rewrite(rewritten);
    console_.Say(" " + Counted(records.size(), "CONTROL RECORD", "CONTROL RECORDS") + " WRITTEN TO INFO.VEC");
  }

 private:
  struct Pending {
    ImportedVector vector;
    std::string point_full_name;
    RawPosition base_position;
  };
  // A base as written to INFO.VEC: its name there and its position.
  struct WrittenBase {
    std::string name;
    RawPosition position;
  };
  // A base whose own name cannot be written, and the name typed for it.
  struct RenamedBase {
    std::string full_name;
    geodesy::Cartesian xyz;
    std::string name;
  };

  void OnBase(const Base& base) {
    ShowBase(console_, base);
    unusable_base_.clear();
    base_full_name_ = base.full_name;
    if (IsUnusableBaseName(base.name)) base_full_name_ = TrimRight(NameForUnusableBase(base));
  }

  // A base named 0 would make every vector from it an end mark of INFO.VEC,
  // and one without a name a vector from nowhere: the user names it, once for
  // each base of the run. A name typed for two places is written apart as
  // any name is (NameRegister).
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

  // A base position record that gives no base: its vectors are skipped until
  // the next usable base. A rover position that cannot be read is skipped.
  void OnUnusable(RecordKind kind, size_t number, const std::string& line, const std::string& problem) {
    const std::string where = " LINE " + std::to_string(number);
    if (kind == RecordKind::kBasePosition) {
      console_.Say(where + " IS A BASE " + problem + " - ITS VECTORS SKIPPED: " + TrimRight(line));
      unusable_base_ = "LINE " + std::to_string(number) + " OF " + file_name_;
      return;
    }
    const std::string what = kind == RecordKind::kRoverPosition ? " IS A ROVER POSITION " : " IS A POINT ";
    console_.Say(where + what + problem + " - SKIPPED: " + TrimRight(line));
  }

  void OnPoint(const std::optional<Base>& base, const RoverPoint& point) {
    if (!base) {
      if (!unusable_base_.empty()) {
        console_.Say(" POINT " + point.full_name + " SKIPPED: ITS BASE (" + unusable_base_ + ") IS UNUSABLE");
      } else {
        console_.Say(" NO BASE STATION YET - POINT " + point.name + " SKIPPED");
      }
      return;
    }
    ++points_in_file_;
    const std::optional<PointVector> vector = VectorOf(*base, point);
    if (!vector) return;
    const VectorRecord& record = vector->vector.record;
    // The receiver's vector from the base places a point whose own position
    // cannot be read.
    const geodesy::Cartesian point_xyz =
        point.xyz ? *point.xyz
                  : geodesy::Cartesian{base->xyz.x + record.dx, base->xyz.y + record.dy, base->xyz.z + record.dz};
    const NameRegister::Written from = names_.Use(base_full_name_, base->xyz);
    const NameRegister::Written to = names_.Use(point.full_name, point_xyz);
    ImportedVector named = vector->vector;
    named.record.from = from.name;
    named.record.to = to.name;
    // A vector no survey measures, or one too wide for its columns, would be
    // written as a record that no program reads back: named with the line
    // of the raw file its values come from.
    if (const std::string problem = WriteProblem(named.record); !problem.empty()) {
      VectorRecord held = named.record;
      held.sx = held.sy = held.sz = kHeldSigma;
      const size_t line = WriteProblem(held).empty() ? vector->sigmas_line : vector->values_line;
      console_.Say(" LINE " + std::to_string(line) + " OF " + file_name_ + ": POINT " + point.full_name +
                   " SKIPPED: " + problem);
      names_.Withdraw(from.name);
      names_.Withdraw(to.name);
      return;
    }
    if (!from.note.empty()) console_.Say(from.note);
    if (!to.note.empty()) console_.Say(to.note);
    console_.WriteLine(FormatImportedVector(named));
    pending_.push_back(Pending{named, point.full_name, base->position});
  }

  // A vector of a point, and the lines of the raw file its values come from.
  struct PointVector {
    ImportedVector vector;
    size_t values_line = 0;  // the G1, or the record of the point's position
    size_t sigmas_line = 0;  // the G2 whose variances it carries; else as values_line
  };

  // The vector from the base to the point: the receiver's (G1) when it was
  // measured from the base in force and can be read, else the difference of
  // the two positions. Each G record that cannot be used as it stands is named
  // with what is done instead. Nothing when the point gives neither.
  std::optional<PointVector> VectorOf(const Base& base, const RoverPoint& point) {
    const MeasuredAfter& measurement = point.measurement;
    const std::string instead = point.xyz ? "POSITIONS USED" : "POINT SKIPPED";
    const std::optional<FieldVector>& field = measurement.measured;
    const bool measured = field && field->vector.base == base.full_name;
    if (field && !measured) {
      Note(field->line, " G1 OF POINT " + point.full_name + " IS FROM BASE " + field->vector.base + ", NOT FROM " +
                            base.full_name + " - " + instead);
    }
    if (measurement.unreadable) {
      Note(measurement.unreadable->line, " G1 OF POINT " + point.full_name + " " + measurement.unreadable->problem +
                                             " - " + instead + (point.xyz ? ", WEIGHTED BY THE ERROR MODEL" : ""));
    }
    if (!point.xyz) {
      console_.Say(" LINE " + std::to_string(point.line) + " IS A POINT " + point.position_problem + " - " +
                   (measured ? "ITS MEASURED VECTOR (G1) USED" : "SKIPPED") + ": " + TrimRight(point.record));
      if (!measured) return std::nullopt;
    }
    if (!measured) return PointVector{VectorFromPositions({}, {}, base.xyz, *point.xyz, model_), point.line, point.line};
    if (field->refused_variances) {
      Note(field->refused_variances->line, " G2 OF POINT " + point.full_name + " " + field->refused_variances->problem +
                                               " - ERROR MODEL USED ALONE, NO CORRELATIONS");
    }
    if (field->refused_covariances) {
      Note(field->refused_covariances->line, " G3 OF POINT " + point.full_name + " " +
                                                 field->refused_covariances->problem + " - " +
                                                 (field->variances ? "VARIANCES USED ALONE" : "ERROR MODEL USED ALONE"));
    }
    CovarianceUse use = CovarianceUse::kErrorModelOnly;
    ImportedVector vector = VectorFromMeasurement({}, {}, *field, model_, use);
    if (use == CovarianceUse::kNotPositiveDefinite) {
      Note(field->covariances_line,
           " G3 OF POINT " + point.full_name + " IS NO VALID COVARIANCE - VARIANCES USED ALONE");
    }
    return PointVector{vector, field->line, field->variances ? field->variances_line : field->line};
  }

  // The total-station work of the raw file just read: what cannot go in is
  // named, and every point is named through the register, by name alone (its
  // grid coordinates are those of the collector's own system, not a place
  // the register can compare).
  void TakeStationWork(const RawFile& raw) {
    StationWork work = ReadStationWork(raw.file->lines(), raw.name);
    for (const std::string& note : work.notes) console_.Say(note);
    NameStations(work);
    if (!work.setups.empty()) station_jobs_.push_back(ImportedWork{raw.name, std::move(work)});
  }

  // The name INFO.OBS gives a total-station point; empty when it cannot be
  // written there.
  std::string StationName(const std::string& full_name) {
    const NameRegister::Written written = names_.Use(full_name, std::nullopt);
    if (!written.note.empty()) console_.Say(written.note);
    return ObservationName(written.name);
  }

  void NameStations(StationWork& work) {
    const auto unwritable = [&](size_t line, const std::string& name, const std::string& what) {
      console_.Say(" LINE " + std::to_string(line) + ": THE NAME " + name + " CANNOT BE WRITTEN TO " +
                   std::string(kObservationFileName) + " (IT HOLDS -, #, &, !, / OR A CONTROL CHARACTER) - " + what +
                   " SKIPPED");
    };
    std::vector<Setup> named;
    for (Setup& setup : work.setups) {
      const std::string at = StationName(setup.occupied);
      if (at.empty()) {
        unwritable(setup.line, setup.occupied, "ITS SETUP");
        continue;
      }
      setup.occupied = at;
      if (setup.backsight) {
        const std::string back = StationName(setup.backsight->point);
        if (back.empty()) {
          unwritable(setup.backsight->line, setup.backsight->point, "ITS BACKSIGHT AND SIDE SHOTS");
          setup.backsight.reset();
          std::erase_if(setup.shots, [](const SetupShot& shot) { return shot.kind == ShotKind::kSideShot; });
        } else {
          setup.backsight->point = back;
        }
      }
      std::erase_if(setup.shots, [&](SetupShot& shot) {
        const std::string target = StationName(shot.target);
        if (target.empty()) unwritable(shot.line, shot.target, "ITS SHOT");
        shot.target = target;
        return target.empty();
      });
      named.push_back(std::move(setup));
    }
    work.setups = std::move(named);
  }

  // A console line about the record at `number` of the file being read.
  void Note(size_t number, const std::string& text) { console_.Say(" LINE " + std::to_string(number) + ":" + text); }

  // The points named in a "Deleted Point ID(s)" comment were deleted from the
  // field software's coordinate file: the shots of them read so far in this
  // file are withdrawn, and their names with them. A later shot of the same
  // name is used.
  void OnDeleted(const std::vector<std::string>& ids) {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (std::find(ids.begin(), ids.end(), it->point_full_name) == ids.end()) {
        ++it;
        continue;
      }
      console_.Say(" POINT " + it->point_full_name + " DELETED IN THE FIELD: VECTOR " +
                   TrimRight(it->vector.record.from) + " TO " + TrimRight(it->vector.record.to) + " WITHDRAWN");
      names_.Withdraw(it->vector.record.from);
      names_.Withdraw(it->vector.record.to);
      ++withdrawn_;
      it = pending_.erase(it);
    }
  }

  Console& console_;
  VectorErrorModel model_;
  std::string file_name_;       // the raw file being read
  std::string base_full_name_;  // the base in force: its name whole, or the one typed for it
  std::string unusable_base_;   // where the base position record that gave no base stands, if one did
  std::vector<RenamedBase> renamed_;
  NameRegister names_;
  std::vector<Pending> pending_;
  size_t points_in_file_ = 0;
  size_t vectors_added_ = 0;
  size_t withdrawn_ = 0;
  std::vector<WrittenBase> bases_used_;
  std::vector<ImportedWork> station_jobs_;
  std::set<std::string> gps_points_;  // the ends of the vectors written, as INFO.OBS names them
};

}  // namespace

void Run(Session& session) {
  Console& console = session.console();
  const VectorErrorModel model = AskVectorErrorModel(console, VectorErrorModel{});
  RawFile raw = AskFirstRawFile(session);
  ProjectFile project(session);

  Import import(console, model);
  RawReader reader(import.Events());
  // The first file looks for its base first; later files go on from the base
  // of the files before them.
  ReaderMode mode = ReaderMode::kBase;
  while (raw.file != nullptr) {
    import.StartFile(raw.name);
    reader.ReadFile(raw.file->lines(), mode);
    import.EndFile(project, raw);
    session.Close(raw.file);
    mode = ReaderMode::kRover;
    raw = AskNextRawFile(session);
  }
  import.Summary();
  const bool observations = import.WriteObservations(session, project);
  if (!import.imported() && !observations) {
    console.Say(" NOTHING IMPORTED - INFO.VEC IS AS IT WAS");
    Stop();
  }
  import.OfferBaseControl(project);
  // INFO.VEC is saved at the end of the run, whole or not at all.
  Finish();
}

}  // namespace korval::rawimp

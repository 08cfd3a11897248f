// Reading the GPS records of raw files: base positions, and rover positions
// with the names of their points and the vectors measured to them.
//
// The older records follow two modes. In base mode the reader looks for base
// position records; each usable one becomes the base. A rover position record
// (EP) switches it to rover mode, and a base position record back to base
// mode; the record that causes a switch is read again in the new mode. In
// rover mode each usable rover position is held until its point record names
// it: another rover position in between replaces it, other records (base
// positions included) are passed over.
//
// A GPS record of today's field software names its point itself; it belongs
// to the base in force, whatever the mode. When a G1 record that names the
// same point follows it (with only comments and G0 records between), the
// point carries that measured vector, with the variances of a G2 and the
// covariances of a G3 record right after it.
//
// A record that gives nothing (a base or rover position that cannot be read,
// a G record that cannot be used) is named with its number and its problem.
// A base position record that gives no base leaves none in force until the
// next usable one, so that its vectors are not taken from the base before it.
// The base found last stays in force from one raw file to the next.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/conversions.hpp"
#include "rawimp/raw_record.hpp"

namespace korval::rawimp {

struct Base {
  std::string name;       // 8 characters
  std::string full_name;  // as written in the raw file
  RawPosition position;
  geodesy::Cartesian xyz;
};

// A record of the raw file that cannot be used as it stands: its number in
// the file (from 1) and its problem (raw_record.hpp, Reading).
struct RecordNote {
  size_t line = 0;
  std::string problem;
};

// A vector measured by the receiver (G1), with the variances (G2) and
// covariances (G3) that followed it, and those of them that could not be used.
struct FieldVector {
  MeasuredVector vector;
  size_t line = 0;  // of the G1
  std::optional<VectorVariances> variances;
  size_t variances_line = 0;                       // of the G2
  std::optional<VectorCovariances> covariances;
  size_t covariances_line = 0;                     // of the G3
  std::optional<RecordNote> refused_variances;     // a G2 that cannot be read or holds a negative variance
  std::optional<RecordNote> refused_covariances;   // a G3 that cannot be read, or follows no G2
};

// What follows a GPS record: the vector measured to its point, or the G1 of
// that point whose values cannot be read.
struct MeasuredAfter {
  std::optional<FieldVector> measured;
  std::optional<RecordNote> unreadable;
};

struct RoverPoint {
  std::string name;       // 8 characters
  std::string full_name;  // as written in the raw file
  size_t line = 0;        // the number of the record that gives its position, from 1
  std::string record;     // that record
  // Its position; nothing when the record's position cannot be read (the
  // problem says why), so that its measured vector may still be used.
  std::optional<geodesy::Cartesian> xyz;
  std::string position_problem;
  MeasuredAfter measurement;
};

enum class ReaderMode { kBase, kRover };

// What the reader tells of a raw file as it goes.
struct RawEvents {
  // Each new base.
  std::function<void(const Base&)> base;
  // Each named rover point, with the base in force (none before the first
  // usable base of the run, and none after a base position record that gives
  // no base).
  std::function<void(const std::optional<Base>&, const RoverPoint&)> point;
  // The names of a "Deleted Point ID(s)" comment.
  std::function<void(const std::vector<std::string>&)> deleted;
  // A base position record (kBasePosition) or a rover position record
  // (kRoverPosition, kFieldPoint) that gives nothing: its number in the file,
  // from 1, the line, and its problem.
  std::function<void(RecordKind, size_t, const std::string&, const std::string&)> unusable;
};

class RawReader {
 public:
  explicit RawReader(RawEvents events);
  RawReader(std::function<void(const Base&)> on_base,
            std::function<void(const std::optional<Base>&, const RoverPoint&)> on_point);

  // Reads the records of one raw file from its first, in `mode`.
  void ReadFile(const std::vector<std::string>& lines, ReaderMode mode);

  const std::optional<Base>& base() const { return base_; }

 private:
  // Each returns the index of the next record to read.
  size_t ReadInBaseMode(const std::vector<std::string>& lines, size_t k, ReaderMode& mode);
  size_t ReadInRoverMode(const std::vector<std::string>& lines, size_t k, ReaderMode& mode);
  // Records that read the same in either mode; false when `k` is none of them.
  bool ReadInEitherMode(const std::vector<std::string>& lines, size_t k);
  void ReadFieldPoint(const std::vector<std::string>& lines, size_t k);
  void Unusable(RecordKind kind, const std::vector<std::string>& lines, size_t k, const std::string& problem);

  RawEvents events_;
  std::optional<Base> base_;
};

// The G1, G2 and G3 records that belong to the GPS record at `k` for the point
// named `full_name`; nothing when no G1 for that point follows it.
MeasuredAfter MeasuredVectorAfter(const std::vector<std::string>& lines, size_t k,
                                               const std::string& full_name);

}  // namespace korval::rawimp

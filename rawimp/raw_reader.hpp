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
// Unusable records are passed over without a message, but for a base position
// record without any height, which is named and leaves no base in force. The
// base found last stays in force from one raw file to the next.
#pragma once

#include <array>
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

// A vector measured by the receiver (G1), with the variances (G2) and
// covariances (G3) that followed it.
struct FieldVector {
  MeasuredVector vector;
  std::optional<std::array<double, 3>> variances;    // of dX, dY, dZ
  std::optional<std::array<double, 3>> covariances;  // of dX dY, dX dZ, dY dZ
};

struct RoverPoint {
  std::string name;       // 8 characters
  std::string full_name;  // as written in the raw file
  geodesy::Cartesian xyz;
  std::optional<FieldVector> measured;
};

enum class ReaderMode { kBase, kRover };

// What the reader tells of a raw file as it goes.
struct RawEvents {
  // Each new base.
  std::function<void(const Base&)> base;
  // Each named rover point, with the base in force (none before the first
  // usable base of the run).
  std::function<void(const std::optional<Base>&, const RoverPoint&)> point;
  // The names of a "Deleted Point ID(s)" comment.
  std::function<void(const std::vector<std::string>&)> deleted;
  // A base position record without a height (its number in the file, from
  // 1, and the line): no base is in force until the next usable one, so that
  // its vectors are not taken from the base before it.
  std::function<void(size_t, const std::string&)> base_without_height;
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

  RawEvents events_;
  std::optional<Base> base_;
};

// The G1, G2 and G3 records that belong to the GPS record at `k` for the point
// named `full_name`; nothing when no G1 for that point follows it.
std::optional<FieldVector> MeasuredVectorAfter(const std::vector<std::string>& lines, size_t k,
                                               const std::string& full_name);

}  // namespace korval::rawimp

// The records of a data collector raw file (.RW5) that carry GPS positions
// and vectors.
//
// Each record is one line, taken as 150 columns (a shorter line is filled with
// blanks, a longer one cut). Columns 1-2 give the record kind; the values are
// found by two-letter keys anywhere in the line, each value beginning in the
// column after its key and ending at the first blank or comma.
//
// Two families of records carry positions. The older records:
//   BP  base position:  PN point name, LA latitude, LN longitude, HT height
//   EP  rover position: LA, LN, HT (no name of its own)
//   GS  point record:   PN, the name of the rover position before it
// where longitudes are west longitudes whatever their sign. And those of
// today's field software:
//   BP   base position:  PN, LA, LN, EL ellipsoid height
//   GPS  rover position: PN, LA, LN, EL
// where a longitude keeps its sign: negative west, positive east, and a
// latitude too: negative south (in either family). After a GPS
// record the field software may write the vector it measured from the base:
//   G1  BP base name, PN point name, DX DY DZ (metres, point minus base)
//   G2  VX VY VZ, the variances of DX DY DZ (square metres)
//   G3  XY XZ YZ, their covariances (square metres)
// Latitudes and longitudes are packed angles DDD.MMSSsss (degrees, then two
// digits of minutes and the seconds with their decimals); heights are
// ellipsoidal, in metres. Lines beginning with "--" are comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/conversions.hpp"

namespace korval::rawimp {

inline constexpr int kRawLineWidth = 150;

enum class RecordKind {
  kBasePosition,       // BP
  kRoverPosition,      // EP
  kPointRecord,        // GS
  kFieldPoint,         // GPS
  kMeasuredVector,     // G1
  kVectorVariances,    // G2
  kVectorCovariances,  // G3
  kOtherVectorRecord,  // G0, and any other G record
  kComment,            // --
  kOther,
};

// The kind from columns 1-2 (1-3 for GPS), compared exactly (upper case).
RecordKind KindOf(std::string_view line);

struct PackedAngle {
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
};

// Splits a packed angle of 0 to 360 degrees. The digits after the decimal
// point are taken as typed (to 1e-8 arc-second), so that 40.29 gives 40
// degrees 29 minutes 0 seconds and not 28 minutes 99.999999 seconds.
PackedAngle SplitPackedAngle(double packed);

// 360 degrees less `angle`, to 1e-8 arc-second: an east longitude as the
// west longitude of the project files (0 stays 0).
PackedAngle FullCircleLess(const PackedAngle& angle);

struct RawPosition {
  PackedAngle latitude;   // its size; `south` gives its side
  bool south = false;     // a negative LA: south of the equator
  PackedAngle longitude;  // west, or east when `east` is set
  bool east = false;
  double height = 0;      // ellipsoidal, metres
};

// What a record gives, or why it gives nothing: what it holds that no
// receiver writes, in words that follow "IS A BASE" or "IS A POINT" ("WHOSE
// LATITUDE CANNOT BE READ (LAnan)"), or that follow the record's kind and
// point for a G record ("CANNOT BE READ (DXnan)").
template <class T>
struct Reading {
  std::optional<T> value;
  std::string problem;  // empty when `value` is given
};

// Earth-centred X, Y, Z of a position on the NAD 83 ellipsoid of the
// conversions. A west longitude is turned into radians exactly as the
// adjustment has always done it, so western files give the same vectors.
geodesy::Cartesian ToCartesian(const RawPosition& position);

// The point name after the key PN (searched from column 3): up to the comma
// after it (to the first blank in a line without one), blanks inside kept and
// trailing ones dropped; its first 8 characters (blank-filled), and the name
// whole.
// `first_column` and `last_column` span the key and the name. Nothing when the
// line has no PN or the name runs to column 150 without a blank or comma
// after it.
struct PointName {
  std::string name;
  std::string full_name;
  int first_column = 0;
  int last_column = 0;
};
std::optional<PointName> FindPointName(std::string_view line);
// Why FindPointName finds no name in `line`.
std::string PointNameProblem(std::string_view line);

// A position is read from the keys LA, then LN after it, then the height after
// that, searched from column 3 and never inside the point name of the record,
// so that a name such as LAKE or HTOWN is read like any other. A latitude is
// signed (negative south), not 0 and not beyond 90 degrees; a longitude is
// below 360 degrees; a height within 100 km of the ellipsoid.

// An older base or rover position record: LN not 0, its absolute value, west;
// HT the height.
Reading<RawPosition> ReadPosition(std::string_view line, const std::optional<PointName>& name);

// A base position record of either family: the first of HT and EL after the
// longitude decides. With HT it is read as ReadPosition does; with EL (today's
// field software) the longitude keeps its sign and EL is the height. A record
// with neither, but with ET (the antenna phase centre's ellipsoidal height, as
// some field software writes it), is read as one with EL whose mark lies PA
// (the mark-to-phase-centre height) below ET.
Reading<RawPosition> ReadBasePosition(std::string_view line, const std::optional<PointName>& name);

// A GPS record: LN signed (east positive), EL the height.
Reading<RawPosition> ReadFieldPosition(std::string_view line, const std::optional<PointName>& name);

// A G1 record: the vector from the base to the point as the receiver measured
// it, with the names it gives them (whole, as written).
struct MeasuredVector {
  std::string base;
  std::string point;
  double dx = 0;  // metres, point minus base
  double dy = 0;
  double dz = 0;
};
Reading<MeasuredVector> ReadMeasuredVector(std::string_view line);
// The point a G1 record names (PN), even when its other fields cannot be read.
std::optional<std::string> MeasuredPointName(std::string_view line);

// A G2 record: the variances of dX, dY, dZ (square metres), none negative.
struct VectorVariances {
  double xx = 0;
  double yy = 0;
  double zz = 0;
};
Reading<VectorVariances> ReadVariances(std::string_view line);

// A G3 record: the covariances of dX dY, dX dZ and dY dZ (square metres).
struct VectorCovariances {
  double xy = 0;
  double xz = 0;
  double yz = 0;
};
Reading<VectorCovariances> ReadCovariances(std::string_view line);

// The names of a comment "--Deleted Point ID(s): 5201 from the coordinate
// file ...": the field software's record that a point was deleted from its
// coordinate file. Nothing for any other line.
std::optional<std::vector<std::string>> DeletedPointIds(std::string_view line);

}  // namespace korval::rawimp

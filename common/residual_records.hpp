// The standardized residuals file RESIDUAL.VEC, as the adjustment writes it
// and the viewer reads it: one set of layouts for the writer and its reader,
// and the one reader of the file.
//
// Line 1 names the datum and the pass's sigma0 and degrees of freedom, by
// which a reader tells whether the file belongs to the report it holds; lines
// on what the figures are, the test's level and power (its critical value and
// the redundancy below which a row is checked by nothing), the counts of
// flagged and unchecked rows and the sums of the redundancy numbers; an empty
// line; a line of column headings and one line per component of every vector
// (north, east, up), in the order of the report's vector residuals, then one
// line per conventional observation of INFO.OBS, in its order. Each row ends
// with its kind and unit; a conventional observation's row has no vector
// number and no component, and ends with its line in INFO.OBS. A file written
// before the kinds were added has vector rows only, without kind and unit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.hpp"
#include "common/adjustment_report.hpp"
#include "common/record_file.hpp"
#include "common/typed_layout.hpp"

namespace korval {

inline constexpr std::string_view kResidualFileName = "RESIDUAL.VEC";

// Line 1: the datum and the figures of the pass, as in ELLIPSE.VEC.
inline const LineLayout<int, double, int> kResidualHeadingLine = {
    Skip(1),                          //  1
    Fixed("STANDARDIZED RESIDUALS"),  //  2-23
    Skip(3),                          // 24-26
    Fixed("NAD "),                    // 27-30
    Integer(2),                       // 31-32  datum, 27 or 83
    Skip(3),                          // 33-35
    Fixed("SIGMA0 ="),                // 36-43
    Decimal(10, 3),                   // 44-53  sigma0 of the pass, as the report prints it
    Skip(3),                          // 54-56
    Fixed("DOF ="),                   // 57-61
    Integer(5),                       // 62-66  degrees of freedom of the pass
};

// The same with degrees of freedom past five columns (a network of any size).
inline const LineLayout<int, double, int> kWideResidualHeadingLine = {
    Skip(1),                          //  1
    Fixed("STANDARDIZED RESIDUALS"),  //  2-23
    Skip(3),                          // 24-26
    Fixed("NAD "),                    // 27-30
    Integer(2),                       // 31-32  datum, 27 or 83
    Skip(3),                          // 33-35
    Fixed("SIGMA0 ="),                // 36-43
    Decimal(10, 3),                   // 44-53  sigma0 of the pass, as the report prints it
    Skip(3),                          // 54-56
    Fixed("DOF ="),                   // 57-61
    Integer(kWideCountWidth),         // 62-70  degrees of freedom of the pass
    Fixed(kWideDegreesOfFreedomMark), // 71-
};

inline constexpr std::string_view kResidualFramesLine =
    " FIGURES A PRIORI (NOT SCALED BY SIGMA0), NORTH, EAST AND UP AT THE FROM-STATION";

// The test of each component: its significance level, the power at which the
// minimal detectable bias is given, the limit of |w| and the bias factor.
inline const LineLayout<double, int, double, double> kResidualTestLine = {
    Fixed(" ALPHA0 ="),            //  1-9
    Decimal(4, 1),                 // 10-13  per cent
    Fixed(" %   POWER ="),         // 14-25
    Integer(3),                    // 26-28  per cent
    Fixed(" %   FLAGGED WHERE |W| >"),
    Decimal(5, 2),                 //        the limit of |w|
    Fixed("   MDB ="),
    Decimal(5, 2),                 //        the bias factor
    Fixed(" / SQRT(P QV P)"),
};

// With conventional observations, after the frames line: what their rows are.
inline constexpr std::string_view kConventionalFramesLine =
    " CONVENTIONAL OBSERVATIONS: ONE ROW EACH, IN ITS UNIT (SEC: ARC-SECONDS), WITH ITS LINE IN INFO.OBS";

inline const LineLayout<int, double, int> kResidualCountsLine = {
    Fixed(" FLAGGED COMPONENTS ="),   //  1-21
    Integer(6),                       // 22-27
    Fixed("   NO CHECK (R BELOW"),    // 28-47
    Decimal(5, 2),                    // 48-52  the redundancy below which nothing checks a row
    Fixed(") ="),                     // 53-55
    Integer(6),                       // 56-61
};

inline const LineLayout<double, double> kRedundancyPartsLine = {
    Fixed(" REDUNDANCY NUMBERS: VECTORS"),  //  1-28
    Decimal(14, 6),                         // 29-42  sum over every vector component
    Fixed("   CONTROL"),                    // 43-52
    Decimal(14, 6),                         // 53-66  sum over every weighted control coordinate
};
// With conventional observations, under the line above.
inline const LineLayout<double> kConventionalRedundancyLine = {
    Fixed(" REDUNDANCY NUMBERS: CONVENTIONAL OBSERVATIONS"),  //  1-46
    Decimal(14, 6),                                         // 47-60
};

inline const LineLayout<double, int> kRedundancySumLine = {
    Fixed(" SUM OF REDUNDANCY NUMBERS ="),  //  1-28
    Decimal(14, 6),                         // 29-42
    Fixed("   DOF ="),                      // 43-50
    Integer(6),                             // 51-56
};

// Written under the sums when they differ from the degrees of freedom by more
// than the adjustment's round-off can explain.
inline constexpr std::string_view kRedundancyFaultLine =
    " *** THE SUM DIFFERS FROM THE DOF: THE COFACTORS ARE NOT TO BE TRUSTED";

// Each column title ends over its field.
inline constexpr std::string_view kResidualColumnHeading =
    " VEC. FROM     TO       C  RESIDUAL STD.DEV. REDUN.       W        MDB KIND UNIT   LINE";
// The heading of a file written before the kinds were added.
inline constexpr std::string_view kVectorResidualColumnHeading =
    " VEC. FROM     TO       C  RESIDUAL STD.DEV. REDUN.       W        MDB";

// The component letters, north, east and up.
inline constexpr char kComponentLetters[] = {'N', 'E', 'U'};

// The mark of a flagged component, after its w, and of one that nothing
// checks, in the place of its w.
inline constexpr char kFlaggedMark = '*';
inline constexpr std::string_view kNoCheckMark = "NO CHECK";

// The kind of a row (a vector's, or the code of a conventional kind: DIR,
// DIST, ZEN, ANG, AZI, LEV) and the unit of its residual, standard deviation
// and MDB.
inline constexpr std::string_view kVectorKind = "VEC";
inline constexpr std::string_view kMetreUnit = "M";
inline constexpr std::string_view kArcSecondUnit = "SEC";

// A line of the file, as written and as read. A value read from the file is
// nothing where its field holds asterisks (a value too wide for it); a value
// without a number is written as asterisks.
struct ResidualRow {
  size_t line = 0;        // as read: the line's number in the file, from 1
  int vector = 0;         // its place among the report's vector residuals, from 1 (0: a conventional row)
  std::string from;       // 8 characters (a conventional observation's AT or FROM)
  std::string to;
  char component = 'N';   // N, E or U (blank: a conventional row)
  std::string kind = std::string(kVectorKind);  // as read, blanks removed
  std::string unit = std::string(kMetreUnit);
  int source_line = 0;    // a conventional row's line in INFO.OBS
  std::optional<double> residual{};    // adjusted minus observed, in the row's unit
  std::optional<double> sd{};          // standard deviation of the observation, in the row's unit
  std::optional<double> redundancy{};  // redundancy number r
  // Whether something checks the row: false on a "NO CHECK" line, which has
  // no w, flag and MDB.
  bool checked = false;
  std::optional<double> w{};           // standardized residual
  std::optional<double> mdb{};         // minimal detectable bias, in the row's unit
  char flag = ' ';                     // kFlaggedMark where |w| is above the limit, else blank

  bool IsVector() const { return kind == kVectorKind; }
  bool flagged() const { return flag == kFlaggedMark; }
};
// Columns 1-25 of a vector's component line: the vector, its stations and the component.
inline const RecordLayout<ResidualRow> kResidualLine = {
    Skip(1),                                   //  1
    IntegerOf(4, &ResidualRow::vector),        //  2-5    vector
    Skip(1),                                   //  6
    TextOf(8, &ResidualRow::from),             //  7-14   from-station
    Skip(1),                                   // 15
    TextOf(8, &ResidualRow::to),               // 16-23   to-station
    Skip(1),                                   // 24
    CharacterOf(&ResidualRow::component),      // 25      N, E or U
};
// Columns 1-25 of a conventional observation's line: its stations.
inline const RecordLayout<ResidualRow> kConventionalResidualLine = {
    Skip(6),                                   //  1-6
    TextOf(8, &ResidualRow::from),             //  7-14   AT or FROM
    Skip(1),                                   // 15
    TextOf(8, &ResidualRow::to),               // 16-23   TO
    Skip(2),                                   // 24-25
};
// Columns 26-51 of every line: the residual, standard deviation and
// redundancy number. The figures that a gross mistake makes large are never
// asterisks (Widening): two records that contradict each other show flagged.
inline const RecordLayout<ResidualRow> kResidualValueColumns = {
    Skip(25),                                            //  1-25
    Widening(DecimalOf(10, 4, &ResidualRow::residual)),  // 26-35   residual
    Widening(DecimalOf(9, 4, &ResidualRow::sd)),         // 36-44   standard deviation
    DecimalOf(7, 3, &ResidualRow::redundancy), // 45-51   redundancy number
};
// Columns 52-70 of a component that something checks.
inline const RecordLayout<ResidualRow> kResidualTestColumns = {
    Skip(51),                                  //  1-51   kResidualLine
    Widening(DecimalOf(8, 2, &ResidualRow::w)),  // 52-59   standardized residual w
    CharacterOf(&ResidualRow::flag),             // 60      flag: |w| above the limit
    Widening(DecimalOf(10, 4, &ResidualRow::mdb)),  // 61-70   minimal detectable bias
};
// Columns 52-60 of a component that nothing checks, in the place of w and
// the flag: no w and no MDB.
inline constexpr int kNoCheckColumn = 53;
// Columns 71-80 of every line: the kind and the unit.
inline const RecordLayout<ResidualRow> kResidualKindColumns = {
    Skip(71),                         //  1-71
    TextOf(4, &ResidualRow::kind),    // 72-75   kind
    Skip(1),                          // 76
    TextOf(4, &ResidualRow::unit),    // 77-80   unit
};
// Columns 81-87 of a conventional observation's line: its line in INFO.OBS.
inline const RecordLayout<ResidualRow> kResidualSourceColumns = {
    Skip(80),                                   //  1-80
    IntegerOf(7, &ResidualRow::source_line),    // 81-87   line of INFO.OBS
};

// The line of a row: with its test columns when something checks it
// (`checked`), else with the mark; a vector's with its number and component,
// a conventional observation's with its line in INFO.OBS.
std::string FormatResidualLine(const ResidualRow& row);

// ---- Reading the file ----

struct ResidualFile {
  std::optional<int> datum;          // 27 or 83
  std::optional<double> sigma0;      // of the pass the figures belong to
  std::string sigma0_field;          // the sigma0 field as written, blanks removed (asterisks kept)
  long long degrees_of_freedom = 0;
  std::optional<int> flagged_count, unchecked_count;
  std::optional<double> critical_w;     // the limit of |w| of the test, as the heading states it
  std::optional<double> no_check_below; // the redundancy below which nothing checks a row
  std::optional<double> vector_redundancy, control_redundancy, redundancy_sum;
  std::vector<ResidualRow> entries;  // the vectors' in the order of the report's vector residuals, then the rest
};

enum class ResidualFileStatus {
  kRead,
  kBadLine,    // line 1 is no heading of the file, or a data line cannot be used (a field holds
               // something that is neither a number nor asterisks, a numeric field is blank, a
               // name is blank, or the component is not N, E or U)
  kNoColumns,  // the file has no line of column headings (or no line at all)
};

struct ResidualFileReading {
  ResidualFileStatus status = ResidualFileStatus::kRead;
  size_t line_number = 0;  // the bad line, or the last line of a file without columns, from 1
  ResidualFile file;       // what was read; whole when kRead
};

ResidualFileReading ReadResidualFile(RecordFile& file);

}  // namespace korval

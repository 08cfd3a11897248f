// Reading the baselines of a Geodimeter GPS baseline report.
//
// A report holds one or more baselines, each given by four key lines in this
// order (any other lines around and between them are passed over):
//   " POINT NUMBER/INFO.: " with the from-station name from column 22,
//   " POINT NUMBER/INFO.: " again, with the to-station name,
//   " DELTAX,"  with DX, DY, DZ in metres (columns 26-44, 45-62, 63-80),
//   " SIGMAS (X,Y,Z)..[MM]" with their standard errors in millimetres
//   (same columns).
#pragma once

#include <string>
#include <vector>

#include "common/project_records.hpp"

namespace korval::baseimp {

// Bounds of a standard error written to a vector record, metres: the least
// that the adjustment uses, and the widest value of the 7-column field.
inline constexpr double kSmallestSigma = 0.0001;
inline constexpr double kLargestSigma = 99.9999;

// A standard error in millimetres as metres, within the bounds above.
double SigmaInMetres(double millimetres);

// A standard error above kLargestSigma, written as kLargestSigma: its axis
// and its value as the report gives it, in millimetres.
struct CappedSigma {
  char axis = 'X';          // X, Y or Z
  std::string millimetres;  // the field's text, blanks removed
};

// One baseline of a report and where it stands there.
struct Baseline {
  VectorRecord record;  // flag blank; each name its first 8 characters
  // The names whole: columns 22-29 of the point line, and when column 30
  // carries the name on, up to two blanks, the antenna height's label or the
  // end of the line (trailing blanks dropped).
  std::string from_name;
  std::string to_name;
  // Numbers of the lines in the report, from 1.
  size_t from_line = 0;
  size_t to_line = 0;
  size_t sigma_line = 0;
  std::vector<CappedSigma> capped;
};

// The baselines of a report, in file order. A baseline cut off by the end of
// the report gives none.
std::vector<Baseline> ExtractBaselines(const std::vector<std::string>& lines);

}  // namespace korval::baseimp

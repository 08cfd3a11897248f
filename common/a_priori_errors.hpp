// The errors of an adjustment without redundancy (0 degrees of freedom).
//
// Such a pass has no sigma0 to scale by: the report prints its error
// estimates as zeros and a chi-square verdict on nothing, as it always has.
// The figures beyond the report's own lines (TOLCHECK's tests, VIEW's picture
// and page) take instead the a priori errors, those of the error ellipses of
// ELLIPSE.VEC, which are at the a priori scale (sigma0 = 1) there, with the
// large-sample 95 % factors: 2.4477 horizontally (the square root of the 95 %
// point of chi-square with 2 degrees of freedom) and 1.96 in height (the
// normal distribution's, two-sided).
#pragma once

#include <optional>
#include <string>

#include "common/ellipse_records.hpp"

namespace korval {

// The factors are ELLIPSE.VEC's own (kLargeSampleHorizontal95,
// kLargeSampleVertical95 of common/ellipse_records.hpp).

// The factors in words: "95 % = 2.4477 SIGMA HORIZONTAL, 1.96 SIGMA IN HEIGHT".
std::string AprioriFactorsText();

// The one line that says so wherever such figures are given: " NO REDUNDANCY
// (0 DEGREES OF FREEDOM): A PRIORI ERRORS, " and the factors in words.
std::string AprioriErrorsLine();

// True for a pass without redundancy.
inline bool WithoutRedundancy(std::optional<long long> degrees_of_freedom) {
  return degrees_of_freedom && *degrees_of_freedom <= 0;
}

// The factor by which the 95 % horizontal axes of the file multiply the
// 1-sigma ones: the F multiplier of its line 1, or the large-sample factor of
// a file that takes it without redundancy; told apart by the station whose
// 1-sigma axis is largest (its printed axes the least rounded). The
// large-sample factor when no station tells.
double HorizontalFactorOf(const EllipseFile& file);

// A station's a priori 95 % errors.
struct AprioriStationErrors {
  double north95 = 0;  // the extent of the 95 % ellipse north and south
  double east95 = 0;   // and east and west
  double major95 = 0;  // its semi-axes
  double minor95 = 0;
  std::optional<double> height95;  // nothing when the file does not tell it
};

// From the station's 1-sigma ellipse; the height from its network vertical
// accuracy (1.96 sigma), or from its 95 % height error and the factor of the
// file. Nothing when the 1-sigma ellipse is not in the line.
std::optional<AprioriStationErrors> AprioriErrorsOf(const StationEllipseEntry& station, double file_factor);

// The file with its 95 % figures (the axes and height errors of the station
// and relative ellipses) taken from the a priori errors with the
// large-sample factors, and its multiplier the horizontal one: the figures of
// a pass without redundancy. Its 1-sigma axes, accuracies, distances and
// line 1 stay as they are.
EllipseFile AprioriEllipseFile(const EllipseFile& file);

}  // namespace korval

// The tolerances that POS.TOL carries from one run to the next: the
// positional tolerance of each station (a constant plus a proportional part of
// the distance to the nearest control station), in the first record, and the
// relative positional precision of each pair of stations joined by a vector (a
// constant plus parts per million of their distance), in the second.
#pragma once

#include "common/record_file.hpp"

namespace korval::tolcheck {

struct Tolerance {
  double constant = 0.02;        // metres
  double denominator = 100000;   // X of the proportional part 1/X
};

// The allowable 95 % relative semi-major axis of a pair: 2 cm + 50 ppm of
// their distance unless POS.TOL says otherwise.
struct RelativePrecision {
  double constant = 0.02;  // metres
  double ppm = 50;         // parts per million of the distance
};

// Ranges of values typed by the user: constant 0.00001 to 9.9999 m,
// denominator 10 to 1,000,000,000.
bool IsAcceptableConstant(double constant);
bool IsAcceptableDenominator(double denominator);

// Stored values out of range are replaced: a constant below 0 or above 9.9999
// by 0.0001, a denominator below 10 or above 1,000,000,000 by 100,000.
Tolerance CorrectStoredTolerance(Tolerance stored);

// The allowable horizontal standard deviation (metres) of a station `distance`
// metres from its nearest control station.
double Allowable(const Tolerance& tolerance, double distance);

// The allowable 95 % relative semi-major axis (metres) of two stations
// `distance` metres apart.
double Allowable(const RelativePrecision& precision, double distance);

// The positional tolerance of POS.TOL, read in free format from the file's
// current record on, corrected; the defaults when the file is empty or its
// numbers cannot be read.
Tolerance ReadStoredTolerance(RecordFile& file);

struct StoredRelativePrecision {
  RelativePrecision precision;
  bool nothing_allowed = false;  // the record gave 0 m + 0 ppm, replaced by the defaults
};

// The relative precision of POS.TOL's second record, read in free format
// (two numbers separated by blanks or commas; what follows them is passed
// over). Each value that reads and lies in its range (constant 0 to 9.9999 m,
// 0 to 999999.9999 ppm, the widths of the record's fields) is taken; any other
// keeps its default, as do both when the file has no second record. A
// constant and a ppm both 0 would fail every pair: both take their defaults.
StoredRelativePrecision ReadStoredRelativePrecision(const RecordFile& file);

// Rewrites POS.TOL from its start: the positional tolerance, then the
// relative precision.
void StoreTolerance(RecordFile& file, const Tolerance& tolerance, const RelativePrecision& relative);

}  // namespace korval::tolcheck

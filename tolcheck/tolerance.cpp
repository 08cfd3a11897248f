#include "tolcheck/tolerance.hpp"

#include <cmath>
#include <limits>

#include "common/free_form_record.hpp"
#include "tolcheck/layouts.hpp"

namespace korval::tolcheck {

namespace {

// The largest values the fields of the relative precision record hold.
constexpr double kLargestRelativeConstant = 9.9999;
constexpr double kLargestPpm = 999999.9999;

constexpr double kPartsPerMillion = 1e6;

}  // namespace

bool IsAcceptableConstant(double constant) { return constant >= 0.00001 && constant <= 9.9999; }

bool IsAcceptableDenominator(double denominator) { return denominator >= 10 && denominator <= 1e9; }

Tolerance CorrectStoredTolerance(Tolerance stored) {
  if (stored.constant < 0 || stored.constant > 9.9999) stored.constant = 0.0001;
  if (stored.denominator < 10 || stored.denominator > 1e9) stored.denominator = Tolerance{}.denominator;
  return stored;
}

double Allowable(const Tolerance& tolerance, double distance) {
  return distance / tolerance.denominator + tolerance.constant;
}

double Allowable(const RelativePrecision& precision, double distance) {
  return precision.constant + precision.ppm * distance / kPartsPerMillion;
}

Tolerance ReadStoredTolerance(RecordFile& file) {
  FreeFormEntry<Tolerance> entry(kToleranceRecord, Tolerance{});
  if (file.ReadList(entry.values(), entry.kinds()).status != ListStatus::kOk) return Tolerance{};
  return CorrectStoredTolerance({entry.Value(&Tolerance::constant), entry.Value(&Tolerance::denominator)});
}

StoredRelativePrecision ReadStoredRelativePrecision(const RecordFile& file) {
  StoredRelativePrecision stored;
  if (file.size() < 2) return stored;
  // Not-a-number marks a value that the record did not give.
  constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();
  FreeFormEntry<RelativePrecision> entry(kRelativePrecisionRecord, RelativePrecision{kNotGiven, kNotGiven});
  // A value before an unreadable one, or before the end of the record, is
  // still taken.
  (void)ReadListFromText(file.lines()[1], entry.values(), entry.kinds());
  const RelativePrecision read = {entry.Value(&RelativePrecision::constant), entry.Value(&RelativePrecision::ppm)};
  const RelativePrecision defaults;
  RelativePrecision& precision = stored.precision;
  if (read.constant >= 0 && read.constant <= kLargestRelativeConstant) precision.constant = read.constant;
  if (read.ppm >= 0 && read.ppm <= kLargestPpm) precision.ppm = read.ppm;
  // Nothing is allowed between two stations (both values 0 to the record's
  // four decimals): every pair would fail, whatever the survey. That is no
  // tolerance; the defaults stand for it.
  if (std::round(precision.constant * 1e4) == 0 && std::round(precision.ppm * 1e4) == 0) {
    precision = defaults;
    stored.nothing_allowed = true;
  }
  return stored;
}

void StoreTolerance(RecordFile& file, const Tolerance& tolerance, const RelativePrecision& relative) {
  file.Rewind();
  kToleranceRecord.Write(file, tolerance);
  kRelativePrecisionRecord.Write(file, relative);
  file.TruncateHere();
}

}  // namespace korval::tolcheck

#include "tolcheck/tolerance.hpp"

#include <array>
#include <limits>

#include "common/free_format.hpp"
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
  std::array<double, 2> numbers = {Tolerance{}.constant, Tolerance{}.denominator};
  if (file.ReadList(numbers).status != ListStatus::kOk) return Tolerance{};
  return CorrectStoredTolerance(Tolerance{numbers[0], numbers[1]});
}

RelativePrecision ReadStoredRelativePrecision(const RecordFile& file) {
  const RelativePrecision defaults;
  if (file.size() < 2) return defaults;
  // Not-a-number marks a value that the record did not give.
  std::array<double, 2> numbers = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::quiet_NaN()};
  // A value before an unreadable one, or before the end of the record, is
  // still taken.
  (void)ReadListFromText(file.lines()[1], numbers);
  RelativePrecision stored = defaults;
  if (numbers[0] >= 0 && numbers[0] <= kLargestRelativeConstant) stored.constant = numbers[0];
  if (numbers[1] >= 0 && numbers[1] <= kLargestPpm) stored.ppm = numbers[1];
  return stored;
}

void StoreTolerance(RecordFile& file, const Tolerance& tolerance, const RelativePrecision& relative) {
  file.Rewind();
  kToleranceRecord.Write(file, tolerance.constant, tolerance.denominator);
  kRelativePrecisionRecord.Write(file, relative.constant, relative.ppm);
  file.TruncateHere();
}

}  // namespace korval::tolcheck

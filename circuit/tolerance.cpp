/*
 * Asks for the closure tolerance, writes its heading to LOOP.VEC, and turns a linear closure and a
 * length into the figures printed for it. FiguresOf and OneIn give the ppm and the 1-in ratio used
 * by both the repeated-line comparisons and the loop closures.
 */
#include "circuit/tolerance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "circuit/layouts.hpp"
#include "common/free_form_record.hpp"

namespace korval::circuit {

Tolerance AskTolerance(Console& console) {
  FreeFormEntry<Tolerance> entry(kToleranceEntry, Tolerance{});
  // Reads the entry fresh on each call, so the check and the result both see the numbers just
  // typed.
  const auto typed = [&entry]() {
    return Tolerance{entry.Value(&Tolerance::constant), entry.Value(&Tolerance::ppm)};
  };
  console.AskNumbers({" INPUT A CLOSURE CONSTANT AND PPM LIMIT (2 VALUES)",
                      " IF PPM IS EXCEEDED THEN CONSTANT WILL BE TESTED (EXAMPLE .02 10)",
                      " TO SHOW ALL CLOSURES ENTER TWO ZEROES"},
                     entry.values(),
                     [&typed](std::span<const double>) { return typed().constant >= 0 && typed().ppm >= 0; },
                     entry.kinds());
  return typed();
}

void WriteToleranceHeading(const Tolerance& tolerance, RecordFile& report) {
  if (tolerance.ShowsAll()) {
    report.WriteLine(" ALL LOOP CLOSURES AND MULTIPLE LINE MEASUREMENTS WILL BE SHOWN");
  } else {
    report.WriteLine(" LOOP AND MULTIPLE LINE MEASUREMENT CLOSURE PRINTOUT LIMITS ");
    kConstantLine.Write(report, tolerance.constant);
    kPpmLimitLine.Write(report, tolerance.ppm);
  }
  report.WriteLine(kStarRule);
  report.WriteLine(" BEGINNING MULTIPLE LINE MEASUREMENT COMPARISONS");
  report.WriteLine(kStarRule);
}

ClosureFigures FiguresOf(double linear_closure, double length, double floor) {
  ClosureFigures figures;
  // The floor keeps a zero closure from dividing by zero. Example: 0.003 over 1500 m gives 1e6 /
  // 500000 = 2 ppm, and OneIn gives 500000.
  figures.closure = std::max(linear_closure, floor);
  figures.ppm = 1000000.0 / (length / figures.closure);
  return figures;
}

long long ClosureFigures::OneIn() const {
  const double ratio = 1000000.0 / ppm;
  // Ratios that are infinite or too large for the cast, as when the ppm is zero, saturate to the
  // largest long long.
  if (!std::isfinite(ratio) || std::fabs(ratio) >= 1e18) return std::numeric_limits<long long>::max();
  return static_cast<long long>(ratio);
}

}  // namespace korval::circuit

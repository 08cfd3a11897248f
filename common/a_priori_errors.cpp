/*
 * Rewrites the 95% figures of ELLIPSE.VEC at the a priori scale with the large-sample factors.
 * HorizontalFactorOf infers which factor the file's printed 95% axes used, judging from the
 * station with the largest 1-sigma axis. AprioriErrorsOf builds one station's errors from its
 * 1-sigma ellipse. AprioriEllipseFile applies this to every station and rescales the relative
 * ellipses by the ratio of the two factors, since they have no 1-sigma axes to work from.
 */
#include "common/a_priori_errors.hpp"

#include <cmath>
#include <cstdio>

#include "geodesy/units.hpp"

namespace korval {

namespace {

// The file's factor is one of two far apart (20 or 2.50 against 2.4477 ...):
// the nearer to the ratio of the printed axes is taken.
bool TakesLargeSampleFactor(const EllipseFile& file, double ratio) {
  if (!file.multiplier) return true;
  // A tie goes to the large-sample factor. Example: a ratio of 2.4470 is nearer 2.4477 than 2.50.
  return std::fabs(ratio - kLargeSampleHorizontal95) <= std::fabs(ratio - *file.multiplier);
}

// The factor of the file's 95 % height errors: that of its horizontal axes,
// but 1.96 in a file of the large-sample factors.
double HeightFactorOf(double horizontal_factor) {
  // An exact comparison is enough here, because HorizontalFactorOf returns the constant itself.
  return horizontal_factor == kLargeSampleHorizontal95 ? kLargeSampleVertical95 : horizontal_factor;
}

}  // namespace

std::string AprioriFactorsText() {
  char text[80];
  std::snprintf(text, sizeof text, "95 %% = %.4f SIGMA HORIZONTAL, %.2f SIGMA IN HEIGHT", kLargeSampleHorizontal95,
                kLargeSampleVertical95);
  return text;
}

std::string AprioriErrorsLine() {
  return " NO REDUNDANCY (0 DEGREES OF FREEDOM): A PRIORI ERRORS, " + AprioriFactorsText();
}

double HorizontalFactorOf(const EllipseFile& file) {
  const StationEllipseEntry* largest = nullptr;
  for (const StationEllipseEntry& station : file.stations) {
    // A strict comparison keeps the first of several stations whose major axes are equal.
    if (!station.major || !station.major95 || *station.major <= 0) continue;
    if (largest == nullptr || *station.major > *largest->major) largest = &station;
  }
  if (largest == nullptr) return kLargeSampleHorizontal95;
  const double ratio = *largest->major95 / *largest->major;
  return TakesLargeSampleFactor(file, ratio) ? kLargeSampleHorizontal95 : *file.multiplier;
}

std::optional<AprioriStationErrors> AprioriErrorsOf(const StationEllipseEntry& station, double file_factor) {
  if (!station.major || !station.minor || !station.azimuth) return std::nullopt;
  const double a = *station.major;
  const double b = *station.minor;
  const double azimuth = *station.azimuth * geodesy::kPi / 180.0;
  const double c = std::cos(azimuth);
  const double s = std::sin(azimuth);
  AprioriStationErrors errors;
  // The azimuth of the major axis is read from north. Example: a = 0.02, b = 0.01 at an azimuth of
  // 90 gives north95 = 2.4477 × 0.01 and east95 = 2.4477 × 0.02.
  errors.north95 = kLargeSampleHorizontal95 * std::sqrt(a * a * c * c + b * b * s * s);
  errors.east95 = kLargeSampleHorizontal95 * std::sqrt(a * a * s * s + b * b * c * c);
  errors.major95 = kLargeSampleHorizontal95 * a;
  errors.minor95 = kLargeSampleHorizontal95 * b;
  // The network vertical accuracy is already at the 1.96 sigma level and is taken as it is.
  if (station.network_vertical) {
    errors.height95 = station.network_vertical;
  } else if (station.height95 && file_factor > 0) {
    // Example: a height95 of 0.05 at factor 2.50 becomes 0.05 / 2.50 × 1.96 = 0.0392.
    errors.height95 = *station.height95 / HeightFactorOf(file_factor) * kLargeSampleVertical95;
  }
  return errors;
}

EllipseFile AprioriEllipseFile(const EllipseFile& file) {
  const double factor = HorizontalFactorOf(file);
  const double height_factor = HeightFactorOf(factor);
  // Stations without a full 1-sigma ellipse keep the 95% figures of the file.
  EllipseFile a_priori = file;
  for (StationEllipseEntry& station : a_priori.stations) {
    if (const std::optional<AprioriStationErrors> errors = AprioriErrorsOf(station, factor)) {
      station.major95 = errors->major95;
      station.minor95 = errors->minor95;
      station.height95 = errors->height95;
    }
  }
  const auto rescaled = [](std::optional<double>& value, double from, double to) {
    // An empty figure stays empty.
    if (value) value = *value / from * to;
  };
  for (RelativeEllipseEntry& pair : a_priori.pairs) {
    rescaled(pair.major95, factor, kLargeSampleHorizontal95);
    rescaled(pair.minor95, factor, kLargeSampleHorizontal95);
    if (pair.local_vertical) {
      pair.height95 = pair.local_vertical;
    } else {
      rescaled(pair.height95, height_factor, kLargeSampleVertical95);
    }
  }
  a_priori.multiplier = kLargeSampleHorizontal95;
  return a_priori;
}

}  // namespace korval

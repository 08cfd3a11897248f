#include "baseimp/baseline_report.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>

#include "common/fields.hpp"
#include "common/name_register.hpp"
#include "common/record.hpp"
#include "common/typed_layout.hpp"

namespace korval::baseimp {

namespace {

constexpr std::string_view kPointKey = " POINT NUMBER/INFO.: ";
// The label that follows the name on a point line.
constexpr std::string_view kAntennaLabel = "ANTENNA HEIGHT";
// Columns of the name: the 8 that INFO.VEC keeps begin at column 22.
constexpr int kNameColumn = 22;
constexpr std::string_view kDeltaKey = " DELTAX,";
constexpr std::string_view kSigmaKey = " SIGMAS (X,Y,Z)..[MM]";

// The three values of a key line: one for each axis, X, Y, Z.
using ComponentLine = LineLayout<double, double, double>;
using Components = ComponentLine::Parsed;

// The coordinate differences of a baseline, metres.
const ComponentLine kDeltaLine = {
    Skip(25),         // 1-25   " DELTAX,DELTAY,DELTAZ: " and blanks
    Decimal(19, 3),   // 26-44  DX
    Decimal(18, 3),   // 45-62  DY
    Decimal(18, 3),   // 63-80  DZ
};

// Their standard errors, millimetres.
const ComponentLine kSigmaLine = {
    Skip(25),         // 1-25   " SIGMAS (X,Y,Z)..[MM]: " and blanks
    Decimal(19, 1),   // 26-44  SX
    Decimal(18, 1),   // 45-62  SY
    Decimal(18, 1),   // 63-80  SZ
};

// The columns of each standard error on its line.
struct SigmaField {
  char axis;
  int first;
  int width;
};
constexpr SigmaField kSigmaFields[] = {{'X', 26, 19}, {'Y', 45, 18}, {'Z', 63, 18}};

// The name of a point line: its 8 columns from column 22, or the whole name
// when column 30 carries it on.
std::string PointName(const std::string& line) {
  const size_t start = kNameColumn - 1;
  const size_t ninth = start + kStationNameWidth;
  if (line.size() <= ninth || line[ninth] == ' ') return Columns(line, kNameColumn, kStationNameWidth);
  const size_t end = std::min({line.find("  ", ninth), line.find(kAntennaLabel, ninth), line.size()});
  std::string whole = TrimRight(std::string_view(line).substr(start, end - start));
  // Nothing of the name after its 8 columns (the label right after them).
  if (whole.size() <= static_cast<size_t>(kStationNameWidth)) return Columns(line, kNameColumn, kStationNameWidth);
  return whole;
}

// A key line found: its values and its number, from 1.
template <typename T>
struct Found {
  T value;
  size_t line = 0;
};

// Scans the report for the key lines of one baseline after another.
class ReportScanner {
 public:
  explicit ReportScanner(const std::vector<std::string>& lines) : lines_(lines) {}

  // The name of the next point line; nothing at the end of the report.
  std::optional<Found<std::string>> NextPointName() {
    for (; next_ < lines_.size(); ++next_) {
      const std::string& line = lines_[next_];
      if (Columns(line, 1, static_cast<int>(kPointKey.size())) == kPointKey) {
        ++next_;
        return Found<std::string>{PointName(line), next_};
      }
    }
    return std::nullopt;
  }

  // The three values of the next line that begins with `key` and can be read
  // with `layout`; lines that begin so but cannot be read are passed over.
  std::optional<Found<Components>> NextValues(std::string_view key, const ComponentLine& layout) {
    for (; next_ < lines_.size(); ++next_) {
      const std::string& line = lines_[next_];
      if (Columns(line, 1, static_cast<int>(key.size())) != key) continue;
      const std::optional<Components> values = layout.Parse(line);
      if (!values) continue;
      ++next_;
      return Found<Components>{*values, next_};
    }
    return std::nullopt;
  }

  const std::string& Line(size_t number) const { return lines_[number - 1]; }

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

}  // namespace

double SigmaInMetres(double millimetres) {
  return std::clamp(millimetres / 1000.0, kSmallestSigma, kLargestSigma);
}

std::vector<Baseline> ExtractBaselines(const std::vector<std::string>& lines) {
  std::vector<Baseline> baselines;
  ReportScanner scanner(lines);
  for (;;) {
    const std::optional<Found<std::string>> from = scanner.NextPointName();
    if (!from) break;
    const std::optional<Found<std::string>> to = scanner.NextPointName();
    if (!to) break;
    const std::optional<Found<Components>> deltas = scanner.NextValues(kDeltaKey, kDeltaLine);
    if (!deltas) break;
    const std::optional<Found<Components>> sigmas = scanner.NextValues(kSigmaKey, kSigmaLine);
    if (!sigmas) break;
    Baseline baseline;
    baseline.from_name = from->value;
    baseline.to_name = to->value;
    baseline.from_line = from->line;
    baseline.to_line = to->line;
    baseline.sigma_line = sigmas->line;
    VectorRecord& record = baseline.record;
    record.from = FormatText(from->value, kStationNameWidth);
    record.to = FormatText(to->value, kStationNameWidth);
    std::tie(record.dx, record.dy, record.dz) = deltas->value;
    const auto [sx, sy, sz] = sigmas->value;
    record.sx = SigmaInMetres(sx);
    record.sy = SigmaInMetres(sy);
    record.sz = SigmaInMetres(sz);
    const double millimetres[] = {sx, sy, sz};
    for (size_t k = 0; k < std::size(kSigmaFields); ++k) {
      if (millimetres[k] / 1000.0 <= kLargestSigma) continue;
      const SigmaField& field = kSigmaFields[k];
      baseline.capped.push_back(
          CappedSigma{field.axis, WithoutBlanks(Columns(scanner.Line(sigmas->line), field.first, field.width))});
    }
    baselines.push_back(std::move(baseline));
  }
  return baselines;
}

}  // namespace korval::baseimp

#include "baseimp/baseline_report.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>

#include "common/fields.hpp"
#include "common/record.hpp"
#include "common/typed_layout.hpp"

namespace korval::baseimp {

namespace {

constexpr std::string_view kPointKey = " POINT NUMBER/INFO.: ";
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

// Scans the report for the key lines of one baseline after another.
class ReportScanner {
 public:
  explicit ReportScanner(const std::vector<std::string>& lines) : lines_(lines) {}

  // The name of the next point line; nothing at the end of the report.
  std::optional<std::string> NextPointName() {
    for (; next_ < lines_.size(); ++next_) {
      const std::string& line = lines_[next_];
      if (Columns(line, 1, static_cast<int>(kPointKey.size())) == kPointKey) {
        ++next_;
        return Columns(line, 22, 8);
      }
    }
    return std::nullopt;
  }

  // The three values of the next line that begins with `key` and can be read
  // with `layout`; lines that begin so but cannot be read are passed over.
  std::optional<Components> NextValues(std::string_view key, const ComponentLine& layout) {
    for (; next_ < lines_.size(); ++next_) {
      const std::string& line = lines_[next_];
      if (Columns(line, 1, static_cast<int>(key.size())) != key) continue;
      const std::optional<Components> values = layout.Parse(line);
      if (!values) continue;
      ++next_;
      return values;
    }
    return std::nullopt;
  }

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

}  // namespace

double SigmaInMetres(double millimetres) {
  return std::clamp(millimetres / 1000.0, kSmallestSigma, kLargestSigma);
}

std::vector<VectorRecord> ExtractBaselines(const std::vector<std::string>& lines) {
  std::vector<VectorRecord> baselines;
  ReportScanner scanner(lines);
  for (;;) {
    const std::optional<std::string> from = scanner.NextPointName();
    if (!from) break;
    const std::optional<std::string> to = scanner.NextPointName();
    if (!to) break;
    const std::optional<Components> deltas = scanner.NextValues(kDeltaKey, kDeltaLine);
    if (!deltas) break;
    const std::optional<Components> sigmas = scanner.NextValues(kSigmaKey, kSigmaLine);
    if (!sigmas) break;
    VectorRecord record;
    record.from = *from;
    record.to = *to;
    std::tie(record.dx, record.dy, record.dz) = *deltas;
    const auto [sx, sy, sz] = *sigmas;
    record.sx = SigmaInMetres(sx);
    record.sy = SigmaInMetres(sy);
    record.sz = SigmaInMetres(sz);
    baselines.push_back(record);
  }
  return baselines;
}

}  // namespace korval::baseimp

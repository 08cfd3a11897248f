// The conventional observations the picture and the page show: the kinds a
// total station and a level give (their codes as RESIDUAL.VEC writes them),
// the sights each observation draws, and the side shots with the setups they
// were shot from. Pure: values in, values out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/observation_records.hpp"
#include "common/report_reader.hpp"
#include "common/residual_records.hpp"

namespace korval::view {

// A kind of conventional observation and how the picture draws it: a colour
// and a dash pattern of its own, none of them the vectors' solid blue.
struct ObservationKind {
  std::string_view code;    // as RESIDUAL.VEC writes it: "DIR", "DIST", ...
  std::string_view name;    // the legend's and the page's: "DIRECTION", ...
  std::string_view colour;
  std::string_view dashes;  // SVG stroke-dasharray in page mm; empty: solid
};

// The code of a leveled height difference: the kind of a leveling network.
inline constexpr std::string_view kLevelKindCode = "LEV";

// The kinds in the order the legend and the page list them.
inline constexpr ObservationKind kObservationKinds[] = {
    {"DIR", "DIRECTION", "#8c564b", ""},
    {"DIST", "SLOPE DISTANCE", "#e67e00", "1.60 0.70"},
    {"ZEN", "ZENITH ANGLE", "#8e44ad", "0.35 0.55"},
    {"ANG", "ANGLE", "#138d90", "1.60 0.50 0.35 0.50"},
    {"AZI", "AZIMUTH", "#555555", "3.00 0.80"},
    {kLevelKindCode, "HEIGHT DIFFERENCE", "#7a8a00", "0.90 0.45 0.90 1.20"},
};
inline constexpr size_t kKnownKinds = std::size(kObservationKinds);

// The place of a kind in the list of kinds; a code the list does not know
// (written by a later adjustment) comes after the known ones and is drawn in
// the style of kOtherKind under its own code.
struct KindOrder {
  size_t rank = 0;   // the place in kObservationKinds, or kKnownKinds
  std::string code;  // as written
  bool operator<(const KindOrder& other) const {
    return rank != other.rank ? rank < other.rank : code < other.code;
  }
  bool operator==(const KindOrder& other) const = default;
};
KindOrder KindOf(std::string_view code);
inline constexpr ObservationKind kOtherKind = {"", "", "#7f7f7f", "0.60 0.60"};
const ObservationKind& StyleOf(const KindOrder& kind);
// The name the legend and the page give a kind: its own, or its code.
std::string KindName(const KindOrder& kind);

// The back target of an angle row of RESIDUAL.VEC: the FROM of the A, M or
// SS record of its line in INFO.OBS (a side shot that checks a point is
// adjusted as an M record), when that record names the row's AT and TO.
std::optional<std::string> AngleBackTarget(const ResidualRow& row, const ObservationFile& observations);

// One sight an observation draws: from its instrument (or FROM) to a target.
// An angle draws two, to its fore and its back target; the back sight carries
// no w of its own (the angle's w goes with the fore sight).
struct ObservedSight {
  KindOrder kind;
  std::string from;  // 8 characters
  std::string to;
  bool flagged = false;
  bool own = true;          // false: an angle's back sight
  std::optional<double> w;  // the observation's w, on its own sight (none: too wide to be written)
};

// The sights of the conventional rows of RESIDUAL.VEC, in its order. An
// angle's back target is the FROM of its record in INFO.OBS (the file's own
// line, when it is there and names the row's AT and TO); without it the
// angle draws its fore sight alone.
std::vector<ObservedSight> SightsOf(const ResidualFile& residuals, const ObservationFile* observations);

// A side shot of the report: its point and the setup it was shot from (empty
// when INFO.OBS does not say).
struct SideShotRay {
  std::string point;  // 8 characters
  std::string at;     // 8 characters, or empty
};
std::vector<SideShotRay> SideShotsOf(const ReportPass& pass, const ObservationFile* observations);

}  // namespace korval::view

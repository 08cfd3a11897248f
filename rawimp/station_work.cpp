#include "rawimp/station_work.hpp"

#include <algorithm>
#include <cmath>

#include "common/fields.hpp"
#include "common/observation_records.hpp"
#include "geodesy/units.hpp"

namespace korval::rawimp {

namespace {

// Values computed from others (a slope distance from HD, a zenith angle from
// CE) are written to these decimals: a tenth of a micrometre (of the job's
// unit) and a thousandth of an arc-second, well below what a total station
// measures.
constexpr int kComputedLengthDecimals = 6;
constexpr int kComputedAngleDecimals = 3;
// No survey shot is longer; a longer one computed from HD is no distance.
constexpr double kLongestShot = 1.0e7;

// INFO.OBS sets aside a length beyond its field and an instrument or target
// height beyond any instrument's reach (in metres, whatever the job's unit):
// such a value is said here, with its raw line, rather than written for the
// adjustment to set aside.
bool WithinRecordLength(const ExactDecimal& length, geodesy::LengthUnit unit) {
  return std::fabs(geodesy::ConvertLength(ToDouble(length), unit, geodesy::LengthUnit::kMetre)) <=
         kLargestRecordLength;
}

std::string HeightsBeyondReach(const ShotHeights& heights, geodesy::LengthUnit unit) {
  const auto beyond = [&](const std::optional<ExactDecimal>& height) {
    return height && !(std::fabs(geodesy::ConvertLength(ToDouble(*height), unit, geodesy::LengthUnit::kMetre)) <=
                       kLargestTargetHeight);
  };
  const std::string reach = ") IS BEYOND " + DecimalText(FromDouble(kLargestTargetHeight, 0)) + " M";
  if (beyond(heights.instrument)) return "WHOSE INSTRUMENT HEIGHT (HI" + DecimalText(*heights.instrument) + reach;
  if (beyond(heights.target)) return "WHOSE ROD HEIGHT (HR" + DecimalText(*heights.target) + reach;
  return {};
}


// A backsight check that reads the backsight this far from BC (arc-seconds)
// finds a circle that was not set to BC.
constexpr long long kLargestBacksightCheck = 60;

// An angle as the collector's notes write it: degrees, a degree sign (of one
// or more bytes), minutes, ', seconds with their decimals, " (340°09'06").
std::optional<ExactDecimal> NoteAngle(std::string_view text) {
  const auto digits = [&](std::string_view& rest, bool decimals) {
    size_t end = 0;
    while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || (decimals && rest[end] == '.'))) ++end;
    const std::string_view taken = rest.substr(0, end);
    rest.remove_prefix(end);
    return taken;
  };
  const std::string_view degrees = digits(text, false);
  while (!text.empty() && !(text.front() >= '0' && text.front() <= '9')) text.remove_prefix(1);
  const std::string_view minutes = digits(text, false);
  if (text.empty() || text.front() != '\'') return std::nullopt;
  text.remove_prefix(1);
  const std::string_view seconds = digits(text, true);
  if (degrees.empty() || minutes.size() != 2 || seconds.size() < 2 || text.empty() || text.front() != '"') {
    return std::nullopt;
  }
  return ReadPackedAngle(std::string(degrees) + "." + std::string(minutes) + std::string(seconds.substr(0, 2)) +
                         std::string(seconds.substr(seconds.size() > 2 && seconds[2] == '.' ? 3 : 2)));
}

bool IsReverse(ShotKind kind) { return kind == ShotKind::kBacksightReverse || kind == ShotKind::kForesightReverse; }
bool IsDirect(ShotKind kind) { return kind == ShotKind::kBacksightDirect || kind == ShotKind::kForesightDirect; }

std::string Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : TrimRight(text.substr(start));
}

class StationReader {
 public:
  explicit StationReader(std::string_view file_name) : file_name_(file_name) {}

  StationWork Read(const std::vector<std::string>& lines) {
    for (size_t k = 0; k < lines.size(); ++k) {
      number_ = k + 1;
      line_ = lines[k];
      switch (StationRecordOf(line_)) {
        case StationRecord::kModeNote:
          // The note holds only while no MO record came before it.
          if (!mode_record_) {
            if (const Reading<Modes> modes = ReadModes(line_); modes.value) modes_ = modes.value;
          }
          break;
        case StationRecord::kMode:
          ReadModeRecord();
          break;
        case StationRecord::kSetup:
          ReadSetup();
          break;
        case StationRecord::kBacksight:
          ReadBacksight();
          break;
        case StationRecord::kHeights:
          ReadHeights();
          break;
        case StationRecord::kShot:
          ReadShotRecord();
          break;
        case StationRecord::kNone:
          if (const auto ids = DeletedPointIds(line_)) Withdraw(*ids);
          ReadBacksightCheck();
          break;
      }
    }
    return std::move(work_);
  }

 private:
  void Say(const std::string& text) { work_.notes.push_back(text); }

  // " LINE n IS A <noun> <problem> - SKIPPED: <record>"
  void Skipped(std::string_view noun, const std::string& problem) {
    Say(" LINE " + std::to_string(number_) + " IS A " + std::string(noun) + " " + problem +
        " - SKIPPED: " + TrimRight(line_));
  }

  Setup* Current() { return current_ ? &work_.setups[*current_] : nullptr; }

  void ReadModeRecord() {
    mode_record_ = true;
    const Reading<Modes> modes = ReadModes(line_);
    if (modes.value) {
      modes_ = modes.value;
      unreadable_modes_ = 0;
      return;
    }
    Say(" LINE " + std::to_string(number_) + " IS A MODE RECORD " + modes.problem +
        " - THE SHOTS AFTER IT ARE SKIPPED: " + TrimRight(line_));
    unreadable_modes_ = number_;
  }

  // The units of the record being read; nothing (the problem said) when the
  // mode record in force cannot be read.
  const Modes* ModesOrProblem(std::string& problem) {
    if (unreadable_modes_ != 0) {
      problem = "IN UNITS THAT CANNOT BE READ (MODE RECORD ON LINE " + std::to_string(unreadable_modes_) + ")";
      return nullptr;
    }
    if (!modes_) {
      Say(" NO MO RECORD BEFORE THE SHOTS OF " + std::string(file_name_) +
          ": DISTANCES TAKEN IN METRES, ANGLES IN DEGREES");
      modes_ = Modes{};
    }
    return &*modes_;
  }

  std::optional<ExactDecimal> Angle(const Modes& modes, std::string_view text) const {
    return modes.gons ? ReadGons(text) : ReadPackedAngle(text);
  }

  void ReadSetup() {
    const std::optional<std::string_view> point = FieldValue(line_, "OP");
    if (!point || Trimmed(*point).empty()) {
      Skipped("SETUP", "WITHOUT ITS POINT (OP)");
      current_.reset();
      return;
    }
    StartSetup(Trimmed(*point));
  }

  void StartSetup(const std::string& occupied) {
    work_.setups.push_back(Setup{number_, occupied, std::nullopt, {}});
    current_ = work_.setups.size() - 1;
    said_no_instrument_height_ = said_no_target_height_ = false;
  }

  // The setup in force when it occupies `occupied`; else nothing, and the
  // problem says why.
  Setup* SetupOf(const std::string& occupied, std::string& problem) {
    Setup* setup = Current();
    if (setup == nullptr) {
      problem = "FROM " + occupied + ", WHICH NO SETUP (OC) OCCUPIES";
    } else if (setup->occupied != occupied) {
      problem = "FROM " + occupied + ", WHICH THE SETUP IN FORCE (" + setup->occupied + ", LINE " +
                std::to_string(setup->line) + ") DOES NOT OCCUPY";
      setup = nullptr;
    }
    return setup;
  }

  void ReadBacksight() {
    const std::optional<std::string_view> occupied = FieldValue(line_, "OP");
    if (!occupied || Trimmed(*occupied).empty()) return Skipped("BACKSIGHT", "WITHOUT ITS SETUP POINT (OP)");
    std::string problem;
    Setup* setup = SetupOf(Trimmed(*occupied), problem);
    if (setup == nullptr) return Skipped("BACKSIGHT", problem);
    // The circle is set on the backsight: the shots before it were read on
    // another setting, so the setup goes on as a new one.
    if (!setup->shots.empty() || setup->backsight) {
      StartSetup(setup->occupied);
      work_.setups.back().line = number_;
      setup = Current();
    }
    const std::optional<std::string_view> point = FieldValue(line_, "BP");
    const std::optional<std::string_view> circle = FieldValue(line_, "BC");
    const Modes* modes = ModesOrProblem(problem);
    if (!point || Trimmed(*point).empty()) return Skipped("BACKSIGHT", "WITHOUT ITS BACK POINT (BP)");
    if (Trimmed(*point) == setup->occupied) return Skipped("BACKSIGHT", "TO ITS OWN SETUP POINT");
    if (modes == nullptr) return Skipped("BACKSIGHT", problem);
    if (!circle || Trimmed(*circle).empty()) return Skipped("BACKSIGHT", "WITHOUT ITS CIRCLE READING (BC)");
    const std::optional<ExactDecimal> reading = Angle(*modes, *circle);
    if (!reading) return Skipped("BACKSIGHT", "WHOSE CIRCLE READING CANNOT BE READ (BC" + std::string(*circle) + ")");
    if (std::string beyond = HeightsBeyondReach(heights_, modes->unit); !beyond.empty()) {
      return Skipped("BACKSIGHT", beyond);
    }
    Backsight backsight{number_, Trimmed(*point), WithinCircle(*reading), std::nullopt, heights_, modes->unit};
    // An empty BS, or one that cannot be read, leaves the setup without an
    // azimuth: only shots given as azimuths need it, and they say so.
    if (const std::optional<std::string_view> azimuth = FieldValue(line_, "BS")) {
      backsight.azimuth = Angle(*modes, *azimuth);
    }
    setup->backsight = backsight;
  }

  void ReadHeights() {
    const auto read = [&](std::string_view tag, std::optional<ExactDecimal>& height) {
      const std::optional<std::string_view> text = FieldValue(line_, tag);
      if (!text) return;
      height = ReadExactDecimal(*text);
      if (!height) {
        Say(" LINE " + std::to_string(number_) + " IS A HEIGHT RECORD WHOSE " + std::string(tag) +
            " CANNOT BE READ (" + std::string(tag) + std::string(*text) + ") - NONE TAKEN: " + TrimRight(line_));
      }
    };
    read("HI", heights_.instrument);
    read("HR", heights_.target);
  }

  void ReadShotRecord() {
    const std::string_view noun = ShotNoun(ShotKindOf(line_));
    const Reading<RawShot> raw = ReadShot(line_);
    if (!raw.value) return Skipped(noun, raw.problem);
    std::string problem;
    Setup* setup = SetupOf(raw.value->occupied, problem);
    if (setup == nullptr) return Skipped(noun, problem);
    if (raw.value->target == setup->occupied) return Skipped(noun, "TO ITS OWN SETUP POINT");
    const Modes* modes = ModesOrProblem(problem);
    if (modes == nullptr) return Skipped(noun, problem);
    SetupShot shot;
    if (problem = Reduce(*raw.value, *modes, setup->backsight, shot); !problem.empty()) return Skipped(noun, problem);
    if (!heights_.instrument && !said_no_instrument_height_) {
      Say(" LINE " + std::to_string(number_) + ": NO INSTRUMENT HEIGHT (LS,HI) FOR THE SETUP AT " + setup->occupied +
          " - 0 TAKEN");
      said_no_instrument_height_ = true;
    }
    if (!heights_.target && !said_no_target_height_) {
      Say(" LINE " + std::to_string(number_) + ": NO ROD HEIGHT (LS,HR) FOR THE SETUP AT " + setup->occupied +
          " - 0 TAKEN");
      said_no_target_height_ = true;
    }
    setup->shots.push_back(shot);
  }

  // The shot on the setup's circle; the problem when it cannot be reduced.
  std::string Reduce(const RawShot& raw, const Modes& modes, const std::optional<Backsight>& backsight,
                     SetupShot& shot) const {
    shot.line = number_;
    shot.kind = raw.kind;
    shot.target = raw.target;
    shot.heights = heights_;
    shot.unit = modes.unit;

    const std::string horizontal = std::string(FormTag(raw.horizontal)) + raw.horizontal_value;
    if (raw.horizontal == HorizontalForm::kBearing) return "WITH A BEARING (" + horizontal + "), WHICH CANNOT BE REDUCED";
    const std::optional<ExactDecimal> value = Angle(modes, raw.horizontal_value);
    if (!value) return "WHOSE HORIZONTAL ANGLE CANNOT BE READ (" + horizontal + ")";
    const ExactDecimal half = Seconds(kSecondsPerHalfCircle);
    switch (raw.horizontal) {
      case HorizontalForm::kAngleRight:
        shot.direction = *value;
        break;
      case HorizontalForm::kAzimuth:
        if (!backsight || !backsight->azimuth) return "WITH AN AZIMUTH (" + horizontal + ") BUT NO BACKSIGHT AZIMUTH (BS)";
        shot.direction = Plus(backsight->circle, Minus(*value, *backsight->azimuth));
        break;
      case HorizontalForm::kAngleLeft:
        if (!backsight) return "WITH AN ANGLE LEFT (" + horizontal + ") BUT NO BACKSIGHT (BK)";
        // An angle left from the backsight, or a circle reading running
        // left: the two agree only when the circle was set to 0 on it.
        if (backsight->circle.units != 0) {
          return "WITH AN ANGLE LEFT (" + horizontal + ") ON A CIRCLE SET TO " + AngleText(backsight->circle) +
                 " ON THE BACKSIGHT, WHICH CANNOT BE REDUCED";
        }
        shot.direction = Minus(Seconds(0), *value);
        break;
      case HorizontalForm::kDeflectionRight:
      case HorizontalForm::kDeflectionLeft:
        if (!backsight) return "WITH A DEFLECTION (" + horizontal + ") BUT NO BACKSIGHT (BK)";
        shot.direction = raw.horizontal == HorizontalForm::kDeflectionRight
                             ? Plus(Plus(backsight->circle, half), *value)
                             : Minus(Plus(backsight->circle, half), *value);
        break;
      case HorizontalForm::kBearing:
        break;
    }

    std::optional<ExactDecimal> length;
    const std::string length_text = (raw.length == LengthForm::kHorizontal ? "HD" : "SD") + raw.length_value;
    if (raw.length) {
      length = ReadExactDecimal(raw.length_value);
      if (!length) return "WHOSE DISTANCE CANNOT BE READ (" + length_text + ")";
      if (length->units < 0) return "WITH A NEGATIVE DISTANCE (" + length_text + ")";
      if (!(ToDouble(*length) < kLongestShot)) return "WITH A DISTANCE LONGER THAN ANY SHOT (" + length_text + ")";
      if (length->units == 0) length.reset();  // a direction only
    }

    const std::string vertical = std::string(FormTag(raw.vertical)) + raw.vertical_value;
    if (raw.vertical == VerticalForm::kChangeInElevation) {
      const std::optional<ExactDecimal> rise = ReadExactDecimal(raw.vertical_value);
      if (!rise) return "WHOSE CHANGE IN ELEVATION CANNOT BE READ (" + vertical + ")";
      if (!length) return "WITH A CHANGE IN ELEVATION (" + vertical + ") BUT NO DISTANCE";
      const double c = ToDouble(*rise);
      const double d = ToDouble(*length);
      double zenith = 0;
      if (raw.length == LengthForm::kSlope) {
        if (!(std::fabs(c) < d)) return "WITH A CHANGE IN ELEVATION (" + vertical + ") NOT SHORTER THAN ITS DISTANCE";
        zenith = std::acos(c / d);
      } else {
        zenith = std::atan2(d, c);
        if (!(std::hypot(d, c) < kLongestShot)) return "WITH A CHANGE IN ELEVATION (" + vertical + ") LONGER THAN ANY SHOT";
        shot.distance = FromDouble(std::hypot(d, c), kComputedLengthDecimals);
      }
      shot.zenith = FromDouble(zenith * geodesy::kArcSecondsPerRadian, kComputedAngleDecimals);
      if (!(shot.zenith.units > 0 && Compare(shot.zenith, half) < 0)) {
        return "WITH A CHANGE IN ELEVATION (" + vertical + ") OF A VERTICAL SHOT";
      }
      if (!shot.distance) shot.distance = length;
      shot.computed = true;
    } else {
      std::optional<ExactDecimal> zenith = Angle(modes, raw.vertical_value);
      if (!zenith) return "WHOSE ZENITH ANGLE CANNOT BE READ (" + vertical + ")";
      if (raw.vertical == VerticalForm::kVerticalAngle) {
        zenith = Minus(Seconds(kSecondsPerRightAngle), *zenith);
        shot.computed = true;
      }
      // The face: a reverse face reads the zenith angle from 360 degrees
      // less, and the circle 180 degrees on.
      const ExactDecimal full = Seconds(kSecondsPerFullCircle);
      const bool below_half = zenith->units > 0 && Compare(*zenith, half) < 0;
      const bool above_half = Compare(*zenith, half) > 0 && Compare(*zenith, full) < 0;
      if (IsDirect(raw.kind) && !below_half) {
        return "WHOSE ZENITH ANGLE IS NOT BETWEEN 0 AND 180 DEGREES (" + vertical + ")";
      }
      if (IsReverse(raw.kind) && !above_half) {
        return "WHOSE ZENITH ANGLE IS NOT BETWEEN 180 AND 360 DEGREES (" + vertical + ")";
      }
      if (!below_half && !above_half) {
        return "WHOSE ZENITH ANGLE IS NOT BETWEEN 0 AND 360 DEGREES, NOR 180 (" + vertical + ")";
      }
      shot.reverse = above_half;
      if (shot.reverse) {
        zenith = Minus(full, *zenith);
        // Azimuths, angles left and deflections are angles the collector
        // reduced already; only a circle reading turns with the face.
        if (raw.horizontal == HorizontalForm::kAngleRight) shot.direction = Minus(shot.direction, half);
      }
      shot.zenith = *zenith;
      if (length && raw.length == LengthForm::kHorizontal) {
        const double slope = ToDouble(*length) / std::sin(ToDouble(*zenith) / geodesy::kArcSecondsPerRadian);
        if (!(slope < kLongestShot)) return "WHOSE HORIZONTAL DISTANCE (" + length_text + ") CANNOT BE MADE A SLOPE DISTANCE";
        shot.distance = FromDouble(slope, kComputedLengthDecimals);
        shot.computed = true;
      } else {
        shot.distance = length;
      }
    }
    shot.direction = WithinCircle(shot.direction);
    if (shot.distance && shot.distance->units <= 0) return "WHOSE DISTANCE (" + length_text + ") IS TOO SHORT TO WRITE";
    if (shot.distance && !WithinRecordLength(*shot.distance, shot.unit)) {
      return "WHOSE DISTANCE (" + length_text + ") IS BEYOND " + DecimalText(FromDouble(kLargestRecordLength, 4)) + " M";
    }
    if (std::string beyond = HeightsBeyondReach(shot.heights, shot.unit); !beyond.empty()) return beyond;
    if (raw.kind == ShotKind::kSideShot) {
      if (!backsight) return "FROM A SETUP WITHOUT A BACKSIGHT (BK)";
      if (!shot.distance) return "WITHOUT A DISTANCE";
    }
    return {};
  }

  // The collector's check of a backsight: a note "--Backsight Check: PT 6002"
  // and, a line or two after it, the note "--Measured: AR340°09'06", ..."
  // with the circle reading on it. A reading far from the setup's BC means
  // that BC is not the circle's setting: the setup is named, its shots
  // written as BC gives them.
  void ReadBacksightCheck() {
    constexpr std::string_view kCheck = "--Backsight Check: PT ";
    constexpr std::string_view kMeasured = "--Measured: AR";
    constexpr size_t kLinesToMeasured = 3;
    if (line_.starts_with(kCheck)) {
      checked_point_ = Trimmed(std::string_view(line_).substr(kCheck.size()));
      check_line_ = number_;
      return;
    }
    if (!line_.starts_with(kMeasured) || check_line_ == 0 || number_ > check_line_ + kLinesToMeasured) return;
    check_line_ = 0;
    const Setup* setup = Current();
    if (setup == nullptr || !setup->backsight || setup->backsight->point != checked_point_) return;
    const std::optional<ExactDecimal> reading = NoteAngle(std::string_view(line_).substr(kMeasured.size()));
    if (!reading || modes_.value_or(Modes{}).gons) return;
    ExactDecimal off = WithinCircle(Minus(*reading, setup->backsight->circle));
    if (Compare(off, Seconds(kSecondsPerHalfCircle)) > 0) off = Minus(Seconds(kSecondsPerFullCircle), off);
    if (Compare(off, Seconds(kLargestBacksightCheck)) <= 0) return;
    Say(" LINE " + std::to_string(number_) + ": THE BACKSIGHT CHECK READS " + checked_point_ + " AT " +
        AngleText(*reading) + ", NOT AT " + AngleText(setup->backsight->circle) + " (BC OF LINE " +
        std::to_string(setup->backsight->line) + ") - THE SHOTS OF THE SETUP AT " + setup->occupied +
        " ARE WRITTEN AS BC GIVES THEM: CHECK BC");
  }

  // The shots of points deleted from the collector's coordinate file, read
  // so far in this file, are withdrawn.
  void Withdraw(const std::vector<std::string>& ids) {
    for (Setup& setup : work_.setups) {
      std::erase_if(setup.shots, [&](const SetupShot& shot) {
        if (std::find(ids.begin(), ids.end(), shot.target) == ids.end()) return false;
        Say(" POINT " + shot.target + " DELETED IN THE FIELD: " + std::string(ShotNoun(shot.kind)) + " FROM " +
            setup.occupied + " (LINE " + std::to_string(shot.line) + ") WITHDRAWN");
        return true;
      });
    }
  }

  std::string_view file_name_;
  std::string checked_point_;  // of the last backsight check note
  size_t check_line_ = 0;      // its line; 0 when its reading was taken
  size_t number_ = 0;
  std::string line_;
  StationWork work_;
  std::optional<size_t> current_;
  std::optional<Modes> modes_;
  bool mode_record_ = false;
  size_t unreadable_modes_ = 0;  // the line of the mode record in force when it cannot be read
  ShotHeights heights_;
  bool said_no_instrument_height_ = false;
  bool said_no_target_height_ = false;
};

}  // namespace

StationWork ReadStationWork(const std::vector<std::string>& lines, std::string_view file_name) {
  return StationReader(file_name).Read(lines);
}

}  // namespace korval::rawimp

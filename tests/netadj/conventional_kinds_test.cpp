// The kinds of observation of a total station, a level and a GNSS receiver,
// against the independent 3-D model of sight_reference.hpp: each kind's
// misclosure and design rows at many geometries, and whole adjustments of a
// network of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/fields.hpp"
#include "common/geoid_heights.hpp"
#include "common/observation_records.hpp"
#include "common/project_records.hpp"
#include "netadj/model/approximate_positions.hpp"
#include "netadj/analysis/error_ellipses.hpp"
#include "netadj/solution/joint_solver.hpp"
#include "netadj/model/kinds.hpp"
#include "netadj/run/observation_file.hpp"
#include "netadj/model/observation_list.hpp"
#include "netadj/run/project_file.hpp"
#include "netadj/run/renumbering.hpp"
#include "netadj/run/run.hpp"
#include "netadj/model/side_shots.hpp"
#include "netadj/solution/solver.hpp"
#include "netadj/analysis/statistics.hpp"
#include "tests/netadj/end_to_end_support.hpp"
#include "tests/netadj/sight_reference.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using namespace sight_test;
using korval::testing::TempProject;

constexpr double kRadiansPerSecond = pi / 648000.0;
constexpr double Radians(double degrees) { return degrees * pi / 180.0; }

// Where an instrument stands and how long its sights are.
struct Site {
  const char* name;
  double latitude, longitude;  // degrees, east positive
  double height;               // metres
  double length;               // horizontal length of the fore sight, metres
};
constexpr Site kSites[] = {
    {"Colorado, short sights", 40.5, -105.1, 1600, 35},
    {"Colorado, long sights", 40.5, -105.1, 1600, 4200},
    {"New South Wales, short", -33.9, 151.2, 40, 35},
    {"New South Wales, long", -33.9, 151.2, 40, 4200},
    {"across Greenwich", 51.48, 0.004, 45, 600},
    {"Rio de Janeiro", -22.9, -43.2, 20, 1500},
    {"Iceland", 64.1, -21.9, 50, 900},
};

// Every kind at every site: the instrument at station 0, the fore target 1
// (north-east, above it), the back target 2 (north-west, below it), heights
// of instrument and target on every sight; each observation off its true
// value by 5" or 12 mm. The misclosure is observed less the value of the
// model; each design entry is the model's derivative by central differences,
// with the marks' frames held where the equations are formed (the kinds take
// them as fixed within a step); relative to the largest entry of its row.
TEST(ConventionalKindsTest, MisclosuresAndDesignRowsOfEveryKindAgreeWithTheModel) {
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.name);
    const Place a{Radians(site.latitude), Radians(site.longitude), site.height};
    const Frame f = FrameAt(a);
    const auto toward = [&](double azimuth, double horizontal, double rise) {
      return EarthCentred(a) + horizontal * std::cos(Radians(azimuth)) * f.north +
             horizontal * std::sin(Radians(azimuth)) * f.east + rise * f.up;
    };
    const double l = site.length;
    const State truth{{EarthCentred(a), toward(57, l, 0.04 * l), toward(301, 0.7 * l, -0.02 * l)}, {0.7}};
    const std::vector<Frame> frames = FramesOf(truth);
    const double hi = 1.552, ht = 1.8, ht_back = 1.65;
    const Vec3 known = truth.x[0] + Vec3{0.011, -0.023, 0.031};

    // The model's rows, observed off their true values.
    const auto observed = [&](Row r) {
      r.observed = ExactObservation(r, truth) + (r.kind == Kind::kHeld || r.kind == Kind::kHeldLocal ? 0
                                                 : r.Angular() ? 5 * kRadiansPerSecond
                                                               : 0.012);
      return r;
    };
    const Row direction = observed({.kind = Kind::kDirection, .to = 1, .hi = hi, .ht = ht});
    const Row distance = observed({.kind = Kind::kDistance, .to = 1, .hi = hi, .ht = ht});
    const Row zenith = observed({.kind = Kind::kZenith, .to = 1, .hi = hi, .ht = ht, .refraction = 0.13});
    const Row angle = observed({.kind = Kind::kAngle, .to = 1, .back = 2, .hi = hi, .ht = ht, .ht_back = ht_back});
    const Row azimuth = observed({.kind = Kind::kAzimuth, .to = 1});
    const Row level = observed({.kind = Kind::kLevel, .to = 2, .geoid_rise = 0.137});
    std::vector<Row> vector, held, held_local;
    for (int axis = 0; axis < 3; ++axis) {
      vector.push_back(observed({.kind = Kind::kVector, .to = 1, .axis = axis}));
      held.push_back(observed({.kind = Kind::kHeld, .axis = axis, .known = known}));
      held_local.push_back(observed({.kind = Kind::kHeldLocal, .axis = axis, .known = known}));
    }

    // The same observations as the program holds them: control at station 0
    // and a vector to 1 (held in X, Y, Z without conventional observations,
    // in north, east, up with them), and one of each conventional kind.
    Network network;
    network.stations.resize(3);
    network.control.push_back({0, known[0], known[1], known[2], 1e4, 1e4, 1e4});
    network.vectors.push_back({0, 1, vector[0].observed, vector[1].observed, vector[2].observed, 1e4, 1e4, 1e4, {}});
    const std::vector<Observation> earth_centred = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
    const auto sight = [](const Row& r) {
      return Sight{.from = r.at, .to = r.to, .hi = r.hi, .ht = r.ht, .observed = r.observed, .weight = 1.0};
    };
    network.sets.push_back({.at = 0});
    network.orientations.push_back(0.7);
    network.conventional = {Direction{sight(direction), 0},
                            SlopeDistance{sight(distance)},
                            ZenithAngle{sight(zenith), zenith.refraction},
                            HorizontalAngle{sight(angle), angle.back, angle.ht_back},
                            Azimuth{sight(azimuth)},
                            HeightDifference{sight(level), 500, level.geoid_rise}};
    const std::vector<Observation> local = ObservationsOf(network, Constraint::kAllControl, geodesy::kNad83);
    ASSERT_EQ(local.size(), 8u);
    const std::vector<std::pair<Observation, std::vector<Row>>> cases = {
        {earth_centred[0], held}, {local[0], held_local}, {local[1], vector},
        {local[2], {direction}},  {local[3], {distance}}, {local[4], {zenith}},
        {local[5], {angle}},      {local[6], {azimuth}},  {local[7], {level}}};

    solver_steps::StepGeometry geometry;
    geometry.positions = {{truth.x[0][0], truth.x[0][1], truth.x[0][2]},
                          {truth.x[1][0], truth.x[1][1], truth.x[1][2]},
                          {truth.x[2][0], truth.x[2][1], truth.x[2][2]}};
    geometry.extras = truth.orientation;
    geometry.Refresh(solver_steps::LocalFrames::kNeeded);
    for (const auto& [observation, rows] : cases) {
      SCOPED_TRACE(std::visit([](const auto& kind) { return std::string(kind.kText.plural); }, observation));
      const Equations e = EquationsOf(observation, geometry.View());
      ASSERT_EQ(e.rows, static_cast<int>(rows.size()));
      for (size_t r = 0; r < rows.size(); ++r) {
        const double tolerance = rows[r].Angular() ? 1e-11 : 1e-7;
        EXPECT_NEAR(e.misclosure[r], -ResidualOf(rows[r], truth), tolerance) << "row " << r;
        std::vector<double> expected;
        for (int k = 0; k < e.station_count; ++k) {
          for (size_t axis = 0; axis < 3; ++axis) {
            const size_t unknown = 3 * static_cast<size_t>(e.stations[static_cast<size_t>(k)]) + axis;
            expected.push_back(NumericDerivative(rows[r], truth, unknown, 1.0 / 16, &frames));
          }
        }
        for (int k = 0; k < e.extra_count; ++k) {
          const size_t unknown = 3 * truth.x.size() + static_cast<size_t>(e.extras[static_cast<size_t>(k)]);
          expected.push_back(NumericDerivative(rows[r], truth, unknown, 1.0 / 16, &frames));
        }
        ASSERT_EQ(expected.size(), static_cast<size_t>(e.Columns()));
        double largest = 0;
        for (const double d : expected) largest = std::max(largest, std::fabs(d));
        for (size_t c = 0; c < expected.size(); ++c) {
          EXPECT_NEAR(e.design[r][c], expected[c], 1e-6 * largest) << "row " << r << " column " << c;
        }
      }
    }
    // The azimuth, slope distance and zenith angle of a sight reach its
    // target's mark, as a station is placed from them.
    const geodesy::Cartesian reached =
        PointOfSight(geometry.positions[0], distance.hi, FullTurn(ExactObservation(direction, truth) + 0.7),
                     ExactObservation(distance, truth), ExactObservation(zenith, truth), zenith.refraction, zenith.ht,
                     geodesy::kNad83);
    EXPECT_LT(Norm(Vec3{reached.x, reached.y, reached.z} - truth.x[1]), 1e-6);
    // A vector's residuals are shown in north, east, up at its from-station.
    const Equations v = EquationsOf(local[1], geometry.View());
    ASSERT_TRUE(v.turned);
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(v.turn[0][c], frames[0].north[c], 1e-12);
      EXPECT_NEAR(v.turn[1][c], frames[0].east[c], 1e-12);
      EXPECT_NEAR(v.turn[2][c], frames[0].up[c], 1e-12);
    }
  }
}

// ---- A network of every kind, as files -------------------------------------

// Thirteen stations east, north and up of a centre (metres): two control
// stations, three reached by vectors from the first, and eight by the total
// station's work alone, which places them as a surveyor would: by directions
// of oriented sets with their distances and zenith angles (T7's measured
// back from it), an angle from a placed backsight, an angle whose backsight
// is the new station (T8, with a leveled difference for its zenith angle),
// an azimuth.
enum class Role { kControl, kVectors, kTotalStation };
struct Mark {
  const char* name;
  double east, north, up;
  Role role;
};
constexpr Mark kMarks[] = {
    {"C1", 0, 0, 0, Role::kControl},
    {"C2", 1450, 820, 35, Role::kControl},
    {"G1", 620, -310, 12, Role::kVectors},
    {"G2", 930, 1240, 48, Role::kVectors},
    {"K 412", -420, 690, -8, Role::kVectors},
    {"T1", 880, 220, 20, Role::kTotalStation},
    {"T2", 1130, 480, 25, Role::kTotalStation},
    {"T3", 1050, -90, 5, Role::kTotalStation},
    {"T4", 1400, 150, 15, Role::kTotalStation},
    {"T5", 1700, 420, 30, Role::kTotalStation},
    {"T6", 1900, 700, 44, Role::kTotalStation},
    {"T7", 2000, 300, 38, Role::kTotalStation},
    {"T8", 1550, -150, 10, Role::kTotalStation},
};
constexpr double kCentreLatitude = 33.9, kCentreLongitude = -117.6, kCentreHeight = 210;  // degrees east, metres
constexpr std::array<double, 3> kControlDeviations = {0.004, 0.005, 0.010};               // latitude, longitude, height
constexpr std::array<double, 3> kVectorDeviations = {0.005, 0.005, 0.008};

// Standard deviations of the observations, and of the noise they carry.
constexpr double kDirectionSeconds = 2, kZenithSeconds = 5, kAngleSeconds = 3, kAzimuthSeconds = 2;
constexpr double kDistanceMetres = 0.003, kLevelMetres = 0.002;

// A latitude or longitude rounded to the 5 decimals of arc-second of a
// control record: degrees, minutes, seconds of its size.
struct Dms {
  int degrees = 0, minutes = 0;
  double seconds = 0;
  double Radians() const { return (degrees + minutes / 60.0 + seconds / 3600.0) * pi / 180; }
};
Dms RoundedDms(double radians) {
  const long long units = std::llround(std::fabs(radians) * 648000.0 / pi * 1e5);  // of 1e-5 second
  return {static_cast<int>(units / 360000000), static_cast<int>(units / 6000000 % 60), (units % 6000000) / 1e5};
}

// The network in one hemisphere (`south`: the mirror of the northern one in
// the equator, X and Y kept, Z negated), its files and the model's rows of
// every observation in the order of the program's list: the control, the
// vectors, then INFO.OBS's records. Observations carry `noise` times their
// standard deviations of Gaussian noise, the same draws in both hemispheres,
// turned with the mirror where an angle's sense turns (directions, angles,
// azimuths) and on the vectors' Z. Explicit standard errors are written when
// `explicit_errors`; without them the defaults hold.
class Survey {
 public:
  Survey(bool south, double noise, bool explicit_errors) : south_(south), noise_(noise), explicit_(explicit_errors) {
    PlaceStations();
    for (const auto& [from, to] : Pairs{{"C1", "G1"}, {"C1", "K 412"}, {"G1", "G2"}, {"K 412", "G2"}, {"G2", "G1"}}) {
      Vector(from, to);
    }
    first_conventional_ = rows_.size();
    Line("DB G1");
    Record("DM", {"C1"}, {1.552, 1.8});
    Record("DM", {"T1"}, {1.552, 1.7});
    Record("DN", {"G2"}, {1.552, 1.65});
    Line("DE");
    Line("DB T1");
    Record("DM", {"G1"}, {1.6, 1.8});
    Record("DM", {"T2"}, {1.6, 1.75});
    Record("DM", {"T3"}, {1.6, 2.0});
    Line("DE");
    Line("DB T1");
    Record("DN", {"G1"}, {1.48, 1.8});
    Record("DN", {"T2"}, {1.48, 1.75});
    Line("DE");
    Record("A", {"T2", "T1", "T3"}, {1.5, 1.8, 1.7});
    Line(".REFRACTION 0.13");
    Line(".UNITS USFEET");
    Record("M", {"T3", "T2", "T4"}, {1.585, 1.676, 1.494});
    Record("D", {"T3", "T1"}, {1.555, 1.829});
    Line(".UNITS METERS");
    Record("B", {"T4", "T5"}, {});
    Record("D", {"T4", "T5"}, {1.5, 1.7});
    Record("V", {"T4", "T5"}, {1.5, 1.7});
    Record("V", {"T5", "T4"}, {1.6, 1.55});
    Line(".REFRACTION 0.07");
    Line("DB T5");
    Record("DM", {"T4"}, {1.45, 1.6});
    Record("DM", {"C2"}, {1.45, 1.9});
    Record("DM", {"T6"}, {1.45, 1.6});
    Record("DN", {"T7"}, {1.45, 1.6});
    Line("DE");
    SideShot("T5", "T4", {1600, 600, 27}, {1.45, 1.6, 1.8});
    Record("D", {"T7", "T5"}, {1.5, 1.45});
    Record("V", {"T7", "T5"}, {1.5, 1.45});
    Record("A", {"T4", "T8", "T5"}, {1.5, 1.6, 1.7});
    Record("D", {"T4", "T8"}, {1.5, 1.6});
    for (const auto& [from, to] :
         Pairs{{"C1", "G1"}, {"G1", "T1"}, {"T1", "T2"}, {"T3", "T4"}, {"K 412", "C1"}, {"T8", "T4"}}) {
      Level(from, to);
    }
  }

  const std::vector<std::string>& InfoVec() const { return vec_; }
  const std::vector<std::string>& InfoObs() const { return obs_; }
  const std::vector<std::string>& GeoidOut() const { return geoid_; }
  const State& Truth() const { return truth_; }
  const std::vector<Row>& Rows() const { return rows_; }
  const Vec3& SideShotPoint() const { return side_shot_; }
  size_t FirstConventionalRow() const { return first_conventional_; }
  // The station of a name (as the program holds it: 8 columns).
  static int Index(const std::string& name) {
    for (size_t s = 0; s < std::size(kMarks); ++s) {
      if (TrimRight(name) == kMarks[s].name) return static_cast<int>(s);
    }
    ADD_FAILURE() << "no station " << name;
    return 0;
  }

 private:
  using Pairs = std::vector<std::pair<const char*, const char*>>;

  // The true positions, the control records (of the truth rounded as they
  // carry it) with the rows that hold them, and the geoid heights.
  void PlaceStations() {
    const Place centre{Radians(kCentreLatitude), Radians(kCentreLongitude), kCentreHeight};
    const Frame f = FrameAt(centre);
    Vec3 first{};  // the first control station in the north
    for (const Mark& m : kMarks) {
      Vec3 x = EarthCentred(centre) + m.east * f.east + m.north * f.north + m.up * f.up;
      if (m.role == Role::kControl) {
        const Place p = PlaceOf(x);
        const Dms latitude = RoundedDms(p.latitude), longitude = RoundedDms(p.longitude);
        const double height = std::round(p.height * 1e4) / 1e4;
        x = EarthCentred({latitude.Radians(), -longitude.Radians(), height});
        vec_.push_back(FormatControlRecord({' ', m.name, south_, latitude.degrees, latitude.minutes, latitude.seconds,
                                            kControlDeviations[0], longitude.degrees, longitude.minutes,
                                            longitude.seconds, kControlDeviations[1], height, kControlDeviations[2],
                                            &m == &kMarks[1] ? 1 : 0}));  // C2: the last control
      } else if (m.role == Role::kVectors) {
        // Whole tenths of a millimetre from the first control station, as
        // vector records carry them.
        for (size_t axis = 0; axis < 3; ++axis) {
          x[axis] = first[axis] + std::round((x[axis] - first[axis]) * 1e4) / 1e4;
        }
      }
      if (&m == &kMarks[0]) first = x;
      truth_.x.push_back(south_ ? Vec3{x[0], x[1], -x[2]} : x);
      geoid_heights_.push_back(std::round((-35.2 + 0.000137 * m.east - 0.00009 * m.north) * 1e3) / 1e3);
      geoid_.push_back(kGeoidHeightRecord.FormatLine({std::string(31, ' '), geoid_heights_.back(), m.name}));
      if (m.role != Role::kControl) continue;
      for (int axis = 0; axis < 3; ++axis) {
        Row r{.kind = Kind::kHeldLocal, .at = Index(m.name), .axis = axis, .known = truth_.x.back()};
        r.observed = ExactObservation(r, truth_);
        r.sigma = kControlDeviations[static_cast<size_t>(axis)];
        rows_.push_back(r);
      }
    }
  }

  // The noise of an observation of `sigma`; the mirror turns it with the
  // sense of the observation (`turns`).
  double Noise(double sigma, bool turns) {
    const double e = noise_ * sigma * unit_noise_(rng_);
    return south_ && turns ? -e : e;
  }

  void Vector(const char* from, const char* to) {
    const int f = Index(from), t = Index(to);
    std::array<double, 3> d{};
    for (size_t axis = 0; axis < 3; ++axis) {
      d[axis] = truth_.x[static_cast<size_t>(t)][axis] - truth_.x[static_cast<size_t>(f)][axis] +
                Noise(kVectorDeviations[axis], axis == 2);
    }
    vec_.push_back(FormatVectorRecord(
        {' ', from, to, d[0], kVectorDeviations[0], d[1], kVectorDeviations[1], d[2], kVectorDeviations[2]}));
    const VectorRecord read = ReadVectorRecord(vec_.back()).value();
    const std::array<double, 3> value = {read.dx, read.dy, read.dz};
    for (size_t axis = 0; axis < 3; ++axis) {
      rows_.push_back({.kind = Kind::kVector,
                       .at = f,
                       .to = t,
                       .axis = static_cast<int>(axis),
                       .observed = value[axis],
                       .sigma = kVectorDeviations[axis]});
    }
  }

  // A field as written, and the value the program reads from it.
  struct Field {
    std::string text;
    double value = 0;
  };
  // A length in the current unit, read back in metres.
  Field Length(double metres) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", geodesy::ConvertLength(metres, geodesy::LengthUnit::kMetre, unit_));
    return {text, geodesy::ConvertLength(std::stod(text), unit_, geodesy::LengthUnit::kMetre)};
  }
  // An angle: a direction in degrees-minutes-seconds, others in decimal degrees.
  static Field AngleOf(double radians, bool dms) {
    char text[48];
    if (dms) {
      const double seconds = FullTurn(radians) * 648000.0 / pi;
      const auto minutes = static_cast<long long>(seconds / 60);
      std::snprintf(text, sizeof text, "%lld-%lld-%.7f", minutes / 60, minutes % 60,
                    seconds - 60.0 * static_cast<double>(minutes));
    } else {
      std::snprintf(text, sizeof text, "%.11f", radians * 180 / pi);
    }
    return {text, ParseAngle(text).value()};
  }

  // HI/HT (or HI/HTback/HTfore) in the current unit; `read` gets the metres
  // the program reads.
  std::string HeightsField(const std::vector<double>& heights, std::vector<double>& read) const {
    std::string text;
    for (const double metres : heights) {
      const Field f = Length(metres);
      text += text.empty() ? ' ' : '/';
      text += f.text;
      read.push_back(f.value);
    }
    return text;
  }

  // A line without an observation: a set's DB or DE, or a dot-line.
  void Line(const std::string& text) {
    obs_.push_back(text);
    if (text.starts_with("DB ")) {
      set_at_ = Index(text.substr(3));
      const double north = 0.3 + 1.1 * static_cast<double>(truth_.orientation.size());
      truth_.orientation.push_back(FullTurn(south_ ? pi - north : north));
    } else if (text.starts_with(".REFRACTION ")) {
      refraction_ = std::stod(text.substr(12));
    } else if (text.starts_with(".UNITS ")) {
      unit_ = text == ".UNITS USFEET" ? geodesy::LengthUnit::kUsSurveyFoot : geodesy::LengthUnit::kMetre;
    }
  }

  // A record of one observation (DN, DM, A, M, D, V or B) of the stations it
  // names (DN and DM: the target of the open set), with the slope distance
  // and zenith angle of its line for DM and M; then its standard errors and
  // its heights (HI/HT, or HI/HTback/HTfore).
  void Record(const std::string& code, const std::vector<std::string>& names, const std::vector<double>& heights) {
    const Kind kind = code[0] == 'D' && code.size() == 2 ? Kind::kDirection
                      : code == "A" || code == "M"       ? Kind::kAngle
                      : code == "D"                      ? Kind::kDistance
                      : code == "V"                      ? Kind::kZenith
                                                         : Kind::kAzimuth;
    Row first{.kind = kind,
              .at = kind == Kind::kDirection ? set_at_ : Index(names.front()),
              .to = Index(names.back()),
              .back = Index(names[names.size() / 2]),
              .set = static_cast<int>(truth_.orientation.size()) - 1,
              .refraction = refraction_};
    std::string line = code + " ";
    for (const std::string& name : names) {
      if (&name != &names.front()) line += '-';
      line += Written(name);
    }
    std::vector<double> read;
    const std::string texts = HeightsField(heights, read);
    if (!read.empty()) first.hi = read.front(), first.ht = read.back(), first.ht_back = read[read.size() / 2];
    std::vector<Row> rows = {first};
    if (code == "DM" || code == "M") {
      for (const Kind measured : {Kind::kDistance, Kind::kZenith}) {
        rows.push_back(first);
        rows.back().kind = measured;
      }
    }
    std::string errors;
    for (Row& r : rows) {
      r.sigma = SigmaOf(r.kind);
      r.observed = ValueOf(r, truth_) + Noise(r.sigma, r.kind != Kind::kDistance && r.kind != Kind::kZenith);
      const Field value = r.Angular() ? AngleOf(r.observed, r.kind == Kind::kDirection) : Length(r.observed);
      line += " " + value.text;
      r.observed = value.value;
      errors += ErrorField(r);
      rows_.push_back(r);
    }
    obs_.push_back(line + errors + texts);
  }

  // An SS record at `at` from `back` to the point east, north and up of the
  // centre (metres), exact: its angle, slope distance and zenith angle.
  void SideShot(const char* at, const char* back, const Vec3& offset, const std::vector<double>& heights) {
    const Place centre{Radians(kCentreLatitude), Radians(kCentreLongitude), kCentreHeight};
    const Frame f = FrameAt(centre);
    side_shot_ = EarthCentred(centre) + offset[0] * f.east + offset[1] * f.north + offset[2] * f.up;
    if (south_) side_shot_[2] = -side_shot_[2];
    State with_point = truth_;
    with_point.x.push_back(side_shot_);
    Row r{.at = Index(at), .to = static_cast<int>(truth_.x.size()), .back = Index(back), .refraction = refraction_};
    std::string line = "SS ";
    line += Written(at) + "-" + Written(back) + "-P1";
    std::vector<double> read;
    const std::string texts = HeightsField(heights, read);
    r.hi = read[0], r.ht_back = read[1], r.ht = read[2];
    for (const Kind kind : {Kind::kAngle, Kind::kDistance, Kind::kZenith}) {
      r.kind = kind;
      const double value = ValueOf(r, with_point);
      line += ' ';
      line += (r.Angular() ? AngleOf(value, false) : Length(value)).text;
    }
    obs_.push_back(line + texts);
  }

  // An L record over a run of 800 m.
  void Level(const char* from, const char* to) {
    const auto f = static_cast<size_t>(Index(from)), t = static_cast<size_t>(Index(to));
    Row r{.kind = Kind::kLevel,
          .at = Index(from),
          .to = Index(to),
          .geoid_rise = geoid_heights_[t] - geoid_heights_[f],
          .sigma = kLevelMetres};
    const Field value = Length(ValueOf(r, truth_) + Noise(kLevelMetres, false));
    r.observed = value.value;
    obs_.push_back("L " + Written(from) + "-" + Written(to) + " " + value.text + " " + Length(800).text +
                   ErrorField(r));
    rows_.push_back(r);
  }

  static double SigmaOf(Kind kind) {
    switch (kind) {
      case Kind::kDirection:
        return kDirectionSeconds * kRadiansPerSecond;
      case Kind::kAngle:
        return kAngleSeconds * kRadiansPerSecond;
      case Kind::kAzimuth:
        return kAzimuthSeconds * kRadiansPerSecond;
      case Kind::kZenith:
        return kZenithSeconds * kRadiansPerSecond;
      default:
        return kDistanceMetres;
    }
  }
  // A standard error field when they are written: arc-seconds, or a length
  // in the current unit (the row keeps what the program reads).
  std::string ErrorField(Row& r) const {
    if (!explicit_) return "";
    if (r.Angular()) {
      char text[32];
      std::snprintf(text, sizeof text, " %.2f", r.sigma / kRadiansPerSecond);
      return text;
    }
    const Field f = Length(r.sigma);
    r.sigma = f.value;
    return " " + f.text;
  }
  // INFO.OBS's names: `_` for a blank.
  static std::string Written(std::string name) {
    for (char& c : name) c = c == ' ' ? '_' : c;
    return name;
  }

  bool south_;
  double noise_;
  bool explicit_;
  std::mt19937 rng_{1234567};
  std::normal_distribution<double> unit_noise_{0.0, 1.0};
  geodesy::LengthUnit unit_ = geodesy::LengthUnit::kMetre;
  double refraction_ = kDefaultRefraction;
  int set_at_ = 0;
  State truth_;
  Vec3 side_shot_{};
  std::vector<double> geoid_heights_;
  std::vector<std::string> vec_, obs_, geoid_;
  std::vector<Row> rows_;
  size_t first_conventional_ = 0;
};

void WriteProject(const TempProject& project, const Survey& survey) {
  project.Write("INFO.VEC", survey.InfoVec());
  project.Write(kObservationFileName, survey.InfoObs());
  project.Write(kGeoidHeightFileName, survey.GeoidOut());
  project.Write("KORVAL.INF", {e2e::KorvalInf(2, 1, 1, 0, 1, 1, 0.0001)});
}

// One pass of the adjustment as the run makes it with conventional
// observations, on NAD 83 with every control station held by its
// deviations: INFO.VEC and INFO.OBS read, the stations renumbered, their
// approximate positions found, the default errors settled, the joint
// solution and its statistics.
struct Adjusted {
  Network network;
  ObservationSolution solution;
  PassStatistics stats;
  std::string console;
};
Adjusted AdjustLikeTheRun(const TempProject& project) {
  Adjusted a;
  std::istringstream in;
  std::ostringstream out;
  const geodesy::Datum datum = geodesy::kNad83;
  RunProgram(in, out, project.dir(), [&](Session& session) {
    RecordFile& info_vec = session.OpenOrStop("INFO.VEC", OpenMode::kExisting, " INFO.VEC NOT FOUND - STOP");
    ReadProjectFile(session, info_vec, datum, a.network);
    session.Close(info_vec);
    const ObservationsRead read = ReadObservations(session, a.network);
    RecordFile* temp_ppp = session.OpenScratch();
    RecordFile* report = session.OpenScratch();
    const BandInfo band = RenumberStations(session.console(), a.network, *temp_ppp, *report);
    const ApproximatePositions start = FindApproximatePositions(a.network, datum);
    if (!start.unplaced.empty()) {
      for (const int s : start.unplaced)
        ADD_FAILURE() << a.network.stations[static_cast<size_t>(s)].name << " not placed";
      return;
    }
    SettleDefaultErrors(a.network, read.pending, start.positions, datum);
    const SolverSetup setup = JointSetupOf(a.network, band.band, datum, start.positions, start.orientations);
    a.solution = SolveJoint(a.network, setup, Constraint::kAllControl);
    if (a.solution.singular_station) {
      ADD_FAILURE() << "singular at station " << *a.solution.singular_station;
      return;
    }
    EXPECT_TRUE(a.solution.converged);
    ApplyJointSolution(a.network, a.solution, setup.unknowns);
    a.network.orientations = a.solution.extras;
    a.stats = EvaluatePass(a.network, datum, Constraint::kAllControl);
  });
  a.console = out.str();
  return a;
}

Vec3 PositionOf(const Station& s) { return {s.x, s.y, s.z}; }

// Exact observations of every kind, the default standard errors, feet and
// metres, refraction and a geoid that rises: the whole run recovers the true
// positions, and so does each step of it to a hundredth of a millimetre.
TEST(ConventionalKindsTest, ExactObservationsRecoverTheTruePositions) {
  TempProject project;
  const Survey survey(false, 0.0, false);
  WriteProject(project, survey);
  const Adjusted adjusted = AdjustLikeTheRun(project);
  EXPECT_EQ(adjusted.console.find("INFO.OBS ("), std::string::npos) << adjusted.console;
  ASSERT_EQ(adjusted.stats.conventional.size(), survey.Rows().size() - survey.FirstConventionalRow());
  for (const Station& s : adjusted.network.stations) {
    SCOPED_TRACE(s.name);
    const Vec3 truth = survey.Truth().x[static_cast<size_t>(survey.Index(s.name))];
    EXPECT_LT(Norm(PositionOf(s) - truth), 1e-5);
  }
  EXPECT_EQ(adjusted.stats.degrees_of_freedom, static_cast<int>(survey.Rows().size()) - 3 * 13 - 4);
  EXPECT_LT(adjusted.stats.sigma0, 1e-3);
  const std::vector<geodesy::Cartesian> shots = SideShotPositions(adjusted.network, geodesy::kNad83);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_LT(Norm(Vec3{shots[0].x, shots[0].y, shots[0].z} - survey.SideShotPoint()), 1e-5);

  const korval::testing::RunResult run = korval::testing::RunWithAnswers(project, netadj::Run, {""});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  const std::vector<std::string> report = project.Lines("OUT.VEC");
  EXPECT_EQ(e2e::FiguresAfter(report, "STANDARD ERROR OF UNIT WEIGHT IS"), std::vector<double>{0.0});
  EXPECT_EQ(e2e::FiguresAfter(report, "     WITH "), std::vector<double>{adjusted.stats.degrees_of_freedom * 1.0});
  const auto lists = e2e::StationLists(report);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].size(), std::size(kMarks) + 1);  // the side shot last
  for (const e2e::ReportedStation& s : lists[0]) {
    SCOPED_TRACE(s.name);
    const Place truth = PlaceOf(&s == &lists[0].back() ? survey.SideShotPoint()
                                                       : survey.Truth().x[static_cast<size_t>(survey.Index(s.name))]);
    EXPECT_NEAR(s.latitude * 3600, truth.latitude * 648000 / pi, 0.0000051);
    EXPECT_NEAR(s.longitude_west * 3600, -truth.longitude * 648000 / pi, 0.0000051);
    EXPECT_NEAR(s.height, truth.height, 0.000051);
  }

  // The elevations list the side shot after the stations, as they list them.
  project.Write("KORVAL.INF", {e2e::KorvalInf(2, 1, 1, 0, 1, 3, 10.0)});
  ASSERT_EQ(korval::testing::RunWithAnswers(project, netadj::Run, {""}).exit_status, 0);
  const std::vector<std::string> with_elevations = project.Lines("OUT.VEC");
  ASSERT_FALSE(with_elevations.empty());
  const std::string& last = with_elevations.back();
  ASSERT_EQ(last.substr(0, 9), " P1      ") << last;
  std::istringstream fields(last);
  std::string name;
  double metres = 0;
  fields >> name >> metres;
  EXPECT_NEAR(metres, PlaceOf(survey.SideShotPoint()).height - 10.0, 0.00006);
}

// Noisy observations against the independent dense Gauss-Newton adjustment
// of the same rows, in both hemispheres; the southern network is the mirror
// of the northern one and adjusts to its mirror: the same sigma0, degrees of
// freedom and residuals, the senses of directions, angles, azimuths and the
// vectors' Z turned.
TEST(ConventionalKindsTest, NoisyNetworkAgreesWithDenseAdjustmentAndItsMirror) {
  std::vector<Adjusted> hemispheres;
  std::vector<geodesy::Cartesian> shots;
  for (const bool south : {false, true}) {
    SCOPED_TRACE(south ? "south" : "north");
    TempProject project;
    const Survey survey(south, 1.0, true);
    WriteProject(project, survey);
    Adjusted adjusted = AdjustLikeTheRun(project);
    EXPECT_EQ(adjusted.console.find("INFO.OBS ("), std::string::npos) << adjusted.console;
    ASSERT_EQ(adjusted.stats.conventional.size(), survey.Rows().size() - survey.FirstConventionalRow());
    const DenseSolution dense = AdjustDense(survey.Rows(), survey.Truth(), 1.0 / 16);
    EXPECT_EQ(adjusted.stats.degrees_of_freedom, dense.dof);
    EXPECT_NEAR(adjusted.stats.sigma0, dense.sigma0, 1e-6 * dense.sigma0);
    for (const Station& s : adjusted.network.stations) {
      SCOPED_TRACE(s.name);
      EXPECT_LT(Norm(PositionOf(s) - dense.state.x[static_cast<size_t>(survey.Index(s.name))]), 1e-5);
    }
    const size_t first = survey.FirstConventionalRow();
    for (size_t k = 0; k < adjusted.stats.conventional.size(); ++k) {
      const double tolerance = survey.Rows()[first + k].Angular() ? 1e-8 : 1e-6;
      EXPECT_NEAR(adjusted.stats.conventional[k].residual, dense.residuals[first + k], tolerance) << k;
    }
    hemispheres.push_back(std::move(adjusted));
    shots.push_back(SideShotPositions(hemispheres.back().network, geodesy::kNad83).at(0));
  }
  const Adjusted& north = hemispheres[0];
  const Adjusted& south = hemispheres[1];
  EXPECT_EQ(south.stats.degrees_of_freedom, north.stats.degrees_of_freedom);
  EXPECT_NEAR(south.stats.sigma0, north.stats.sigma0, 1e-9 * north.stats.sigma0);
  for (size_t s = 0; s < north.network.stations.size(); ++s) {
    const Station& n = north.network.stations[s];
    const Station& m = south.network.stations[s];
    ASSERT_EQ(m.name, n.name);
    EXPECT_LT(Norm(PositionOf(m) - Vec3{n.x, n.y, -n.z}), 1e-7) << n.name;
  }
  EXPECT_LT(Norm(Vec3{shots[1].x, shots[1].y, shots[1].z} - Vec3{shots[0].x, shots[0].y, -shots[0].z}), 1e-7);
  for (size_t m = 0; m < north.stats.vectors.size(); ++m) {
    EXPECT_NEAR(south.stats.vectors[m].rx, north.stats.vectors[m].rx, 1e-9);
    EXPECT_NEAR(south.stats.vectors[m].ry, north.stats.vectors[m].ry, 1e-9);
    EXPECT_NEAR(south.stats.vectors[m].rz, -north.stats.vectors[m].rz, 1e-9);
  }
  for (size_t k = 0; k < north.network.conventional.size(); ++k) {
    const Conventional& c = north.network.conventional[k];
    const bool turns = std::holds_alternative<Direction>(c) || std::holds_alternative<HorizontalAngle>(c) ||
                       std::holds_alternative<Azimuth>(c);
    EXPECT_NEAR(south.stats.conventional[k].residual, (turns ? -1 : 1) * north.stats.conventional[k].residual, 1e-10)
        << k;
  }
}

}  // namespace
}  // namespace korval::netadj

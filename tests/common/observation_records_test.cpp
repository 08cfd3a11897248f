/*
 * Drives ReadObservationFile over whole texts and checks the ObservationFile it returns: each kept
 * record with its code, stations, values in radians or metres and their standard errors, the
 * direction sets, and the notes, each tied to a line and marked set aside or kept. Table-driven
 * tests pair a record text with the exact member values or the exact reason expected, so a change
 * to any message or unit conversion fails here. Later tests follow state that runs down a file in
 * line order: .UNITS, .ERRORS and .REFRACTION act only on the lines after them, and DB opens a set
 * that DE, the next DB or the end of the file closes. The last test checks the name, angle and
 * code writers, whose text the reader must read back.
 */
#include "common/observation_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korval {
namespace {

using Code = ObservationCode;
using Kind = GivenError::Kind;

// Degrees, minutes and seconds in radians, as every reader of an angle must
// make them.
double Dms(double d, double m = 0, double s = 0) { return (d + m / 60.0 + s / 3600.0) * geodesy::kPi / 180.0; }
// 648000 is the number of arc-seconds in π radians (180 × 3600), so Seconds(3600) equals Dms(1).
double Seconds(double s) { return s * geodesy::kPi / 648000.0; }
// A US survey foot is exactly 1200/3937 m; the reader must give this same double, since the cases
// compare values with EXPECT_EQ.
double UsFeet(double feet) { return feet * 1200.0 / 3937.0; }
double Feet(double feet) { return feet * 0.3048; }

// A standard error written on the record itself, already in the record's units: radians for
// angles, as in Given(Seconds(4.16)), and metres for lengths, as in Given(UsFeet(0.01)).
GivenError Given(double value) { return {Kind::kGiven, value}; }
// The error a value carries when its record gives none, or gives & in its place; every member a
// case does not list must hold this.
constexpr GivenError kDefault{};
// What ! on a record yields: the value is held fixed, with an error value of 0.
constexpr GivenError kFixed{Kind::kFixed, 0};

// Finds the kept record read from a 1-based line, or nullptr when that line was set aside or
// produced no record.
const ObservationRecord* RecordAt(const ObservationFile& file, int line) {
  for (const ObservationRecord& record : file.records) {
    if (record.line == line) return &record;
  }
  return nullptr;
}

using R = ObservationRecord;

// A value the record must hold in the member that names it.
struct HeldValue {
  // A pointer to the ObservationRecord member, so one loop can check each measured member in turn.
  MeasuredValue R::*member;
  double value;
  GivenError error = kDefault;
};

struct RecordCase {
  std::string_view text;  // the record on its last line, or before the DE of its set
  Code code;
  std::string at, from, to;
  std::vector<HeldValue> values;
  // Heights after unit conversion; a pair HI/HT gives the same HT to ht_back and ht, so 1.5/1.6
  // yields 1.5, 1.6, 1.6, while three values fill the three members in order.
  double hi = 0, ht_back = 0, ht = 0;
};

constexpr auto kHorizontal = &R::horizontal;
constexpr auto kSlope = &R::slope_distance;
constexpr auto kZenith = &R::zenith;

// Angles are wrapped into 0 to 360 degrees, so -10 gives 350 and 370-0-0 gives 10, and -0-0-0 and
// -360 must give +0. .UNITS converts lengths, heights and their errors to metres, but angle errors
// stay in arc-seconds.
TEST(ObservationRecords, EveryRecordFormReadsInTheSuitesUnits) {
  const RecordCase cases[] = {
      {"DB 100\nDM APOG 0-0-0 106.8333 86-41-24.98 4.16 0.0038 6.22\nDE", Code::kDirectionMeasure, "", "", "APOG",
       {{kHorizontal, 0, Given(Seconds(4.16))}, {kSlope, 106.8333, Given(0.0038)},
        {kZenith, Dms(86, 41, 24.98), Given(Seconds(6.22))}}},
      {"db K_412\n\tdn  k_413_ 359-59-59.9 & 1.5/1.6  # foresight\nde", Code::kDirection, "", "", "k 413",
       {{kHorizontal, Dms(359, 59, 59.9)}}, 1.5, 1.6, 1.6},
      {"A S1-S2-S3 -10 ! 1.5/1.2/1.3", Code::kAngle, "S1", "S2", "S3", {{kHorizontal, Dms(350), kFixed}}, 1.5, 1.2,
       1.3},
      {"a S1-S2-S3 370-0-0 2", Code::kAngle, "S1", "S2", "S3", {{kHorizontal, Dms(10), Given(Seconds(2))}}},
      {"A S1-S2-S3 -0-0-0", Code::kAngle, "S1", "S2", "S3", {{kHorizontal, 0.0}}},
      {"A S1-S2-S3 -360", Code::kAngle, "S1", "S2", "S3", {{kHorizontal, 0.0}}},
      {".UNITS USFEET\nD S1-S2 100 0.01 5/5.5", Code::kDistance, "", "S1", "S2",
       {{kSlope, UsFeet(100), Given(UsFeet(0.01))}}, UsFeet(5), UsFeet(5.5), UsFeet(5.5)},
      {".units ifeet\nV S1-S2 90.5 3", Code::kZenith, "", "S1", "S2", {{kZenith, Dms(90.5), Given(Seconds(3))}}},
      {"M S1-S2-S2 12-30 50.5 90 & 0.002 !", Code::kMeasure, "S1", "S2", "S2",
       {{kHorizontal, Dms(12, 30)}, {kSlope, 50.5, Given(0.002)}, {kZenith, Dms(90), kFixed}}},
      {"B GPS5-GPS2 323-3-48.33 0.001", Code::kAzimuth, "", "GPS5", "GPS2",
       {{kHorizontal, Dms(323, 3, 48.33), Given(Seconds(0.001))}}},
      {".UNITS IFEET\nL BM1-BM2 -1.25 1000", Code::kLevel, "", "BM1", "BM2",
       {{&R::height_difference, Feet(-1.25)}, {&R::run_length, Feet(1000)}}},
      {"L BM1-BM2 +0.5 0 0.002", Code::kLevel, "", "BM1", "BM2",
       {{&R::height_difference, 0.5, Given(0.002)}, {&R::run_length, 0}}},
      {"SS S1-S2-P9 45-0-0 1e1 91-0-0 1.5/2", Code::kSideShot, "S1", "S2", "P9",
       {{kHorizontal, Dms(45)}, {kSlope, 10}, {kZenith, Dms(91)}}, 1.5, 2, 2},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ObservationFile file = ReadObservationFile(c.text);
    EXPECT_TRUE(file.notes.empty()) << file.notes.front().reason;
    ASSERT_EQ(file.records.size(), 1u);
    const ObservationRecord& record = file.records.front();
    EXPECT_EQ(record.code, c.code);
    const bool in_set = c.code == Code::kDirection || c.code == Code::kDirectionMeasure;
    EXPECT_EQ(record.line, static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) + (in_set ? 0 : 1));
    EXPECT_EQ(record.at, c.at);
    EXPECT_EQ(record.from, c.from);
    EXPECT_EQ(record.to, c.to);
    // Every value in its member, to the bit; the members the record does not
    // hold stay 0 with the default.
    for (const auto member : {kHorizontal, kSlope, kZenith, &R::height_difference, &R::run_length}) {
      const auto held =
          std::find_if(c.values.begin(), c.values.end(), [&](const HeldValue& v) { return v.member == member; });
      // A member the case does not list must read as 0 with the default error.
      const HeldValue expected = held != c.values.end() ? *held : HeldValue{member, 0.0};
      const MeasuredValue& got = record.*member;
      EXPECT_EQ(got.value, expected.value);
      // EXPECT_EQ treats -0 and +0 as equal, so the sign bit is checked on its own.
      EXPECT_FALSE(std::signbit(got.value) && expected.value == 0) << "-0";
      EXPECT_EQ(got.error.kind, expected.error.kind);
      EXPECT_EQ(got.error.value, expected.error.value);
    }
    EXPECT_EQ(record.hi, c.hi);
    EXPECT_EQ(record.ht_back, c.ht_back);
    EXPECT_EQ(record.ht, c.ht);
    // Sets are counted from 0 in file order; -1 marks a record outside any set.
    EXPECT_EQ(record.set, in_set ? 0 : -1);
  }
}

// The one reason for a zenith of exactly 0 or 180 degrees, of 360, or below 0; a reading strictly
// between 180 and 360 is turned, not refused, as the reverse-face test shows.
constexpr std::string_view kZenithFaces =
    "ZENITH ANGLE NOT BETWEEN 0 AND 180 DEGREES (OR 180 AND 360 ON THE REVERSE FACE)";

struct BadCase {
  std::string_view text;
  int line;
  std::string_view reason;
};

// Each case must leave a note on its line, marked set aside, and no record on that line; notes on
// other lines are not checked. Limits apply after conversion to metres: 328084 US feet is about
// 100000.2 m and an HT of -330 international feet is -100.584 m, both past their limits though the
// numbers look in range. An empty set is named at its DB line.
TEST(ObservationRecords, EveryBadLineIsNamedWithItsReasonAndSetAside) {
  const BadCase cases[] = {
      {"X S1-S2 10", 1, "UNKNOWN RECORD CODE"},
      {"D S1 10", 1, "WRONG NUMBER OF STATIONS (D NAMES FROM-TO)"},
      {"A S1-S2-S3-S4 10", 1, "WRONG NUMBER OF STATIONS (A NAMES AT-FROM-TO)"},
      {"DB", 1, "NO STATIONS (DB NAMES AT)"},
      {"D S1-S2", 1, "NO SLOPE DISTANCE"},
      {"DB S1\nDM S2 0 10", 2, "NO ZENITH ANGLE"},
      {"D S1-S2 0", 1, "SLOPE DISTANCE NOT GREATER THAN 0"},
      {"D S1-S2 -5", 1, "SLOPE DISTANCE NOT GREATER THAN 0"},
      {"D S1-S2 nan", 1, "SLOPE DISTANCE CANNOT BE READ"},
      {"D S1-S2 inf", 1, "SLOPE DISTANCE CANNOT BE READ"},
      {"D S1-S2 0x1p3", 1, "SLOPE DISTANCE CANNOT BE READ"},
      {"D S1-S2 1e999", 1, "SLOPE DISTANCE CANNOT BE READ"},
      {"D S1-S2 10,5", 1, "SLOPE DISTANCE CANNOT BE READ"},
      {"D S1-S2 10 0", 1, "STANDARD ERROR OF THE SLOPE DISTANCE NOT GREATER THAN 0"},
      {"D S1-S2 10 -0.01", 1, "STANDARD ERROR OF THE SLOPE DISTANCE NOT GREATER THAN 0"},
      {"D S1-S2 10 x", 1, "STANDARD ERROR OF THE SLOPE DISTANCE CANNOT BE READ"},
      {"D S1-S2 10 0.01 0.02", 1, "TOO MANY FIELDS"},
      {"M S1-S2-S3 0 10 90 1 2", 1, "M TAKES 3 STANDARD ERRORS OR NONE (& FOR A DEFAULT)"},
      {"SS S1-S2-P1 0 10 90 0.1", 1, "TOO MANY FIELDS"},
      {"V S1-S2 0", 1, kZenithFaces},
      {"V S1-S2 180-0-0", 1, kZenithFaces},
      {"V S1-S2 360", 1, kZenithFaces},
      {"V S1-S2 -90", 1, kZenithFaces},
      // Values no instrument gives.
      {"D S1-S2 1e30", 1, "SLOPE DISTANCE BEYOND 99999.9999 M"},
      {".UNITS USFEET\nD S1-S2 328084", 2, "SLOPE DISTANCE BEYOND 99999.9999 M"},
      {"L S1-S2 -100000 10", 1, "HEIGHT DIFFERENCE BEYOND 99999.9999 M"},
      {"D S1-S2 10 1e-320", 1, "STANDARD ERROR OF THE SLOPE DISTANCE OUTSIDE 0.000001 TO 9999.9999 M"},
      {"D S1-S2 10 10000", 1, "STANDARD ERROR OF THE SLOPE DISTANCE OUTSIDE 0.000001 TO 9999.9999 M"},
      {"A S1-S2-S3 10 0.0009", 1, "STANDARD ERROR OF THE ANGLE OUTSIDE 0.001 TO 9999.9999 SECONDS"},
      {"L S1-S2 1 1e-320", 1, "RUN LENGTH GIVES A DEFAULT STANDARD ERROR OUTSIDE 0.000001 TO 9999.9999 M"},
      {"L S1-S2 1 1e30", 1, "RUN LENGTH GIVES A DEFAULT STANDARD ERROR OUTSIDE 0.000001 TO 9999.9999 M"},
      {".ERRORS & 9999 & & 9999\nD S1-S2 10", 2,
       "DEFAULT STANDARD ERROR OF THE SLOPE DISTANCE OUTSIDE 0.000001 TO 9999.9999 M"},
      {"A S1-S2-S3 10 1.5/6371000", 1, "HI/HT BEYOND 100 M"},
      {".UNITS IFEET\nD S1-S2 10 1.5/-330", 2, "HI/HT BEYOND 100 M"},
      {".REFRACTION 1e300", 1, ".REFRACTION OUTSIDE -1 TO 1"},
      {".ERRORS 2 1e200", 1, "DISTANCE CONSTANT ERROR OF .ERRORS OUTSIDE 0.000001 TO 9999.9999 M"},
      {".ERRORS 1e-9", 1, "ANGLE ERROR OF .ERRORS OUTSIDE 0.001 TO 9999.9999 SECONDS"},
      {".ERRORS & & 2e6", 1, "DISTANCE PPM ERROR OF .ERRORS OUTSIDE 0 TO 1000000"},
      {"A S1-S2-S3 12-60-0", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"A S1-S2-S3 12-30-60", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"A S1-S2-S3 12.5-30", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"A S1-S2-S3 12-30.5-1", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"A S1-S2-S3 1-2-3-4", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"A S1-S2-S3 12--30", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"A S1-S2-S3 1e1", 1, "ANGLE CANNOT BE READ AS AN ANGLE"},
      {"B S1-S2 10 1/2", 1, "B TAKES NO HI/HT"},
      {"L S1-S2 1 10 1/2", 1, "L TAKES NO HI/HT"},
      {"L S1-S2 1 0", 1, "RUN LENGTH 0 WITH THE DEFAULT STANDARD ERROR"},
      {"L S1-S2 1 -5 0.01", 1, "RUN LENGTH NEGATIVE"},
      {"D S1-S2 10 1/2/3", 1, "D TAKES HI/HT, NOT HI/HTBACK/HTFORE"},
      {"A S1-S2-S3 10 1/nan", 1, "HI/HT CANNOT BE READ"},
      {"A S1-S2-S3 10 1//2", 1, "HI/HT CANNOT BE READ"},
      {"A S1-S2-S3 10 1/2/3/4", 1, "HI/HT CANNOT BE READ"},
      {"D ABCDEFGHI-S2 10", 1, "STATION NAME LONGER THAN 8 CHARACTERS"},
      {"D __-S2 10", 1, "STATION NAME EMPTY"},
      {"D S&1-S2 10", 1, "STATION NAME HOLDS /, &, ! OR A CONTROL CHARACTER"},
      {"D S1-S1 10", 1, "FROM AND TO ARE THE SAME STATION"},
      {"A S1-S1-S3 10", 1, "AT AND FROM ARE THE SAME STATION"},
      {"SS S1-S2-S1 0 10 90", 1, "AT AND TO ARE THE SAME STATION"},
      {"DB S1\nDN S1 10\nDN S2 0", 2, "TO IS THE STATION OF THE SET"},
      {"DN S2 10", 1, "DN OUTSIDE A DIRECTION SET"},
      {"DE", 1, "DE OUTSIDE A DIRECTION SET"},
      {"DB S1\nDN S2 0\nDE X", 3, "TOO MANY FIELDS"},
      {"DB S1 1/2", 1, "DB TAKES NO HI/HT"},
      {"DB S1\nDE", 1, "DIRECTION SET AT S1 HOLDS NO DIRECTION"},
      {".UNITS FEET", 1, ".UNITS TAKES METERS, USFEET OR IFEET"},
      {".ERRORS", 1, ".ERRORS TAKES 1 TO 7 VALUES"},
      {".ERRORS 1 2 3 4 5 6 7 8", 1, ".ERRORS TAKES 1 TO 7 VALUES"},
      {".ERRORS 0", 1, "ANGLE ERROR OF .ERRORS NOT GREATER THAN 0"},
      {".ERRORS 2 -1", 1, "DISTANCE CONSTANT ERROR OF .ERRORS NEGATIVE"},
      {".ERRORS & & & & & & nan", 1, "LEVELING ERROR OF .ERRORS CANNOT BE READ"},
      {".ERRORS & 0 0 & 0 0", 1, "DISTANCE ERRORS OF .ERRORS ALL 0"},
      {".REFRACTION", 1, ".REFRACTION TAKES ONE NUMBER"},
      {".REFRACTION inf", 1, ".REFRACTION TAKES ONE NUMBER"},
      {std::string_view("D\0S1-S2 10", 10), 1, "NUL BYTES IN THE LINE (A FILE SAVED AS UTF-16?)"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ObservationFile file = ReadObservationFile(c.text);
    const auto note = std::find_if(file.notes.begin(), file.notes.end(),
                                   [&](const ObservationNote& n) { return n.line == c.line; });
    ASSERT_NE(note, file.notes.end());
    EXPECT_EQ(note->reason, c.reason);
    EXPECT_TRUE(note->set_aside);
    // Setting a line aside drops its record entirely.
    EXPECT_EQ(RecordAt(file, c.line), nullptr);
  }
}

// A traverse as a data collector's listing gives it: sets of directions, each
// with its slope distance and zenith angle and every standard error written
// out, and one azimuth that orients the network.
TEST(ObservationRecords, ATraverseOfDirectionSetsReadsWithoutANote) {
  // CRLF ends every line; three DB ... DE sets of two DM records each, plus the B line, give 7
  // records and no note.
  const ObservationFile file = ReadObservationFile(
      "# every standard error written out\r\n.UNITS METERS\r\n.REFRACTION 0.14\r\n"
      "DB 100\r\nDM APOG 0-0-0 106.8333 86-41-24.98 4.16 0.0038 6.22\r\n"
      "DM PEAT 301-35-57.6 30.1874 92-29-12.58 14.53 0.0037 30\r\nDE\r\n"
      "DB 100\r\nDM APOG 0-0-0 106.8334 86-41-23.73 4.16 0.0038 6.22\r\n"
      "DM PEAT 301-36-1.1 30.1873 92-29-12.69 14.53 0.0037 30\r\nDE\r\n"
      "DB 101\r\nDM PEAT 0-0-0 27.953 95-59-38.21 15.74 0.0037 8.14\r\n"
      "DM 102 137-48-19.6 33.4407 88-2-7.22 13.11 0.0037 20\r\nDE\r\n"
      "B GPS5-GPS2 323-3-48.33 0.001\r\n");
  EXPECT_TRUE(file.notes.empty());
  ASSERT_EQ(file.sets.size(), 3u);
  ASSERT_EQ(file.records.size(), 7u);
  for (size_t k = 0; k < 6; ++k) {
    const ObservationRecord& record = file.records[k];
    EXPECT_EQ(record.code, Code::kDirectionMeasure);
    EXPECT_EQ(record.set, static_cast<int>(k / 2));
    EXPECT_EQ(record.refraction, 0.14);
    for (const auto member : {kHorizontal, kSlope, kZenith}) EXPECT_EQ((record.*member).error.kind, Kind::kGiven);
  }
  EXPECT_EQ(file.records[6].code, Code::kAzimuth);
  // Each set ends with its own DE, so all three are closed.
  EXPECT_TRUE(file.sets[0].closed && file.sets[1].closed && file.sets[2].closed);
}

TEST(ObservationRecords, AFileKeepsItsSetsDefaultsAndUnitsInLineOrder) {
  // Line numbers count every physical line, comment, blank and option lines included; the UTF-8
  // byte-order mark does not shift them, and LF, CRLF and a lone CR each end one line.
  const std::string text =
      "\xEF\xBB\xBF# a traverse\r\n"  // 1
      ".INST TS16\r\n"                 // 2  noted once, ignored
      ".ERRORS 1 0.003 & 3\r\n"        // 3
      "DB 100\r\n"                     // 4  set 0
      "DN APOG 0-0-0 # backsight\r\n"  // 5
      "DN PEAT 301-35-57.6\r\n"        // 6
      "DE\r\n"                         // 7
      ".inst other\n"                  // 8  the same keyword: not noted again
      ".UNITS USFEET\n"                // 9
      ".REFRACTION 0.14\r"             // 10 a CR alone ends the line
      "DB 101\n"                       // 11 set 1, ended by the next DB without its DE
      "DM 102 10 100 90\n"             // 12
      "DB 102\n"                       // 13 set 2: closes the open set, named
      "DN 101 0\n"                     // 14
      "DE\n"                           // 15
      "\n"                             // 16
      "D 100-101 50\n"                 // 17
      "DB 103\n"                       // 18 no direction: dropped
      "DE\n"                           // 19
      "DB 104\n"                       // 20 set 3, open at the end
      "DN 105 0";                      // 21
  const ObservationFile file = ReadObservationFile(text);

  std::vector<int> lines;
  for (const ObservationRecord& record : file.records) lines.push_back(record.line);
  // The DB on 18 and DE on 19 leave no record, and DN 105 on the unterminated last line is still
  // kept.
  EXPECT_EQ(lines, (std::vector<int>{5, 6, 12, 14, 17, 21}));
  ASSERT_EQ(file.sets.size(), 4u);
  EXPECT_EQ(file.sets[0].at, "100");
  EXPECT_TRUE(file.sets[0].closed);
  EXPECT_EQ(file.sets[1].line, 11);
  EXPECT_FALSE(file.sets[1].closed);
  EXPECT_EQ(file.sets[2].at, "102");
  EXPECT_TRUE(file.sets[2].closed);
  EXPECT_EQ(file.sets[3].at, "104");
  EXPECT_FALSE(file.sets[3].closed);
  EXPECT_EQ(RecordAt(file, 12)->set, 1);
  EXPECT_EQ(RecordAt(file, 14)->set, 2);
  EXPECT_EQ(RecordAt(file, 21)->set, 3);

  struct Expected {
    int line;
    std::string_view reason;
    bool set_aside;
  };
  // Notes come in line order. Only the empty set is set aside; the other notes warn and leave
  // their records in place.
  const Expected expected[] = {
      {2, "OPTION .INST IGNORED", false},
      {13, "DB INSIDE AN OPEN SET: THE SET AT 101 OF LINE 11 HAS NO DE AND ENDS HERE", false},
      {18, "DIRECTION SET AT 103 HOLDS NO DIRECTION", true},
      {20, "DIRECTION SET AT 104 HAS NO DE", false},
  };
  ASSERT_EQ(file.notes.size(), std::size(expected));
  for (size_t k = 0; k < std::size(expected); ++k) {
    EXPECT_EQ(file.notes[k].line, expected[k].line);
    EXPECT_EQ(file.notes[k].reason, expected[k].reason);
    EXPECT_EQ(file.notes[k].set_aside, expected[k].set_aside);
  }
  // A note keeps the text of its line as written.
  EXPECT_EQ(file.notes[0].text, ".INST TS16");
  EXPECT_EQ(file.notes[1].text, "DB 102");

  const ObservationRecord& before = *RecordAt(file, 5);
  EXPECT_EQ(before.unit, geodesy::LengthUnit::kMetre);
  EXPECT_EQ(before.refraction, kDefaultRefraction);
  const ObservationRecord& after = *RecordAt(file, 17);
  EXPECT_EQ(after.unit, geodesy::LengthUnit::kUsSurveyFoot);
  EXPECT_EQ(after.slope_distance.value, UsFeet(50));
  EXPECT_EQ(after.refraction, 0.14);
  for (const ObservationRecord* record : {&before, &after}) {
    EXPECT_EQ(record->defaults.angle_seconds, 1);
    EXPECT_EQ(record->defaults.distance_constant, 0.003);
    EXPECT_EQ(record->defaults.distance_ppm, 2);  // `&` keeps it
    EXPECT_EQ(record->defaults.zenith_seconds, 3);
    EXPECT_EQ(record->defaults.leveling_per_root_km, 0.002);
  }
}

// Readings on the reverse face are turned to the direct face and kept in
// their set; run lengths that give a level run a default standard error of a
// fraction of a millimetre are kept too. Each is named once for the whole
// file, at its first line, with the count.
TEST(ObservationRecords, ReverseFacesAndShortRunsAreKeptAndCountedOnce) {
  // Four readings are turned. Zenith 273-18-35.02 becomes 360 minus it, 86-41-24.98, and direction
  // 180-0-0 becomes 0; direction 121-35-57.6 becomes 301-35-57.6, since 121 - 180 is taken round
  // the circle.
  const ObservationFile file = ReadObservationFile(
      "DB 100\n"                                      // 1
      "DM APOG 0-0-0 106.8333 86-41-24.98\n"          // 2
      "DM APOG 180-0-0 106.8334 273-18-35.02\n"       // 3 reverse face
      "DM PEAT 121-35-57.6 30.1874 267-30-47.42\n"    // 4 reverse face
      "DE\n"                                          // 5
      "V 100-PEAT 267-30-47.42\n"                     // 6 reverse face: the zenith alone
      "M 101-100-PEAT 12-30 50.5 270-0-0\n"           // 7 reverse face: the angle stays
      "L BM1-BM2 -2.3521 1.2\n"                       // 8 1.2 m: 0.00007 m
      "L BM2-BM3 0.5 0.25 0.001\n"                    // 9 its own error: not counted
      "L BM3-BM4 0.5 1200\n"                          // 10
      "L BM4-BM5 0.5 2\n");                           // 11 0.00009 m
  // Three DM, one V, one M and four L records; DB and DE add none.
  ASSERT_EQ(file.records.size(), 9u);
  const double turn = 2 * geodesy::kPi;
  const ObservationRecord& face_two = *RecordAt(file, 3);
  EXPECT_TRUE(face_two.reverse_face);
  EXPECT_EQ(face_two.set, 0);
  EXPECT_NEAR(face_two.horizontal.value, 0, 1e-15);
  EXPECT_NEAR(face_two.zenith.value, Dms(86, 41, 24.98), 1e-15);
  EXPECT_NEAR(RecordAt(file, 4)->horizontal.value, Dms(301, 35, 57.6), 1e-15);
  EXPECT_NEAR(RecordAt(file, 4)->zenith.value, turn - Dms(267, 30, 47.42), 1e-15);
  EXPECT_NEAR(RecordAt(file, 6)->zenith.value, Dms(92, 29, 12.58), 1e-15);
  // An M angle is not moved by 180 degrees; only its zenith is turned, 270 to 90.
  EXPECT_EQ(RecordAt(file, 7)->horizontal.value, Dms(12, 30));
  EXPECT_NEAR(RecordAt(file, 7)->zenith.value, Dms(90), 1e-15);
  EXPECT_FALSE(RecordAt(file, 2)->reverse_face);

  // Two notes whatever the counts: the face note at the first turned line (3) and the run note at
  // the first short run (8).
  ASSERT_EQ(file.notes.size(), 2u);
  EXPECT_EQ(file.notes[0].line, 3);
  EXPECT_EQ(file.notes[0].reason,
            "4 READINGS ON THE REVERSE FACE (ZENITH ANGLE OVER 180 DEGREES) TURNED TO THE DIRECT FACE: ZENITH ANGLE "
            "FROM 360 DEGREES, DIRECTION LESS 180 DEGREES");
  EXPECT_EQ(file.notes[1].line, 8);
  EXPECT_EQ(file.notes[1].reason,
            "RUN LENGTH 1.2 M GIVES THE DEFAULT STANDARD ERROR 0.00007 M: RUN LENGTHS ARE READ IN METRES (OR THE UNIT "
            "OF .UNITS), NOT IN KILOMETRES - 2 RUNS SHORTER THAN 10 M WITH A DEFAULT STANDARD ERROR UNDER 0.0001 M");
  // Both notes only warn; every record stays.
  for (const ObservationNote& note : file.notes) EXPECT_FALSE(note.set_aside);
}

TEST(ObservationRecords, WrittenNamesAndAnglesReadBack) {
  struct AngleCase {
    std::string_view field;
    std::optional<double> radians;
  };
  // ParseAngle takes d, d-m or d-m-s in degrees, with one optional sign for the whole angle, so
  // -0-30 is minus half a degree; seconds of 60 or a malformed field give nullopt, never 0.
  const AngleCase angles[] = {
      {"86-41-24.98", Dms(86, 41, 24.98)}, {"12-30", Dms(12, 30)}, {"90.5", Dms(90.5)},
      {"-0-30", -Dms(0, 30)},              {"+1", Dms(1)},         {".5", Dms(0.5)},
      {"", std::nullopt},                  {"-", std::nullopt},    {"nan", std::nullopt},
      {"12-", std::nullopt},               {"--1", std::nullopt},  {"12-0-60", std::nullopt},
  };
  for (const AngleCase& c : angles) EXPECT_EQ(ParseAngle(c.field), c.radians) << c.field;

  struct NameCase {
    std::string_view name;
    std::string_view written;  // empty: cannot be written
  };
  // ObservationName writes a space as _ and drops trailing blanks; a name holding -, /, &, !, #, a
  // tab or more than 8 characters cannot be written and gives an empty string.
  const NameCase names[] = {
      {"K 412", "K_412"}, {"A       ", "A"}, {" A", "_A"}, {"ABCDEFGH", "ABCDEFGH"},
      {"A-B", ""},        {"A/B", ""},       {"A&", ""},   {"A!", ""},
      {"A#", ""},         {"A\tB", ""},      {"ABCDEFGHI", ""},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.name);
    const std::string written = ObservationName(c.name);
    EXPECT_EQ(written, c.written);
    if (written.empty()) continue;
    // Round trip: the written name must read back as the original less its trailing blanks, so
    // K_412 gives K 412.
    const ObservationFile file = ReadObservationFile("D " + written + "-X 1");
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].from, c.name.substr(0, c.name.find_last_not_of(' ') + 1));
  }
  const std::pair<Code, std::string_view> codes[] = {
      {Code::kSetBegin, "DB"}, {Code::kDirection, "DN"}, {Code::kDirectionMeasure, "DM"}, {Code::kSetEnd, "DE"},
      {Code::kAngle, "A"},     {Code::kDistance, "D"},   {Code::kZenith, "V"},            {Code::kMeasure, "M"},
      {Code::kAzimuth, "B"},   {Code::kLevel, "L"},      {Code::kSideShot, "SS"},
  };
  // CodeText must give the same letters the reader takes for each code.
  for (const auto& [code, text] : codes) EXPECT_EQ(CodeText(code), text);
}

}  // namespace
}  // namespace korval

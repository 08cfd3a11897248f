// Key searches, packed angles and the reader's base and rover modes.
#include "rawimp/raw_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "rawimp/raw_reader.hpp"

namespace korval::rawimp {
namespace {

void ExpectAngle(double packed, int degrees, int minutes, double seconds) {
  const PackedAngle angle = SplitPackedAngle(packed);
  EXPECT_EQ(angle.degrees, degrees) << packed;
  EXPECT_EQ(angle.minutes, minutes) << packed;
  EXPECT_NEAR(angle.seconds, seconds, 1e-9) << packed;
}

// Packed angles are written as degrees, a point, two digits of minutes and then seconds:
// 40.123456789 reads as 40 degrees, 12 minutes and 34.56789 seconds, and 105.123456 as 105, 12 and
// 34.56.
TEST(PackedAngle, SplitsIntoDegreesMinutesAndSeconds) {
  ExpectAngle(40.123456789, 40, 12, 34.56789);
  ExpectAngle(105.123456, 105, 12, 34.56);
  // Whole minutes: no slip to 28 minutes 99.999999 seconds.
  ExpectAngle(40.29, 40, 29, 0.0);
  // 59 minutes is the largest minute value and must come out whole, just as 29 does in the case
  // above.
  ExpectAngle(40.59, 40, 59, 0.0);
  // The first two digits after the point are minutes and the next two are whole seconds, so
  // 105.0001 is 105 degrees, 0 minutes and 1 second.
  ExpectAngle(105.0001, 105, 0, 1.0);
  // A whole degree with no fraction gives zero minutes and zero seconds.
  ExpectAngle(39.0, 39, 0, 0.0);
  // Digits beyond 1e-8 arc-second that round to a whole degree carry into it.
  ExpectAngle(40.99999999999999, 41, 0, 0.0);
}

// Only the exact upper-case letters at the very start of the line count. A lower-case key, a
// leading blank or an empty line each give kOther rather than a failure.
TEST(RawRecord, KindIsTheFirstTwoColumnsInUpperCase) {
  EXPECT_EQ(KindOf("BP,PNA"), RecordKind::kBasePosition);
  EXPECT_EQ(KindOf("EP,LA1"), RecordKind::kRoverPosition);
  EXPECT_EQ(KindOf("GS,PN1"), RecordKind::kPointRecord);
  EXPECT_EQ(KindOf("bp,PNA"), RecordKind::kOther);
  EXPECT_EQ(KindOf(" BP,PNA"), RecordKind::kOther);
  EXPECT_EQ(KindOf(""), RecordKind::kOther);
}

// The three-letter GPS record is a field point while GP is not, and G0 to G3 each have a kind of
// their own. A leading "--" makes the whole line a comment even when a point record follows it.
TEST(RawRecord, KindsOfTodaysFieldSoftware) {
  EXPECT_EQ(KindOf("GPS,PN1,LA1"), RecordKind::kFieldPoint);
  EXPECT_EQ(KindOf("GP,PN1"), RecordKind::kOther);
  EXPECT_EQ(KindOf("G1,BP0,PN1"), RecordKind::kMeasuredVector);
  EXPECT_EQ(KindOf("G2,VX1"), RecordKind::kVectorVariances);
  EXPECT_EQ(KindOf("G3,XY1"), RecordKind::kVectorCovariances);
  EXPECT_EQ(KindOf("G0,2024/09/30"), RecordKind::kOtherVectorRecord);
  EXPECT_EQ(KindOf("--GS,PN1,N 1"), RecordKind::kComment);
  EXPECT_EQ(KindOf("SS,OP1,FP2"), RecordKind::kOther);
}

// Names are padded with blanks to 8 columns and cut to 8 columns, so "104LONGNAME" is written as
// "104LONGN".
TEST(RawRecord, PointNameRunsToTheFirstBlankOrComma) {
  EXPECT_EQ(FindPointName("GS,PN101,N 100")->name, "101     ");
  EXPECT_EQ(FindPointName("GS,PN101 N 100")->name, "101     ");
  EXPECT_EQ(FindPointName("GS,PN104LONGNAME,N 1")->name, "104LONGN");
  EXPECT_EQ(FindPointName("GS,PN7")->name, "7       ");  // ended by the blanks that fill the line
  // A line with no PN key yields an empty optional.
  EXPECT_FALSE(FindPointName("GS,N 100,E 200"));
  // A name that runs to column 150 has no end.
  EXPECT_FALSE(FindPointName("GS,PN" + std::string(145, 'A')));
  // "GS,PN" takes 5 columns, so with 144 letters the name ends at column 149, and the blank that
  // fills column 150 ends it. With 145 letters there is no such blank.
  EXPECT_TRUE(FindPointName("GS,PN" + std::string(144, 'A')));
}

// The name is found first and then passed to ReadPosition along with the line. The test near the
// end shows that keys inside such a name are not mistaken for position keys.
TEST(RawRecord, PositionFromCommaSeparatedKeys) {
  const auto base = FindPointName("BP,PNKRV1,LA40.123456789,LN-105.123456,HT1650.1234,AG2.0");
  const auto position = ReadPosition("BP,PNKRV1,LA40.123456789,LN-105.123456,HT1650.1234,AG2.0", base).value;
  ASSERT_TRUE(position);
  EXPECT_EQ(position->latitude.minutes, 12);
  EXPECT_NEAR(position->latitude.seconds, 34.56789, 1e-9);
  // The degrees come out as 105 although the record says -105: the sign is not kept in the
  // PackedAngle.
  EXPECT_EQ(position->longitude.degrees, 105);
  EXPECT_NEAR(position->longitude.seconds, 34.56, 1e-9);
  EXPECT_DOUBLE_EQ(position->height, 1650.1234);
}

// In older EP records, LN-105 and LN105 yield the same Cartesian point, with y below zero, so each
// is read as west.
TEST(RawRecord, WestLongitudeWhateverItsSign) {
  const auto west = ReadPosition("EP,LA40.1,LN-105.123456,HT10", std::nullopt).value;
  const auto plain = ReadPosition("EP,LA40.1,LN105.123456,HT10", std::nullopt).value;
  ASSERT_TRUE(west && plain);
  const auto a = ToCartesian(*west);
  const auto b = ToCartesian(*plain);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_LT(a.y, 0.0);  // west of Greenwich
}

// GPS field records keep the longitude's sign in the east flag and take their height from EL, not
// from HT.
TEST(RawRecord, FieldRecordsKeepTheSignOfTheLongitude) {
  const auto west = ReadFieldPosition("GPS,PN1,LA47.2558,LN-9.3746,EL452.1,--", FindPointName("GPS,PN1,")).value;
  const auto east = ReadFieldPosition("GPS,PN1,LA47.2558,LN9.3746,EL452.1,--", FindPointName("GPS,PN1,")).value;
  ASSERT_TRUE(west && east);
  EXPECT_FALSE(west->east);
  EXPECT_TRUE(east->east);
  EXPECT_DOUBLE_EQ(east->height, 452.1);
  const auto a = ToCartesian(*west);
  const auto b = ToCartesian(*east);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, -b.y);  // mirrored about the meridian of Greenwich
  EXPECT_GT(b.y, 0.0);
  // Greenwich itself is a longitude of the field software.
  EXPECT_TRUE(ReadFieldPosition("GPS,PN1,LA51.2840,LN0.0,EL45.0,--", FindPointName("GPS,PN1,")).value);
}

// ReadBasePosition picks the record family from the height key it finds; both families are tested
// here.
TEST(RawRecord, BasePositionOfEitherFamily) {
  // HT first: the older record, west whatever the sign.
  const auto older = ReadBasePosition("BP,PNK,LA40.05,LN105.14,HT1650.0,--ELEV", FindPointName("BP,PNK,")).value;
  ASSERT_TRUE(older);
  EXPECT_FALSE(older->east);
  EXPECT_DOUBLE_EQ(older->height, 1650.0);
  // EL first: the field software's record, its sign kept.
  const auto field =
      ReadBasePosition("BP,PN0,LA45.2305,LN9.4856,EL85.0467,AG1.8500,ATAPC,--HT", FindPointName("BP,PN0,")).value;
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->east);
  EXPECT_DOUBLE_EQ(field->height, 85.0467);
  // With no height key at all, no position is read.
  EXPECT_FALSE(ReadBasePosition("BP,PN0,LA45.2305,LN9.4856,AG1.8500", FindPointName("BP,PN0,")).value);
  // A name holding EL is passed over like any other.
  const auto named = ReadBasePosition("BP,PNELM,LA40.05,LN-105.14,HT1650.0", FindPointName("BP,PNELM,")).value;
  ASSERT_TRUE(named);
  EXPECT_FALSE(named->east);
}

// FullCircleLess takes the angle from 360 degrees. 9.374682680000 is 9 degrees, 37 minutes and
// 46.8268 seconds, and 360 degrees less that is 350 degrees, 22 minutes and 13.1732 seconds.
TEST(RawRecord, EastLongitudeAsAWestLongitudeOfTheFiles) {
  const PackedAngle west = FullCircleLess(SplitPackedAngle(9.374682680000));
  EXPECT_EQ(west.degrees, 350);
  EXPECT_EQ(west.minutes, 22);
  EXPECT_NEAR(west.seconds, 13.1732, 1e-9);
  // Zero stays zero and does not become 360 degrees.
  const PackedAngle zero = FullCircleLess(PackedAngle{});
  EXPECT_EQ(zero.degrees, 0);
  EXPECT_EQ(zero.minutes, 0);
  EXPECT_EQ(zero.seconds, 0.0);
}

TEST(RawRecord, MeasuredVectorsAndTheirCovariance) {
  const auto g1 = ReadMeasuredVector("G1,BP0_BASE_2,PN5100,DX-319.79487,DY-112.98052,DZ31.94987").value;
  ASSERT_TRUE(g1);
  // G1 names are kept as written, without padding to 8 columns or cutting, so "0_BASE_2" comes
  // back whole.
  EXPECT_EQ(g1->base, "0_BASE_2");
  EXPECT_EQ(g1->point, "5100");
  EXPECT_DOUBLE_EQ(g1->dx, -319.79487);
  EXPECT_DOUBLE_EQ(g1->dz, 31.94987);
  const auto g2 = ReadVariances("G2,VX0.00002140,VY0.00004641,VZ0.00004893").value;
  ASSERT_TRUE(g2);
  EXPECT_DOUBLE_EQ(g2->yy, 0.00004641);
  const auto g3 = ReadCovariances("G3,XY-0.00001748,XZ0.00001595,YZ-0.00002837").value;
  ASSERT_TRUE(g3);
  EXPECT_DOUBLE_EQ(g3->xy, -0.00001748);
  EXPECT_DOUBLE_EQ(g3->yz, -0.00002837);
  // A G1 that lacks DZ, or whose DZ is nan, gives no vector.
  EXPECT_FALSE(ReadMeasuredVector("G1,BP0,PN5100,DX-319.79487,DY-112.98052").value);
  EXPECT_FALSE(ReadMeasuredVector("G1,BP0,PN5100,DX1,DY2,DZnan").value);
  EXPECT_FALSE(ReadVariances("G2,VX-0.00002140,VY0.00004641,VZ0.00004893").value);  // no negative variance
}

// Point IDs are taken after the "Deleted Point ID(s):" text, split at commas or blanks, and the
// list stops before "from". Comments of any other form give an empty optional.
TEST(RawRecord, DeletedPointComments) {
  EXPECT_EQ(*DeletedPointIds("--Deleted Point ID(s): 5201 from the coordinate file on DT09-30-2024 at TM16:55:36"),
            std::vector<std::string>{"5201"});
  EXPECT_EQ(*DeletedPointIds("--Deleted Point ID(s): 12, 14 15"), (std::vector<std::string>{"12", "14", "15"}));
  EXPECT_FALSE(DeletedPointIds("--Deleted file"));
  EXPECT_FALSE(DeletedPointIds("--GS,PN5201,N 1"));
}

// Every record that gives no position says why, in the words the console
// puts after "IS A BASE" or "IS A POINT".
TEST(RawRecord, UnusablePositionsAreNamedWithTheirProblem) {
  // Each pair holds an older EP line and the problem it should report; an empty problem means a
  // position is read. LA89.99 and LN359.99 fail because 99 minutes lies beyond the last minute of
  // the degree. A latitude or longitude of exactly zero counts as missing, and blanks may stand in
  // for commas.
  const std::vector<std::pair<std::string, std::string>> older = {
      {"EP,LN105.1,HT10", "WITHOUT A LATITUDE (NO LA)"},
      {"EP,LA40.1,HT10", "WITHOUT A LONGITUDE (NO LN AFTER LA)"},
      {"EP,LA40.1,LN105.1", "WITHOUT A HEIGHT (NO HT)"},
      {"EP,LA0.0,LN105.1,HT10", "WITHOUT A LATITUDE (LA0.0)"},
      {"EP,LA40.1,LN0,HT10", "WITHOUT A LONGITUDE (LN0)"},
      {"EP,LA40.1,LN105.1,HTX", "WHOSE HEIGHT CANNOT BE READ (HTX)"},
      {"EP,LA,LN105.1,HT10", "WHOSE LATITUDE CANNOT BE READ (LA)"},
      {"EP,LA1e300,LN105.1,HT10", "WHOSE LATITUDE IS BEYOND 90 DEGREES (LA1e300)"},
      {"EP,LA-95.0,LN105.1,HT10", "WHOSE LATITUDE IS BEYOND 90 DEGREES (LA-95.0)"},
      {"EP,LA89.99,LN105.1,HT10", "WHOSE LATITUDE IS BEYOND 90 DEGREES (LA89.99)"},  // 89 degrees 99 minutes
      {"EP,LAnan,LN105.1,HT10", "WHOSE LATITUDE CANNOT BE READ (LAnan)"},
      {"EP,LA40.1,LNinf,HT10", "WHOSE LONGITUDE CANNOT BE READ (LNinf)"},
      {"EP,LA40.1,LN359.99,HT10", "WHOSE LONGITUDE IS BEYOND 360 DEGREES (LN359.99)"},
      {"EP,LA40.1,LN105.1,HT150000", "WHOSE HEIGHT IS MORE THAN 100 KM FROM THE ELLIPSOID (HT150000)"},
      // The longitude key is looked for after the latitude key only.
      {"EP,LN105.1,LA40.1,HT10", "WITHOUT A LONGITUDE (NO LN AFTER LA)"},
      {"EP,LA40.1 LN105.1 HT-10", ""},
  };
  // A value is returned exactly when no problem is named, so the two results must agree for every
  // line.
  for (const auto& [line, problem] : older) {
    const Reading<RawPosition> position = ReadPosition(line, std::nullopt);
    EXPECT_EQ(position.problem, problem) << line;
    EXPECT_EQ(position.value.has_value(), problem.empty()) << line;
  }
  // Field records take their height from EL, so a missing EL is reported, and a latitude in
  // hexadecimal form is refused.
  const std::vector<std::pair<std::string, std::string>> field = {
      {"GPS,PN7001,LA0x1p5,LN-66.03,EL45.6,--", "WHOSE LATITUDE CANNOT BE READ (LA0x1p5)"},
      {"GPS,PN7001,LA45.15,LN-66.03,--", "WITHOUT A HEIGHT (NO EL)"},
  };
  for (const auto& [line, problem] : field) EXPECT_EQ(ReadFieldPosition(line, FindPointName(line)).problem, problem);
  // Base records accept HT, EL or ET as the height. ET also needs a readable PA, and the latitude
  // checks are the same as for the older records.
  const std::vector<std::pair<std::string, std::string>> bases = {
      {"BP,PN0,LA45.15,LN-66.03,AG1.85,--", "WITHOUT A HEIGHT (NO HT, EL OR ET)"},
      {"BP,PN0,LA45.15,LN-66.03,ET42.1,--", "WITH THE HEIGHT OF ITS PHASE CENTRE ET BUT NO PA"},
      {"BP,PN0,LA45.15,LN-66.03,ET42.1,PAx,--", "WHOSE PA CANNOT BE READ (PAx)"},
      {"BP,PN0,LA-95.15,LN-66.03,EL42.1,--", "WHOSE LATITUDE IS BEYOND 90 DEGREES (LA-95.15)"},
      {"BP,PN0,LA0.0,LN-66.03,EL42.1,--", "WITHOUT A LATITUDE (LA0.0)"},
  };
  for (const auto& [line, problem] : bases) EXPECT_EQ(ReadBasePosition(line, FindPointName(line)).problem, problem);
  // PointNameProblem gives the wording used when FindPointName finds nothing.
  EXPECT_EQ(PointNameProblem("BP,LA45.15,LN-66.03,EL42.1"), "WITHOUT A NAME (NO PN)");
  EXPECT_EQ(PointNameProblem("BP,PN" + std::string(145, 'A')), "WHOSE NAME RUNS TO THE END OF THE LINE");
}

// These names contain LA, HT or LN, and in the last line PN comes after the position keys; each
// line must still read LA40.063, that is 6 minutes and 30 seconds, and HT1702.0.
TEST(RawRecord, NamesHoldingKeyLettersAreReadLikeAnyOther) {
  for (const std::string line : {"BP,PNLAKE,LA40.063,LN105.12,HT1702.0", "BP,PNHTOWN,LA40.063,LN105.12,HT1702.0",
                                 "BP,PNLNX,LA40.063,LN105.12,HT1702.0", "BP,LA40.063,LN105.12,PNHTOWN,HT1702.0"}) {
    const auto name = FindPointName(line);
    ASSERT_TRUE(name) << line;
    const auto position = ReadPosition(line, name).value;
    ASSERT_TRUE(position) << line;
    EXPECT_EQ(position->latitude.minutes, 6) << line;
    EXPECT_NEAR(position->latitude.seconds, 30.0, 1e-9) << line;
    EXPECT_DOUBLE_EQ(position->height, 1702.0) << line;
  }
}

// Runs a reader from base mode over records and lists what it reported.
std::vector<std::string> Read(const std::vector<std::string>& lines) {
  // Each callback of the reader adds one line of text in the order the events arrive. The third
  // callback is left empty, and line numbers in the unusable-record event count from 1.
  std::vector<std::string> events;
  RawReader reader(RawEvents{
      [&](const Base& base) { events.push_back("base " + base.name); },
      [&](const std::optional<Base>& base, const RoverPoint& point) {
        // "none    " is padded to the same 8 columns as a base name, so the expected strings line
        // up.
        events.push_back((base ? base->name : std::string("none    ")) + " to " + point.name);
      },
      nullptr,
      [&](RecordKind, size_t number, const std::string&, const std::string&) {
        events.push_back("unusable line " + std::to_string(number));
      }});
  reader.ReadFile(lines, ReaderMode::kBase);
  return events;
}

const std::string kBase = "BP,PNBASE,LA40.05,LN105.14,HT1650.0";
const std::string kOther = "BP,PNOTHER,LA40.06,LN105.15,HT1650.0";
// kRover is an EP position with no name; it only becomes a point when a later point record names
// it.
const std::string kRover = "EP,LA40.0530,LN105.1330,HT1633.5";

// A GPS record before any base is reported with none. kRover followed by a GPS record and then
// GS,PN4 gives no rover point at all.
TEST(RawReader, GpsRecordsBelongToTheLatestBaseInEitherMode) {
  const std::string field_base = "BP,PNF,LA45.15,LN-66.03,EL42.0,--";
  EXPECT_EQ(Read({"GPS,PN1,LA45.15,LN-66.03,EL40.0,--", field_base, "GPS,PN2,LA45.15,LN-66.03,EL40.0,--", kRover,
                  "GPS,PN3,LA45.15,LN-66.03,EL40.0,--", "GS,PN4", kBase, "GPS,PN5,LA45.15,LN-66.03,EL40.0,--"}),
            (std::vector<std::string>{"none     to 1       ", "base F       ", "F        to 2       ",
                                      "F        to 3       ", "base BASE    ", "BASE     to 5       "}));
}

TEST(RawReader, MeasuredVectorBelongsToThePointItNames) {
  const std::vector<std::string> lines = {
      "GPS,PN7,LA45.15,LN-66.03,EL40.0,--", "--GS,PN7,N 1", "G0,2024/09/30,(Average)", "G1,BP0,PN7,DX1,DY2,DZ3",
      "G2,VX0.0001,VY0.0002,VZ0.0003", "G3,XY0.00001,XZ0.00002,YZ0.00003", "--GT,PN7"};
  const auto full = MeasuredVectorAfter(lines, 0, "7").measured;
  ASSERT_TRUE(full);
  EXPECT_EQ(full->line, 4u);
  EXPECT_DOUBLE_EQ(full->vector.dy, 2.0);
  ASSERT_TRUE(full->variances && full->covariances);
  EXPECT_DOUBLE_EQ(full->variances->zz, 0.0003);
  EXPECT_DOUBLE_EQ(full->covariances->xz, 0.00002);
  EXPECT_EQ(full->covariances_line, 6u);
  EXPECT_FALSE(MeasuredVectorAfter(lines, 0, "8").measured);  // a G1 of another point
  // A record between the point and the G1 parts them.
  EXPECT_FALSE(
      MeasuredVectorAfter({"GPS,PN7,LA45.15,LN-66.03,EL40.0", "LS,HR2.0", "G1,BP0,PN7,DX1,DY2,DZ3"}, 0, "7").measured);
  // G3 without G2 is not taken, but named; G2 without G3 is taken.
  const auto no_g2 = MeasuredVectorAfter({lines[0], lines[3], lines[5]}, 0, "7").measured;
  // A G3 right after the G1, with no G2, sets refused_covariances, and neither variances nor
  // covariances is kept.
  ASSERT_TRUE(no_g2 && no_g2->refused_covariances);
  EXPECT_FALSE(no_g2->variances || no_g2->covariances);
  const auto no_g3 = MeasuredVectorAfter({lines[0], lines[3], lines[4]}, 0, "7").measured;
  ASSERT_TRUE(no_g3 && no_g3->variances);
  EXPECT_FALSE(no_g3->covariances || no_g3->refused_covariances);
}

// A comment and an LS record between the EP and the GS do not drop the position that is waiting
// for its name.
TEST(RawReader, RoverPositionIsNamedByTheNextPointRecord) {
  EXPECT_EQ(Read({kBase, kRover, "--note", "LS,HR2.0", "GS,PN101,N 1"}),
            (std::vector<std::string>{"base BASE    ", "BASE     to 101     "}));
}

TEST(RawReader, NewerRoverPositionReplacesTheOneNotYetNamed) {
  std::vector<geodesy::Cartesian> points;
  // In rover mode, with no base callback, only the rover points are collected; the second EP
  // position must be the one reported.
  RawReader local(nullptr, [&](const std::optional<Base>&, const RoverPoint& p) { points.push_back(*p.xyz); });
  local.ReadFile({kRover, "EP,LA40.0545,LN105.1315,HT1640.25", "GS,PN102"}, ReaderMode::kRover);
  ASSERT_EQ(points.size(), 1u);
  const auto second = ReadPosition("EP,LA40.0545,LN105.1315,HT1640.25", std::nullopt).value;
  EXPECT_EQ(points[0].z, ToCartesian(*second).z);
}

// While a rover position waits for its name in base mode, kOther is ignored. Once the point has
// been named, the next BP takes effect as the base.
TEST(RawReader, BaseBetweenRoverPositionAndPointRecordIsPassedOver) {
  EXPECT_EQ(Read({kBase, kRover, kOther, "GS,PN103", kRover, "GS,PN104"}),
            (std::vector<std::string>{"base BASE    ", "BASE     to 103     ", "BASE     to 104     "}));
  // After the point, a base position switches back and becomes the base.
  EXPECT_EQ(Read({kBase, kRover, "GS,PN103", kOther, kRover, "GS,PN104"}),
            (std::vector<std::string>{"base BASE    ", "BASE     to 103     ", "base OTHER   ",
                                      "OTHER    to 104     "}));
}

// A base or rover position that cannot be read is named; a base position
// that gives no base ends the one before it, so that no shot after it is
// taken from that one.
TEST(RawReader, UnusableRecordsAreNamed) {
  EXPECT_EQ(Read({"BP,PNBASE,LN105.14,HT1650.0", kBase, "EP,LA40.05,HT1", "GS,PN1", kRover, "GS,N 1", "GS,PN2"}),
            (std::vector<std::string>{"unusable line 1", "base BASE    ", "unusable line 3", "BASE     to 2       "}));
  // A zero-latitude base ends BASE, so the next GPS point has none, and a GPS record without PN is
  // reported as unusable.
  EXPECT_EQ(Read({kBase, "GPS,PN1,LA45.15,LN-66.03,EL40.0,--", "BP,PNZERO,LA0,LN-66.03,EL42.0,--",
                  "GPS,PN2,LA45.15,LN-66.03,EL40.0,--", "GPS,LA45.15,LN-66.03,EL40.0"}),
            (std::vector<std::string>{"base BASE    ", "BASE     to 1       ", "unusable line 3",
                                      "none     to 2       ", "unusable line 5"}));
}

TEST(RawReader, PointsBeforeAnyBaseHaveNone) {
  EXPECT_EQ(Read({kRover, "GS,PN1", kBase, kRover, "GS,PN2"}),
            (std::vector<std::string>{"none     to 1       ", "base BASE    ", "BASE     to 2       "}));
}

// The base from one ReadFile call still applies in the next call. GS,PN0 gives nothing, because no
// position is waiting to be named.
TEST(RawReader, BaseStaysInForceForTheNextFileInRoverMode) {
  std::vector<std::string> events;
  RawReader reader([&](const Base& base) { events.push_back("base " + base.name); },
                   [&](const std::optional<Base>& base, const RoverPoint& point) {
                     events.push_back((base ? base->name : std::string("none    ")) + " to " + point.name);
                   });
  reader.ReadFile({kBase}, ReaderMode::kBase);
  reader.ReadFile({"GS,PN0", kRover, "GS,PN1"}, ReaderMode::kRover);
  EXPECT_EQ(events, (std::vector<std::string>{"base BASE    ", "BASE     to 1       "}));
  // A file that ends while a position waits for its name gives no point.
  reader.ReadFile({kRover, "--end"}, ReaderMode::kRover);
  EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace korval::rawimp

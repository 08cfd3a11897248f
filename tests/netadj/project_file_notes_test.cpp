// The adjustment's reading of INFO.VEC names every line it passes over or
// doubts, and reads the correlation columns of the vector records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "netadj/run/project_file.hpp"
#include "tests/support/project.hpp"

namespace korval::netadj {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;

// Records written column by column, independently of the reader's layouts.
std::string ControlLine(const std::string& name, int mark = 0, char flag = ' ', double height_sigma = 0.02) {
  // The control record fills 78 columns: flag 1, name 2-9, latitude degrees 11-12, minutes 14-15,
  // seconds 17-24, its sigma 25-32, longitude degrees 34-36, minutes 38-39, seconds 41-48, its
  // sigma 49-56, height 57-68, its sigma 69-76 and the mark in 78.
  char line[128];
  std::snprintf(line, sizeof line, "%c%-8s %2d %2d %8.5f%8.4f %3d %2d %8.5f%8.4f%12.4f%8.4f %1d", flag, name.c_str(),
                40, 0, 0.0, 0.01, 77, 30, 0.0, 0.01, 100.0, height_sigma, mark);
  return line;
}

// The vector record also fills 78 columns: flag 1, from-name 2-9, to-name 11-18, then delta X
// 19-31, Y 39-51 and Z 59-71. Each delta is followed by its 7-column sigma (32-38, 52-58, 72-78),
// and `sy` sets only the Y sigma.
std::string VectorLine(const std::string& from, const std::string& to, char flag = ' ', double sy = 0.01) {
  char line[128];
  std::snprintf(line, sizeof line, "%c%-8s %-8s%13.4f%7.4f%13.4f%7.4f%13.4f%7.4f", flag, from.c_str(), to.c_str(),
                10.0, 0.01, -20.0, sy, 30.0, 0.01);
  return line;
}

struct Loaded {
  testing::RunResult run;
  Network network;
};

// Each call uses a fresh temporary project, so the line numbers and the network seen by one case
// never leak into another.
Loaded Load(const std::vector<std::string>& lines) {
  TempProject project;
  project.Write("INFO.VEC", lines);
  Loaded loaded;
  loaded.run = RunWithAnswers(
      project,
      [&](Session& session) {
        RecordFile* info_vec = session.Open("INFO.VEC", OpenMode::kExisting);
        ASSERT_NE(info_vec, nullptr);
        ReadProjectFile(session, *info_vec, geodesy::kNad83, loaded.network);
      },
      {});
  return loaded;
}

// The console without its closing line.
std::vector<std::string> Said(const Loaded& loaded) {
  std::vector<std::string> lines = loaded.run.lines;
  if (!lines.empty()) lines.pop_back();
  return lines;
}

TEST(ProjectFileNotes, EveryIgnoredLineIsFollowedByItsNumberReasonAndText) {
  std::string bad_control = ControlLine("CTRL2");
  // Offset 10 is column 11, so the two characters replaced are the latitude degrees in columns
  // 11-12, which read "4O".
  bad_control.replace(10, 2, "4O");  // a letter O for a zero in the latitude degrees
  std::string bad_vector = VectorLine("A", "B");
  // Delta Z prints as six blanks and "30.0000" in columns 59-71. Writing "3.0" over columns 61-63
  // leaves the field holding "3.0 30.0000".
  bad_vector.replace(60, 3, "3.0");  // a second point in delta Z
  const std::vector<std::string> lines = {
      ControlLine("CTRL0", 0, '*'), bad_control,        ControlLine("CTRL1", 1),
      VectorLine("A", "B", '*'),    bad_vector,         VectorLine("CTRL1", "A"),
  };
  const Loaded loaded = Load(lines);
  EXPECT_EQ(Said(loaded), (std::vector<std::string>{
                              " LINE IGNORED IN INPUT FILE",
                              " LINE 1 OF INFO.VEC (SET ASIDE IN COLUMN 1): " + lines[0],
                              " LINE IGNORED IN INPUT FILE",
                              " LINE 2 OF INFO.VEC (COLUMNS 11-12 CANNOT BE READ AS A WHOLE NUMBER): " + lines[1],
                              " LINE IGNORED IN INPUT FILE",
                              " LINE 4 OF INFO.VEC (SET ASIDE IN COLUMN 1): " + lines[3],
                              " LINE IGNORED IN INPUT FILE",
                              " LINE 5 OF INFO.VEC (COLUMNS 59-71 CANNOT BE READ AS A NUMBER): " + lines[4],
                          }));
  EXPECT_EQ(loaded.network.control.size(), 1u);
  EXPECT_EQ(loaded.network.vectors.size(), 1u);
}

// A record whose values no survey holds, and a vector that measures nothing,
// are set aside like an unreadable line and named with the reason.
TEST(ProjectFileNotes, ValuesNoSurveyHoldsAndVectorsOfNoStationAreSetAsideWithTheirReason) {
  // The line with `text` written over its columns from `column` (1-based).
  const auto with = [](std::string line, int column, const std::string& text) {
    // Writing over the columns leaves the line length unchanged whenever the text stays inside the
    // line.
    return line.replace(static_cast<size_t>(column - 1), text.size(), text);
  };
  const std::string control = ControlLine("CTRL2");
  const std::string vector = VectorLine("CTRL1", "B");
  const struct {
    std::string line;
    std::string reason;
    bool control = false;
  } cases[] = {
      {with(control, 11, "99"), "LATITUDE DEGREES 99 ARE NOT 0 TO 90", true},
      {with(control, 11, "90  0  1.00000"), "LATITUDE IS ABOVE 90 DEGREES", true},
      {with(control, 14, "60"), "LATITUDE MINUTES 60 ARE NOT 0 TO 59", true},
      {with(control, 34, "361"), "LONGITUDE DEGREES 361 ARE NOT 0 TO 360", true},
      {with(control, 57, "    1.0E300 "), "HEIGHT 1.0000E+300 M IS NOT WITHIN 100 KM OF THE ELLIPSOID", true},
      {with(control, 25, " -0.0100"), "STANDARD DEVIATION OF THE LATITUDE -0.0100 M IS NEGATIVE", true},
      {with(vector, 19, "       1.0E10"), "DELTA X 1.0000E+10 M IS BEYOND THE EARTH'S DIAMETER"},
      {with(vector, 19, "       1.0E30"), "DELTA X 1.0000E+30 M IS BEYOND THE EARTH'S DIAMETER"},
      {with(with(vector, 19, " 9500000.0000"), 59, " 9500000.0000"), "THE VECTOR IS LONGER THAN THE EARTH'S DIAMETER"},
      {with(vector, 52, "-0.0100"), "STANDARD DEVIATION OF DELTA Y -0.0100 M IS NEGATIVE"},
      {VectorLine("B", "B"), "FROM-STATION AND TO-STATION ARE THE SAME"},
      {with(vector, 2, "        "), "A STATION NAME IS BLANK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const bool is_control = c.control;
    // A bad control record goes first so that the marked CTRL1 still ends the section and the good
    // vector is kept. A bad vector goes second, after the control.
    const std::vector<std::string> lines =
        is_control ? std::vector<std::string>{c.line, ControlLine("CTRL1", 1), vector}
                   : std::vector<std::string>{ControlLine("CTRL1", 1), c.line};
    const Loaded loaded = Load(lines);
    const std::string number = is_control ? "1" : "2";
    EXPECT_EQ(Said(loaded), (std::vector<std::string>{" LINE IGNORED IN INPUT FILE", " LINE " + number +
                                                                                      " OF INFO.VEC (" + c.reason +
                                                                                      "): " + c.line}));
    EXPECT_EQ(loaded.network.control.size(), 1u);
    // Only the control cases carry a readable vector, so the vector cases must keep none.
    EXPECT_EQ(loaded.network.vectors.size(), is_control ? 1u : 0u);
  }
}

// Neither line is preceded by "LINE IGNORED": a large sigma is only named, and the record is still
// used. A height sigma of exactly 10 m is passed over in silence.
TEST(ProjectFileNotes, LargeStandardDeviationsAreNamedAndReadAsTheyStand) {
  const std::vector<std::string> lines = {
      ControlLine("CTRL1", 0, ' ', 10.0),  // at the limit
      ControlLine("CTRL2", 1, ' ', 12.0),
      VectorLine("CTRL1", "A", ' ', 1.0),
      VectorLine("A", "B", ' ', 40.006),  // 0.0060 shifted one column to the left
  };
  const Loaded loaded = Load(lines);
  EXPECT_EQ(Said(loaded), (std::vector<std::string>{
                              " LINE 2 OF INFO.VEC (STANDARD DEVIATION OF THE HEIGHT 12.0000 M IS ABOVE 10 M): " +
                                  lines[1],
                              " LINE 4 OF INFO.VEC (STANDARD DEVIATION OF DELTA Y 40.0060 M IS ABOVE 1 M): " + lines[3],
                          }));
  ASSERT_EQ(loaded.network.control.size(), 2u);
  // The weight is 1/sigma², so 12 m gives 1/144, exactly as if no note had been written.
  EXPECT_DOUBLE_EQ(loaded.network.control[1].wz, 1.0 / (12.0 * 12.0));
  ASSERT_EQ(loaded.network.vectors.size(), 2u);
  EXPECT_DOUBLE_EQ(loaded.network.vectors[1].wy, 1.0 / (40.006 * 40.006));
}

// Correlations follow column 78 in three 10-column fields, xy at 79-88, xz at 89-98 and yz at
// 99-108. Columns that are blank or absent mean the vector has no correlations.
TEST(ProjectFileNotes, CorrelationColumnsGoWithTheirVector) {
  const std::vector<std::string> lines = {
      ControlLine("CTRL1", 1),
      VectorLine("CTRL1", "A") + " -0.168475  0.137404 -0.271112",
      VectorLine("CTRL1", "B") + "  0.000000  0.000000  0.000000",
      VectorLine("A", "B"),
      VectorLine("A", "C") + "  ",  // padded to 80 columns by an import
      VectorLine("B", "C") + std::string(30, ' '),
  };
  const Loaded loaded = Load(lines);
  // The console text is streamed so that an unexpected note shows in the failure output.
  EXPECT_TRUE(Said(loaded).empty()) << loaded.run.console;
  const std::vector<Vector>& vectors = loaded.network.vectors;
  ASSERT_EQ(vectors.size(), 5u);
  ASSERT_TRUE(vectors[0].correlations.has_value());
  EXPECT_DOUBLE_EQ(vectors[0].correlations->xy, -0.168475);
  EXPECT_DOUBLE_EQ(vectors[0].correlations->xz, 0.137404);
  EXPECT_DOUBLE_EQ(vectors[0].correlations->yz, -0.271112);
  // Zeros are correlations that are zero: present.
  ASSERT_TRUE(vectors[1].correlations.has_value());
  EXPECT_EQ(vectors[1].correlations->xy, 0.0);
  for (size_t k = 2; k < 5; ++k) EXPECT_FALSE(vectors[k].correlations.has_value()) << k;
  // The weights are those of the standard deviations, correlated or not.
  EXPECT_DOUBLE_EQ(vectors[0].wx, vectors[2].wx);
}

// When the correlations fail, only the correlations are dropped: the vector keeps its deltas and
// weights, and no "LINE IGNORED" heading is printed for it.
TEST(ProjectFileNotes, UnusableCorrelationsAreNamedAndTheVectorIsReadWithout) {
  const std::vector<std::string> lines = {
      ControlLine("CTRL1", 1),
      VectorLine("CTRL1", "A") + "  0.100000  0.2000O0  0.300000",
      VectorLine("CTRL1", "B") + "  0.900000  0.900000 -0.900000",
      VectorLine("A", "B") + "  1.000000  0.000000  0.000000",
      VectorLine("A", "C", '*') + "  not read, the line is set aside",
  };
  const Loaded loaded = Load(lines);
  EXPECT_EQ(Said(loaded),
            (std::vector<std::string>{
                " LINE 2 OF INFO.VEC (CORRELATIONS NOT USED: COLUMNS 89-98 CANNOT BE READ AS A NUMBER): " + lines[1],
                " LINE 3 OF INFO.VEC (CORRELATIONS NOT USED: THE CORRELATIONS DO NOT FORM A POSITIVE-DEFINITE "
                "MATRIX): " +
                    lines[2],
                " LINE 4 OF INFO.VEC (CORRELATIONS NOT USED: THE CORRELATION IN COLUMNS 79-88 IS NOT BETWEEN -1 AND "
                "1): " +
                    lines[3],
                " LINE IGNORED IN INPUT FILE",
                " LINE 5 OF INFO.VEC (SET ASIDE IN COLUMN 1): " + lines[4],
            }));
  ASSERT_EQ(loaded.network.vectors.size(), 3u);
  for (const Vector& v : loaded.network.vectors) {
    EXPECT_FALSE(v.correlations.has_value());
    EXPECT_DOUBLE_EQ(v.wx, 1e4);
  }
}

TEST(ProjectFileNotes, LineNumbersCountEveryLineOfTheFile) {
  // Blank lines among the vectors are passed over in silence but counted.
  const Loaded loaded = Load({ControlLine("CTRL1", 1), "", "", VectorLine("CTRL1", "A", '#')});
  EXPECT_EQ(Said(loaded).back(), " LINE 4 OF INFO.VEC (SET ASIDE IN COLUMN 1): " + VectorLine("CTRL1", "A", '#'));
}

}  // namespace
}  // namespace korval::netadj

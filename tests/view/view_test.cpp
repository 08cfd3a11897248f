// VIEW from the plot job to the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/record_file.hpp"
#include "look/run.hpp"
#include "netadj/run/run.hpp"
#include "tests/support/project.hpp"
#include "tests/view/picture_checks.hpp"
#include "tests/view/xml_checker.hpp"
#include "view/run.hpp"

namespace korval::view {
namespace {

using testing::RunResult;
using testing::RunWithAnswers;
using testing::TempProject;
using testing::XmlElement;

// Pads the name with spaces to the fixed width of 8 that every record below uses. resize also cuts
// a longer name to its first 8 characters, so "AB" becomes "AB      " and a 9-character name loses
// its last letter.
std::string Name(std::string_view name) {
  std::string padded(name);
  padded.resize(8, ' ');
  return padded;
}

// Builds a job-file station line: a space, the 8-character name, easting right-aligned in 25
// columns and northing in 17, both with 3 decimals, then four spaces and the mark. The two number
// fields span 42 columns, the width the damaged record in DamagedRecordsAreReportedAndPassedOver
// fills with stars.
std::string StationRecord(std::string_view name, double x, double y, int mark = 0) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%25.3f%17.3f    %d", x, y, mark);
  std::string line = " ";
  return line.append(Name(name)).append(numbers);
}

// Builds a job-file vector line: a space, the from-name, 18 blanks, the to-name, 25 blanks and a
// fixed tail. The fixed widths put each name at the same columns in every record, so the reader
// can find the names by position.
std::string VectorRecord(std::string_view from, std::string_view to) {
  std::string line = " ";
  return line.append(Name(from)).append(18, ' ').append(Name(to)).append(25, ' ').append(" 1.000    0");
}

// The two records that close the full job files. The single-station and odd-name projects still
// give a picture without the vectors, and the empty project without any record at all.
const std::vector<std::string> kClosingRecords = {
    " 0                  0                  0                    0  0  0.00 1",
    " 0                         0                           0  0    .00   1"};

// Builds a VECTOR.COR line: a space, the name, then easting in 23 columns and northing in 14, both
// with 4 decimals, followed by a fixed tail that the tests never vary. Grid("MID", 2000.0, 1500.0)
// gives MID the only position the job file does not hold.
std::string Grid(std::string_view name, double x, double y) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%23.4f%14.4f  0.99991234   +  0-12-34.5", x, y);
  std::string line = " ";
  return line.append(Name(name)).append(numbers);
}

// Runs VIEW in the temporary project with no console answers. The result carries the exit status,
// the console split into lines, and the raw console text.
RunResult RunView(const TempProject& project) { return RunWithAnswers(project, Run, {}); }

using checks::MarkerPositions;
using checks::Numbers;

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The written picture, checked to be well-formed XML with an <svg> root.
std::unique_ptr<XmlElement> Picture(const TempProject& project, const std::string& name = "VECTOR.SVG") {
  // The file name defaults to VECTOR.SVG because the projects here write the job name VECTOR into
  // TEMP.JOB. A job named OTHER would point at OTHER.SVG, which
  // MissingOrUnusableJobStopsWithoutAPicture checks is never written.
  return checks::ParsePicture(project.ReadRaw(name));
}

// Three control stations, one station placed by the listing and one that the
// listing does not know.
void WriteSmallProject(const TempProject& project) {
  // TEMP.JOB holds the job name padded to 8 characters. VIEW reads <name>.LSA from it, as the
  // OTHER case in MissingOrUnusableJobStopsWithoutAPicture shows.
  project.Write("TEMP.JOB", {"VECTOR  "});
  // Of the six vectors, the four among NW, MID, SE and NE can be drawn. MID-GHOST and GHOST-NW
  // touch GHOST, which no file places, so they give the "2 VECTOR(S) LEFT OUT" that
  // ListsStationsWithoutPositionOnTheConsole expects.
  std::vector<std::string> job = {StationRecord("NW", 1000.0, 2000.0), StationRecord("SE", 3000.0, 1000.0),
                                  StationRecord("NE", 3000.0, 2000.0, 1),
                                  VectorRecord("NW", "MID"),   VectorRecord("MID", "SE"),
                                  VectorRecord("SE", "NE"),    VectorRecord("NE", "NW"),
                                  VectorRecord("MID", "GHOST"), VectorRecord("GHOST", "NW")};
  job.insert(job.end(), kClosingRecords.begin(), kClosingRecords.end());
  project.Write("VECTOR.LSA", job);
  // The listing repeats the three job-file positions and adds MID at the midpoint of NW and SE.
  // That makes MID the one station drawn as a circle rather than a control polygon.
  project.Write("VECTOR.COR", {Grid("NW", 1000.0, 2000.0), Grid("MID", 2000.0, 1500.0), Grid("SE", 3000.0, 1000.0),
                               Grid("NE", 3000.0, 2000.0)});
  // With this parameter line the scale bar is labelled in metres, as the second case of
  // ScaleBarIsInTheGridUnitOfTheDatum expects.
  project.Write("KORVAL.INF", {"   2  1  1  2 11  1  1         0.0001"});
}

TEST(ViewPicture, DrawsEveryPlacedVectorAndMarksControlStations) {
  TempProject project;
  WriteSmallProject(project);

  const RunResult run = RunView(project);

  EXPECT_EQ(run.exit_status, 0);
  const auto svg = Picture(project);
  const XmlElement* vectors = svg->FindById("vectors");
  ASSERT_NE(vectors, nullptr);
  // Four lines: NW-MID, MID-SE, SE-NE and NE-NW. The two vectors that touch GHOST are not drawn.
  EXPECT_EQ(vectors->FindAll("line").size(), 4u);
  ASSERT_NE(svg->FindById("control-stations"), nullptr);
  // The three stations of the job file are drawn as polygons, even though only NE carries mark 1.
  EXPECT_EQ(svg->FindById("control-stations")->FindAll("polygon").size(), 3u);
  // The single circle is MID, placed by VECTOR.COR alone.
  EXPECT_EQ(svg->FindById("stations")->FindAll("circle").size(), 1u);
  // The picture is written with CR LF line ends, as the report is in ViewReport.
  EXPECT_TRUE(testing::AllLinesEndWithCrLf(project.ReadRaw("VECTOR.SVG")));
}

TEST(ViewPicture, PlacesStationsToScaleWithNorthUp) {
  TempProject project;
  WriteSmallProject(project);
  RunView(project);
  const auto svg = Picture(project);
  // Maps each drawn station name to its centre on the page, in the picture's own units.
  std::map<std::string, Point> at = MarkerPositions(*svg);
  // NW, MID, SE and NE are placed. GHOST has no position, so it has no marker.
  ASSERT_EQ(at.size(), 4u);

  EXPECT_LT(at["NW"].x, at["MID"].x);
  EXPECT_LT(at["MID"].x, at["SE"].x);
  EXPECT_NEAR(at["SE"].x, at["NE"].x, 0.02);  // same easting
  // SVG y grows down the page, so NE (northing 2000) must have a smaller y than SE (northing
  // 1000).
  EXPECT_LT(at["NE"].y, at["SE"].y);          // north is up the page
  EXPECT_NEAR(at["NW"].y, at["NE"].y, 0.02);
  // One scale in both directions: NW-NE is 2000, NE-SE 1000, NW-MID half of NW-SE.
  EXPECT_NEAR(Distance(at["NW"], at["NE"]) / Distance(at["NE"], at["SE"]), 2.0, 1e-3);
  // MID at (2000, 1500) is halfway between NW (1000, 2000) and SE (3000, 1000). Twice NW-MID must
  // therefore equal NW-SE, to within 0.02 page units.
  EXPECT_NEAR(Distance(at["NW"], at["MID"]) * 2.0, Distance(at["NW"], at["SE"]), 0.02);

  // Every line runs between two markers.
  for (const XmlElement* line : svg->FindById("vectors")->FindAll("line")) {
    // Counts both ends of the line against every marker. The markers lie far apart, so a count of
    // exactly 2 means each end sits on one marker and neither end floats free.
    int ends_on_markers = 0;
    for (const auto& [name, point] : at) {
      if (Distance(point, {line->Number("x1"), line->Number("y1")}) < 0.02) ++ends_on_markers;
      if (Distance(point, {line->Number("x2"), line->Number("y2")}) < 0.02) ++ends_on_markers;
    }
    EXPECT_EQ(ends_on_markers, 2);
  }
  // The drawing lies on the sheet.
  const double width = Numbers(svg->attributes["viewBox"])[2];
  const double height = Numbers(svg->attributes["viewBox"])[3];
  for (const auto& [name, point] : at) {
    EXPECT_GT(point.x, 0.0);
    EXPECT_LT(point.x, width);
    EXPECT_GT(point.y, 0.0);
    EXPECT_LT(point.y, height);
  }
}

TEST(ViewPicture, ListsStationsWithoutPositionOnTheConsole) {
  TempProject project;
  WriteSmallProject(project);

  const RunResult run = RunView(project);

  // Expected in this order: the unplaced stations, the count of dropped vectors, the two output
  // paths, and the closing line that ends every run.
  const std::vector<std::string> expected = {
      " STATIONS WITHOUT A POSITION, LEFT OUT OF THE PICTURE:",
      "   GHOST",
      " 2 VECTOR(S) LEFT OUT OF THE PICTURE",
      " PICTURE WRITTEN TO " + project.Path("VECTOR.SVG").string(),
      " REPORT WRITTEN TO " + project.Path("REPORT.HTM").string(),
      "Stop - Program terminated.",
  };
  EXPECT_EQ(run.lines, expected);
}

TEST(ViewPicture, WithoutTheListingOnlyControlStationsArePlaced) {
  TempProject project;
  WriteSmallProject(project);
  // Without the listing, MID loses its position and joins GHOST on the console list.
  std::filesystem::remove(project.Path("VECTOR.COR"));

  const RunResult run = RunView(project);

  // lines[1] is the "STATIONS WITHOUT A POSITION" heading, so the names follow from lines[2].
  EXPECT_EQ(run.lines[0], " VECTOR.COR NOT FOUND - ONLY CONTROL STATIONS HAVE A POSITION");
  EXPECT_EQ(run.lines[2], "   MID");
  EXPECT_EQ(run.lines[3], "   GHOST");
  const auto svg = Picture(project);
  // Only SE-NE and NE-NW join two control stations. The other four vectors each touch MID or GHOST
  // and are left out.
  EXPECT_EQ(svg->FindById("vectors")->FindAll("line").size(), 2u);
}

TEST(ViewPicture, ScaleBarIsInTheGridUnitOfTheDatum) {
  // Each KORVAL.INF line is paired with the unit label the bar must carry. An empty parameter line
  // gives the neutral " grid units".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"   1  1  1  2 11  1  1         0.0001", " US ft"}, {"   2  1  1  2 11  1  1         0.0001", " m"},
      {"", " grid units"}};
  for (const auto& [parameters, unit] : cases) {
    TempProject project;
    WriteSmallProject(project);
    project.Write("KORVAL.INF", {parameters});
    RunView(project);
    const auto svg = Picture(project);
    const XmlElement* bar = svg->FindById("scale-bar");
    ASSERT_NE(bar, nullptr);
    // The network, 1000 units from north to south, on 154 mm of paper: a bar
    // of 200 units (no more than 60 mm).
    bool labelled = false;
    // The label must equal "200" plus the unit exactly, for example "200 m".
    for (const XmlElement* text : bar->FindAll("text")) labelled |= text->text == "200" + unit;
    EXPECT_TRUE(labelled) << unit;
    const auto rects = bar->FindAll("rect");
    ASSERT_EQ(rects.size(), 2u);
    // The bar is drawn as two rectangles that together stand for 200 units, so their summed width
    // over 200 is page units per grid unit. Halves of 10 each give a scale of 0.1, and the 2000
    // units from NW to NE must then measure 200 on the page, to within 0.05.
    const double scale = (rects[0]->Number("width") + rects[1]->Number("width")) / 200.0;
    const auto at = MarkerPositions(*svg);
    EXPECT_NEAR(Distance(at.at("NW"), at.at("NE")), 2000.0 * scale, 0.05);
  }
}

TEST(ViewPicture, OddStationNamesStayWellFormed) {
  TempProject project;
  project.Write("TEMP.JOB", {"VECTOR  "});
  // One name holds the XML specials &, < and >. The other holds both quote marks, a control byte
  // and a byte above 0x7F. The vector joins the two names.
  project.Write("VECTOR.LSA", {StationRecord("A&B<1>", 0.0, 0.0), StationRecord("\"Q'\x01\xe9", 10.0, 0.0, 1),
                               VectorRecord("A&B<1>", "\"Q'\x01\xe9"), kClosingRecords[0], kClosingRecords[1]});

  RunView(project);

  const auto svg = Picture(project);
  const auto at = MarkerPositions(*svg);
  // The name comes back unchanged after the picture is parsed, so the specials were escaped in the
  // file rather than dropped.
  EXPECT_EQ(at.count("A&B<1>"), 1u);
  // The test expects the two bytes outside printable ASCII to each be written as '?', with both
  // quotes kept.
  EXPECT_EQ(at.count("\"Q'??"), 1u);
}

TEST(ViewPicture, SingleStationAndEmptyJobStillGiveAPicture) {
  {
    TempProject project;
    project.Write("TEMP.JOB", {"VECTOR  "});
    // A lone station gives the drawing no extent in either direction, yet the scale must still
    // come out finite.
    project.Write("VECTOR.LSA", {StationRecord("ALONE", 5.0, 5.0, 1)});
    EXPECT_EQ(RunView(project).exit_status, 0);
    const auto svg = Picture(project);
    EXPECT_EQ(svg->FindById("control-stations")->FindAll("polygon").size(), 1u);
    // The raw file must hold no "nan" or "inf" text in any number it writes.
    EXPECT_EQ(project.ReadRaw("VECTOR.SVG").find("nan"), std::string::npos);
    EXPECT_EQ(project.ReadRaw("VECTOR.SVG").find("inf"), std::string::npos);
  }
  {
    TempProject project;
    project.Write("TEMP.JOB", {"VECTOR  "});
    // An empty job file gives no vectors group at all. The north arrow is still drawn.
    project.Write("VECTOR.LSA", {});
    EXPECT_EQ(RunView(project).exit_status, 0);
    const auto svg = Picture(project);
    EXPECT_EQ(svg->FindById("vectors"), nullptr);
    EXPECT_NE(svg->FindById("north-arrow"), nullptr);
  }
}

TEST(ViewJobFile, DamagedRecordsAreReportedAndPassedOver) {
  TempProject project;
  project.Write("TEMP.JOB", {"VECTOR  "});
  // Record 2 has stars where its numbers belong. C lies 1e12 units east. Record 5 is empty. The
  // file has no closing records and there is no VECTOR.COR, so only the job-file positions count.
  project.Write("VECTOR.LSA", {StationRecord("A", 0.0, 0.0), " B       " + std::string(42, '*') + "    0",
                               StationRecord("C", 1.0e12, 0.0), StationRecord("D", 10.0, 10.0, 1), "",
                               VectorRecord("A", "D"), VectorRecord("A", "C")});

  const RunResult run = RunView(project);

  // The damaged record is reported by its line in the file and skipped; the run goes on.
  EXPECT_EQ(run.lines[0], " LINE 2 OF VECTOR.LSA IGNORED");
  EXPECT_EQ(run.lines[3], "   C");  // a position beyond any zone is no position
  const auto svg = Picture(project);
  // A and D are placed. B was skipped and C has no usable position.
  EXPECT_EQ(svg->FindById("control-stations")->FindAll("polygon").size(), 2u);
  // A-D is drawn. A-C is dropped because C is unplaced.
  EXPECT_EQ(svg->FindById("vectors")->FindAll("line").size(), 1u);
}

TEST(ViewJobFile, MissingOrUnusableJobStopsWithoutAPicture) {
  struct Case {
    std::vector<std::string> job_name;  // empty: no TEMP.JOB
    std::string message;
  };
  // In order: no TEMP.JOB, a blank name, a name holding a path ("../X"), and a name whose .LSA
  // file does not exist.
  const std::vector<Case> cases = {
      {{}, " ERROR - TEMP.JOB NOT FOUND - RUN LOOK FIRST"},
      {{"        "}, " ERROR - TEMP.JOB HOLDS NO USABLE JOB NAME - RUN LOOK FIRST"},
      {{"../X"}, " ERROR - TEMP.JOB HOLDS NO USABLE JOB NAME - RUN LOOK FIRST"},
      {{"OTHER"}, " ERROR - OTHER.LSA NOT FOUND - RUN LOOK FIRST"},
  };
  for (const Case& test : cases) {
    TempProject project;
    if (!test.job_name.empty()) project.Write("TEMP.JOB", test.job_name);
    // VECTOR.LSA exists in every case, so each failure comes from the job name alone.
    project.Write("VECTOR.LSA", {StationRecord("A", 0.0, 0.0, 1)});

    const RunResult run = RunView(project);

    // Each case stops after the one message and the closing line.
    EXPECT_EQ(run.lines, (std::vector<std::string>{test.message, "Stop - Program terminated."}));
    // Neither the picture nor the report may be started when the job cannot be read.
    EXPECT_FALSE(project.Exists("VECTOR.SVG"));
    EXPECT_FALSE(project.Exists("OTHER.SVG"));
    EXPECT_FALSE(project.Exists("REPORT.HTM"));
  }
}

TEST(ViewAfterLook, PicturesTheProjectThatLookWrote) {
  TempProject project;
  // Builds an INFO.VEC control line: the padded name, a fixed block of numbers, then the mark
  // character given as the last column.
  const auto control = [](std::string_view name, char mark) {
    std::string line = " ";
    return line.append(Name(name)).append(" 39 12 34.56789  0.0010  77 30 12.34567  0.0010    123.4560  0.0020 ") +
           mark;
  };
  // Builds an INFO.VEC vector line whose first column is a flag character. The test uses ' ' for
  // two vectors and '*' for P1-P2.
  const auto vector = [](char flag, std::string_view from, std::string_view to) {
    std::string line(1, flag);
    return line.append(Name(from)).append(" ").append(Name(to)).append(
        "   -1234.5678 0.0010     567.1234 0.0010      -8.9012 0.0020");
  };
  // BASE and ROVER are given marks '0' and '1'. The starred vector is the only one that reaches
  // P2.
  project.Write("INFO.VEC", {control("BASE", '0'), control("ROVER", '1'), vector(' ', "BASE", "P1"),
                             vector(' ', "P1", "ROVER"), vector('*', "P1", "P2")});
  project.Write("VECTOR.COR", {Grid("BASE", 500.0, 500.0), Grid("P1", 600.0, 550.0), Grid("ROVER", 700.0, 500.0),
                               Grid("P2", 650.0, 650.0)});

  // LOOK writes TEMP.JOB and the job file from INFO.VEC. VIEW then reads what LOOK wrote, with
  // VECTOR.COR supplying the grid positions.
  EXPECT_EQ(RunWithAnswers(project, look::Run, {}).exit_status, 0);
  EXPECT_EQ(RunView(project).exit_status, 0);

  const auto svg = Picture(project);
  // BASE-P1 and P1-ROVER are drawn. The test expects the '*' vector P1-P2 to be left out.
  EXPECT_EQ(svg->FindById("vectors")->FindAll("line").size(), 2u);
  const auto at = MarkerPositions(*svg);
  // P2 has a line in VECTOR.COR yet gets no marker, since the starred vector was its only link.
  EXPECT_EQ(at.size(), 3u);
  // P1's northing of 550 exceeds BASE's 500, so P1 sits higher on the page.
  EXPECT_LT(at.at("P1").y, at.at("BASE").y);
}


// --- The adjustment's results in the picture ---

const std::vector<std::string> kFixtureFiles = {"INFO.VEC", "KORVAL.INF", "OUT.VEC", "VECTOR.COR", "ELLIPSE.VEC"};

// A project made of a fixture folder (a whole run of the adjustment, see
// results_test.cpp), on which LOOK has written its job.
void UseFixture(const TempProject& project, const std::string& fixture) {
  // Copies all five result files of the fixture into the project under their own names.
  for (const std::string& file : kFixtureFiles) {
    project.CopyIn(testing::TestSource("view/data/" + fixture + "/" + file), file);
  }
  // LOOK then writes TEMP.JOB and the job file, so VIEW finds both a job and the adjustment's
  // results.
  ASSERT_EQ(RunWithAnswers(project, look::Run, {}).exit_status, 0);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The title block is expected to carry this folder name
// (SampleProjectHasLegendTitleBlockEllipsesAndRepeatedLinesApart).
std::string FolderName(const TempProject& project) { return project.dir().filename().string(); }

// Every name lies inside the frame, clear of the legend, the title block,
// every station symbol and every other name.
void ExpectNamesClear(const XmlElement& svg) {
  const std::vector<checks::Name> names = checks::Names(svg);
  const XmlElement* frame_rect = svg.FindById("frame");
  ASSERT_NE(frame_rect, nullptr);
  // Turns the frame rectangle's x, y, width and height into a box of left, top, right and bottom.
  const Box frame{frame_rect->Number("x"), frame_rect->Number("y"),
                  frame_rect->Number("x") + frame_rect->Number("width"),
                  frame_rect->Number("y") + frame_rect->Number("height")};
  const Box title = checks::TitleBlockBox(svg);
  const Box legend = checks::LegendBox(svg);
  const std::vector<Box> symbols = checks::SymbolBoxes(svg);
  // Compares each pair of names once, using j > i. Sixteen names make 120 comparisons.
  for (size_t i = 0; i < names.size(); ++i) {
    const Box& box = names[i].box;
    EXPECT_TRUE(frame.Contains(box)) << names[i].text;
    EXPECT_FALSE(box.Overlaps(title)) << names[i].text;
    EXPECT_FALSE(box.Overlaps(legend)) << names[i].text;
    for (const Box& symbol : symbols) EXPECT_FALSE(box.Overlaps(symbol)) << names[i].text;
    for (size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_FALSE(box.Overlaps(names[j].box)) << names[i].text << " / " << names[j].text;
    }
  }
}

TEST(ViewResults, SampleProjectHasLegendTitleBlockEllipsesAndRepeatedLinesApart) {
  TempProject project;
  UseFixture(project, "sample");

  const RunResult run = RunView(project);

  EXPECT_EQ(run.exit_status, 0);
  // The sample has nothing to report beyond the two output paths and the closing line.
  EXPECT_EQ(run.lines, (std::vector<std::string>{" PICTURE WRITTEN TO " + project.Path("VECTOR.SVG").string(),
                                                 " REPORT WRITTEN TO " + project.Path("REPORT.HTM").string(),
                                                 "Stop - Program terminated."}));
  const auto svg = Picture(project);
  // Every one of the 38 vectors is drawn, and all 16 stations get a marker.
  EXPECT_EQ(checks::VectorLines(*svg).size(), 38u);
  EXPECT_EQ(MarkerPositions(*svg).size(), 16u);

  const std::string legend = checks::AllText(*svg->FindById("legend"));
  for (const std::string& entry : std::vector<std::string>{"CONTROL STATION", "OTHER STATION", "VECTOR|", "FLAGGED: SNOOPING >= 3.0 (0)",
                                  "REPEATED LINE: ONE PER VECTOR", "95 % ERROR ELLIPSE ?20000", "GRID NORTH",
                                  "0.05 m AT ELLIPSE SCALE", "2000 m"}) {
    EXPECT_TRUE(Has(legend, entry)) << entry << " in " << legend;
  }
  const std::string title = checks::AllText(*svg->FindById("title-block"));
  // Takes the 16 characters after "OUT.VEC OF ", which is 11 characters long. That fits a date
  // written as "%Y-%m-%d %H:%M", the format TheTitleBlockDatesTheReport builds.
  const std::string date = title.substr(title.find("OUT.VEC OF ") + 11, 16);
  for (const std::string& entry : std::vector<std::string>{FolderName(project) + "|", "NAD 83", "COLORADO NORTH", "SIGMA0 0.946, 78 DOF",
                                  "CHI-SQUARE TEST PASSES", "16 STATIONS, 4 CONTROL", "38 VECTORS, 0 FLAGGED",
                                  "1:89645 ON A4, GRID m"}) {
    EXPECT_TRUE(Has(title, entry)) << entry << " in " << title;
  }
  EXPECT_EQ(date.size(), 16u);
  // With room for every name, the left-out note is absent and all 16 station names are drawn.
  EXPECT_EQ(svg->FindById("names-left-out"), nullptr);  // room for every name
  EXPECT_EQ(checks::Names(*svg).size(), 16u);
  ExpectNamesClear(*svg);
}

TEST(ViewResults, EllipsesAreDrawnAtTheScaleTheLegendStates) {
  TempProject project;
  UseFixture(project, "sample");
  RunView(project);
  const auto svg = Picture(project);

  // The ellipse scale bar: its width on paper for the metres written under it.
  const XmlElement* bar_group = svg->FindById("ellipse-scale");
  ASSERT_NE(bar_group, nullptr);
  // The first rectangle of the ellipse bar, divided by the metres in its first text, gives page
  // units per metre of error.
  const double bar = bar_group->FindAll("rect").front()->Number("width");
  const double bar_metres = std::stod(bar_group->FindAll("text").front()->text);
  const double mm_per_metre = bar / bar_metres;
  // The same from the factor in the legend and the grid scale bar.
  const std::string factor_text = svg->FindById("ellipse-factor")->text;
  // The factor is the number after the '?' in the legend entry, 20000 in the sample.
  const double factor = std::stod(factor_text.substr(factor_text.find('?') + 1));
  const auto rects = svg->FindById("scale-bar")->FindAll("rect");
  // The grid bar's two rectangles stand for 2000 m (the "2000 m" legend entry). At 1:89645 that is
  // 1000/89645 = 0.01116 mm per metre; times 20000 gives about 223 mm per metre of error, which
  // the ellipse bar must match to within 0.2 %.
  const double grid_mm_per_metre = (rects[0]->Number("width") + rects[1]->Number("width")) / 2000.0;
  EXPECT_NEAR(mm_per_metre, grid_mm_per_metre * factor, mm_per_metre * 0.002);

  // The station section of the file: the lines after its title and heading, up to an empty line.
  std::unique_ptr<RecordFile> file =
      RecordFile::Open(testing::TestSource("view/data/sample/ELLIPSE.VEC"), OpenMode::kExisting);
  std::map<std::string, std::vector<double>> expected;  // major, minor, azimuth
  const std::vector<std::string>& file_lines = file->lines();
  const auto title = std::find(file_lines.begin(), file_lines.end(), " STATION ERROR ELLIPSES");
  ASSERT_NE(title, file_lines.end());
  // Rows start two lines below the title, which skips the heading. Each row gives the name in
  // columns 1 to 8, the azimuth from 33 (8 wide), the major axis from 41 and the minor from 52 (11
  // wide each).
  for (auto line = title + 2; line != file_lines.end() && !line->empty(); ++line) {
    expected[TrimRight(line->substr(1, 8))] = {std::stod(line->substr(41, 11)), std::stod(line->substr(52, 11)),
                                               std::stod(line->substr(33, 8))};
  }
  ASSERT_EQ(expected.size(), 16u);
  const auto ellipses = svg->FindById("ellipses")->FindAll("ellipse");
  ASSERT_EQ(ellipses.size(), 16u);
  const auto at = MarkerPositions(*svg);
  double largest = 0.0;
  for (const XmlElement* ellipse : ellipses) {
    const std::string title = checks::TitleOf(*ellipse);
    // An ellipse's title is the station name followed by " 95 %...", so the text before that
    // marker is the name.
    const std::string name = title.substr(0, title.find(" 95 %"));
    ASSERT_EQ(expected.count(name), 1u) << title;
    const auto& e = expected[name];
    // Page lengths have two decimals; so has the scale bar's width.
    EXPECT_NEAR(ellipse->Number("ry"), e[0] * mm_per_metre, 0.005 + 0.002 * ellipse->Number("ry")) << name;
    EXPECT_NEAR(ellipse->Number("rx"), e[1] * mm_per_metre, 0.005 + 0.002 * ellipse->Number("rx")) << name;
    EXPECT_NEAR(ellipse->Number("cx"), at.at(name).x, 0.006);
    // Turned by the grid azimuth: the geodetic azimuth less the convergence
    // (+0 13 to +0 20 in this zone).
    const std::vector<double> rotate = Numbers(ellipse->attributes.at("transform"));
    // The first number of the transform is the rotation. Adding 360 keeps the difference positive,
    // and modulo 180 folds it because an ellipse looks the same turned half a circle. A rotation
    // of 45.0 against an azimuth of 45.3 gives fmod(359.7, 180) = 179.7, which is inside the band
    // of 179.65 to 179.8.
    double grid_azimuth = std::fmod(rotate[0] - e[2] + 360.0, 180.0);
    EXPECT_GT(grid_azimuth, 180.0 - 0.35) << name;
    EXPECT_LT(grid_azimuth, 180.0 - 0.2) << name;
    largest = std::max(largest, ellipse->Number("ry"));
  }
  // The factor is round and makes the largest readable but no larger than 5 mm.
  EXPECT_DOUBLE_EQ(factor, 20000.0);
  // The largest major axis must lie between 2 and 5 page units, which the round factor of 20000
  // achieves.
  EXPECT_GT(largest, 2.0);
  EXPECT_LE(largest, 5.0);
}

TEST(ViewResults, FlaggedVectorsAreRedAndNamedBesideTheirLines) {
  TempProject project;
  UseFixture(project, "blunder");
  RunView(project);
  const auto svg = Picture(project);

  const auto lines = checks::VectorLines(*svg);
  ASSERT_EQ(lines.size(), 39u);
  std::vector<std::string> red;
  std::map<std::string, std::vector<const XmlElement*>> red_lines;
  for (const XmlElement* line : lines) {
    const auto kind = line->attributes.find("class");
    // A line counts as flagged when its class contains "flagged". The next check ties that to the
    // red stroke, one way and the other.
    const bool flagged = kind != line->attributes.end() && Has(kind->second, "flagged");
    EXPECT_EQ(flagged, line->attributes.count("stroke") == 1 && line->attributes.at("stroke") == "#d62728");
    // Titles are collected in the order the lines are drawn, which the expected list below fixes.
    if (flagged) red.push_back(checks::TitleOf(*line));
  }
  // KECHTER - TRILBY appears twice, once for each of its two vectors, with different snooping
  // numbers.
  EXPECT_EQ(red, (std::vector<std::string>{"HARMONY - KECHTER, snooping number 3.0",
                                           "TRILBY - HARMONY, snooping number 3.1",
                                           "KECHTER - TRILBY, snooping number 5.0",
                                           "KECHTER - TRILBY, snooping number 10.9"}));
  std::vector<std::string> named;
  for (const checks::Name& name : checks::Names(*svg)) {
    if (name.kind != "vector-label") continue;
    EXPECT_EQ(name.fill, "#d62728");
    named.push_back(name.text);
    // Beside its own line: the name's box comes within 3.5 mm of a red line
    // that leaves its from-station.
    const std::string from = name.text.substr(0, name.text.find('-'));
    bool near = false;
    for (const XmlElement* line : lines) {
      // Only lines that carry a class attribute and whose title starts a vector at that station
      // are measured.
      if (!Has(checks::TitleOf(*line), from + " - ") || line->attributes.count("class") == 0) continue;
      const Point a{line->Number("x1"), line->Number("y1")};
      const Point b{line->Number("x2"), line->Number("y2")};
      // Samples 101 points from end to end and measures each against the name's box. dx and dy are
      // zero when the point is within the box's span on that axis. With a box from 10 to 20 and a
      // point at x = 25, dx is 5.
      for (int k = 0; k <= 100; ++k) {
        const Point p{a.x + (b.x - a.x) * k / 100.0, a.y + (b.y - a.y) * k / 100.0};
        const double dx = std::max({name.box.left - p.x, 0.0, p.x - name.box.right});
        const double dy = std::max({name.box.top - p.y, 0.0, p.y - name.box.bottom});
        near |= std::hypot(dx, dy) < 3.5;
      }
    }
    EXPECT_TRUE(near) << name.text;
  }
  std::sort(named.begin(), named.end());
  // Sorted, so the order of the labels on the page does not matter.
  EXPECT_EQ(named, (std::vector<std::string>{"HARMONY-KECHTER 3.0", "KECHTER-TRILBY 10.9", "KECHTER-TRILBY 5.0",
                                             "TRILBY-HARMONY 3.1"}));
  // The legend counts the four flagged vectors.
  EXPECT_TRUE(Has(checks::AllText(*svg->FindById("legend")), "FLAGGED: SNOOPING >= 3.0 (4)"));
  const std::string title = checks::AllText(*svg->FindById("title-block"));
  EXPECT_TRUE(Has(title, "SIGMA0 3.015, 81 DOF")) << title;
  EXPECT_TRUE(Has(title, "CHI-SQUARE TEST FAILS")) << title;
  EXPECT_TRUE(Has(title, "39 VECTORS, 4 FLAGGED")) << title;
  ExpectNamesClear(*svg);
}

TEST(ViewResults, RepeatedLinesOfOnePairLieSideBySide) {
  TempProject project;
  UseFixture(project, "blunder");
  RunView(project);
  const auto svg = Picture(project);
  // KECHTER-TRILBY twice (both flagged), K 412-CR 38E and CR 38E-K 412.
  std::map<std::string, std::vector<const XmlElement*>> by_pair;
  for (const XmlElement* line : checks::VectorLines(*svg)) {
    std::string title = checks::TitleOf(*line);
    // Drops ", snooping number ..." from flagged titles, then splits the rest at " - ".
    title = title.substr(0, title.find(','));
    const std::string from = title.substr(0, title.find(" - "));
    const std::string to = title.substr(title.find(" - ") + 3);
    // Orders the two names in the key, so A-B and B-A fall into the same group.
    by_pair[std::min(from, to) + "/" + std::max(from, to)].push_back(line);
  }
  size_t repeated = 0;
  for (const auto& [pair, group] : by_pair) {
    for (const XmlElement* line : group) {
      const auto kind = line->attributes.find("class");
      // A line has the class "repeated" exactly when its pair has two or more vectors.
      EXPECT_EQ(group.size() > 1, kind != line->attributes.end() && Has(kind->second, "repeated")) << pair;
    }
    if (group.size() < 2) continue;
    ++repeated;
    for (size_t i = 0; i < group.size(); ++i) {
      for (size_t j = i + 1; j < group.size(); ++j) {
        const Point mid_i{(group[i]->Number("x1") + group[i]->Number("x2")) / 2,
                          (group[i]->Number("y1") + group[i]->Number("y2")) / 2};
        const Point mid_j{(group[j]->Number("x1") + group[j]->Number("x2")) / 2,
                          (group[j]->Number("y1") + group[j]->Number("y2")) / 2};
        // The midpoints of two vectors of one pair must lie more than 0.7 apart but less than 2.5.
        EXPECT_GT(Distance(mid_i, mid_j), 0.7) << pair;  // told apart
        EXPECT_LT(Distance(mid_i, mid_j), 2.5) << pair;  // still one line of the network
      }
    }
  }
  // Five pairs are repeated, KECHTER/TRILBY among them with its two flagged vectors.
  EXPECT_EQ(repeated, 5u);
  EXPECT_EQ(by_pair.at("KECHTER/TRILBY").size(), 2u);
}

TEST(ViewResults, TheLastPassOfARobustRunStands) {
  TempProject project;
  UseFixture(project, "robust");
  RunView(project);
  const auto svg = Picture(project);
  for (const XmlElement* line : checks::VectorLines(*svg)) {
    // No line carries a stroke attribute, so none is drawn red. The final pass of the robust run,
    // not an earlier one, decides the flags.
    EXPECT_EQ(line->attributes.count("stroke"), 0u) << checks::TitleOf(*line);
  }
  const std::string title = checks::AllText(*svg->FindById("title-block"));
  EXPECT_TRUE(Has(title, "SIGMA0 0.982, 81 DOF")) << title;
  EXPECT_TRUE(Has(title, "CHI-SQUARE TEST PASSES")) << title;
  EXPECT_EQ(svg->FindById("ellipses")->FindAll("ellipse").size(), 16u);
}

TEST(ViewResults, TheTitleBlockDatesTheReport) {
  TempProject project;
  UseFixture(project, "sample");
  const auto when = std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
  // Sets the file time of OUT.VEC. The title block dates the report by that time.
  std::filesystem::last_write_time(project.Path("OUT.VEC"), std::chrono::file_clock::from_sys(when));
  RunView(project);
  const std::time_t time = 1700000000;
  char expected[32];
  // The expected text uses local time and the same format, so the test holds in any time zone.
  std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M", std::localtime(&time));
  const std::string title = checks::AllText(*Picture(project)->FindById("title-block"));
  EXPECT_TRUE(Has(title, std::string("OUT.VEC OF ") + expected)) << title;
}

TEST(ViewResults, EachResultFileMissingInTurn) {
  struct Case {
    std::string missing;
    // The three lines after these (picture path, report path and closing line) are the same in
    // every case.
    std::vector<std::string> console;  // the lines before " PICTURE WRITTEN TO"
    size_t lines;
    bool flags;
    bool ellipses;
    std::string datum;
    std::string adjusted;
  };
  const std::vector<Case> cases = {
      {"ELLIPSE.VEC", {}, 39, true, false, "NAD 83", "OUT.VEC OF "},
      {"OUT.VEC", {" NO OUT.VEC - PICTURE DRAWN WITHOUT ELLIPSE.VEC"}, 39, false, false, "NAD 83", "NO OUT.VEC"},
      {"KORVAL.INF", {}, 39, true, true, "NAD 83", "OUT.VEC OF "},
      {"VECTOR.COR",
       {" VECTOR.COR NOT FOUND - ONLY CONTROL STATIONS HAVE A POSITION",
        " STATIONS WITHOUT A POSITION, LEFT OUT OF THE PICTURE:", "   DRAKE", "   WILLOX", "   PROSPECT",
        "   ZIEGLER", "   KECHTER", "   HARMONY", "   BM 5107", "   VINE", "   TRILBY", "   CR 38E", "   LEMAY",
        "   MULBERRY", " 35 VECTOR(S) LEFT OUT OF THE PICTURE",
        " NO VECTOR.COR TO MATCH OUT.VEC - PICTURE DRAWN WITHOUT IT",
        " PICTURE DRAWN WITHOUT ELLIPSE.VEC, WHICH GOES WITH OUT.VEC"},
       4, false, false, "NAD 83", "OUT.VEC NOT OF THIS DRAWING"},
  };
  for (const Case& test : cases) {
    TempProject project;
    UseFixture(project, "blunder");
    std::filesystem::remove(project.Path(test.missing));

    const RunResult run = RunView(project);

    EXPECT_EQ(run.exit_status, 0) << test.missing;
    // Plus three for the picture path, the report path and the closing line.
    ASSERT_EQ(run.lines.size(), test.console.size() + 3) << test.missing << "\n" << run.console;
    EXPECT_EQ(std::vector<std::string>(run.lines.begin(), run.lines.end() - 3), test.console) << test.missing;
    const auto svg = Picture(project);
    EXPECT_EQ(checks::VectorLines(*svg).size(), test.lines) << test.missing;
    bool red = false;
    for (const XmlElement* line : checks::VectorLines(*svg)) red |= line->attributes.count("stroke") > 0;
    EXPECT_EQ(red, test.flags) << test.missing;
    EXPECT_EQ(svg->FindById("ellipses") != nullptr, test.ellipses) << test.missing;
    const std::string title = checks::AllText(*svg->FindById("title-block"));
    EXPECT_TRUE(Has(title, test.datum)) << test.missing << ": " << title;
    EXPECT_TRUE(Has(title, test.adjusted)) << test.missing << ": " << title;
    // The report is written even when a result file is missing.
    EXPECT_TRUE(project.Exists("REPORT.HTM")) << test.missing;
    // Names must stay clear in every case, including the sparse picture drawn without the listing.
    ExpectNamesClear(*svg);
  }
}

TEST(ViewResults, WithoutAnyResultOrParameterTheDatumIsNotGuessed) {
  TempProject project;
  UseFixture(project, "sample");
  std::filesystem::remove(project.Path("OUT.VEC"));
  std::filesystem::remove(project.Path("ELLIPSE.VEC"));
  std::filesystem::remove(project.Path("KORVAL.INF"));
  const RunResult run = RunView(project);
  // Unlike the OUT.VEC case in EachResultFileMissingInTurn, no note is expected, since ELLIPSE.VEC
  // is gone as well.
  EXPECT_EQ(run.lines.size(), 3u);
  const auto svg = Picture(project);
  const std::string title = checks::AllText(*svg->FindById("title-block"));
  EXPECT_TRUE(Has(title, "DATUM|NOT KNOWN")) << title;
  EXPECT_TRUE(Has(title, "ZONE|NOT KNOWN")) << title;
  EXPECT_TRUE(Has(title, "GRID UNIT UNKNOWN")) << title;
  // With no unit known, the scale bar falls back to the neutral label.
  EXPECT_TRUE(Has(checks::AllText(*svg->FindById("scale-bar")), "grid units"));
}

TEST(ViewResults, TheZoneComesFromTheParametersWhenNoReportBelongs) {
  TempProject project;
  UseFixture(project, "sample");
  std::filesystem::remove(project.Path("OUT.VEC"));
  // The first 59 lines hold another name, so only the 60th line, trimmed, can give "OUR ZONE" in
  // the title.
  std::vector<std::string> zones(59, " SOMEWHERE");
  zones.push_back(" OUR ZONE  ");
  project.Write("ZONE.DAT", zones);
  RunView(project);
  const std::string title = checks::AllText(*Picture(project)->FindById("title-block"));
  EXPECT_TRUE(Has(title, "ZONE|OUR ZONE|")) << title;
}

TEST(ViewResults, FilesOfAnotherRunAreLeftOutWithANote) {
  struct Case {
    std::string file;
    std::string from;  // fixture to take it from; empty: damage the file
    // The damaged cases take their file from the blunder fixture itself.
    std::vector<std::string> console;
    bool flags;
  };
  // Each case stands in a file that does not belong. When OUT.VEC fails, ELLIPSE.VEC goes with it
  // and the flags disappear. When only ELLIPSE.VEC fails, the flags stay.
  const std::vector<Case> cases = {
      {"OUT.VEC", "sample",
       {" OUT.VEC DOES NOT BELONG TO VECTOR.COR - PICTURE DRAWN WITHOUT IT",
        " PICTURE DRAWN WITHOUT ELLIPSE.VEC, WHICH GOES WITH OUT.VEC"},
       false},
      {"ELLIPSE.VEC", "sample", {" ELLIPSE.VEC DOES NOT BELONG TO OUT.VEC - PICTURE DRAWN WITHOUT IT"}, true},
      {"ELLIPSE.VEC", "", {" LINE 7 OF ELLIPSE.VEC CANNOT BE READ - PICTURE DRAWN WITHOUT IT"}, true},
      {"OUT.VEC", "",
       {" OUT.VEC DOES NOT BELONG TO VECTOR.COR - PICTURE DRAWN WITHOUT IT",
        " PICTURE DRAWN WITHOUT ELLIPSE.VEC, WHICH GOES WITH OUT.VEC"},
       false},
  };
  for (const Case& test : cases) {
    TempProject project;
    UseFixture(project, "blunder");
    if (!test.from.empty()) {
      project.CopyIn(testing::TestSource("view/data/" + test.from + "/" + test.file), test.file);
    } else if (test.file == "ELLIPSE.VEC") {
      std::vector<std::string> lines = project.Lines(test.file);
      lines[6].replace(20, 3, "X.X");
      project.Write(test.file, lines);
    } else {
      // A report cut off in its station list: no state plane listing to match.
      std::vector<std::string> lines = project.Lines(test.file);
      // Cutting the report to 110 lines ends it inside its station list.
      lines.resize(110);
      project.Write(test.file, lines);
    }

    const RunResult run = RunView(project);

    EXPECT_EQ(run.exit_status, 0);
    ASSERT_EQ(run.lines.size(), test.console.size() + 3) << run.console;
    EXPECT_EQ(std::vector<std::string>(run.lines.begin(), run.lines.end() - 3), test.console) << test.file;
    const auto svg = Picture(project);
    // In every case the ellipses are left out of the picture.
    EXPECT_EQ(svg->FindById("ellipses"), nullptr) << test.file;
    bool red = false;
    for (const XmlElement* line : checks::VectorLines(*svg)) red |= line->attributes.count("stroke") > 0;
    EXPECT_EQ(red, test.flags) << test.file;
  }
}

// --- Placing names ---

TEST(ViewNames, NamesAtTheEdgeOfTheDrawingStayOutOfThePanel) {
  // A wide network: the legend and title block at the foot; long names at
  // every edge, at the corners and beside one another.
  TempProject project;
  project.Write("TEMP.JOB", {"VECTOR  "});
  // The three end stations are 10000 m apart east to west, with SOUTHERN at the foot.
  std::vector<std::string> job = {StationRecord("WESTWEST", 0.0, 500.0), StationRecord("EASTEAST", 10000.0, 500.0),
                                  StationRecord("SOUTHERN", 5000.0, 0.0, 1)};
  std::vector<std::string> listing = {Grid("WESTWEST", 0.0, 500.0), Grid("EASTEAST", 10000.0, 500.0),
                                      Grid("SOUTHERN", 5000.0, 0.0)};
  // Twelve stations crowd the south-east corner: x runs 9000 to 9880 in steps of 80, and y cycles
  // 0, 40, 80. Each is joined to SOUTHERN and to EASTEAST.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "SE" + std::to_string(i);
    listing.push_back(Grid(name, 9000.0 + 80.0 * i, 40.0 * (i % 3)));
    job.push_back(VectorRecord("SOUTHERN", name));
    job.push_back(VectorRecord(name, "EASTEAST"));
  }
  job.push_back(VectorRecord("WESTWEST", "SOUTHERN"));
  job.insert(job.end(), kClosingRecords.begin(), kClosingRecords.end());
  project.Write("VECTOR.LSA", job);
  project.Write("VECTOR.COR", listing);
  project.Write("KORVAL.INF", {"   2  1  1  2 11  1  1         0.0001"});

  RunView(project);

  const auto svg = Picture(project);
  ExpectNamesClear(*svg);
  // The sheet is 297 wide.
  EXPECT_EQ(Numbers(svg->attributes["viewBox"])[2], 297.0);
  // The note's text starts with the count, which stoul reads. Names drawn plus names left out must
  // cover all 15 stations.
  const size_t left_out = svg->FindById("names-left-out") == nullptr
                              ? 0
                              : static_cast<size_t>(std::stoul(svg->FindById("names-left-out")->text));
  EXPECT_EQ(checks::Names(*svg).size() + left_out, 15u);
}

TEST(ViewNames, ACrowdedNetworkLeavesNamesOutAndCountsThem) {
  TempProject project;
  project.Write("TEMP.JOB", {"VECTOR  "});
  std::vector<std::string> job = {StationRecord("FAR", 0.0, 0.0, 1)};
  std::vector<std::string> listing = {Grid("FAR", 0.0, 0.0)};
  // Forty stations within a few metres of one another, a kilometre away.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "CROWD" + std::to_string(i);
    // Seven columns and six rows, 0.9 m apart: i % 7 gives the column and i / 7 the row, so
    // CROWD39 sits at (1005.4, 1004.5), about 1414 m from FAR.
    listing.push_back(Grid(name, 1000.0 + (i % 7) * 0.9, 1000.0 + (i / 7) * 0.9));
    job.push_back(VectorRecord("FAR", name));
  }
  job.insert(job.end(), kClosingRecords.begin(), kClosingRecords.end());
  project.Write("VECTOR.LSA", job);
  project.Write("VECTOR.COR", listing);

  RunView(project);

  const auto svg = Picture(project);
  ExpectNamesClear(*svg);
  const XmlElement* note = svg->FindById("names-left-out");
  ASSERT_NE(note, nullptr);
  const size_t left_out = std::stoul(note->text);
  EXPECT_GT(left_out, 0u);
  // Forty crowd stations plus FAR make 41, drawn or counted.
  EXPECT_EQ(checks::Names(*svg).size() + left_out, 41u);
  // The note gives the count first and then its reason.
  EXPECT_TRUE(Has(note->text, "LEFT OUT: NO ROOM"));
}

// --- Conventional observations ---

// The project of every kind (tests/view/data/make_kinds_project.py), adjusted
// by NETADJ, its job written by LOOK.
void UseKindsProject(const TempProject& project) {
  // Copies the three input files from the kinds fixture.
  for (const std::string file : {"INFO.VEC", "INFO.OBS", "KORVAL.INF"}) {
    project.CopyIn(testing::TestSource("view/data/kinds/" + file), file);
  }
  // NETADJ is given one empty answer and must finish. LOOK then writes the job from its results.
  const RunResult adjusted = RunWithAnswers(project, netadj::Run, {""});
  ASSERT_EQ(adjusted.exit_status, 0) << adjusted.console;
  ASSERT_EQ(RunWithAnswers(project, look::Run, {}).exit_status, 0);
}

// The cells of each row of the page's table `id`, tags removed.
std::vector<std::vector<std::string>> TableRows(const std::string& page, const std::string& id) {
  std::vector<std::vector<std::string>> rows;
  // Returns no rows when the page has no table with this id.
  const size_t start = page.find("<table id=\"" + id + "\">");
  if (start == std::string::npos) return rows;
  // Cuts from the table's opening tag to the next "</table>". With no closing tag, substr takes
  // the rest of the page.
  const std::string table = page.substr(start, page.find("</table>", start) - start);
  // A row must begin with <td straight after <tr, so header rows of <th> are not taken. As '.'
  // does not match a line end, a row must sit on one line of the page.
  const std::regex row("<tr( class=\"flagged\")?><td.*?</tr>");
  const std::regex cell("<td[^>]*>(.*?)</td>");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string text = r->str();
    // Cell 0 is "flagged" or empty, so the table's own cells start at index 1. For example, <tr
    // class="flagged"><td>A</td><td>B</td></tr> gives {"flagged", "A", "B"}.
    std::vector<std::string> cells = {(*r)[1].matched ? "flagged" : ""};
    for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c) {
      cells.push_back((*c)[1].str());
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Every kind drawn apart from the vectors, a line per kind and pair of
// stations, with its legend entry; the page's largest |w| of each kind.
TEST(ViewObservations, EveryKindIsDrawnApartWithItsLegendAndItsLargestResiduals) {
  TempProject project;
  UseKindsProject(project);
  const RunResult run = RunView(project);
  ASSERT_EQ(run.exit_status, 0) << run.console;
  EXPECT_EQ(run.lines.size(), 3u) << run.console;  // nothing left out, nothing refused
  const auto svg = Picture(project);
  const std::string legend = checks::AllText(*svg->FindById("legend"));
  const XmlElement* drawn = svg->FindById("observations");
  ASSERT_NE(drawn, nullptr);
  const std::string page = project.ReadRaw("REPORT.HTM");
  const auto kinds = TableRows(page, "kinds");
  const auto largest = TableRows(page, "largest-w-by-kind");

  struct Case {
    std::string code, name;
    size_t lines, flagged_lines;    // drawn: one per pair of stations
    size_t observations, flagged;   // rows of RESIDUAL.VEC
  };
  // Directions both ways between C1 and T1 make one line; the D and M
  // distances T3-T4 too; an angle draws its back sight as well, and the
  // angle at T3 back to T2 joins the flagged one at T2 to T3.
  for (const Case& c : {Case{"DIR", "DIRECTION", 5, 0, 6, 0}, Case{"DIST", "SLOPE DISTANCE", 6, 2, 8, 3},
                        Case{"ZEN", "ZENITH ANGLE", 6, 0, 6, 0}, Case{"ANG", "ANGLE", 3, 2, 3, 1},
                        Case{"AZI", "AZIMUTH", 1, 0, 1, 0}, Case{"LEV", "HEIGHT DIFFERENCE", 5, 0, 5, 0}}) {
    // The kind's code is named in any failure message inside this loop.
    SCOPED_TRACE(c.code);
    EXPECT_TRUE(Has(legend, "|" + c.name + "|")) << legend;
    std::string lower = c.code;
    // Line classes use the code in lower case, as in "kind-dist".
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    size_t lines = 0, flagged = 0;
    for (const XmlElement* line : drawn->FindAll("line")) {
      const std::string& kind = line->attributes.at("class");
      // Spaces on both sides match whole class words, so a short code cannot match a longer one
      // that begins with it.
      if (!Has(kind + " ", " kind-" + lower + " ")) continue;
      ++lines;
      const bool red = line->attributes.at("stroke") == "#d62728";
      EXPECT_EQ(red, Has(kind, "flagged")) << checks::TitleOf(*line);
      // Dashed, or of a colour of its own: never the vectors' solid blue.
      EXPECT_NE(line->attributes.at("stroke"), "#2a5599");
      flagged += red ? 1 : 0;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(flagged, c.flagged_lines);

    // The kinds table has the name in cell 1, the count of observations in 2, the count flagged in
    // 4, and the largest |w| in 5.
    const auto summary = std::find_if(kinds.begin(), kinds.end(), [&](const auto& r) { return r[1] == c.name; });
    ASSERT_NE(summary, kinds.end());
    EXPECT_EQ((*summary)[2], std::to_string(c.observations));
    EXPECT_EQ((*summary)[4], std::to_string(c.flagged));
    // The few largest |w| of the kind, largest first, flagged beyond the limit.
    std::vector<double> w;
    for (const auto& row : largest) {
      // Cell 1 holds the code, and cell 10 holds w with a '*' when flagged.
      if (row[1] != c.code) continue;
      w.push_back(std::fabs(std::stod(row[10])));
      // Flagged means |w| above 3.29. The row's class and the star must agree with that.
      EXPECT_EQ(row[0] == "flagged", w.back() > 3.29) << row[10];
      EXPECT_EQ(Has(row[10], "*"), w.back() > 3.29) << row[10];
      // The stations and the line of INFO.OBS; an angle's back target.
      EXPECT_FALSE(row[2].empty());
      EXPECT_FALSE(row[4].empty());
      EXPECT_GT(std::stoi(row[5]), 0);
      // Only an angle has a back target; every other kind shows '-' there.
      EXPECT_EQ(row[3] != "-", c.code == "ANG") << row[3];
    }
    // At most five rows per kind: SLOPE DISTANCE with 8 observations lists 5, AZIMUTH with 1 lists
    // 1.
    EXPECT_EQ(w.size(), std::min<size_t>(c.observations, 5));
    // Read backwards the values must rise, so they fall from first to last.
    EXPECT_TRUE(std::is_sorted(w.rbegin(), w.rend()));
    // The summary's largest |w| equals the first row listed for the kind.
    EXPECT_EQ(std::stod((*summary)[5]), w.front());
  }
  // The angle flagged: T2 from T1 to T3, its line of INFO.OBS, named on the picture.
  EXPECT_TRUE(std::any_of(largest.begin(), largest.end(), [](const auto& r) {
    // Cell 5 holds the line of INFO.OBS that the angle came from.
    return r[0] == "flagged" && r[1] == "ANG" && r[2] == "T2" && r[3] == "T1" && r[4] == "T3" && r[5] == "14";
  }));
  std::vector<std::string> named;
  for (const checks::Name& name : checks::Names(*svg)) {
    // Drops the text after the label's last space, keeping the stations and the code.
    if (name.kind == "observation-label") named.push_back(name.text.substr(0, name.text.rfind(' ')));
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{"T2-T3 ANG", "T2-T3 DIST", "T3-T4 DIST"}));
  // The legend counts the four observations flagged beyond 3.29.
  EXPECT_TRUE(Has(legend, "FLAGGED: |W| > 3.29 (4)")) << legend;
  ExpectNamesClear(*svg);

  // The vectors are drawn as ever, and the vectors' table lists vector components only.
  EXPECT_EQ(checks::VectorLines(*svg).size(), 3u);
  for (const auto& row : TableRows(page, "largest-w")) EXPECT_NE(row[1], "0");

  // The side shot: a dot of its own with its ray from T4, no ellipse, no error in the table.
  const XmlElement* shots = svg->FindById("side-shots");
  // The side shot is drawn in a group of its own and is not one of the station markers.
  ASSERT_NE(shots, nullptr);
  ASSERT_EQ(shots->FindAll("circle").size(), 1u);
  EXPECT_EQ(checks::TitleOf(*shots->FindAll("circle")[0]), "P1");
  EXPECT_EQ(checks::MarkerPositions(*svg).count("P1"), 0u);
  const auto rays = svg->FindById("side-shot-rays")->FindAll("line");
  ASSERT_EQ(rays.size(), 1u);
  const auto at = checks::MarkerPositions(*svg);
  // The ray starts at T4's marker and ends at the side shot's dot.
  EXPECT_NEAR(rays[0]->Number("x1"), at.at("T4").x, 0.006);
  EXPECT_NEAR(rays[0]->Number("x2"), shots->FindAll("circle")[0]->Number("cx"), 0.006);
  EXPECT_TRUE(Has(legend, "SIDE SHOT: NOT ADJUSTED"));
  // ELLIPSE.VEC, which has no side shot, belongs all the same.
  EXPECT_EQ(svg->FindById("ellipses")->FindAll("ellipse").size(), 7u);
  // P1's station row says "side shot" and shows '-' where the others give an error.
  EXPECT_TRUE(Has(page, "<td class=\"name\">P1</td><td class=\"text\">side shot</td><td>40 33 14.16749</td>"
                        "<td>105 04 38.42144</td><td>1502.5148</td><td>-</td>"));
  const std::string title = checks::AllText(*svg->FindById("title-block"));
  for (const std::string entry : {"7 STATIONS, 2 CONTROL", "1 SIDE SHOT, NOT ADJUSTED", "29 OBSERVATIONS, 4 FLAGGED"}) {
    EXPECT_TRUE(Has(title, entry)) << title;
  }
}

// --- The HTML report ---

TEST(ViewReport, PageIsSelfContainedAndHoldsFiguresFlaggedVectorsHistogramAndStations) {
  TempProject project;
  UseFixture(project, "blunder");
  RunView(project);
  const std::string page = project.ReadRaw("REPORT.HTM");

  EXPECT_TRUE(testing::AllLinesEndWithCrLf(page));
  // rfind with start 0 matches only at the very start, so the page must begin with the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // The page refers to nothing outside itself: no scripts, links, images or frames.
  for (const std::string forbidden : {"<script", "src=", "href=", "url(", "@import", "<link", "<img", "<iframe"}) {
    EXPECT_FALSE(Has(page, forbidden)) << forbidden;
  }
  // The page's own policy forbids loading anything.
  EXPECT_TRUE(Has(page, "Content-Security-Policy\" content=\"default-src 'none'"));
  EXPECT_TRUE(Has(page, "@page { size: A4;"));
  for (const char c : page) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);  // references for the rest

  // The picture, the same as VECTOR.SVG.
  const std::string svg = project.ReadRaw("VECTOR.SVG");
  // The first 2000 characters from "<svg " in VECTOR.SVG must appear unchanged in the page.
  EXPECT_TRUE(Has(page, svg.substr(svg.find("<svg "), 2000)));
  // Key figures: the report's bounds and those of the true DOF.
  EXPECT_TRUE(Has(page, "<td>0.748 &lt; sigma0 &lt; 1.208</td>"));
  // The interval recomputed for the true 81 DOF.
  EXPECT_TRUE(Has(page, "<td>Two-sided 5 % interval for 81 DOF</td><td>0.846 &lt; sigma0 &lt; 1.154</td>"));
  EXPECT_TRUE(Has(page, "<td>Standard error of unit weight (sigma0)</td><td>3.015</td>"));
  EXPECT_TRUE(Has(page, "<td>Degrees of freedom</td><td>81</td>"));
  EXPECT_TRUE(Has(page, "<td>Vectors</td><td>39</td>"));
  EXPECT_TRUE(Has(page, "<td>Control stations</td><td>4</td>"));
  // The flagged vectors with their residuals.
  EXPECT_TRUE(Has(page, "<tr class=\"flagged\"><td class=\"name\">KECHTER</td><td class=\"name\">TRILBY</td>"
                        "<td>0.1620</td><td>-0.0508</td><td>0.1698</td><td>0.0155</td><td>10.9</td><td>43.9</td>"
                        "<td>3864.087</td></tr>"));
  size_t flagged_rows = 0;
  // Advancing one past each hit counts every flagged row once.
  for (size_t at = 0; (at = page.find("<tr class=\"flagged\">", at)) != std::string::npos; ++at) ++flagged_rows;
  EXPECT_EQ(flagged_rows, 4u);
  // The histogram: counts per half unit, the flagged ones last.
  std::vector<std::string> bars;
  for (size_t at = 0; (at = page.find("<rect class=\"bar\"", at)) != std::string::npos; ++at) {
    // Each bar's count is the text of the first <title> after it.
    const size_t title = page.find("<title>", at) + 7;
    bars.push_back(page.substr(title, page.find('<', title) - title));
  }
  // The seven counts add up to the 39 vectors, and the last, 4, is the flagged ones.
  EXPECT_EQ(bars, (std::vector<std::string>{"10", "13", "8", "3", "0", "1", "4"}));
  // The station table with errors and ellipse axes.
  EXPECT_TRUE(Has(page, "<tr><td class=\"name\">HORSETTH</td><td class=\"text\">&#9650;</td><td>40 33 44.89365</td>"
                        "<td>105 09 39.30490</td><td>1722.6677</td><td>0.0456</td><td>0.0303</td><td>0.0420</td>"
                        "<td>0.0456</td><td>0.0303</td><td>0.17</td></tr>"));
  // A station that is not control leaves that cell empty.
  EXPECT_TRUE(Has(page, "<td class=\"name\">MULBERRY</td><td class=\"text\"></td>"));
}

TEST(ViewReport, WithoutAReportThePageSaysSoAndShowsThePicture) {
  TempProject project;
  UseFixture(project, "sample");
  std::filesystem::remove(project.Path("OUT.VEC"));
  RunView(project);
  const std::string page = project.ReadRaw("REPORT.HTM");
  // Without OUT.VEC the page says so and still counts the 38 vectors drawn.
  EXPECT_TRUE(Has(page, "id=\"no-results\">NO OUT.VEC: the picture shows"));
  EXPECT_TRUE(Has(page, "<td>Vectors drawn</td><td>38</td>"));
  // The station and flagged-vector sections need OUT.VEC, so both are absent.
  EXPECT_FALSE(Has(page, "<section id=\"stations\""));
  EXPECT_FALSE(Has(page, "<section id=\"flagged-vectors\""));
  // The picture is still embedded in the page.
  EXPECT_TRUE(Has(page, "<g id=\"vectors\""));
}

TEST(ViewReport, SampleHasNoFlaggedVectorAndTheIntervalOfItsDegreesOfFreedom) {
  TempProject project;
  UseFixture(project, "sample");
  RunView(project);
  const std::string page = project.ReadRaw("REPORT.HTM");
  // The interval for the sample's 78 DOF differs from the blunder fixture's 81.
  EXPECT_TRUE(Has(page, "<td>Two-sided 5 % interval for 78 DOF</td><td>0.843 &lt; sigma0 &lt; 1.156</td>"));
  EXPECT_TRUE(Has(page, "No vector has a snooping number of 3.0 or more."));
  // The sample's sigma0 falls inside that interval.
  EXPECT_TRUE(Has(page, ": sigma0 inside"));
}

}  // namespace
}  // namespace korval::view

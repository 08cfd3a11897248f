// CIRCUIT names the lines of INFO.VEC that it cannot read, and the standard
// deviations it reads but doubts, with their line numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/circuit/circuit_project.hpp"

namespace korval::circuit::testing {
namespace {

// A right triangle of 1000 m sides, so each loop closes exactly.
const std::vector<GridPoint> kTriangle = {{"A", 0, 0}, {"B", 1000, 0}, {"C", 1000, 1000}};

TEST(CircuitInfoVecNotes, BadLineIsFollowedByItsNumberColumnsAndText) {
  TempProject project;
  std::string bad = VectorRecord(Between(kTriangle, "A", "B"));
  bad.replace(24, 3, "X.Y");  // inside delta X
  WriteProject(project, {}, kTriangle);
  project.Write("INFO.VEC", {ControlRecord("CTRL", true), VectorRecord(Between(kTriangle, "A", "B")), bad,
                             VectorRecord(Between(kTriangle, "B", "C")), VectorRecord(Between(kTriangle, "C", "A"))});
  const RunResult run = RunCircuit(project, {"0 0", ""});
  const int at = FindLine(run.lines, " BAD LINE OF INPUT FOUND");
  ASSERT_GE(at, 0) << run.console;
  // The note follows the BAD LINE heading directly and repeats the whole record.
  EXPECT_EQ(run.lines.at(static_cast<size_t>(at) + 1),
            " LINE 3 OF INFO.VEC (COLUMNS 19-31 CANNOT BE READ AS A NUMBER): " + bad);
}

TEST(CircuitInfoVecNotes, LargeStandardDeviationIsNamedAndTheVectorKept) {
  TempProject project;
  TestVector shifted = Between(kTriangle, "B", "C");
  // A sigma of 40.006 m is above the 1 m bound. It is named, but the vector still closes the
  // triangle's one loop.
  shifted.sy = 40.006;
  WriteProject(project, {Between(kTriangle, "A", "B"), shifted, Between(kTriangle, "C", "A")}, kTriangle);
  const RunResult run = RunCircuit(project, {"0 0", ""});
  EXPECT_GE(FindLine(run.lines, " LINE 3 OF INFO.VEC (STANDARD DEVIATION OF DELTA Y 40.0060 M IS ABOVE 1 M): " +
                                    VectorRecord(shifted)),
            0)
      << run.console;
  EXPECT_GE(FindLine(run.lines, "      1 LOOP CLOSURES FOUND AUTOMATICALLY"), 0);
}

}  // namespace
}  // namespace korval::circuit::testing

// BASEIMP adds its vectors to an INFO.VEC whose records carry correlations in
// columns 79-108: every line it moves or keeps stays byte for byte, and its
// own records end at column 78.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseimp/run.hpp"
#include "tests/support/project.hpp"

namespace korval::baseimp {
namespace {

using testing::RunWithAnswers;
using testing::TempProject;
using testing::TestSource;

// Control record that starts the file; the imported vectors must not disturb anything around it.
const std::string kControl = " KRV1     40  5 12.34567  0.0001 105 14  3.21098  0.0001   1650.1234  0.0001 1";
// A vector with three correlation values after column 78. It must be kept exactly as written.
const std::string kCorrelated =
    " KRV1     P1           100.0000 0.0050     200.0000 0.0050     300.0000 0.0050 -0.168475  0.137404 -0.271112";
// Correlations that are all zero still count as columns to keep, not as blanks to drop.
const std::string kZeros =
    " KRV1     P2           100.0000 0.0050     200.0000 0.0050     300.0000 0.0050  0.000000  0.000000  0.000000";
// Two trailing blanks past column 78 must survive the rewrite.
const std::string kPadded = " KRV1     P3           100.0000 0.0050     200.0000 0.0050     300.0000 0.0050  ";
const std::string kEndMark = " 0        END            0.0000 0.0000       0.0000 0.0000       0.0000 0.0000";
// A correlated record after the end mark. It stays after the end mark, unchanged.
const std::string kAfterEnd =
    " P1       P2           100.0000 0.0050     200.0000 0.0050     300.0000 0.0050  0.500000  0.100000  0.100000";
// New records stop at column 78 and gain no correlation columns.
const std::string kGeo1First = " KRV1     101          854.7990 0.0032     143.9790 0.0041     405.9840 0.0036";
const std::string kGeo1Second = " 101      102          410.6090 0.0028     194.3340 0.0039     361.2750 0.0031";

TEST(BaseimpCorrelationColumns, KeptLinesStayWholeAndNewRecordsGainNoColumns) {
  TempProject project;
  project.CopyIn(TestSource("baseimp/fixtures/GEO1.TXT"), "GEO1.TXT");
  project.Write("INFO.VEC", {kControl, kCorrelated, kZeros, kPadded, kEndMark, kAfterEnd});
  const auto result = RunWithAnswers(project, baseimp::Run, {"INFO.VEC", "1", "GEO1.TXT", ""});
  EXPECT_EQ(result.exit_status, 0);
  // The whole file is compared raw. The two new records go just before the end mark, and every
  // other line keeps its bytes and its CR LF.
  EXPECT_EQ(project.ReadRaw("INFO.VEC"), kControl + "\r\n" + kCorrelated + "\r\n" + kZeros + "\r\n" + kPadded +
                                             "\r\n" + kGeo1First + "\r\n" + kGeo1Second + "\r\n" + kEndMark + "\r\n" +
                                             kAfterEnd + "\r\n");
}

}  // namespace
}  // namespace korval::baseimp

// VIEW (see run.hpp).
#include "common/program_main.hpp"
#include "view/run.hpp"

namespace {

// Four texts: the program's name, what it does, the files it reads and the files it writes. The
// last line states that the picture and the page are saved together or not at all.
constexpr korval::ProgramAbout kAbout = {
    "VIEW",
    "DRAWS LOOK'S PLOT JOB WITH THE ADJUSTMENT'S RESULTS AS A PICTURE,\n"
    "AND WRITES THEM WITH THE RUN'S KEY FIGURES INTO A ONE-PAGE HTML REPORT",
    "  TEMP.JOB     THE JOB'S NAME\n"
    "  VECTOR.LSA   THE PLOT JOB\n"
    "  VECTOR.COR   THE STATE PLANE LISTING\n"
    "  VECTOR.GEO   WITHOUT VECTOR.COR, THE ADJUSTED POSITIONS (ON A PLANE AROUND THE NETWORK'S CENTRE)\n"
    "  OUT.VEC      THE REPORT, WHEN IT BELONGS TO VECTOR.COR (OR VECTOR.GEO)\n"
    "  ELLIPSE.VEC  THE ERROR ELLIPSES, WHEN THEY BELONG TO OUT.VEC\n"
    "  KORVAL.INF, ZONE.DAT  THE DATUM AND ZONE",
    "  VECTOR.SVG   THE PICTURE (THE JOB'S NAME WITH .SVG)\n"
    "  REPORT.HTM   THE REPORT PAGE\n"
    "  BOTH ARE SAVED TOGETHER, OR NEITHER",
};

}  // namespace

// RunMain gets the arguments together with kAbout and Run, and its result becomes the process exit
// code.
int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::view::Run); }

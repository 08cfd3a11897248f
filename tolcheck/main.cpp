// TOLCHECK (see run.hpp).
#include "common/program_main.hpp"
#include "tolcheck/run.hpp"

namespace {

// The program's name, its purpose, then the files it reads and the files it writes, each a block
// of indented lines joined by newlines.
constexpr korval::ProgramAbout kAbout = {
    "TOLCHECK",
    "POSITIONAL TOLERANCE OF THE ADJUSTED STATIONS RELATIVE TO THE NEAREST CONTROL STATION,\n"
    "AND THE RELATIVE POSITIONAL PRECISION OF EVERY PAIR OF STATIONS JOINED BY A VECTOR",
    "  OUT.VEC      THE REPORT OF A CONSTRAINED ADJUSTMENT\n"
    "  INFO.VEC     THE CONTROL STATIONS\n"
    "  POS.TOL      THE TOLERANCES KEPT BETWEEN RUNS\n"
    "  ELLIPSE.VEC  THE ERROR ELLIPSES OF THE ADJUSTMENT, WHEN THERE",
    "  PT.VEC       THE TOLERANCE LISTING\n"
    "  POS.TOL      THE TOLERANCES",
};

}  // namespace

// RunMain gets the arguments, this description and Run, and its result becomes the exit status.
int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::tolcheck::Run); }

// CIRCUIT (see run.hpp).
#include "circuit/run.hpp"
#include "common/program_main.hpp"

namespace {

// The program's name, purpose, input files and output files, in that order, as handed to RunMain.
constexpr korval::ProgramAbout kAbout = {
    "CIRCUIT",
    "COMPARISON OF REPEATED LINES AND AUTOMATIC AND MANUAL LOOP CLOSURES\n"
    "AGAINST A TOLERANCE OF A CONSTANT PLUS PARTS PER MILLION",
    "  INFO.VEC     THE VECTORS\n"
    "  VECTOR.COR   THE STATE PLANE LISTING OF A NETADJ RUN WITH STATE PLANE OUTPUT",
    "  LOOP.VEC     REPEATED LINES AND LOOP CLOSURES\n"
    "  TEMP.PPP     A WORKING FILE",
};

}  // namespace

// Passes the arguments, the description and circuit::Run to the shared RunMain and returns its
// result.
int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::circuit::Run); }

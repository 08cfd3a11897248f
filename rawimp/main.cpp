// RAWIMP (see run.hpp).
#include "common/program_main.hpp"
#include "rawimp/run.hpp"

namespace {

// The name, purpose, and input and output file lists of RAWIMP, each as the text handed to
// RunMain.
constexpr korval::ProgramAbout kAbout = {
    "RAWIMP",
    "IMPORT OF .RW5 RAW FILES: GPS VECTORS INTO INFO.VEC, TOTAL-STATION WORK INTO INFO.OBS",
    "  THE RAW FILES YOU NAME (.RW5 OR .rw5 ADDED)\n"
    "  INFO.VEC     THE PROJECT FILE\n"
    "  INFO.OBS     THE CONVENTIONAL OBSERVATIONS",
    "  INFO.VEC     THE PROJECT FILE WITH THE VECTORS ADDED\n"
    "  INFO.OBS     THE CONVENTIONAL OBSERVATIONS WITH THE SETUPS AND SHOTS ADDED",
};

}  // namespace

// RunMain receives the arguments, this description and the program's Run, and its result is the
// exit status.
int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::rawimp::Run); }

// SOLNIMP (see run.hpp).
#include "common/program_main.hpp"
#include "solnimp/run.hpp"

namespace {

// The program's name, its title, and the files it reads and writes, handed to RunMain.
constexpr korval::ProgramAbout kAbout = {
    "SOLNIMP",
    "IMPORT OF AN OPUS OR OPUS-RS SOLUTION REPORT: CONTROL STATIONS AND VECTORS INTO INFO.VEC",
    "  THE SOLUTION REPORT YOU NAME (.TXT OR .txt ADDED)\n"
    "  INFO.VEC     THE PROJECT FILE",
    "  OPUS.VEC     THE RECORDS OF THE SOLUTION\n"
    "  INFO.VEC     THE PROJECT FILE WITH THEM MERGED",
};

}  // namespace

// The exit code is whatever RunMain returns for these arguments, with Run as the work.
int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::solnimp::Run); }

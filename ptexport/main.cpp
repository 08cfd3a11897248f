// PTEXPORT (see run.hpp).
#include "common/program_main.hpp"
#include "ptexport/run.hpp"

namespace {

// The program's name, its purpose, the files it reads and the file it writes, as text handed to
// RunMain.
constexpr korval::ProgramAbout kAbout = {
    "PTEXPORT",
    "EXPORT OF THE ADJUSTED STATIONS' COORDINATES IN ONE OF 18 LAYOUTS\n"
    "(16 FIXED-COLUMN LAYOUTS, CSV AND GEOJSON)",
    "  OUT.VEC      THE REPORT: POSITIONS, ELEVATIONS, GEOID HEIGHTS\n"
    "  VECTOR.COR   THE STATE PLANE LISTING, WHEN IT IS THE ONE OF OUT.VEC\n"
    "  INFO.VEC     THE CONTROL STATION HELD, AFTER A MINIMALLY CONSTRAINED ADJUSTMENT",
    "  THE COORDINATE FILE YOU NAME (NEVER A FILE OF THE PROJECT; AN EXISTING FILE ONLY AFTER YOU SAY Y)",
};

}  // namespace

// The process exit status is whatever RunMain returns for these arguments, this description and
// Run.
int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::ptexport::Run); }

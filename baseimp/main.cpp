// BASEIMP (see run.hpp).
#include "baseimp/run.hpp"
#include "common/program_main.hpp"

namespace {

// The program's name, its title and the lines that describe its input and output, as RunMain takes
// them; the last string's newline splits it into two lines.
constexpr korval::ProgramAbout kAbout = {
    "BASEIMP",
    "IMPORT OF GEODIMETER GPS BASELINE REPORTS: VECTORS INTO A PROJECT FILE",
    "  THE BASELINE REPORTS YOU NAME, OR A FILE THAT LISTS THEIR NAMES",
    "  THE FILE YOU NAME (AS A RULE INFO.VEC), WITH THE VECTORS ADDED\n"
    "  REPORT       THE LOG OF THE FILES READ",
};

}  // namespace

int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::baseimp::Run); }

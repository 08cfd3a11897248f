// RAWIMP (see run.hpp).
#include "common/program_main.hpp"
#include "rawimp/run.hpp"

namespace {

constexpr korval::ProgramAbout kAbout = {
    "RAWIMP",
    "IMPORT OF .RW5 RAW FILES OF A DATA COLLECTOR: GPS VECTORS INTO INFO.VEC",
    "  THE RAW FILES YOU NAME (.RW5 OR .rw5 ADDED)\n"
    "  INFO.VEC     THE PROJECT FILE",
    "  INFO.VEC     THE PROJECT FILE WITH THE VECTORS ADDED",
};

}  // namespace

int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::rawimp::Run); }

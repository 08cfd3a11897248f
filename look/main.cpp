// LOOK (see run.hpp).
#include "common/program_main.hpp"
#include "look/run.hpp"

namespace {

// The third string lists the files read and the fourth those written; VECTOR.GEO is read only when
// VECTOR.COR is missing.
constexpr korval::ProgramAbout kAbout = {
    "LOOK",
    "PLOT JOB OF THE PROJECT: ITS CONTROL STATIONS AND VECTOR LINES, FOR VIEW",
    "  INFO.VEC     THE CONTROL STATIONS AND VECTORS\n"
    "  VECTOR.COR   THE STATE PLANE LISTING\n"
    "  VECTOR.GEO   WITHOUT VECTOR.COR, THE ADJUSTED POSITIONS (ON A PLANE AROUND THE NETWORK'S CENTRE)",
    "  VECTOR.LSA   THE PLOT JOB\n"
    "  TEMP.JOB     THE JOB'S NAME",
};

}  // namespace

int main(int argc, char** argv) { return korval::RunMain(argc, argv, kAbout, korval::look::Run); }

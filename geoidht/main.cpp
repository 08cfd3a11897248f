// GEOIDHT (see run.hpp).
#include "common/program_main.hpp"
#include "geoidht/run.hpp"

namespace {

// The third and fourth strings list the files read and the file written, one to a line joined by
// "\n"; the grid names in them are names that ModelOfGridFile recognises.
constexpr korval::ProgramAbout kAbout = {
    "GEOIDHT",
    "GEOID HEIGHTS OF THE STATIONS FROM NGS GEOID GRIDS (.bin), BILINEAR BETWEEN THE GRID NODES,\n"
    "FOR NETADJ'S ELEVATIONS (ITEM 7 = 2). NAME THE GRIDS AFTER GEOIDHT, THE ONE TO USE FIRST\n"
    "FIRST; WITHOUT THEM GEOIDHT ASKS FOR THEM",
    "  VECTOR.GEO   THE ADJUSTED POSITIONS\n"
    "  INFO.VEC     THE CONTROL STATIONS, WHEN THERE IS NO VECTOR.GEO YET\n"
    "  THE GRID FILES NAMED (g2018u0.bin: GEOID18, g2012bh0.bin: GEOID12B HAWAII, ...)",
    "  GEOID.OUT    THE GEOID HEIGHTS, FOR NETADJ",
};

}  // namespace

int main(int argc, char** argv) {
  return korval::RunMain(argc, argv, kAbout, "[GRID FILE ...]", korval::geoidht::Run);
}

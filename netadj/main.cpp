// NETADJ: least-squares adjustment of a network of GPS vectors and total
// station and leveling observations (see run.hpp); with --check, the project
// read and checked without adjusting (see check.hpp); with --large, the same
// adjustment of a network of any size.
#include <vector>

#include "common/program_main.hpp"
#include "netadj/run/check.hpp"
#include "netadj/run/run.hpp"

namespace {

constexpr korval::ProgramAbout kAbout = {
    "NETADJ",
    "LEAST-SQUARES ADJUSTMENT OF A SURVEY NETWORK OF GPS VECTORS, TOTAL STATION AND LEVELING\n"
    "OBSERVATIONS: PARAMETERS, ADJUSTMENT, STATISTICS, ROBUST RE-WEIGHTING, REPORT, STATE PLANE\n"
    "COORDINATES, ELEVATIONS",
    "  KORVAL.INF   THE PARAMETERS (THE DEFAULTS WHEN IT IS MISSING)\n"
    "  INFO.VEC     THE CONTROL STATIONS AND VECTORS\n"
    "  INFO.OBS     THE TOTAL STATION AND LEVELING OBSERVATIONS, WHEN THE PROJECT HAS THEM\n"
    "  GEOID.OUT    GEOID HEIGHTS, FOR ELEVATIONS FROM A GEOID HEIGHT FILE AND FOR LEVEL RUNS\n"
    "  TABLE.DAT, ZONE.DAT, NAD27.CON, NAD83.CON  THE ZONE DATA (THE PROJECT'S COPY, ELSE THE SUITE'S)",
    "  KORVAL.INF   THE PARAMETERS ACCEPTED\n"
    "  OUT.VEC      THE REPORT\n"
    "  VECTOR.GEO   THE ADJUSTED POSITIONS\n"
    "  ELLIPSE.VEC  THE ERROR ELLIPSES OF THE LAST PASS\n"
    "  RESIDUAL.VEC THE STANDARDIZED RESIDUALS AND RELIABILITY OF THE LAST PASS\n"
    "  ADJUST.JSON  THE RESULT OF THE LAST PASS AT FULL PRECISION, FOR SCRIPTS\n"
    "  VECTOR.COR   THE STATE PLANE LISTING, WITH STATE PLANE OUTPUT\n"
    "  TEMP.PPP     A WORKING FILE\n"
    "  THE FILES OF A RUN ARE SAVED TOGETHER AT ITS END, OR NONE OF THEM",
};

}  // namespace

int main(int argc, char** argv) {
  // NETADJ's options of its own, each run instead of the dialogue.
  const std::vector<korval::ProgramOption> options = {
      {"--check",
       "READS KORVAL.INF, INFO.VEC AND INFO.OBS AS THE ADJUSTMENT WOULD AND REPORTS: THE PARAMETERS,\n"
       "EVERY LINE IGNORED WITH ITS NUMBER AND REASON, THE COUNTS, THE STATIONS WITHOUT A PATH TO\n"
       "CONTROL AND THE BAND; WRITES NOTHING; STATUS 0 WHEN THE PROJECT WOULD BE ADJUSTED, 1 OTHERWISE",
       korval::netadj::RunCheck},
      {"--large",
       "THE SAME DIALOGUE AND ADJUSTMENT FOR A NETWORK OF ANY SIZE THAT FITS IN MEMORY: NO LIMIT ON THE\n"
       "STATIONS, CONTROL POINTS, VECTORS OR TERMS; THE SPARSE SOLVER WHERE IT IS FASTER THAN THE BAND",
       korval::netadj::RunLarge},
  };
  return korval::RunMain(argc, argv, kAbout, korval::netadj::Run, options);
}

// A small RTK job of a data collector, as field software writes it, for the
// tests that import it: the raw file RTK.RW5 and an INFO.VEC that holds its
// base as control.
#pragma once

#include "tests/support/project.hpp"

namespace korval::testing {

// Five shots from a base named 0, each with the vector the receiver measured
// (G1), its variances (G2) and covariances (G3), as field software writes them.
inline constexpr const char* kRtkJob =
    "JB,NMRTKJOB,DT09-30-2024,TM08:21:22\n"
    "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0\n"
    "BP,PN0,LA45.230548803665,LN-65.485666331479,EL85.0467,AG1.8500,PA0.0701,ATAPC,SRBASE,--\n"
    "GPS,PN5100,LA45.230685893410,LN-65.491220056673,EL88.171642,--\n"
    "G1,BP0,PN5100,DX-319.79487,DY-112.98052,DZ31.94987\n"
    "G2,VX0.00002140,VY0.00004641,VZ0.00004893\n"
    "G3,XY-0.00001748,XZ0.00001595,YZ-0.00002837\n"
    "GPS,PN5104,LA45.232001200000,LN-65.489100000000,EL90.120000,--\n"
    "G1,BP0,PN5104,DX-190.12340,DY-181.44420,DZ114.87650\n"
    "G2,VX0.00001913,VY0.00004165,VZ0.00004571\n"
    "G3,XY-0.00001572,XZ0.00001447,YZ-0.00002616\n"
    "GPS,PN5200,LA45.228900000000,LN-65.482300000000,EL83.500000,--\n"
    "G1,BP0,PN5200,DX214.56780,DY141.23450,DZ-129.43210\n"
    "G2,VX0.00002177,VY0.00004606,VZ0.00004894\n"
    "G3,XY-0.00001782,XZ0.00001635,YZ-0.00002855\n"
    "GPS,PN5201,LA45.233100000000,LN-65.480100000000,EL95.400000,--\n"
    "G1,BP0,PN5201,DX301.22110,DY315.67890,DZ200.11220\n"
    "G2,VX0.00002500,VY0.00004900,VZ0.00003600\n"
    "G3,XY-0.00001200,XZ0.00000900,YZ-0.00002100\n"
    "GPS,PN5208,LA45.230000000000,LN-65.487000000000,EL80.000000,--\n"
    "G1,BP0,PN5208,DX-17.83700,DY-87.74890,DZ-77.53030\n"
    "G2,VX0.00002000,VY0.00004000,VZ0.00004500\n"
    "G3,XY-0.00001500,XZ0.00001400,YZ-0.00002500\n";

// Writes RTK.RW5 and an INFO.VEC with the base BASE as its one control
// station (RAWIMP asks for another name for the base named 0: answer BASE).
inline void WriteRtkJob(const TempProject& project) {
  project.WriteRaw("RTK.RW5", kRtkJob);
  project.Write("INFO.VEC", {" BASE     45 13 49.97569  0.0100  65 29  8.39879  0.0100     85.0467  0.0100 1"});
}

}  // namespace korval::testing

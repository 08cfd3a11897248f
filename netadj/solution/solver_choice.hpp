// Which solver a system of normal equations goes to: the band solver while
// the band of its numbering is narrow, the sparse solver beyond.
//
// Measured with bench/netadj/sparse_solver_bench.cpp (figures in
// docs/DEVELOPERS.md), from the normal equations to the entries of the
// inverse the report needs, on networks of 3,000 stations whose bands run
// from 41 to 1,697 unknowns:
//  - the band solver (factor, solution, band of the inverse) takes about
//    kBandSecondsPerStep for each of the n B^2 steps of n unknowns and a half
//    band of B (4e-10 s to 5e-10 s measured, more for bands of a thousand);
//  - the sparse solver (analysis, factor, solution, selected inverse) takes
//    about kSparseSecondsPerFlop for each flop of its factorization, which
//    its analysis counts, and kSparseSecondsPerUnknown for each unknown
//    besides (its supernodes, its ordering, its lookups).
// The band solver keeps a system while it is the faster of the two: in
// practice while its half band stays under about 63 unknowns for a component
// and about 93 for a joint system of 3,000 stations.
#pragma once

namespace korval::netadj {

inline constexpr double kBandSecondsPerStep = 4.5e-10;
inline constexpr double kSparseSecondsPerFlop = 5.0e-10;
inline constexpr double kSparseSecondsPerUnknown = 1.5e-6;

// True when the band solver solves `unknowns` unknowns of half band `band`
// no slower than the sparse solver with a factorization of `factor_flops`
// (SparseFactorFigures::factor_flops).
inline bool BandSolverFaster(int unknowns, int band, double factor_flops) {
  const double n = unknowns;
  const double b = band;
  return kBandSecondsPerStep * n * b * b <= kSparseSecondsPerFlop * factor_flops + kSparseSecondsPerUnknown * n;
}

}  // namespace korval::netadj

// Reference versions of NETADJ's fast algorithms, for the tests and the
// benchmarks: each does the same work as written in the procedure, step by
// step, and the program's version must give the same result to the last bit.
// They are not part of the program.
#pragma once

#include "netadj/solution/band_matrix.hpp"
#include "netadj/solution/ordering.hpp"
#include "netadj/solution/ordering_neighbours.hpp"
#include "netadj/solution/ordering_reduce.hpp"

namespace korval::netadj::reference {

// The neighbour lists as written in the renumbering procedure: every vector
// scanned for every station, and every back reference found by searching the
// neighbour's list. Costs n * NM per pass.
NeighbourLists BuildNeighbourListsLiteral(const Network& network);

// The band reduction as written: every neighbour list entry holds the position
// of its neighbour and is rewritten whenever that neighbour steps; every
// position is rescanned after every move; the second sweep repeats the first.
// Uses the lists as working storage: their entries end holding positions.
Reduction ReduceBandLiteral(NeighbourLists& lists);

// A renumbering pass made of the two above, for OrderStations.
PassNumbering LiteralNumberingPass(const Network& network);

// The diagonal of the inverse from the factor by one triangular solve per row
// (about n^2 * B / 2 operations): the reference for InverseBand's diagonal.
// Returns the factor with its diagonal replaced by the variances and its
// off-diagonal slots left as they were.
BandMatrix InverseDiagonalBySolves(BandMatrix u);

}  // namespace korval::netadj::reference

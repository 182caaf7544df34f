// The searchbench positions, which the search benchmarks share.
#pragma once
#include <iterator>

// Supplies FEN strings, from the opening to bare pawn endings, that give the search benchmarks a
// fixed workload. searchbench loops to a literal 12 and keeps 12 node counts, so a shorter list
// would be read past its end and a longer one cut off; threadbench takes the size from the array.
inline const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - -",
    "r4kr1/Bpp2ppp/4bn2/4P3/8/2N2p2/QPP2PPP/R3K2R b KQ -",
    "rn4nr/p1p1k1pp/1Q2b2q/4Pp2/N3p3/1P2B3/P1P2PPP/R4RK1 w - -",
    "4r3/pp2k1pp/2p5/5p2/P6P/1P3P2/2P3P1/1K5R w - -",
    "8/7p/3Rp1pk/1p2Pp2/p2P1PP1/P1P5/7P/4K3 b - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "8/8/5P2/3k4/6P1/6P1/5K2/8 b - -",
    "3k4/1p3ppp/p7/P1pp4/4p3/4P2P/1PPP1PP1/7K b - -",
};

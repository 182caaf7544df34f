// Diagnostics and test tools: perft, EPD suites, board display, flip test
// and the inspection commands.
#pragma once
#include <cstdint>
#include "position/position.h"

namespace orlek {

uint64_t perft(int depth);
void perftcommand(int depth);  // prints the count and the processor time
// UCI's "go perft": each root move's count ("e2e4: 13160"), then the total
// ("Nodes searched: N"), as perft tools read them; false, with nothing
// printed, for a depth below 1 or beyond the move buffer.
bool perftdivide(int depth);

void showposition();
void flipposition();
void fliptest();

// Inspection commands
// Orders moves by score, highest first, keeping equal scores in their order.
void sortmoves(Move* first, Move* last);
void printmovelist();  // the current ply's list as it stands, one line
void listmoves();      // sorts the current ply's list, then prints it
void printhistory();
void printtally();
void printhash();
void printpst();
void bench();

// The search benchmark: these positions searched to a fixed depth with
// fixed table sizes, the thinking lines thrown away: prints each position's
// nodes, returns the total (0 when the tables cannot be had) and the
// milliseconds of all. benchcommand, for "orlek bench", adds last the lines
// "Nodes searched: N" and "Nodes/second: M".
inline constexpr int BENCH_COUNT = 12, BENCH_DEPTH = 8;
inline constexpr const char* BENCH_POSITIONS[BENCH_COUNT] = {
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
uint64_t benchsearch(int depth, int64_t& ms);
int benchcommand();

// EPD suites: ./tests/NAME.epd searched for `time` ms a position (depth > 1),
// run through the quiescence search (depth 1) or evaluated (depth <= 0).
void runsuite(const char* name, int time, int depth);
void runsuitecommand(const char* line);  // "runsuite NAME TIME DEPTH"
void stress();
// The suite's texts of a root move: A as displayed, B with the origin file
// or rank that tells it from other root moves of the same piece to the same
// square (R1e4, Nbd7). Both buffers at least 32 bytes.
void movetexts(const Move& best, char* a, char* b);

}  // namespace orlek

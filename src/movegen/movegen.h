// Move generation: pseudo-legal moves with ordering scores, captures for the
// quiescence search, attack tests, exchange evaluation and move validation.
#pragma once
#include "position/position.h"

namespace orlek {

inline constexpr int seevalue[16] = {0, 0, 100, 100, 325, 325, 20002, 20002,
                                     0, 0, 325, 325, 500, 500, 975, 975};
inline constexpr int mvvvalue[16] = {0, 0, 100, 100, 300, 300, 5000, 5000,
                                     0, 0, 325, 325, 500, 500, 975, 975};
inline constexpr int lvapenalty[16] = {0, 0, 0, 0, 25, 25, 125, 125,
                                       0, 0, 50, 50, 75, 75, 100, 100};

// linestep[a - b]: the unit step from a towards b along a rank, file or
// diagonal, 0 when the squares share no line.
inline constexpr DiffTable linestep = [] {
    DiffTable t{};
    for (int dr = -7; dr <= 7; dr++)
        for (int df = -7; df <= 7; df++) {
            const int a = dr < 0 ? -dr : dr, b = df < 0 ? -df : df;
            if ((a == 0 && b == 0) || (a != 0 && b != 0 && a != b)) continue;
            t.at(16 * dr + df) = -(16 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0)));
        }
    return t;
}();

// Most pseudo-legal moves one position can have (15 queens and a king, a
// safe overestimate). The generators write nothing, leaving an empty list,
// when the current ply's list could not be held with that many moves:
// genroom() tells the caller beforehand.
constexpr int MAXMOVES = 15 * 27 + 10;
inline bool genroom() {
    return ply >= 1 && ply < MOVESTART_SIZE && movestart[ply - 1] <= movestack + (MOVESTACK_SIZE - MAXMOVES);
}

Move* gen();
int genc();
// Perft's lists: gen's moves unscored (score 0), and of those only the legal
// ones, in no particular order. genlegal also sets the IN_CHECK flag of the
// record at plytop, which the generator reads for castling.
Move* genbare();
Move* genlegal();

void genknight(int sq);
void genbishop(int sq);
void genrook(int sq);
void genqueen(int sq);
void genking(int sq);
void genblackpawn(int sq);
void genwhitepawn(int sq);
int validmove(const Move& move);

int attacked(int c, int sq);
int incheck(int c);
// A generated move of the side to move that, made, leaves its king safe.
bool keepskingsafe(const Move& m);
int see(int from, int to);

}  // namespace orlek

// Move generation: pseudo-legal moves with ordering scores, captures for the
// quiescence search, attack tests, exchange evaluation and move validation.
#pragma once
#include <bit>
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

// Bitboard masks by bit index (square64): the squares a knight, a king and a
// pawn of each colour attack, and the ray along each line direction
// (directions[8 + r], diagonals first) up to the edge, the square itself
// left out; `lines` joins the four diagonal (0) or orthogonal (1) rays.
struct BitMasks {
    uint64_t knight[64], king[64], pawn[2][64], ray[8][64], lines[2][64];
    uint8_t raylength[8][64];  // squares on the ray
};
inline constexpr BitMasks bitmasks = [] {
    BitMasks t{};
    const auto steps = [&](int i, int d, bool slide) {
        uint64_t b = 0;
        for (int sq = bitsquare(i) + d; isplaying(sq); sq += d) {
            b |= squarebit(sq);
            if (!slide) break;
        }
        return b;
    };
    for (int i = 0; i < 64; i++) {
        for (int k = 0; k < 8; k++) {
            t.knight[i] |= steps(i, directions[k], false);
            t.king[i] |= steps(i, directions[8 + k], false);
            t.ray[k][i] = steps(i, directions[8 + k], true);
            t.raylength[k][i] = uint8_t(std::popcount(t.ray[k][i]));
            t.lines[k / 4][i] |= t.ray[k][i];
        }
        t.pawn[BLACK][i] = steps(i, 15, false) | steps(i, 17, false);
        t.pawn[WHITE][i] = steps(i, -15, false) | steps(i, -17, false);
    }
    return t;
}();

// The ray number of a line step (-17..17), and the first occupied bit of a
// ray's `blockers` (not empty) seen from its origin: the lowest for a step
// to higher squares, the highest for one to lower squares.
inline constexpr std::array<int, 35> raynumber = [] {
    std::array<int, 35> t{};
    for (int r = 0; r < 8; r++) t[directions[8 + r] + 17] = r;
    return t;
}();
inline int raynumberof(int d) { return raynumber[d + 17]; }
constexpr bool raygoesup(int r) { return directions[8 + r] > 0; }
inline int firstbit(int r, uint64_t blockers) {
    return raygoesup(r) ? __builtin_ctzll(blockers) : 63 - __builtin_clzll(blockers);
}
// Most pseudo-legal moves one position can have (15 queens and a king, a
// safe overestimate). The generators write nothing, leaving an empty list,
// when the current ply's list could not be held with that many moves:
// genroom() tells the caller beforehand.
constexpr int MAXMOVES = 15 * 27 + 10;
inline bool genroom() {
    return ply >= 1 && ply < MOVESTART_SIZE && movestart[ply - 1] <= movestack + (MOVESTACK_SIZE - MAXMOVES);
}

Move* gen();
// With `uptoking` false a side that can take the enemy king gets an empty
// list at once: the quiescence search needs to know no more.
int genc(bool uptoking = true);
// Perft's lists: gen's moves unscored (score 0), and of those only the legal
// ones, in no particular order. genlegal also sets the IN_CHECK flag of the
// record at plytop, which the generator reads for castling.
Move* genbare();
Move* genlegal();
// The king's moves alone, unscored, as the current ply's list.
Move* genbareking();
// The number of legal moves, the same as genlegal's list holds (and setting
// the same flag); most of them are counted without being generated.
uint64_t countlegal();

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
// Sets the IN_CHECK flag of the record at plytop from the board, as the
// generators and validmove trust it, and returns it; of the other bits it
// keeps those of `keep`.
inline int markcheck(uint32_t keep = ~IN_CHECK) {
    int check = incheck(side);
    plytop->flags = (plytop->flags & keep & ~IN_CHECK) | uint32_t(check);
    return check;
}
// A generated move of the side to move that, made, leaves its king safe.
bool keepskingsafe(const Move& m);
int see(int from, int to);

}  // namespace orlek

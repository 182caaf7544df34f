// Scratch state of one full evaluation, shared by the driver and the
// per-piece rules. Everything here is rebuilt by every full evaluation:
// each stage starts the sums it adds to (no clearing of the whole).
#pragma once
#include "eval/eval.h"
#include "eval/tables.h"

namespace orlek {

// File summary over files -1..8 (index file + 1; the outer two are
// sentinels that keep their start values). Ranks are stored relative to
// the owner's back rank, which makes every rule below colour-blind:
// rearpawn 7 and frontpawn 0 mean no pawn, rearrook 7 no rook.
constexpr int FILEOFS = 1;

// Everything the pawns alone decide: the file summary, the pawn sums and
// the pawn rules that read no other piece. Positions with one pawn
// placement share an entry, so most evaluations find it made.
struct PawnEntry {
    uint64_t pawns[2];  // the pawn bitboards themselves: a hit is exact
    bool filled;
    int8_t rearpawn[2][10], frontpawn[2][10], passerrank[2][10];
    uint8_t passer[2][8], passers[2];  // squares of the passed pawns
    int pawnpst[2], pawnadvance[2], startpawns[2];
    int weakcount[2], menacecount[2];
    int centrepawns[2][2];  // centrepawn summed by square colour
    int pairs[2];           // the passed-pawn pair bonus
    // The king shelter by the file of the king, and kingpawn for the king
    // square it was last made for (0: none yet); the king moves far less
    // often than the pieces.
    int8_t shield[2][8], storm[2][8];
    uint8_t kingpawnsq[2];
    int16_t kingpawn[2];
    // What a knight or bishop of c gets from the pawns alone, by square bit,
    // made at the first piece that stands there (0: not yet made).
    uint16_t minor[2][64];
};
// The slot of the current pawn placement, its load started; then its entry,
// made now when the slot does not hold it.
PawnEntry& pawnprefetch();
PawnEntry& pawnentry(PawnEntry& slot);

struct EvalScratch {
    PawnEntry* pawns;
    int piecesquare[2], mobility[2], filebonus[2], idlecount[2], badbishop[2];
    int menacecount[2], attacksum[2], attackers[2], passerscore[2], passers[2];
    int weakcount[2], kingpawn[2], shield[2], storm[2];
};
extern constinit thread_local EvalScratch ev;  // per thread

constexpr int fileof(int sq) { return sq & 7; }
constexpr int rowof(int sq) { return (sq - 64) >> 4; }  // 0 on rank 8
constexpr int relrank(int c, int sq) { return c == BLACK ? rowof(sq) : 7 - rowof(sq); }
constexpr int forward(int c) { return c == WHITE ? -16 : 16; }
constexpr int promotionsquare(int c, int f) { return (c == WHITE ? 64 : 176) + f; }
inline int isownpawn(int c, int sq) { return board[sq] == (BLACK_PAWN | c); }
constexpr int lastentry(int v, int last) { return v < last ? v : last; }

// Relative rank of c's rearmost and most advanced pawn on file f.
inline int rearof(int c, int f) { return ev.pawns->rearpawn[c][f + FILEOFS]; }
inline int frontof(int c, int f) { return ev.pawns->frontpawn[c][f + FILEOFS]; }
// An enemy pawn stands on file f beyond relative rank r of colour c.
inline int enemyinfront(int c, int f, int r) { return r + rearof(c ^ 1, f) < 7; }
// No enemy pawn on file f can ever reach a square beside relative rank r.
inline int safefrom(int c, int f, int r) { return r + rearof(c ^ 1, f) >= 7; }

// Set bits of a word, without a loop or a library call.
constexpr int bitcount(uint64_t x) {
    x -= x >> 1 & 0x5555555555555555;
    x = (x & 0x3333333333333333) + (x >> 2 & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return int(x * 0x0101010101010101 >> 56);
}

// The bit indexes of a bitboard, lowest first; or their squares.
template <class F>
inline void forbits(uint64_t bits, F visit) {
    for (; bits; bits &= bits - 1) visit(__builtin_ctzll(bits));
}
template <class F>
inline void forsquares(uint64_t bits, F visit) {
    for (; bits; bits &= bits - 1) visit(bitsquare(__builtin_ctzll(bits)));
}

// Every piece but the pawns and kings feeds its colour's accumulators (the
// pawns' rules were made with their table entry). The rules only add, so
// visiting by kind gives the same sums as list order.
void evalpieces();
// The shelter and king-to-pawn sums of c's king, from the pawn entry.
void kingpawnterms(int c);
// Starts c's sums with the pawn rules that read more than the pawns:
// passed pawns, blocked centre pawns and bad bishops; and copies the
// pawn-only ones. Before evalpieces, which adds to them.
void pawnpieces(int c);
// The pawn-pair bonus joins once passed pawns have scored.
void passerpairs();

}  // namespace orlek

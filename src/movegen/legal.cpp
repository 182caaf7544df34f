// Legal moves for perft. Making every move to see whether it leaves the king
// attacked costs a make, an attack test and an unmake per move; the lines
// through the king decide almost all of them beforehand: a piece pinned to
// its king may only move along the pin, in check only a capture of the
// checker or a step onto its line helps, and only king moves need an attack
// test of their own. En passant, which takes two pawns off one rank at once,
// is still made and tested. Where nothing checks or pins and no en-passant
// capture is possible, the count of the moves needs no list but the king's.
#include "movegen/movegen.h"

namespace orlek {

namespace {

// What the lines through the side to move's king show.
struct KingLines {
    int king;          // its square
    int checks;        // number of checking pieces
    int checker;       // the square of one of them
    int pinned[8];     // squares of the pieces pinned to the king
    int pincount;
};

// For each pinned piece's square, the step from the king towards it; 0
// everywhere else between genlegal calls.
int pinstep[256];

inline void addcheck(KingLines& l, int sq) {
    l.checks++;
    l.checker = sq;
}

// The ray r from the king (bit k): its first piece checks when it is one
// of the enemy `sliders` of the ray's kind, and is pinned when it is the
// mover's own and such a slider stands behind it.
void kingray(KingLines& l, int r, int k, uint64_t occupied, uint64_t sliders) {
    const uint64_t ray = bitmasks.ray[r][k];
    if (!(ray & sliders)) return;
    const int first = firstbit(r, ray & occupied);
    if (sliders >> first & 1) return addcheck(l, bitsquare(first));
    if (!(occupancy[side] >> first & 1)) return;
    const uint64_t behind = bitmasks.ray[r][first] & occupied;
    if (!(behind & sliders) || !(sliders >> firstbit(r, behind) & 1)) return;
    const int sq = bitsquare(first);
    pinstep[sq] = directions[8 + r];
    l.pinned[l.pincount++] = sq;
}

void scankinglines(KingLines& l) {
    const int a = side ^ 1, k = kingsq[side], s = square64(k);
    l.king = k;
    l.checks = l.checker = l.pincount = 0;
    const int pawn = 2 | a, pawnstep = side == WHITE ? -16 : 16;
    if (board[k + pawnstep - 1] == pawn) addcheck(l, k + pawnstep - 1);
    if (board[k + pawnstep + 1] == pawn) addcheck(l, k + pawnstep + 1);
    for (uint64_t b = bitmasks.knight[s] & bitboard[4 | a]; b; b &= b - 1) addcheck(l, bitsquare(__builtin_ctzll(b)));
    const uint64_t occupied = occupancy[BLACK] | occupancy[WHITE], queens = bitboard[14 | a];
    const uint64_t diagonal = bitboard[10 | a] | queens, straight = bitboard[12 | a] | queens;
    for (int r = 0; r < 8; r++) kingray(l, r, s, occupied, r < 4 ? diagonal : straight);
}

// Whether the king can stand on `to`. It is lifted off its square for the
// test: a checking slider's line goes on behind it.
bool kingsafe(int king, int to) {
    const int code = liftpiece(king);
    const bool safe = !attacked(side, to);
    putpiece(king, code);
    return safe;
}

bool eplegal(const Move& m) {
    const int mover = side;
    domove(m);
    const bool safe = !attacked(mover, kingsq[mover]);
    unmove();
    return safe;
}

// A move to `to` takes the single checker or steps between it and the king.
inline bool parries(const KingLines& l, int to) {
    if (to == l.checker) return true;
    const int step = linestep[l.king - l.checker];
    return step && linestep[l.king - to] == step && linestep[to - l.checker] == step;
}

inline bool legal(const Move& m, const KingLines& l) {
    switch (m.kind) {
    case KING_QUIET:
    case KING_CAPTURE: return kingsafe(l.king, m.to);
    case CASTLE_SHORT:
    case CASTLE_LONG: return true;  // the generator tested its squares
    case EN_PASSANT: return eplegal(m);
    default:
        if (l.checks > 1) return false;
        if (pinstep[m.from] && linestep[l.king - m.to] != pinstep[m.from]) return false;
        return l.checks == 0 || parries(l, m.to);
    }
}

// The steps of the `sliders` along ray r up to and onto the first piece,
// which is taken when it is not one of `own`.
template <int r>
uint64_t raysteps(uint64_t sliders, uint64_t occupied, uint64_t own) {
    const auto& length = bitmasks.raylength[r];
    uint64_t count = 0;
    for (; sliders; sliders &= sliders - 1) {
        const int from = __builtin_ctzll(sliders);
        const uint64_t blockers = bitmasks.ray[r][from] & occupied;
        count += length[from];
        if (!blockers) continue;
        // The ray from the first piece on is the rest of this one.
        const int first = firstbit(r, blockers);
        count -= length[first] + (own >> first & 1);
    }
    return count;
}

// The moves of the side to move's pieces other than its king, counted from
// the bitboards as gen would list them: every push, double step and capture
// of a pawn (a promotion four times), and every step of a piece up to and
// onto the first piece on its way, an enemy one taken. No en passant.
uint64_t countpiecemoves() {
    constexpr uint64_t FILE_A = 0x0101010101010101, FILE_H = FILE_A << 7;
    const int c = side;
    const uint64_t own = occupancy[c], enemies = occupancy[c ^ 1], empty = ~(own | enemies);
    const uint64_t pawns = bitboard[BLACK_PAWN | c];
    // Targets of the pushes and the two captures; the last rank promotes.
    uint64_t push, left, right, doublestep, lastrank;
    if (c == WHITE) {
        push = pawns >> 8 & empty;
        doublestep = (push & 0xFF0000000000) >> 8 & empty;
        left = (pawns & ~FILE_A) >> 9 & enemies;
        right = (pawns & ~FILE_H) >> 7 & enemies;
        lastrank = 0xFF;
    } else {
        push = pawns << 8 & empty;
        doublestep = (push & 0xFF0000) << 8 & empty;
        left = (pawns & ~FILE_A) << 7 & enemies;
        right = (pawns & ~FILE_H) << 9 & enemies;
        lastrank = 0xFF00000000000000;
    }
    uint64_t count = __builtin_popcountll(push | doublestep) + __builtin_popcountll(left) + __builtin_popcountll(right);
    if ((push | left | right) & lastrank)
        count += 3 * (__builtin_popcountll(push & lastrank) + __builtin_popcountll(left & lastrank) +
                      __builtin_popcountll(right & lastrank));
    for (uint64_t b = bitboard[BLACK_KNIGHT | c]; b; b &= b - 1)
        count += __builtin_popcountll(bitmasks.knight[__builtin_ctzll(b)] & ~own);
    const uint64_t queens = bitboard[BLACK_QUEEN | c], occupied = ~empty;
    const uint64_t diagonal = bitboard[BLACK_BISHOP | c] | queens, straight = bitboard[BLACK_ROOK | c] | queens;
    return count + raysteps<0>(diagonal, occupied, own) + raysteps<1>(diagonal, occupied, own) +
           raysteps<2>(diagonal, occupied, own) + raysteps<3>(diagonal, occupied, own) +
           raysteps<4>(straight, occupied, own) + raysteps<5>(straight, occupied, own) +
           raysteps<6>(straight, occupied, own) + raysteps<7>(straight, occupied, own);
}

// The legal moves of the side to move into the ply's list, the lines
// through its king already scanned.
Move* listlegal(const KingLines& l) {
    Move* end = genbare();
    // The king stands in slot 0, so its moves come first, and without a
    // check, a pin or an en-passant capture they are the only ones that can
    // be illegal. The legal ones stay in front; moves from the end of the
    // list fill the gap the others leave (perft needs no order).
    Move* kept = movestart[ply - 1];
    Move* m = kept;
    for (; m < end && m->from == l.king; m++)
        if (legal(*m, l)) *kept++ = *m;
    Move* const others = kept;
    while (kept < m && m < end) *kept++ = *--end;
    if (kept < m) end = kept;
    if (l.checks || l.pincount || epsq)
        for (m = others; m < end;) {
            if (legal(*m, l))
                m++;
            else
                *m = *--end;
        }
    genptr = end;
    return movestart[ply] = end;
}

// The scan's pins are forgotten again after each use.
inline void clearpins(const KingLines& l) {
    for (int i = 0; i < l.pincount; i++) pinstep[l.pinned[i]] = 0;
}

}  // namespace

Move* genlegal() {
    if (!genroom()) return genbare();  // the empty list
    KingLines l;
    scankinglines(l);
    plytop->flags = (plytop->flags & 0xE) | (l.checks ? IN_CHECK : 0);
    Move* const end = listlegal(l);
    clearpins(l);
    return end;
}

uint64_t countlegal() {
    if (!genroom()) return 0;
    KingLines l;
    scankinglines(l);
    plytop->flags = (plytop->flags & 0xE) | (l.checks ? IN_CHECK : 0);
    if (l.checks || l.pincount || epsq) {
        const uint64_t count = uint64_t(listlegal(l) - movestart[ply - 1]);
        clearpins(l);
        return count;
    }
    uint64_t count = countpiecemoves();
    for (Move *m = movestart[ply - 1], *end = genbareking(); m < end; m++) count += legal(*m, l);
    return count;
}

}  // namespace orlek

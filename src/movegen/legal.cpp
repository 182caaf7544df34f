// Legal moves for perft. Making every move to see whether it leaves the king
// attacked costs a make, an attack test and an unmake per move; the lines
// through the king decide almost all of them beforehand: a piece pinned to
// its king may only move along the pin, in check only a capture of the
// checker or a step onto its line helps, and only king moves need an attack
// test of their own. En passant, which takes two pawns off one rank at once,
// is still made and tested.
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

// The ray from the king along d: its first piece checks when it is an enemy
// slider of the ray's kind, and is pinned when it is the mover's own and such
// a slider stands behind it. With `family` 4 the kind is bishop or queen,
// with 2 rook or queen: code | family is then the enemy queen's code.
void kingray(KingLines& l, int d, int family, int queen) {
    int s = l.king + d;
    while (board[s] == EMPTY) s += d;
    if ((board[s] | family) == queen) return addcheck(l, s);
    if (!ispiece(board[s]) || colourof(board[s]) != side) return;
    int t = s + d;
    while (board[t] == EMPTY) t += d;
    if ((board[t] | family) != queen) return;
    pinstep[s] = d;
    l.pinned[l.pincount++] = s;
}

void scankinglines(KingLines& l) {
    const int a = side ^ 1, k = kingsq[side];
    l.king = k;
    l.checks = l.checker = l.pincount = 0;
    const int pawn = 2 | a, pawnstep = side == WHITE ? -16 : 16;
    if (board[k + pawnstep - 1] == pawn) addcheck(l, k + pawnstep - 1);
    if (board[k + pawnstep + 1] == pawn) addcheck(l, k + pawnstep + 1);
    if (piececount[4 | a])
        for (int i = 0; i < 8; i++)
            if (board[k + directions[i]] == (4 | a)) addcheck(l, k + directions[i]);
    const int queen = 14 | a;
    if (piececount[10 | a] || piececount[queen])
        for (int i = 8; i < 12; i++) kingray(l, directions[i], 4, queen);
    if (piececount[12 | a] || piececount[queen])
        for (int i = 12; i < 16; i++) kingray(l, directions[i], 2, queen);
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

}  // namespace

Move* genlegal() {
    if (!genroom()) return genbare();  // the empty list
    KingLines l;
    scankinglines(l);
    plytop->flags = (plytop->flags & 0xE) | (l.checks ? IN_CHECK : 0);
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
    for (int i = 0; i < l.pincount; i++) pinstep[l.pinned[i]] = 0;
    genptr = end;
    return movestart[ply] = end;
}

}  // namespace orlek

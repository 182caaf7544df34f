// Null move, futility, reductions to the quiescence search and late-move
// reduction, with the material tests they share with the node procedures.
#include <algorithm>
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

static int row(int sq) { return sq >> 4; }
static int seventhrow(int c) { return c == WHITE ? 5 : 10; }

static bool pawnonseventh(int c) {
    for (int i = 1; i < 16; i++) {
        int sq = piecelist[c][i];
        if (sq && board[sq] == (BLACK_PAWN | c) && row(sq) == seventhrow(c)) return true;
    }
    return false;
}

int gainbound(int c) {
    int o = c ^ 1;
    if (piececount[BLACK_QUEEN | o]) return 875;
    if (piececount[BLACK_PAWN | c] && pawnonseventh(c)) return 875;
    if (piececount[BLACK_ROOK | o]) return 400;
    if (piececount[BLACK_PAWN | o]) return pawnonseventh(o) ? 300 : 200;
    if (piececount[BLACK_BISHOP | o] || piececount[BLACK_KNIGHT | o]) return 200;
    if (piececount[BLACK_PAWN | c] || material[c] > 3) return 200;
    return 50;
}

bool nomatingmaterial() {
    if (piececount[BLACK_PAWN] || piececount[WHITE_PAWN]) return false;
    for (int c = 0; c < 2; c++)
        if (material[c] > 6 || (material[c] >= 4 && piececount[BLACK_KNIGHT | c] != 2)) return false;
    return true;
}

// A quiet move or capture by the side not to move, `tomove` standing for the
// side to move after it (the move may not be made yet), that must not be
// cut short: a queen landing next to the enemy king, a king move, or a pawn
// reaching a seventh rank, or its own sixth or seventh with no enemy pawn
// ahead of it or diagonally ahead. Making the move changes none of the
// squares read.
bool exempt(const Move& m, int tomove) {
    int c = tomove ^ 1;
    int type = m.piece & 14;
    if (type == 14) return distance[m.to - kingsq[tomove]] < 2;
    if (type == 6) return true;
    if (type != 2) return false;
    int r = row(m.to);
    if (r == 5 || r == 10) return true;
    int sixth = c == WHITE ? 6 : 9;
    if (r != sixth) return false;
    int ahead = c == WHITE ? -16 : 16, enemy = BLACK_PAWN | tomove;
    return board[m.to + ahead] != enemy && board[m.to + ahead - 1] != enemy &&
           board[m.to + ahead + 1] != enemy;
}

int nullmove(Node& n, uint32_t& nodeflags) {
    int beta = n.beta, depth = n.depth;
    movestart[ply] = movestart[ply - 1];
    plytop->key = positionkey;
    plytop->move = 0;
    plytop->captured = 0;
    plytop->fifty = fifty;
    plytop->epsq = epsq;
    plytop++;
    plytop->flags &= ~IN_CHECK;
    HashKey ep = keytable[BORDER][epsq];
    positionkey = HashKey{~(positionkey.lo ^ ep.lo), ~(positionkey.hi ^ ep.hi)};
    ply++;
    side ^= 1;
    epsq = 0;
    fifty = 0;
    hashprefetch();
    evalprefetch();
    int v;
    if (depth > 3) {
        v = -alphabeta(depth - 3, -beta, -beta + 1, CUT_NODE, 0);
    } else {
        v = -qsearch(-beta, -beta + 1);
        if (v >= beta) v = -alphabeta(1, -beta, -beta + 1, CUT_NODE, 0);
    }
    nodeflags |= NULL_TRIED;
    ply--;
    side ^= 1;
    plytop--;
    positionkey = plytop->key;
    fifty = plytop->fifty;
    epsq = plytop->epsq;
    return v;
}

bool nullallowed(const Node& n) {
    return !n.incheck && n.beta > -MATE_BOUND && material[side] > 3 && (fifty < 99 || n.beta > 0);
}

void quietstage(Node& n) {
    if (n.depth > 3) {
        n.reduction = !n.incheck;
    } else if (n.incheck) {
    } else if (n.depth == 1) {
        if (n.nodetype != PV_NODE) {
            int pawns = piececount[BLACK_PAWN | side] ? 100 : 0;
            n.futility = evaluate() + std::max(pawns, 6 * material[side]);
        }
    } else {
        n.futility = evaluate() + std::max(gainbound(side), 12 * material[side]);
    }
}

int reduction(const Node& n, const Move& m, int e, int& bonus, int& pruned) {
    bonus = 0;
    pruned = 0;
    if (e || m.kind < PAWN_DOUBLE) return 0;
    if (n.reduction) {
        stats.his++;
        bonus = 1;
        return 1;
    }
    if (n.futility >= n.alpha) return 0;
    if (n.depth == 1) {
        stats.fut++;
        pruned = 1;
        return 0;
    }
    if (n.depth <= 3 && !exempt(m)) {
        (n.depth == 2 ? stats.xfu : stats.raz)++;
        return n.depth - 1;
    }
    return 0;
}

}  // namespace orlek

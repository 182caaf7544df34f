// Quiescence search: stand pat, then captures and promotions best first,
// with delta pruning in null-window nodes.
#include <algorithm>
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

void updatepv(int p, uint32_t move) {
    pv[p][p] = move;
    for (int j = p + 1; j < pvlength[p + 1]; j++) pv[p][j] = pv[p + 1][j];
    pvlength[p] = pvlength[p + 1];
}

Move* selectbest(Move* slot, Move* end) {
    // The running best held in registers and chosen without a branch: the
    // comparisons follow no pattern the processor could learn.
    Move* best = slot;
    int32_t top = slot->score;
    for (Move* m = slot + 1; m < end; m++) {
        const bool higher = m->score > top;
        top = higher ? m->score : top;
        best = higher ? m : best;
    }
    std::swap(*slot, *best);
    return slot;
}

// The capture just made by the side not to move cannot lift the score to
// alpha and is no capture the margin may misjudge.
static bool deltaprune(const Move& m, int standpat, int alpha) {
    int c = side ^ 1, o = side;
    int x = plytop[-1].captured;
    int pawns = piececount[BLACK_PAWN] || piececount[WHITE_PAWN];
    int margin = std::max(pawns ? 100 : 0, 3 * (material[WHITE] + material[BLACK]));
    if (seevalue[x] + standpat + margin > alpha) return false;
    int xt = x & 14;
    if (xt == 14 || m.kind == PROMOTION) return false;
    if ((xt == 4 || xt == 10 || xt == 12) && piececount[BLACK_PAWN | c] && material[o] == 0) return false;
    if (x == (BLACK_PAWN | o) && (m.to >> 4) == (o == WHITE ? 5 : 10)) return false;
    if (exempt(m)) return false;
    return !(alpha < 0 && nomatingmaterial());
}

int qsearch(int alpha, int beta) {
    int p = ply;
    bool delta = beta == alpha + 1 && beta > -MATE_BOUND;
    pvlength[p] = p;
    if (p > stats.qseldepth) stats.qseldepth = p;
    stats.nodes++;
    // Capture trees of crowded positions can be vast: they watch the clock too.
    if (nexttimecheck && stats.nodes > nexttimecheck && timeup()) return 0;
    if (noroom()) return beta;
    int standpat = evaluate(), best = standpat;
    if (standpat > alpha) {
        if (standpat >= beta) return standpat;
        alpha = standpat;
    }
    if (genc(false)) return 10002 - p;
    int stop = stopsearch;
    Move* const first = movestart[p - 1];
    Move* const end = movestart[p];
    // The scores do not change while the list is searched: each move is
    // chosen one turn early, and the evaluation its child stands pat with
    // loaded meanwhile.
    if (first < end) evalprefetch(*selectbest(first, end));
    for (Move* m = first; m < end; m++) {
        if (m + 1 < end) evalprefetch(*selectbest(m + 1, end));
        domove(*m);
        plytop->flags &= ~IN_CHECK;
        if (delta && deltaprune(*m, standpat, alpha)) {
            unmove();
            stats.dta++;
            continue;
        }
        stats.qnodes++;
        int score = -qsearch(-beta, -alpha);
        unmove();
        if (stop || stopsearch) return 0;
        if (score <= best) continue;
        if (score <= alpha) {
            best = score;
        } else if (score >= beta) {
            stats.cutoffs++;
            if (m == first) stats.firstcutoffs++;
            return score;
        } else {
            updatepv(p, moveword(*m));
            alpha = best = score;
        }
    }
    return best;
}

}  // namespace orlek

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

// The capture m, not made yet, cannot lift the score to alpha and is no
// capture the margin may misjudge. Everything is read before the move but
// the mating material, needed only when alpha is below zero: most pruned
// captures are never made.
static bool deltaprune(const Move& m, int standpat, int alpha) {
    if (m.kind == PROMOTION || (m.piece & 14) == 6) return false;  // exempt
    const int c = side, o = side ^ 1;
    const int x = board[m.to];  // empty for an en-passant capture
    const int pawns = piececount[BLACK_PAWN] + piececount[WHITE_PAWN] - ((x & 14) == 2) - (m.kind == EN_PASSANT);
    const int left = material[o] - materialunits[x];
    const int margin = std::max(pawns ? 100 : 0, 3 * (material[c] + left));
    if (seevalue[x] + standpat + margin > alpha) return false;
    const int xt = x & 14;
    if (xt == 14) return false;
    if ((xt == 4 || xt == 10 || xt == 12) && piececount[BLACK_PAWN | c] && left == 0) return false;
    if (x == (BLACK_PAWN | o) && (m.to >> 4) == (o == WHITE ? 5 : 10)) return false;
    if (exempt(m, o)) return false;
    if (alpha >= 0) return true;
    domove(m);
    const bool mating = !nomatingmaterial();
    unmove();
    return mating;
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
        if (delta && deltaprune(*m, standpat, alpha)) {
            stats.dta++;
            continue;
        }
        domove(*m);
        plytop->flags &= ~IN_CHECK;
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

// History, tries and killer tables.
#include "search/search.h"

namespace orlek {

// Square numbers 12 and 28 give 12 * 64 + 28 = 796; the moving piece plays no part.
static int historyindex(const Move& m) { return square64(m.from) * 64 + square64(m.to); }

static bool quiet(const Move& m) { return m.kind >= PAWN_DOUBLE; }

// Both tables of the side to move; an entry past 4000000 halves them all.
static void addtries(int i, uint32_t w2) {
    tries[side][i] += w2;
    if (tries[side][i] > 4000000u) historyscale(2);
}

void historyreward(const Move& m, int w) {
    int i = historyindex(m);
    uint32_t w2 = uint32_t(w) * uint32_t(w);
    tries[side][i] += w2;
    history[side][i] += w2;
    if (history[side][i] > 4000000u) historyscale(2);
}

void historyscale(int d) {
    // Keeps out a zero divisor, and a negative d that would turn into a huge unsigned one.
    if (d < 2) return;
    uint32_t u = uint32_t(d);
    for (int i = 0; i < 4096; i++) {
        history[side][i] /= u;
        // Adding u first keeps tries above zero: halving turns 0 into 1 and 5 into 3.
        tries[side][i] = (tries[side][i] + u) / u;
    }
}

void cutoffupdate(const Move* m, int w) {
    historyreward(*m, w);
    uint32_t word = moveword(*m);
    // Without this test a repeated killer would fill both slots.
    if (killer1[ply] != word) {
        killer2[ply] = killer1[ply];
        killer1[ply] = word;
    }
    uint32_t w2 = uint32_t(w) * uint32_t(w);
    // m must point into the current node's list: quiet moves ahead of it gain tries but no
    // history.
    for (const Move* t = m - 1; t >= movestart[ply - 1]; t--)
        if (quiet(*t)) addtries(historyindex(*t), w2);
}

void killerclear(int p) {
    matekiller[p + 4] = 0;
    killer1[p + 4] = 0;
    killer2[p + 4] = 0;
}

}  // namespace orlek

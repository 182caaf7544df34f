// Small printouts of internal state: the root list with its ordering data,
// the history table, the table's fill, the key, the piece-square tables and
// a fixed pawn ending.
#include <cinttypes>
#include <cstdio>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

// Prints the engine's global search and evaluation state to stdout. listmoves reorders the current
// ply's moves in place before printing them, and bench replaces the current position. The list
// starts at movestart[ply - 1], so ply must be at least 1.
void sortmoves(Move* first, Move* last) {
    // Each pass sinks the lowest remaining score to the end: 1, 3, 2 becomes 3, 2, 1, and the next
    // pass swaps nothing and returns.
    for (Move* end = last; end - first > 1; end--) {
        bool swapped = false;
        for (Move* m = first; m + 1 < end; m++) {
            if (m[0].score >= m[1].score) continue;
            Move t = m[0];
            m[0] = m[1];
            m[1] = t;
            swapped = true;
        }
        if (!swapped) return;
    }
}

static uint32_t historyratio(const Move& m) {
    int index = square64(m.from) * 64 + square64(m.to);
    int colour = m.piece & 1;
    // Scaling by 8192 first keeps the fraction in integer division: 3 over 4 tries gives 6144.
    return uint32_t(history[colour][index] << 13) / tries[colour][index];
}

void printmovelist() {
    int k = 1;
    for (Move* m = movestart[ply - 1]; m < movestart[ply]; m++, k++) {
        printf("%d.", k);
        printsan(*m);
        printf("=%d\t%d\t", m->score, int(historyratio(*m)));
    }
    printf("\n");
}

void listmoves() {
    sortmoves(movestart[ply - 1], movestart[ply]);
    printmovelist();
}

void printhistory() {
    for (int row = 0; row < 8; row++) {
        if (row > 0) printf("\n");
        for (int file = 0; file < 8; file++) {
            uint32_t sum = 0;
            // Sums over every origin, leaving one total per destination square.
            for (int from = 0; from < 64; from++) sum += history[side][from * 64 + row * 8 + file];
            printf("%d\t", int(sum));
        }
    }
    printf("\n");
}

void printtally() { printf("%" PRIu64 "\n", hashused()); }

void printhash() { printf("%u\n", computekey().lo); }

void printpst() {
    for (int code : {3, 5, 7, 9, 11, 13, 15}) {
        // Rows lie 16 apart from index 64: 64 to 71, then 80 to 87, up to 183.
        for (int row = 4; row < 12; row++) {
            if (row > 4) printf("\n");
            for (int file = 0; file < 8; file++) printf("%5d", int(pst[code][16 * row + file]));
        }
        printf("\n\n");
    }
}

void bench() {
    readfen("8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -");
    showposition();
}

}  // namespace orlek

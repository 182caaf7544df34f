// Move-path counts for checking the generator, make and unmake.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

uint64_t perft(int depth) {
    stats.nodes++;
    if (depth <= 0) return 1;
    plytop->flags = (plytop->flags & 0xE) | uint32_t(incheck(side));
    Move* end = gen();
    uint64_t sum = 0;
    for (Move* m = movestart[ply - 1]; m < end; m++) {
        const Move move = wordmove(moveword(*m));
        const int mover = side;
        domove(move);
        if (!attacked(mover, kingsq[mover])) {
            if (depth > 1) {
                sum += perft(depth - 1);
            } else {  // a leaf: what perft(0) would do, without the call
                stats.nodes++;
                sum++;
            }
        }
        unmove();
    }
    return sum;
}

namespace {

int64_t cpumicroseconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Every ply of the count needs a list of its own in the move buffer.
bool perftfits(int depth) {
    if (depth <= 0) return true;
    const int lastply = ply + depth - 1;
    return ply >= 1 && lastply < MOVESTART_SIZE &&
           movestart[ply - 1] + int64_t(depth) * MAXMOVES <= movestack + MOVESTACK_SIZE;
}

}  // namespace

void perftcommand(int depth) {
    if (!perftfits(depth)) {
        std::printf("Error (depth too large): perft %d\n", depth);
        std::fflush(stdout);
        return;
    }
    const int64_t start = cpumicroseconds();
    const uint64_t count = perft(depth);
    const uint64_t elapsed = uint64_t(cpumicroseconds() - start);
    std::printf("%" PRIu64 " %" PRIu64 "\n", count, elapsed);
}

}  // namespace orlek

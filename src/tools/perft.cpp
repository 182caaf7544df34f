// Move-path counts for checking the generator, make and unmake.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

namespace {

// Works on legal lists, so no move needs testing after it is made, and the
// last ply's moves are counted without being made, most of them without
// being generated either.
uint64_t perftcount(int depth) {
    stats.nodes++;
    if (depth == 1) {
        const uint64_t leaves = countlegal();
        stats.nodes += leaves;  // one node each
        return leaves;
    }
    Move* const end = genlegal();
    Move* const first = movestart[ply - 1];
    uint64_t sum = 0;
    for (Move* m = first; m < end; m++) {
        domove(wordmove(moveword(*m)));
        sum += perftcount(depth - 1);
        unmove();
    }
    return sum;
}

}  // namespace

uint64_t perft(int depth) {
    if (depth <= 0) {
        stats.nodes++;
        return 1;
    }
    const uint64_t count = perftcount(depth);
    gen();  // the current ply's list as the move reader and the search know it
    return count;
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

bool perftdivide(int depth) {
    if (depth < 1 || !perftfits(depth)) return false;
    Move* const end = genlegal();
    uint64_t total = 0;
    for (Move* m = movestart[ply - 1]; m < end; m++) {
        domove(wordmove(moveword(*m)));
        const uint64_t count = perft(depth - 1);
        unmove();
        total += count;
        printmove(*m);
        std::printf(": %" PRIu64 "\n", count);
    }
    std::printf("\nNodes searched: %" PRIu64 "\n\n", total);
    std::fflush(stdout);
    gen();
    return true;
}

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

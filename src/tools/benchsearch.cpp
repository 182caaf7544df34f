// The fixed-depth search benchmark: the node count over a dozen positions
// is the search's fingerprint, the same on every machine and build.
#include <unistd.h>
#include <cinttypes>
#include <cstdio>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

uint64_t benchsearch(int depth, int64_t& ms) {
    // Fixed sizes: the node count must not depend on the machine's settings.
    if (!hashalloc(1 << 20) || !evalcachealloc(1 << 18)) return 0;
    showboard = 0;
    // The thinking lines go to /dev/null, the caller's summary to the real
    // output.
    fflush(stdout);
    const int out = dup(STDOUT_FILENO);
    if (out < 0 || !freopen("/dev/null", "w", stdout)) return 0;
    uint64_t nodes[BENCH_COUNT], total = 0;
    const int64_t start = nowms();
    for (int i = 0; i < BENCH_COUNT; i++) {
        readfen(BENCH_POSITIONS[i]);
        search(INT64_C(1) << 40, 0, depth);
        nodes[i] = stats.nodes;
    }
    ms = nowms() - start;
    fflush(stdout);
    dup2(out, STDOUT_FILENO);
    close(out);
    for (int i = 0; i < BENCH_COUNT; i++) {
        printf("%2d %12" PRIu64 "  %s\n", i + 1, nodes[i], BENCH_POSITIONS[i]);
        total += nodes[i];
    }
    return total;
}

int benchcommand() {
    // Searches stop when a line waits on the input; a bench reads none.
    if (!freopen("/dev/null", "r", stdin)) return 1;
    initonce();
    int64_t ms;
    const uint64_t total = benchsearch(BENCH_DEPTH, ms);
    if (!total) {
        printf("Cannot set up the benchmark\n");
        return 1;
    }
    printf("Nodes searched: %" PRIu64 "\nNodes/second: %" PRIu64 "\n", total, ms > 0 ? total * 1000 / uint64_t(ms) : 0);
    return 0;
}

}  // namespace orlek

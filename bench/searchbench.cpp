// A dozen positions searched to a fixed depth with fixed table sizes; prints
// the nodes of each, their total and the nodes per second. A second
// argument searches that many lines (MultiPV).
#include <unistd.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"
#include "positions.h"
#include "support.h"

using namespace orlek;

int main(int argc, char** argv) {
    int depth = argc > 1 ? std::atoi(argv[1]) : 8;
    testsetup();
    multipv = argc > 2 ? std::atoi(argv[2]) : 1;  // lines searched at each depth
    // Fixed sizes: the node count must not depend on the machine's settings.
    if (!hashalloc(1 << 20) || !evalcachealloc(1 << 18)) return 1;
    showboard = 0;

    // The thinking lines go to /dev/null; the summary to the real output.
    fflush(stdout);
    int out = dup(STDOUT_FILENO);
    uint64_t total = 0, nodes[12];
    if (out < 0 || !freopen("/dev/null", "w", stdout)) return 1;
    int64_t start = nowms();
    for (int i = 0; i < 12; i++) {
        readfen(POSITIONS[i]);
        search(INT64_C(1) << 40, 0, depth);
        nodes[i] = stats.nodes;
        total += nodes[i];
    }
    int64_t ms = nowms() - start;
    fflush(stdout);
    dup2(out, STDOUT_FILENO);
    for (int i = 0; i < 12; i++) printf("%2d %12" PRIu64 "  %s\n", i + 1, nodes[i], POSITIONS[i]);
    if (multipv > 1) printf("multipv %d  ", multipv);
    printf("depth %d  nodes %" PRIu64 "  time %" PRId64 " ms  nps %" PRIu64 "\n", depth, total, ms,
           ms > 0 ? total * 1000 / uint64_t(ms) : 0);
    return 0;
}

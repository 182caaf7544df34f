// A dozen positions searched to a fixed depth with fixed table sizes; prints
// the nodes of each, their total and the nodes per second. A second
// argument searches that many lines (MultiPV).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include "engine/engine.h"
#include "search/search.h"
#include "support.h"
#include "tools/tools.h"

using namespace orlek;

int main(int argc, char** argv) {
    int depth = argc > 1 ? std::atoi(argv[1]) : BENCH_DEPTH;
    testsetup();
    multipv = argc > 2 ? std::atoi(argv[2]) : 1;  // lines searched at each depth
    int64_t ms;
    const uint64_t total = benchsearch(depth, ms);
    if (!total) return 1;
    if (multipv > 1) printf("multipv %d  ", multipv);
    printf("depth %d  nodes %" PRIu64 "  time %" PRId64 " ms  nps %" PRIu64 "\n", depth, total, ms,
           ms > 0 ? total * 1000 / uint64_t(ms) : 0);
    return 0;
}

#include "support.h"
#include <cstdio>
#include <cstdlib>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"

namespace orlek {

void testsetup() {
    static bool done = false;
    if (done) return;
    done = true;
    // Searches run here stop at the end of input from a pipe or a terminal;
    // the tests' own input is none of them.
    if (!freopen("/dev/null", "r", stdin)) abort();
    hashalloc(1 << 16);
    evalcachealloc(1 << 16);
    initonce();
}

}  // namespace orlek

#include "support.h"
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"

namespace orlek {

void testsetup() {
    static bool done = false;
    if (done) return;
    done = true;
    hashalloc(1 << 16);
    evalcachealloc(1 << 16);
    initonce();
}

}  // namespace orlek

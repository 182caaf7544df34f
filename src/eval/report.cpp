// The term-by-term evaluation report.
#include <cstdio>
#include <cstring>
#include "eval/eval.h"

namespace orlek {

// Clears the cache first, because a hit in evaluate() returns before the terms are written;
// zeroing them covers a score that material settles early.
void evalreport() {
    clearevalcache();
    std::memset(evalterms, 0, sizeof evalterms);
    int v = evaluate();
    for (int i = 0; i < 10; i++)
        std::printf("WHITE %s: %d\tBLACK %s: %d\n", TERM_NAMES[i], evalterms[WHITE][i], TERM_NAMES[i],
                    evalterms[BLACK][i]);
    std::printf("TOTAL(stm):\t%d\n", v);
}

}  // namespace orlek

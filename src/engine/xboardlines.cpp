// What xboard sees of a search: the thinking lines, the fail-high and
// fail-low lines, the book line, and with the board display on the root
// move being searched and the statistics; after "nopost" none of it.
#include <cinttypes>
#include "engine/engine.h"
#include "search/search.h"

namespace orlek {

namespace {

void printhead(int score, int64_t elapsed) {
    printf("%2d %5d %6" PRId64 " %8" PRIu64 " ", iterdepth, score, elapsed / 10, searchnodes());
}

void searchbegins(int64_t movetime, int64_t reserve, int startdepth) {
    printf("move=%d maxtime=%" PRId64 " reserve=%" PRId64 " idepth=%d\n", (pliesplayed() + 2) / 2, movetime, reserve,
           startdepth);
}

void rootmove(const Move& m, int number, int count, int alpha, int64_t elapsed) {
    noterootmove(m, number, count);
    if (!showboard) return;
    printhead(alpha, elapsed);
    printsan(m);
    printf("  \t(%2d/%2d)        \r", number, count);
}

void thinkingline(const PvLine& line, int, int64_t elapsed) {
    printhead(line.score, elapsed);
    walkpv(line, [](const Move& m, int) { printsan(m); },
           [](int check, int j) {
               printf(check ? "+ " : " ");
               if (showboard && j % 8 == 0) printf("\n%25s", "");
           });
    printf("     \n");
    fflush(stdout);
}

void windowline(int score, int bound, int, int64_t elapsed) {
    printhead(score, elapsed);
    printf("%s             \n", bound == BOUND_LOWER ? "+++" : "---");
    fflush(stdout);
}

void searchends(int legal) {
    if (showboard) printsearchstats(legal);
}

void bookline(const char* moves) {
    printf("( %s)\n", moves);
    fflush(stdout);
}

}  // namespace

const SearchOutput XBOARD_OUTPUT = {searchbegins, rootmove, thinkingline, windowline, searchends, bookline, false};
// Quiet, it still keeps the root move for "stat01".
const SearchOutput QUIET_OUTPUT = {[](int64_t, int64_t, int) {},
                                   [](const Move& m, int number, int count, int, int64_t) {
                                       noterootmove(m, number, count);
                                   },
                                   [](const PvLine&, int, int64_t) {},  [](int, int, int, int64_t) {},
                                   [](int) {},                          [](const char*) {},
                                   false};

}  // namespace orlek

// The board diagram with the position's FEN, the last move and the table's
// move for the position.
#include <cstdio>
#include "engine/engine.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

static constexpr char BOARD_LETTERS[] = ".?#onNkK#?bBrRqQ";

void showposition() {
    printf("%27s\n", "");
    for (int row = 4; row < 12; row++) {
        printf("%d  ", 12 - row);
        for (int file = 0; file < 8; file++) printf(" %c ", BOARD_LETTERS[board[16 * row + file] & 15]);
        printf(" \n");
    }
    printf("%27s\n", "");
    printf("    a  b  c  d  e  f  g  h\n");
    char fen[128];
    writefen(fen);
    printf("%s ", fen);
    printmove(plytop > plystack ? wordmove(plytop[-1].move) : Move{});
    if (auto entry = hashprobe()) {
        printf(" ");
        printmove(wordmove(entry->move));
    }
    printf("\n");
}

}  // namespace orlek

// The colour-reversed mirror image of the position and the test that the
// evaluation scores both images alike.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "eval/eval.h"
#include "tools/tools.h"

namespace orlek {

static char swapcase(char c) {
    return std::islower((unsigned char)c) ? char(std::toupper((unsigned char)c))
                                          : char(std::tolower((unsigned char)c));
}

// The FEN text of the mirror image, made from the position's own text
// without touching the position: ranks in reverse order with every piece of
// the other colour, the other side to move, each side's castling rights
// given to the other and the en-passant square on the mirrored rank.
static void mirrortext(char* out, size_t size) {
    char fen[128], placement[80], stm, rights[8], ep[4];
    writefen(fen);
    std::sscanf(fen, "%79s %c %7s %3s", placement, &stm, rights, ep);
    // Rank 1 first: the last rank of the placement is cut off in turn.
    char mirrored[80];
    size_t n = 0;
    for (;;) {
        char* slash = std::strrchr(placement, '/');
        for (const char* c = slash ? slash + 1 : placement; *c; c++) mirrored[n++] = swapcase(*c);
        if (!slash) break;
        mirrored[n++] = '/';
        *slash = 0;
    }
    mirrored[n] = 0;
    for (char* c = rights; *c; c++) *c = swapcase(*c);
    if (ep[0] != '-') ep[1] = char('0' + '9' - ep[1]);
    std::snprintf(out, size, "%s %c %s %s", mirrored, stm == 'w' ? 'b' : 'w', rights, ep);
}

// Set up through the FEN reader, so that a mirror image it refuses leaves
// the position exactly as it was.
void flipposition() {
    char fen[128];
    mirrortext(fen, sizeof fen);
    readfen(fen);
}

void fliptest() {
    FILE* file = std::fopen("./tests/flip.epd", "r");
    if (!file) {
        std::printf("Read error occurred: could not open ./tests/flip.epd\n");
        return;
    }
    char* line = nullptr;
    size_t capacity = 0;
    int count = 0;
    while (getline(&line, &capacity, file) != -1) {
        line[std::strcspn(line, "\r\n")] = 0;
        if (line[0] == '#' || line[0] == ' ' || line[0] == 0) continue;
        count++;
        if (!readfen(line)) continue;
        int before = evaluate();
        flipposition();
        int after = evaluate();
        if (before != after) std::printf("\a %d: %d != %d\n", count, before, after);
    }
    std::free(line);
    std::fclose(file);
}

}  // namespace orlek

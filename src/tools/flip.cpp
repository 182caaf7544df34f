// The colour-reversed mirror image of the position and the test that the
// evaluation scores both images alike.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "eval/eval.h"
#include "tools/tools.h"

namespace orlek {

// The same square seen from the other side: rank r <-> rank 9 - r.
static constexpr int mirror(int sq) { return sq ^ 0xF0; }

static int flipcolour(int piece) { return piece & 7 ? piece ^ 1 : piece; }

void flipposition() {
    for (int row = 4; row < 8; row++)
        for (int f = 0; f < 8; f++) {
            int sq = 16 * row + f, other = mirror(sq);
            int piece = board[sq];
            board[sq] = flipcolour(board[other]);
            board[other] = flipcolour(piece);
        }
    castle = (castle & 3) << 2 | (castle >> 2 & 3);
    if (epsq) epsq = mirror(epsq);
    side ^= 1;
    char fen[128];
    writefen(fen);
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

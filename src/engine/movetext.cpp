// Move text: the coordinate form read from and written to the front end,
// and the short display form shown to people.
#include <cstring>
#include "engine/engine.h"
#include "movegen/movegen.h"

namespace orlek {

static constexpr char COORD_LETTERS[] = "    nn    bbrrqq";
static constexpr char SAN_LETTERS[] = "  PPNNKK  BBRRQQ";

static char fileletter(int sq) { return char('a' + (sq & 7)); }
static char rankdigit(int sq) { return char('8' - ((sq - 64) >> 4)); }

// The promoted piece's type asked for by a fifth character, or 0.
static int promotiontype(char c) {
    switch (c) {
        case 'q': case 'Q': return 14;
        case 'r': case 'R': return 12;
        case 'b': case 'B': return 10;
        case 'n': case 'N': return 4;
        default: return 0;
    }
}

static bool iscastling(const Move& m) { return m.kind == CASTLE_SHORT || m.kind == CASTLE_LONG; }

// Chess960 castling is written as the king taking its own rook.
static int castlingrook(const Move& m) {
    return castlerook[castleright(m.piece & 1, m.kind == CASTLE_LONG)];
}

// The castling kind "O-O" or "O-O-O" names, else 0.
static int castlingtext(const char* text) {
    if (strncmp(text, "O-O", 3)) return 0;
    return strncmp(text + 3, "-O", 2) ? CASTLE_SHORT : CASTLE_LONG;
}

Move parsemove(const char* text) {
    int c[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5 && text[i]; i++) c[i] = (unsigned char)text[i];
    int from = 16 * (60 - c[1]) + ((c[0] + 7) & 7);
    int to = 16 * (60 - c[3]) + ((c[2] + 7) & 7);
    int type = promotiontype(char(c[4]));
    const int castling = chess960 ? castlingtext(text) : 0;
    for (Move* m = movestart[ply - 1]; m < movestart[ply]; m++) {
        if (castling) {
            if (m->kind == castling) return *m;
            continue;
        }
        const bool kingtakesrook = chess960 && iscastling(*m);
        if (m->from != from || (kingtakesrook ? castlingrook(*m) : m->to) != to) continue;
        if (type && (m->kind != PROMOTION || m->piece != (type | side))) continue;
        return *m;
    }
    return Move{};
}

uint32_t legalmove(const char* text) {
    Move move = parsemove(text);
    return moveword(move) && keepskingsafe(move) ? moveword(move) : 0;
}

void printmove(const Move& move) {
    if (!moveword(move)) {
        printf("NULL");
        return;
    }
    // Chess960 castling: xboard's "O-O" and "O-O-O", UCI's king taking its rook.
    const bool castling960 = chess960 && iscastling(move);
    if (castling960 && protocol == XBOARD) return printsan(move);
    const int to = castling960 ? castlingrook(move) : move.to;
    printf("%c%c%c%c", fileletter(move.from), rankdigit(move.from), fileletter(to), rankdigit(to));
    if (move.kind == PROMOTION) printf("%c", COORD_LETTERS[move.piece & 15]);
}

void santext(const Move& move, char* buffer) {
    char* p = buffer;
    if (iscastling(move)) {
        p += sprintf(p, "%s", move.kind == CASTLE_LONG ? "O-O-O" : "O-O");
    } else if (moveword(move)) {
        int mover = board[move.from];
        bool pawn = (mover & 14) == 2;
        if (!pawn) *p++ = SAN_LETTERS[mover & 15];
        if (board[move.to] != EMPTY || move.kind == EN_PASSANT) {
            if (pawn) *p++ = fileletter(move.from);
            *p++ = 'x';
        }
        *p++ = fileletter(move.to);
        *p++ = rankdigit(move.to);
        if (move.kind == PROMOTION) {
            *p++ = '=';
            *p++ = SAN_LETTERS[move.piece & 15];
        }
        if (move.kind == EN_PASSANT) p += sprintf(p, "/ep");
    }
    *p = 0;
}

void printsan(const Move& move) {
    if (!moveword(move)) {
        printf("NULL");
        return;
    }
    char text[16];
    santext(move, text);
    printf("%s", text);
}

}  // namespace orlek

// FEN reading and writing. The reader checks the whole text before it
// touches the position, so a refused text changes nothing.
#include <cstdio>
#include <cstring>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"

namespace orlek {

namespace {

const char* const PLACEMENT_ERROR = "error in fen: placement";

struct FenFields {
    int placed[64];  // piece codes, a8..h8, a7..h1
    int side, castle, epsq;
};

// Piece code of a placement letter, 0 for anything else.
int piececode(char ch) {
    for (int code = 2; code < 16; code++)
        if (code != BORDER && code != 9 && PIECE_LETTERS[code] == ch) return code;
    return 0;
}

bool placementok(const FenFields& f, int rows, int file) {
    if (rows != 8 || file != 8) return false;
    int kings[2] = {}, others[2] = {};
    for (int i = 0; i < 64; i++) {
        int p = f.placed[i];
        if (p == EMPTY) continue;
        if ((p & 14) == 6)
            kings[colourof(p)]++;
        else
            others[colourof(p)]++;
        if ((p & 14) == 2 && (i < 8 || i >= 56)) return false;
    }
    return kings[0] == 1 && kings[1] == 1 && others[0] <= 15 && others[1] <= 15;
}

// Reads the fields into f; returns the error message, or nullptr.
const char* parse(const char* text, FenFields& f) {
    std::memset(f.placed, 0, sizeof f.placed);
    f.side = side;
    f.castle = 0;
    f.epsq = 0;
    int field = 1, rows = 1, file = 0;
    bool placementseen = false;
    for (const char* p = text; *p && *p != '\n' && *p != '\r'; p++) {
        const char ch = *p;
        if (ch == ' ') {
            if (field == 1) {
                if (!placementok(f, rows, file)) return PLACEMENT_ERROR;
                placementseen = true;
            }
            field++;
            continue;
        }
        if (ch == ';') continue;
        switch (field) {
        case 1:
            if (ch == '/') {
                if (file != 8 || rows == 8) return PLACEMENT_ERROR;
                rows++;
                file = 0;
            } else if (ch >= '1' && ch <= '8') {
                file += ch - '0';
                if (file > 8) return PLACEMENT_ERROR;
            } else {
                const int code = piececode(ch);
                if (code == 0 || file >= 8) return PLACEMENT_ERROR;
                f.placed[8 * (rows - 1) + file++] = code;
            }
            break;
        case 2:
            if (ch == 'w')
                f.side = WHITE;
            else if (ch == 'b')
                f.side = BLACK;
            else
                return "error in fen: no stm";
            break;
        case 3:
            switch (ch) {
            case '-': f.castle = 0; break;
            case 'K': f.castle |= 4; break;
            case 'Q': f.castle |= 8; break;
            case 'k': f.castle |= 1; break;
            case 'q': f.castle |= 2; break;
            default: return "error in fen: castle rights";
            }
            break;
        case 4:
            if (ch == '-')
                f.epsq = 0;
            else if (ch >= 'a' && ch <= 'h')
                f.epsq = ch + 79;
            else if (ch >= '1' && ch <= '8')
                f.epsq += 784 - 16 * ch;
            else
                return "error in fen: ep sq";
            break;
        default:  // half-move clock, move number and EPD operations
            break;
        }
    }
    if (!placementseen && !placementok(f, rows, file)) return PLACEMENT_ERROR;
    return nullptr;
}

void place(int piece, int sq, int& nextslot) {
    const int c = colourof(piece);
    const int slot = (piece & 14) == 6 ? 0 : nextslot++;
    board[sq] = piece;
    pieceindex[sq] = slot;
    piecelist[c][slot] = sq;
    if (slot == 0) kingsq[c] = sq;
    material[c] += materialunits[piece];
    piececount[piece]++;
    positionkey ^= keytable[piece][sq];
}

void setup(const FenFields& f) {
    for (int sq = 64; sq < 192; sq++)
        if (isplaying(sq)) board[sq] = EMPTY, pieceindex[sq] = 32;
    std::memset(piecelist, 0, sizeof piecelist);
    std::memset(material, 0, sizeof material);
    std::memset(piececount, 0, sizeof piececount);
    positionkey = HashKey{0, 0};
    fifty = 0;
    int nextslot[2] = {1, 1};
    for (int i = 0; i < 64; i++)
        if (f.placed[i]) place(f.placed[i], 64 + 16 * (i >> 3) + (i & 7), nextslot[colourof(f.placed[i])]);
    side = f.side;
}

// Rights whose king or rook has left home are dropped.
int homerights(int rights) {
    const bool wk = board[180] == WHITE_KING, bk = board[68] == BLACK_KING;
    if (!(wk && board[183] == WHITE_ROOK)) rights &= ~4;
    if (!(wk && board[176] == WHITE_ROOK)) rights &= ~8;
    if (!(bk && board[71] == BLACK_ROOK)) rights &= ~1;
    if (!(bk && board[64] == BLACK_ROOK)) rights &= ~2;
    return rights;
}

// The en-passant square survives only with the enemy pawn that passed it
// in front of it and nothing standing on it.
int capturablesq(int sq) {
    const int behind = side == WHITE ? sq + 16 : sq - 16;
    const int rank = 12 - (sq >> 4);
    const bool rightrank = isplaying(sq) && rank == (side == WHITE ? 6 : 3);
    return rightrank && board[sq] == EMPTY && board[behind] == (2 | (side ^ 1)) ? sq : 0;
}

}  // namespace

bool readfen(const char* text) {
    FenFields f;
    if (const char* error = parse(text, f)) {
        std::printf("%s", error);
        return false;
    }
    static PositionState previous;
    saveposition(previous);
    setup(f);
    if (incheck(side ^ 1)) {
        restoreposition(previous);
        std::printf("%s", PLACEMENT_ERROR);
        return false;
    }
    castle = homerights(f.castle);
    epsq = capturablesq(f.epsq);
    positionkey ^= epkey(epsq);
    positionkey ^= castlekey(castle);
    if (side == BLACK) positionkey = ~positionkey;

    plytop = plystack;
    ply = 1;
    resetsearchtables();
    clearevalcache();
    int score = evaluate();
    for (int& s : recentscores) s = score;
    plystack[0].flags = (plystack[0].flags & 0xFE) | uint32_t(incheck(side));
    movestart[0] = movestack;
    gen();
    return true;
}

void writefen(char* buffer) {
    char* out = buffer;
    for (int row = 4; row < 12; row++) {
        int empty = 0;
        for (int sq = 16 * row; sq < 16 * row + 8; sq++) {
            if (board[sq] == EMPTY) {
                empty++;
                continue;
            }
            if (empty) *out++ = char('0' + empty);
            empty = 0;
            *out++ = PIECE_LETTERS[board[sq]];
        }
        if (empty) *out++ = char('0' + empty);
        if (row < 11) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = side == WHITE ? 'w' : 'b';
    *out++ = ' ';
    if (castle & 4) *out++ = 'K';
    if (castle & 8) *out++ = 'Q';
    if (castle & 1) *out++ = 'k';
    if (castle & 2) *out++ = 'q';
    if (!(castle & 15)) *out++ = '-';
    *out++ = ' ';
    if (epsq) {
        *out++ = char('a' + (epsq & 7));
        *out++ = char('0' + 12 - (epsq >> 4));
    } else {
        *out++ = '-';
    }
    // Two digits as usual; a count of 100 or more is written in full.
    std::snprintf(out, 90 - size_t(out - buffer), " %02d", fifty);
}

}  // namespace orlek

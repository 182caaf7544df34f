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

const char* const CASTLE_ERROR = "error in fen: castle rights";

struct FenFields {
    int placed[64];  // piece codes, a8..h8, a7..h1
    int side, castle, epsq;
    char castletext[8];  // Chess960: the castling letters, resolved at the end
    int castleletters;
    int rooks[4];  // Chess960: the rook of each right held, else 0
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

// Chess960: the rook each castling letter names, K and Q the outermost rook
// on that side of the king, a file letter the rook on that file. Every
// right needs its king and rook on their back rank, and one rook a right.
bool resolvecastling(FenFields& f) {
    std::memset(f.rooks, 0, sizeof f.rooks);
    for (int n = 0; n < f.castleletters; n++) {
        const char ch = f.castletext[n];
        const int c = ch >= 'A' && ch <= 'Z' ? WHITE : BLACK;
        const char letter = char(c == WHITE ? ch : ch - 'a' + 'A');
        const int* rank = f.placed + (c == WHITE ? 56 : 0);
        int kingfile = -1;
        for (int i = 0; i < 8; i++)
            if (rank[i] == (6 | c)) kingfile = i;
        if (kingfile < 0) return false;
        int rookfile = -1;
        if (letter == 'K') {
            for (int i = 7; i > kingfile && rookfile < 0; i--)
                if (rank[i] == (12 | c)) rookfile = i;
        } else if (letter == 'Q') {
            for (int i = 0; i < kingfile && rookfile < 0; i++)
                if (rank[i] == (12 | c)) rookfile = i;
        } else if (letter >= 'A' && letter <= 'H' && rank[letter - 'A'] == (12 | c)) {
            rookfile = letter - 'A';
        }
        if (rookfile < 0 || rookfile == kingfile) return false;
        const int right = castleright(c, rookfile < kingfile);
        const int rook = (c == WHITE ? 176 : 64) + rookfile;
        if (f.rooks[right] && f.rooks[right] != rook) return false;
        f.rooks[right] = rook;
        f.castle |= 1 << right;
    }
    return true;
}

// Reads the fields into f; returns the error message, or nullptr.
const char* parse(const char* text, FenFields& f) {
    std::memset(f.placed, 0, sizeof f.placed);
    f.side = side;
    f.castle = 0;
    f.epsq = 0;
    f.castleletters = 0;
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
            if (chess960) {
                if (ch == '-') {
                    f.castleletters = 0;
                } else {
                    if (f.castleletters == int(sizeof f.castletext)) return CASTLE_ERROR;
                    f.castletext[f.castleletters++] = ch;
                }
                break;
            }
            switch (ch) {
            case '-': f.castle = 0; break;
            case 'K': f.castle |= 4; break;
            case 'Q': f.castle |= 8; break;
            case 'k': f.castle |= 1; break;
            case 'q': f.castle |= 2; break;
            default: return CASTLE_ERROR;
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
    return chess960 && !resolvecastling(f) ? CASTLE_ERROR : nullptr;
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
    togglebits(piece, sq);
}

void setup(const FenFields& f) {
    for (int sq = 64; sq < 192; sq++)
        if (isplaying(sq)) board[sq] = EMPTY, pieceindex[sq] = 32;
    std::memset(piecelist, 0, sizeof piecelist);
    std::memset(material, 0, sizeof material);
    std::memset(piececount, 0, sizeof piececount);
    std::memset(bitboard, 0, sizeof bitboard);
    std::memset(occupancy, 0, sizeof occupancy);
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

// K, Q, k or q; in Chess960 the rook's file letter when another rook of its
// colour stands further out on that side of the back rank.
char castleletter(int right) {
    const int c = right >> 1, islong = right & 1, rook = castlerook[right];
    const int edge = (rook & 0xF0) + (islong ? 0 : 7), step = islong ? -1 : 1;
    bool outermost = true;
    if (chess960)
        for (int sq = rook; sq != edge;) outermost &= board[sq += step] != (12 | c);
    const char letter = outermost ? "KQ"[islong] : char('A' + (rook & 7));
    return char(c == WHITE ? letter : letter - 'A' + 'a');
}

}  // namespace

bool readfen(const char* text, bool keeptables) {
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
    if (chess960) {
        castle = f.castle;
        setcastling(f.rooks);
    } else {
        castle = homerights(f.castle);
        static constexpr int NONE[4] = {};
        setcastling(NONE);
    }
    epsq = capturablesq(f.epsq);
    positionkey ^= epkey(epsq);
    positionkey ^= castlekey(castle);
    if (side == BLACK) positionkey = ~positionkey;

    plytop = plystack;
    ply = 1;
    resetsearchtables(keeptables);
    if (!keeptables) clearevalcache();
    int score = evaluate();
    for (int& s : recentscores) s = score;
    markcheck(0xFE);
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
    for (int right : {2, 3, 0, 1})  // K, Q, k, q
        if (castle & (1 << right)) *out++ = castleletter(right);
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

// The single global position: board, piece lists, the move buffer of all
// plies and the per-ply game record; keys, FEN, make and unmake.
#pragma once
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <cstdint>

namespace orlek {

using Square = int;

enum Piece : int {
    EMPTY = 0,
    BLACK_PAWN = 2, WHITE_PAWN = 3,
    BLACK_KNIGHT = 4, WHITE_KNIGHT = 5,
    BLACK_KING = 6, WHITE_KING = 7,
    BORDER = 8,
    BLACK_BISHOP = 10, WHITE_BISHOP = 11,
    BLACK_ROOK = 12, WHITE_ROOK = 13,
    BLACK_QUEEN = 14, WHITE_QUEEN = 15,
};
constexpr int BLACK = 0, WHITE = 1;

enum MoveKind : uint8_t {
    CAPTURE = 0, KING_CAPTURE, PROMOTION, EN_PASSANT, CASTLE_SHORT,
    CASTLE_LONG, PAWN_DOUBLE, QUIET, KING_QUIET,
};

struct Move {
    uint8_t kind, from, to, piece;
    int32_t score;
};

// The identity word: kind | from << 8 | to << 16 | piece << 24; 0 is no move.
// On a little-endian machine the word is the struct's first four bytes: one
// load instead of four loads and three shifts.
constexpr uint32_t moveword(const Move& m) {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        uint32_t w;
        std::memcpy(&w, &m, sizeof w);
        return w;
    }
    return uint32_t(m.kind) | uint32_t(m.from) << 8 | uint32_t(m.to) << 16 | uint32_t(m.piece) << 24;
}
constexpr Move wordmove(uint32_t w) {
    return Move{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24), 0};
}

struct HashKey {
    uint32_t lo, hi;  // index half, lock half
    constexpr bool operator==(const HashKey&) const = default;
    constexpr HashKey& operator^=(const HashKey& o) {
        lo ^= o.lo;
        hi ^= o.hi;
        return *this;
    }
    constexpr HashKey operator~() const { return HashKey{~lo, ~hi}; }
};

constexpr uint32_t IN_CHECK = 1;

// 32 bytes, aligned: a record never straddles two cache lines.
struct alignas(32) PlyRecord {
    HashKey key;
    uint32_t move;
    int16_t captured, capturedindex;
    int32_t fifty, epsq, castle;
    uint32_t flags;
};

// Fixed capacities.
constexpr int MOVESTACK_SIZE = 4064;
constexpr int MOVESTART_SIZE = 64;
// The seventy-five-move rule ends every game within 17,697 plies; the ply
// stack holds that many game records plus room for a search line above the
// last of them (a record is 32 bytes: 568 KB in all).
constexpr int LONGESTGAME = 17700;
constexpr int PLYSTACK_SIZE = LONGESTGAME + MOVESTART_SIZE;
constexpr int MAXPLY = 61;  // deepest ply a search node may work at

// ---- per thread: each searching thread has its own ----
// The position, the move buffer and the game record. constinit spares every
// access the check for a dynamic initialiser.
extern constinit thread_local int board[256];
extern constinit thread_local int piecelist[2][16];
extern constinit thread_local int pieceindex[192];
extern constinit thread_local int kingsq[2];
extern constinit thread_local int piececount[16];
extern constinit thread_local int material[2];
extern constinit thread_local int side, castle, epsq, fifty, ply;
extern constinit thread_local HashKey positionkey;
// Bitboards beside the board (bit square64(sq), a8 lowest, h1 highest): the
// squares of each piece code (the EMPTY and BORDER rows stay empty) and of
// each colour. Make, unmake and every set-up keep them exact.
extern constinit thread_local uint64_t bitboard[16];
extern constinit thread_local uint64_t occupancy[2];

extern constinit thread_local Move movestack[MOVESTACK_SIZE];
// movestart[0], genptr and plytop point into the thread's own buffers:
// initonce (the first thread) and the thread pool (the others) set them.
extern constinit thread_local Move* movestart[MOVESTART_SIZE];
extern constinit thread_local Move* genptr;
extern constinit thread_local PlyRecord plystack[PLYSTACK_SIZE];
extern constinit thread_local PlyRecord* plytop;
// ---- end of per-thread state ----

// The moves made since the position was set up.
inline int pliesplayed() { return int(plytop - plystack); }

inline constexpr int directions[16] = {-33, -31, -14, 18, 33, 31, 14, -18,
                                       -17, -15, 17, 15, -16, 1, 16, -1};
inline constexpr int materialunits[16] = {0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 3, 3, 5, 5, 12, 12};
inline constexpr char PIECE_LETTERS[] = ".?pPnNkK#?bBrRqQ";

// Castling rights kept by a move touching the square (a8, e8, h8, a1, e1, h1).
inline constexpr std::array<int, 192> STANDARD_CASTLEMASK = [] {
    std::array<int, 192> m{};
    m.fill(15);
    m[64] = 13, m[68] = 12, m[71] = 14, m[176] = 7, m[180] = 3, m[183] = 11;
    return m;
}();

// Castling as a game sets it up: whether Chess960 rules and notation are on,
// each right's rook start square (indexed by the right's bit number: 0 k,
// 1 q, 2 K, 3 Q) and the rights a move from or to a square keeps. Written
// only when a position is set up, never by a move, so searching threads
// share them.
extern bool chess960;
extern int castlerook[4];
extern std::array<int, 192> castlemask;

// The right a castling move of colour c uses: its bit number.
constexpr int castleright(int c, bool islong) { return 2 * c + islong; }
// The squares the king and the rook of colour c end on.
constexpr int castlekingto(int c, bool islong) { return (c == WHITE ? 176 : 64) + (islong ? 2 : 6); }
constexpr int castlerookto(int c, bool islong) { return (c == WHITE ? 176 : 64) + (islong ? 3 : 5); }

// First non-empty cell from sq along d (the border stops every ray), and
// the square of a cell. The walk steps a pointer and the caller reads the
// cell through it: indexing the thread's board by the moving square costs
// an extra address computation at every step and at the read.
inline const int* firstcell(int sq, int d) {
    const int* p = board + sq + d;
    while (*p == EMPTY) p += d;
    return p;
}
inline int squareof(const int* cell) { return int(cell - board); }

constexpr int colourof(int piece) { return piece & 1; }
constexpr bool ispiece(int cell) { return (cell & 7) != 0; }

constexpr bool isplaying(int sq) { return sq >= 64 && sq < 192 && (sq & 8) == 0; }
constexpr int square64(int sq) { return 8 * ((sq >> 4) - 4) + (sq & 7); }
constexpr uint64_t squarebit(int sq) { return uint64_t(1) << square64(sq); }
// The board square of bit i.
constexpr int bitsquare(int i) { return 64 + i + (i & 56); }

// Puts `piece` on sq, or takes it off, in the bitboards alone.
inline void togglebits(int piece, int sq) {
    const uint64_t b = squarebit(sq);
    bitboard[piece] ^= b;
    occupancy[piece & 1] ^= b;
}
// Lifting a piece off the board for a test and putting it back, bitboards
// included: the attack tests read them.
inline int liftpiece(int sq) {
    const int piece = board[sq];
    board[sq] = EMPTY;
    togglebits(piece, sq);
    return piece;
}
inline void putpiece(int sq, int piece) {
    board[sq] = piece;
    togglebits(piece, sq);
}

// A table indexed by the difference a - b of two squares (-120..120).
struct DiffTable {
    int v[241];
    constexpr int operator[](int d) const { return v[d + 120]; }
    constexpr int& at(int d) { return v[d + 120]; }
};

// Keys
extern HashKey keytable[16][256];
inline const HashKey& epkey(int sq) { return keytable[BORDER][sq]; }
inline const HashKey& castlekey(int rights) { return keytable[9][64 + rights]; }
void initkeys();
HashKey computekey();

// FEN. readfen checks the whole text first; it returns false (printing its
// error) and leaves the previous position untouched when the text is refused.
// A new position starts a new game's search tables; `keeptables` keeps the
// transposition table and the evaluation cache (a UCI front end sets up
// every position of one game).
bool readfen(const char* text, bool keeptables = false);
void writefen(char* buffer);  // at least 90 bytes

// Everything a position consists of, for putting a position back as it was.
struct PositionState {
    int board[256];
    int piecelist[2][16];
    int pieceindex[192];
    int kingsq[2];
    int piececount[16];
    int material[2];
    int side, castle, epsq, fifty;
    HashKey positionkey;
    uint64_t bitboard[16];
    uint64_t occupancy[2];
    bool operator==(const PositionState&) const = default;
};
void saveposition(PositionState& s);
// Sets the castling tables for rights with the given rook start squares (0
// for a right not held); the kings stand on their squares already.
void setcastling(const int rooks[4]);
// Empties the calling thread's move buffer and game record.
void initstacks();
void restoreposition(const PositionState& s);

// Make and unmake. A move of an unknown kind is reported and leaves the
// position as it was, but still pushes (and unmove pops) a record so that
// calls keep pairing.
int domove(const Move& move);
void unmove();
// The key domove(move) would leave, the position left as it is: for loading
// a table entry of the child early (a move of unknown kind leaves the key).
HashKey keyafter(const Move& move);

// Whole-position consistency check (board against lists, counts, material,
// bitboards and the incremental key); returns false and prints what is
// wrong. Debug builds run it after every make and unmake.
bool positionok();

}  // namespace orlek

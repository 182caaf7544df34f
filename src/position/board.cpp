// The global position with its initial image, snapshots and the
// consistency check.
#include <cstdio>
#include <cstring>
#include "position/position.h"

namespace orlek {

namespace {
constexpr int B = BORDER;
}

// ---- per thread: each searching thread has its own ----
// The border frame is part of the image and never written afterwards.
constinit thread_local int board[256] = {
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    12, 4, 10, 14, 6, 10, 4, 12, B, B, B, B, B, B, B, B,
    2, 2, 2, 2, 2, 2, 2, 2, B, B, B, B, B, B, B, B,
    0, 0, 0, 0, 0, 0, 0, 0, B, B, B, B, B, B, B, B,
    0, 0, 0, 0, 0, 0, 0, 0, B, B, B, B, B, B, B, B,
    0, 0, 0, 0, 0, 0, 0, 0, B, B, B, B, B, B, B, B,
    0, 0, 0, 0, 0, 0, 0, 0, B, B, B, B, B, B, B, B,
    3, 3, 3, 3, 3, 3, 3, 3, B, B, B, B, B, B, B, B,
    13, 5, 11, 15, 7, 11, 5, 13, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
};
// Squares by colour and slot, with the king in slot 0. A captured piece's slot becomes 0, which
// can mean "empty" because square 0 lies in the border.
constinit thread_local int piecelist[2][16];
// The inverse of piecelist: the slot of the piece on a square, 32 when the square is empty. The
// last playing square is 183, so 192 entries are enough.
constinit thread_local int pieceindex[192];
// Repeats slot 0 of each list, so every king move has to update both. 68 is 16 * 4 + 4, black's
// e8, and 180 is white's e1.
constinit thread_local int kingsq[2] = {68, 180};
constinit thread_local int piececount[16];
constinit thread_local int material[2];
// The castle bits are 1 and 2 for black's short and long side, 4 and 8 for white's. epsq is 0 when
// no en-passant capture is possible. ply starts at 1 because the current list begins at
// movestart[ply - 1].
constinit thread_local int side = WHITE, castle = 15, epsq, fifty, ply = 1;
constinit thread_local HashKey positionkey = {};
// Those of the initial image: pawns on ranks 7 and 2, pieces on 8 and 1.
constinit thread_local uint64_t bitboard[16] = {
    0, 0, 0xFF00, 0xFF000000000000, 0x42, 0x4200000000000000, 0x10, 0x1000000000000000,
    0, 0, 0x24, 0x2400000000000000, 0x81, 0x8100000000000000, 0x08, 0x0800000000000000,
};
// Bit 0 is a8 and bit 63 is h1, so black, colour 0, fills the low two bytes.
constinit thread_local uint64_t occupancy[2] = {0xFFFF, 0xFFFF000000000000};

constinit thread_local Move movestack[MOVESTACK_SIZE] = {};
// The current ply's moves run from movestart[ply - 1] up to movestart[ply], which is also where
// the next ply's list begins.
constinit thread_local Move* movestart[MOVESTART_SIZE];
constinit thread_local Move* genptr;
constinit thread_local PlyRecord plystack[PLYSTACK_SIZE] = {};
// The record the next move will fill: domove writes it and steps on, unmove steps back and reads
// it.
constinit thread_local PlyRecord* plytop;
// ---- end of per-thread state ----

bool chess960;
// Indexed by the bit number of the castling right: black short and long, then white short and
// long.
int castlerook[4] = {71, 64, 183, 176};
std::array<int, 192> castlemask = STANDARD_CASTLEMASK;

// A right not held keeps its standard rook, and a king without rights its
// standard square: standard chess gets the standard table whatever it holds.
void setcastling(const int rooks[4]) {
    static constexpr int STANDARD_ROOKS[4] = {71, 64, 183, 176}, STANDARD_KINGS[2] = {68, 180};
    // Making a move ands castle with the masks of both its squares, so 15 keeps every right. A
    // capture on a rook's square thereby ends that right too.
    castlemask.fill(15);
    for (int i = 0; i < 4; i++) {
        // Both rights of colour c: 3 for black, 12 for white.
        const int c = i >> 1, both = 3 << (2 * c);
        castlerook[i] = rooks[i] ? rooks[i] : STANDARD_ROOKS[i];
        const bool held = rooks[2 * c] || rooks[2 * c + 1];
        castlemask[castlerook[i]] &= ~(1 << i);
        // Reads kingsq, so the pieces must be placed first. With standard squares, white's king
        // square ends as 15 & ~12 = 3 and its h1 rook square as 15 & ~4 = 11.
        castlemask[held ? kingsq[c] : STANDARD_KINGS[c]] &= ~both;
    }
}


// Leaves out ply, the move and record stacks and the castling tables. readfen can still undo a
// refused position with it, as it changes those only after its last check.
void saveposition(PositionState& s) {
    std::memcpy(s.board, board, sizeof board);
    std::memcpy(s.piecelist, piecelist, sizeof piecelist);
    std::memcpy(s.pieceindex, pieceindex, sizeof pieceindex);
    std::memcpy(s.kingsq, kingsq, sizeof kingsq);
    std::memcpy(s.piececount, piececount, sizeof piececount);
    std::memcpy(s.material, material, sizeof material);
    s.side = side, s.castle = castle, s.epsq = epsq, s.fifty = fifty;
    s.positionkey = positionkey;
    std::memcpy(s.bitboard, bitboard, sizeof bitboard);
    std::memcpy(s.occupancy, occupancy, sizeof occupancy);
}

// The stack pointers start out null in each thread, so this has to run there before moves are
// generated or made.
void initstacks() {
    movestart[0] = genptr = movestack;
    plytop = plystack;
}

void restoreposition(const PositionState& s) {
    std::memcpy(board, s.board, sizeof board);
    std::memcpy(piecelist, s.piecelist, sizeof piecelist);
    std::memcpy(pieceindex, s.pieceindex, sizeof pieceindex);
    std::memcpy(kingsq, s.kingsq, sizeof kingsq);
    std::memcpy(piececount, s.piececount, sizeof piececount);
    std::memcpy(material, s.material, sizeof material);
    side = s.side, castle = s.castle, epsq = s.epsq, fifty = s.fifty;
    positionkey = s.positionkey;
    std::memcpy(bitboard, s.bitboard, sizeof bitboard);
    std::memcpy(occupancy, s.occupancy, sizeof occupancy);
}

// The number is a square in most calls, but a colour or a piece code where a total is compared.
static bool fail(const char* what, int sq) {
    std::printf("position check: %s at %d\n", what, sq);
    return false;
}

// Recounts everything from board and compares it with the totals that moves update step by step.
// domove and unmove assert it, so a build with asserts pays for a full scan per move.
bool positionok() {
    int count[16] = {}, units[2] = {};
    uint64_t bits[16] = {}, colours[2] = {};
    for (int sq = 0; sq < 256; sq++) {
        int p = board[sq];
        // Must come before pieceindex is read, which has no entries for squares from 192 on.
        if (!isplaying(sq)) {
            if (p != BORDER) return fail("border cell overwritten", sq);
            continue;
        }
        if (p == EMPTY) {
            if (pieceindex[sq] != 32) return fail("empty square with a slot", sq);
            continue;
        }
        // The code indexes the tables below, so it is checked first. 9 is no piece: its key row
        // holds the en-passant keys.
        if (p < 2 || p > 15 || p == BORDER || p == 9) return fail("bad piece code", sq);
        int slot = pieceindex[sq];
        if (slot < 0 || slot > 15 || piecelist[colourof(p)][slot] != sq)
            return fail("piece not in its list slot", sq);
        // Tested both ways: a king elsewhere fails, and so does another piece in slot 0. listlegal
        // relies on this to find the king's moves at the front.
        if ((slot == 0) != ((p & 14) == 6)) return fail("king outside slot 0", sq);
        count[p]++;
        units[colourof(p)] += materialunits[p];
        bits[p] |= squarebit(sq);
        colours[colourof(p)] |= squarebit(sq);
    }
    for (int c = 0; c < 2; c++) {
        if (kingsq[c] != piecelist[c][0] || board[kingsq[c]] != (6 | c))
            return fail("king square", kingsq[c]);
        // The scan above went from squares to slots; this goes back, and catches a slot still
        // naming a square its piece has left.
        for (int slot = 0; slot < 16; slot++) {
            int sq = piecelist[c][slot];
            if (sq && (board[sq] == EMPTY || colourof(board[sq]) != c || pieceindex[sq] != slot))
                return fail("list slot pointing to a wrong square", sq);
        }
        if (units[c] != material[c]) return fail("material", c);
        if (colours[c] != occupancy[c]) return fail("colour bitboard", c);
    }
    // Starts at 0, so a stray bit under a code no piece uses is caught too.
    for (int p = 0; p < 16; p++)
        if (bits[p] != bitboard[p]) return fail("bitboard of piece", p);
    for (int p = 2; p < 16; p++)
        if (count[p] != piececount[p]) return fail("piece count", p);
    // computekey starts from nothing, so a side, castling or en-passant change missing from the
    // running key shows up here.
    if (!(positionkey == computekey())) return fail("position key", 0);
    return true;
}

}  // namespace orlek

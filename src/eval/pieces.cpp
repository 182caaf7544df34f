// Knights, bishops, rooks and queens: outposts, traps, mobility, files and
// pressure on the enemy king.
#include "eval/terms.h"
#include "movegen/movegen.h"

namespace orlek {

static int maxof(int a, int b) { return a > b ? a : b; }

// One colour's sums over its pieces, kept in registers during the loops and
// added to the scratch after them.
struct PieceSums {
    int menace, idle, mobility, filebonus, attacksum, attackers, piecesquare;
};

// Adds the tropism t of a piece worth `weight` attackers.
static void addtropism(PieceSums& s, int t, int weight) {
    s.attacksum += t;
    if (t > 0) s.attackers += weight;
}

// Knights and bishops on squares the enemy pawns can no longer drive them
// from, better still when an own pawn defends them: the menace count.
static int outpostbonus(int c, int sq) {
    int q = outpost[c][sq] / 4;
    if (!q) return 0;
    int f = fileof(sq), r = relrank(c, sq);
    if (!safefrom(c, f - 1, r) || !safefrom(c, f + 1, r)) return q / 2;
    int behind = sq - forward(c);
    return q / 2 + q + (isownpawn(c, behind - 1) || isownpawn(c, behind + 1) ? q / 2 : 0);
}

// Squares along a diagonal up to the first pawn of either colour or the
// edge; other pieces do not stop it.
static int diagonalreach(int sq, int step) {
    const int r = raynumberof(step), s = square64(sq);
    const uint64_t pawns = bitmasks.ray[r][s] & (bitboard[BLACK_PAWN] | bitboard[WHITE_PAWN]);
    const int n = bitmasks.raylength[r][s];
    return pawns ? n - bitmasks.raylength[r][firstbit(r, pawns)] - 1 : n;
}

// The pawns' share of a knight's and a bishop's rules on sq: the outpost
// menace (bits 0-3), the knight's idle count (4-7), the bishop's idle count
// (8-11) and squares (12-15). Never 0: a bishop without squares is idle.
template <int c>
[[gnu::noinline]] static int makeminor(int sq) {
    const int o = c ^ 1, f = fileof(sq), r = relrank(c, sq);
    const int trap = knighttrap[sq];
    const int knighttrapped =
        r >= 6 && trap && board[trap] == (BLACK_PAWN | o) && board[sq - forward(c)] == (BLACK_PAWN | o);
    const int u = bishoptrap[sq];
    const int bishoptrapped =
        r >= 5 && u && board[u] == (BLACK_PAWN | o) && board[u + forward(c) + (f < 4 ? 1 : -1)] == (BLACK_PAWN | o);
    const int back = (r < f ? r : f) + (r < 7 - f ? r : 7 - f);
    const int m = back / 2 + diagonalreach(sq, forward(c) - 1) + diagonalreach(sq, forward(c) + 1);
    const int knightidle = 10 * knighttrapped + (r == 0) + knightedge[sq];
    const int bishopidle = 10 * bishoptrapped + (r == 0) + (m < 3) + (m < 2) + (m < 1);
    return outpostbonus(c, sq) | knightidle << 4 | bishopidle << 8 | m << 12;
}

// By the bit index i of the square sq: the slot's address does not wait
// for sq.
template <int c>
[[gnu::always_inline]] static inline int minorinfo(int i, int sq) {
    uint16_t& slot = ev.pawns->minor[c][i];
    if (!slot) slot = uint16_t(makeminor<c>(sq));
    return slot;
}

// Rooks and queens get a seventh-rank bonus when the enemy still has pawns
// at home or its king is shut on its back two ranks.
static bool seventhrank(int c, int sq) {
    int o = c ^ 1;
    return relrank(c, sq) >= 6 && (ev.pawns->startpawns[o] || relrank(o, kingsq[o]) <= 1);
}

// Tropism of a rook or queen on a file clear of own pawns ahead of it: the
// table value d, raised when the enemy king is on or beside the file to
// `open` (1 when an enemy pawn stands in front on the file).
static int filetropism(int c, int sq, int d, int open) {
    int f = fileof(sq);
    int near = enemyinfront(c, f, relrank(c, sq)) ? 1 : open;
    int kd = f - fileof(kingsq[c ^ 1]);
    return maxof(d, kd >= -1 && kd <= 1 ? near : 0);
}

template <int c>
static void evalknight(PieceSums& s, int i) {
    const int sq = bitsquare(i), info = minorinfo<c>(i, sq);
    s.menace += info & 15;
    s.idle += info >> 4 & 15;
    addtropism(s, knighttropism[sq - kingsq[c ^ 1]], 1);
    s.piecesquare += pst[BLACK_KNIGHT | c][sq];
}

template <int c>
static void evalbishop(PieceSums& s, int i) {
    const int sq = bitsquare(i), info = minorinfo<c>(i, sq);
    s.menace += info & 15;
    s.idle += info >> 8 & 15;
    s.mobility += 3 * (info >> 12);
    addtropism(s, bishoptropism[sq - kingsq[c ^ 1]], 1);
    s.piecesquare += pst[BLACK_BISHOP | c][sq];
}

// A rook on its first two ranks beside a king that can no longer castle,
// on the side away from the centre, is shut in.
static bool shutin(int c, int sq) {
    int k = kingsq[c], kf = fileof(k), f = fileof(sq);
    if (relrank(c, k) != 0 || (castle & (c == WHITE ? 12 : 3)) || relrank(c, sq) > 1) return false;
    return kf >= 4 ? f > kf : f < kf;
}

template <int c>
static void evalrook(PieceSums& s, int sq) {
    int f = fileof(sq), r = relrank(c, sq);
    int d = rooktropism[sq - kingsq[c ^ 1]];
    if (seventhrank(c, sq)) {
        s.menace += 7;
        s.filebonus += 10;
        addtropism(s, maxof(d, 1), 2);
    } else if (rearof(c, f) >= 6) {
        s.filebonus += enemyinfront(c, f, r) ? 10 : 15;
        addtropism(s, filetropism(c, sq, d, 3), 2);
    } else if (rearof(c, f) >= 4) {
        s.idle += 1;
        addtropism(s, d, 2);
    } else if (r < frontof(c, f)) {
        s.idle += 1;
        if (shutin(c, sq)) s.idle += 7;
        else addtropism(s, d, 2);
    } else {
        s.filebonus += enemyinfront(c, f, r) ? 5 : 10;
        addtropism(s, filetropism(c, sq, d, 3), 2);
    }
    s.piecesquare += pst[BLACK_ROOK | c][sq];
}

// Behind its own most advanced pawn the queen counts its plain tropism;
// otherwise (no own pawn on the file, or the queen beyond all of them) it
// counts as on an open file, for both colours alike.
template <int c>
static void evalqueen(PieceSums& s, int sq) {
    int f = fileof(sq), r = relrank(c, sq);
    int d = queentropism[sq - kingsq[c ^ 1]];
    if (seventhrank(c, sq)) {
        s.menace += 4;
        addtropism(s, maxof(d, 1), 3);
    } else if (r < frontof(c, f)) {
        addtropism(s, d, 3);
    } else {
        addtropism(s, filetropism(c, sq, d, 2), 3);
    }
    s.idle += (r == 0);
    s.piecesquare += pst[BLACK_QUEEN | c][sq];
}

template <int c>
static void piecesof() {
    PieceSums s{};
    forbits(bitboard[BLACK_KNIGHT | c], [&s](int i) { evalknight<c>(s, i); });
    forbits(bitboard[BLACK_BISHOP | c], [&s](int i) { evalbishop<c>(s, i); });
    forsquares(bitboard[BLACK_ROOK | c], [&s](int sq) { evalrook<c>(s, sq); });
    forsquares(bitboard[BLACK_QUEEN | c], [&s](int sq) { evalqueen<c>(s, sq); });
    ev.menacecount[c] += s.menace;
    ev.idlecount[c] += s.idle;
    ev.mobility[c] = s.mobility;
    ev.filebonus[c] = s.filebonus;
    ev.attacksum[c] = s.attacksum;
    ev.attackers[c] = s.attackers;
    ev.piecesquare[c] += s.piecesquare;
}

void evalpieces() {
    piecesof<BLACK>();
    piecesof<WHITE>();
}

}  // namespace orlek

// Attack tests and the static exchange evaluation.
#include "eval/eval.h"
#include "movegen/movegen.h"

namespace orlek {

namespace {

// The first piece on ray r from bit s is one of `sliders`; sliders are
// pieces, so when one stands on the ray the ray holds a first piece.
template <int r>
inline bool rayhit(int s, uint64_t occupied, uint64_t sliders) {
    const uint64_t ray = bitmasks.ray[r][s];
    return (ray & sliders) && (sliders >> firstbit(r, ray & occupied) & 1);
}

// The square of the first piece on ray r from bit s when it is one of
// `sliders`, else 0.
inline int firstslider(int r, int s, uint64_t occupied, uint64_t sliders) {
    const uint64_t ray = bitmasks.ray[r][s];
    if (!(ray & sliders)) return 0;
    const int b = firstbit(r, ray & occupied);
    return sliders >> b & 1 ? bitsquare(b) : 0;
}

// One colour's capturers of a square, cheapest first; entries before `next`
// have made their capture. A colour has at most 16 pieces.
struct Attackers {
    int sq[24];
    int next = 0, count = 0;
    bool empty() const { return next == count; }
    void add(int s) { sq[count++] = s; }
    // Behind every remaining entry of equal or lower value.
    void insert(int s, int value) {
        int i = count++;
        for (; i > next && seevalue[board[sq[i - 1]]] > value; i--) sq[i] = sq[i - 1];
        sq[i] = s;
    }
};

// The four diagonal (kind 0) or orthogonal (1) rays from bit s, passed over
// together when no slider of the kind stands on any of them: a bishop or
// rook at a ray's end joins the list, a queen waits.
template <int kind>
inline void raysliders(int s, uint64_t occupied, uint64_t queens, Attackers list[2], int* waiting, int& nwaiting) {
    constexpr int type = kind ? BLACK_ROOK : BLACK_BISHOP;
    const uint64_t sliders = bitboard[type] | bitboard[type | 1] | queens;
    if (!(bitmasks.lines[kind][s] & sliders)) return;
    for (int r = 4 * kind; r < 4 * kind + 4; r++) {
        const int sq = firstslider(r, s, occupied, sliders);
        if (!sq) continue;
        if ((board[sq] & 14) == type) list[colourof(board[sq])].add(sq);
        else waiting[nwaiting++] = sq;
    }
}

// Each of the eight rays is looked at once: a bishop or rook at its end
// joins at once, in ray order, while a queen waits until all rays are done,
// since every queen is dearer than every rook. Knights that are not there
// are passed over.
void collect(int to, Attackers list[2]) {
    if (board[to + 15] == WHITE_PAWN) list[WHITE].add(to + 15);
    if (board[to + 17] == WHITE_PAWN) list[WHITE].add(to + 17);
    if (board[to - 15] == BLACK_PAWN) list[BLACK].add(to - 15);
    if (board[to - 17] == BLACK_PAWN) list[BLACK].add(to - 17);
    const int s = square64(to);
    // Knights are alike: in which order they join does not matter.
    for (uint64_t b = bitmasks.knight[s] & (bitboard[BLACK_KNIGHT] | bitboard[WHITE_KNIGHT]); b; b &= b - 1) {
        const int sq = bitsquare(__builtin_ctzll(b));
        list[colourof(board[sq])].add(sq);
    }
    const uint64_t occupied = occupancy[BLACK] | occupancy[WHITE];
    const uint64_t queens = bitboard[BLACK_QUEEN] | bitboard[WHITE_QUEEN];
    int waiting[8], nwaiting = 0;
    raysliders<0>(s, occupied, queens, list, waiting, nwaiting);
    raysliders<1>(s, occupied, queens, list, waiting, nwaiting);
    for (int i = 0; i < nwaiting; i++) list[colourof(board[waiting[i]])].add(waiting[i]);
    // The lifted piece may be a king: it is off the bitboards then.
    if (const uint64_t kings = bitmasks.king[s] & (bitboard[BLACK_KING] | bitboard[WHITE_KING]))
        for (int c = BLACK; c <= WHITE; c++)
            if (kings & bitboard[BLACK_KING | c]) list[c].add(kingsq[c]);
}

// A slider standing behind the capturer on a joins the exchange.
void xray(int a, int to, Attackers list[2]) {
    const int d = -linestep[a - to];
    if (d == 0) return;
    const bool diagonal = d == 15 || d == -15 || d == 17 || d == -17;
    const int type = diagonal ? BLACK_BISHOP : BLACK_ROOK;
    const uint64_t sliders = bitboard[type] | bitboard[type | 1] | bitboard[BLACK_QUEEN] | bitboard[WHITE_QUEEN];
    const int sq = firstslider(raynumberof(d), square64(a), occupancy[BLACK] | occupancy[WHITE], sliders);
    if (!sq) return;
    if ((board[sq] & 14) == type)
        list[colourof(board[sq])].insert(sq, diagonal ? 325 : 500);
    else
        list[colourof(board[sq])].insert(sq, 975);
}

}  // namespace

int attacked(int c, int sq) {
    const int a = c ^ 1, s = square64(sq);
    const BitMasks& t = bitmasks;
    if ((t.pawn[c][s] & bitboard[BLACK_PAWN | a]) || (t.knight[s] & bitboard[BLACK_KNIGHT | a])) return 1;
    const uint64_t occupied = occupancy[BLACK] | occupancy[WHITE], queens = bitboard[BLACK_QUEEN | a];
    const uint64_t diagonal = bitboard[BLACK_BISHOP | a] | queens, straight = bitboard[BLACK_ROOK | a] | queens;
    if ((t.lines[0][s] & diagonal) && (rayhit<0>(s, occupied, diagonal) || rayhit<1>(s, occupied, diagonal) ||
                                       rayhit<2>(s, occupied, diagonal) || rayhit<3>(s, occupied, diagonal)))
        return 1;
    if ((t.lines[1][s] & straight) && (rayhit<4>(s, occupied, straight) || rayhit<5>(s, occupied, straight) ||
                                       rayhit<6>(s, occupied, straight) || rayhit<7>(s, occupied, straight)))
        return 1;
    return (t.king[s] & bitboard[BLACK_KING | a]) != 0;
}

int incheck(int c) { return attacked(c, kingsq[c]); }

int see(int from, int to) {
    int gain = seevalue[board[to]];
    int onsquare = seevalue[board[from]];
    Attackers list[2];
    const int mover = liftpiece(from);
    collect(to, list);
    putpiece(from, mover);

    int c = side ^ 1;
    if (list[c].empty()) return gain;
    int sign = -1;
    for (;;) {
        gain += sign * onsquare;
        if (onsquare > 975) return gain;
        const int a = list[c].sq[list[c].next++];
        onsquare = seevalue[board[a]];
        xray(a, to, list);
        sign = -sign;
        c ^= 1;
        if (list[c].empty()) return gain;
    }
}

bool keepskingsafe(const Move& m) {
    domove(m);
    bool safe = !incheck(side ^ 1);
    unmove();
    return safe;
}

}  // namespace orlek

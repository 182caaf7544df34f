// The full generator and the single-piece generators it is made of, the
// capture generator of the quiescence search, and move validation.
#include <algorithm>
#include <cstdio>
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

namespace {

constexpr int E1 = 180, E8 = 68;

inline void put(int kind, int from, int to, int piece, int score) {
    *genptr++ = Move{uint8_t(kind), uint8_t(from), uint8_t(to), uint8_t(piece), score};
}

inline int psq(int p, int from, int to) { return pst[p][to] - pst[p][from]; }

// History ratio of a quiet move; most entries are 0, which needs no division.
inline uint32_t histratio(int from, int to) {
    const int i = square64(from) * 64 + square64(to);
    const uint32_t h = history[side][i];
    return h ? (h << 13) / tries[side][i] : 0;
}

// With `scored` false the generators write bare moves (score 0) for perft,
// which never orders them: no exchange evaluation, history or square table.
template <bool scored>
inline void quiet(int kind, int from, int to, int p) {
    put(kind, from, to, p, scored ? int(uint32_t(psq(p, from, to)) + histratio(from, to)) : 0);
}

// Exchange-aware base of a capture: see() only for cheaper victims.
inline int capturebase(int p, int from, int to, int v) {
    if (seevalue[v] < seevalue[p]) {
        const int s = see(from, to);
        return s < 0 ? 5100000 + s - lvapenalty[p] : 7000000 + s;
    }
    return 7000000 + mvvvalue[v] - lvapenalty[p];
}

template <bool scored = true>
inline void capture(int from, int to, int p) {
    put(CAPTURE, from, to, p, scored ? psq(p, from, to) + capturebase(p, from, to, board[to]) : 0);
}

template <bool scored = true>
inline void kingcapture(int from, int to, int p) {
    put(KING_CAPTURE, from, to, p, scored ? psq(p, from, to) + 7000000 + mvvvalue[board[to]] - 125 : 0);
}

inline bool enemy(int cell) { return ispiece(cell) && colourof(cell) != side; }

template <bool scored>
void slide(int sq, int first, int last) {
    const int p = board[sq];
    for (int i = first; i < last; i++) {
        const int d = directions[i];
        const int* cell = board + sq + d;  // walked by pointer, like firstcell
        for (; *cell == EMPTY; cell += d) quiet<scored>(QUIET, sq, squareof(cell), p);
        if (enemy(*cell)) capture<scored>(sq, squareof(cell), p);
    }
}

// Rays with no enemy on them are passed over; on the others the first
// piece is looked at, in ray order.
void slidecaptures(int sq, int first, int last) {
    const int p = board[sq], s = square64(sq);
    const uint64_t enemies = occupancy[side ^ 1], occupied = enemies | occupancy[side];
    for (int r = first - 8; r < last - 8; r++) {
        const uint64_t ray = bitmasks.ray[r][s];
        if (!(ray & enemies)) continue;
        const int b = firstbit(r, ray & occupied);
        if (enemies >> b & 1) capture(sq, bitsquare(b), p);
    }
}

// Chess960 castling of the side to move, short first. Every square between
// the king's start and end and between the rook's start and end must be
// empty but for the two, and none of the king's squares attacked, tested
// with king and rook lifted off: the rook may have shielded the king's end.
void gencastle960(bool testking) {
    const int king = kingsq[side];
    for (bool islong : {false, true}) {
        const int right = castleright(side, islong);
        if (!(castle & (1 << right))) continue;
        const int rook = castlerook[right], kingto = castlekingto(side, islong), rookto = castlerookto(side, islong);
        const int low = std::min({king, kingto, rook, rookto}), high = std::max({king, kingto, rook, rookto});
        bool ok = true;
        for (int sq = low; sq <= high && ok; sq++) ok = sq == king || sq == rook || board[sq] == EMPTY;
        if (!ok) continue;
        liftpiece(king);
        liftpiece(rook);
        // A king that stays put is tested too: the rook leaving may expose it.
        const int step = kingto > king ? 1 : -1;
        for (int sq = testking || king == kingto ? king : king + step;; sq += step)
            if (!(ok = !attacked(side, sq)) || sq == kingto) break;
        putpiece(king, 6 | side);
        putpiece(rook, 12 | side);
        if (ok) put(islong ? CASTLE_LONG : CASTLE_SHORT, king, kingto, 6 | side, islong ? 5099999 : 5100000);
    }
}

// Castling of the side to move. With `testking` its king's own square is
// tested for attack, once and only when some castling has room; otherwise
// the king is known not to be in check.
void gencastle(bool testking) {
    if (chess960) return gencastle960(testking);
    int attackedking = testking ? -1 : 0;  // -1: not tested yet
    const auto kingsafe = [&](int king) {
        if (attackedking < 0) attackedking = attacked(side, king);
        return !attackedking;
    };
    if (side == WHITE) {
        if ((castle & 4) && board[181] == EMPTY && board[182] == EMPTY && kingsafe(E1) && !attacked(WHITE, 181) &&
            !attacked(WHITE, 182))
            put(CASTLE_SHORT, E1, 182, WHITE_KING, 5100000);
        if ((castle & 8) && board[177] == EMPTY && board[178] == EMPTY && board[179] == EMPTY && kingsafe(E1) &&
            !attacked(WHITE, 178) && !attacked(WHITE, 179))
            put(CASTLE_LONG, E1, 178, WHITE_KING, 5099999);
    } else {
        if ((castle & 1) && board[69] == EMPTY && board[70] == EMPTY && kingsafe(E8) && !attacked(BLACK, 69) &&
            !attacked(BLACK, 70))
            put(CASTLE_SHORT, E8, 70, BLACK_KING, 5100000);
        if ((castle & 2) && board[65] == EMPTY && board[66] == EMPTY && board[67] == EMPTY && kingsafe(E8) &&
            !attacked(BLACK, 66) && !attacked(BLACK, 67))
            put(CASTLE_LONG, E8, 66, BLACK_KING, 5099999);
    }
}

inline int promotionscore(int s, int low) { return s < 0 ? low + s : 6900000 + s; }

template <bool scored>
void promotions(int from, int to, int c) {
    const int score = scored ? promotionscore(see(from, to), 5099975) : 0;
    for (int piece : {14 | c, 12 | c, 10 | c, 4 | c}) put(PROMOTION, from, to, piece, score);
}

// Pawns of colour c move by `ahead` and capture on diag1 first, then diag2.
template <int c>
struct PawnSteps {
    static constexpr int ahead = c == WHITE ? -16 : 16;
    static constexpr int diag1 = c == WHITE ? -15 : 15;
    static constexpr int diag2 = c == WHITE ? -17 : 17;
};

template <int c, bool scored>
void genpawn(int sq) {
    using S = PawnSteps<c>;
    constexpr int ahead = S::ahead;
    constexpr int p = 2 | c;
    const int row = sq >> 4;
    const bool promoting = row == (c == WHITE ? 5 : 10);
    // Most pawns have nothing to take: one mask test passes their two steps.
    const bool takes = bitmasks.pawn[c][square64(sq)] & occupancy[side ^ 1];
    for (int t : {sq + S::diag1, sq + S::diag2}) {
        if (!takes || !enemy(board[t])) continue;
        if (promoting)
            promotions<scored>(sq, t, c);
        else
            put(CAPTURE, sq, t, p, scored ? psq(p, sq, t) + 7000000 + mvvvalue[board[t]] : 0);
    }
    if (epsq && (epsq == sq + S::diag1 || epsq == sq + S::diag2))
        put(EN_PASSANT, sq, epsq, p, scored ? psq(p, sq, epsq) + 7000100 : 0);
    const int t = sq + ahead;
    if (board[t] != EMPTY) return;
    if (promoting) {
        promotions<scored>(sq, t, c);
        return;
    }
    if (row == (c == WHITE ? 10 : 5) && board[t + ahead] == EMPTY) quiet<scored>(PAWN_DOUBLE, sq, t + ahead, p);
    quiet<scored>(QUIET, sq, t, p);
}

template <int c>
void pawncaptures(int sq) {
    using S = PawnSteps<c>;
    constexpr int ahead = S::ahead;
    constexpr int p = 2 | c, queen = 14 | c;
    const bool promoting = (sq >> 4) == (c == WHITE ? 5 : 10);
    // Most pawns have nothing to take: one mask test passes them over.
    if (!promoting && !epsq && !(bitmasks.pawn[c][square64(sq)] & occupancy[c ^ 1])) return;
    for (int t : {sq + S::diag1, sq + S::diag2}) {
        const int v = board[t];
        if (!enemy(v)) continue;
        if (!promoting)
            put(CAPTURE, sq, t, p, psq(p, sq, t) + 7000000 + mvvvalue[v]);
        else if (seevalue[v] < 500)
            put(PROMOTION, sq, t, queen, promotionscore(see(sq, t), 5100000));
        else
            put(PROMOTION, sq, t, queen, 6900000 + mvvvalue[v]);
    }
    if (epsq && (epsq == sq + S::diag1 || epsq == sq + S::diag2))
        put(EN_PASSANT, sq, epsq, p, psq(p, sq, epsq) + 7000100);
    if (promoting && board[sq + ahead] == EMPTY)
        put(PROMOTION, sq, sq + ahead, queen, promotionscore(see(sq, sq + ahead), 5100000));
}

// The steps of a knight (first 0) or king (first 8) from sq that take a
// piece, in directions order; none are looked for when none can.
template <int first>
void stepcaptures(int sq, uint64_t targets) {
    if (!(targets & occupancy[side ^ 1])) return;
    const int p = board[sq];
    for (int i = first; i < first + 8; i++) {
        const int t = sq + directions[i];
        if (!enemy(board[t])) continue;
        if (first == 8)
            kingcapture(sq, t, p);
        else
            capture(sq, t, p);
    }
}

void kingcaptures(int sq) {
    stepcaptures<8>(sq, bitmasks.king[square64(sq)]);
    if (castle) gencastle(true);
}

template <bool scored>
void knightmoves(int sq) {
    const int p = board[sq];
    for (int i = 0; i < 8; i++) {
        const int t = sq + directions[i];
        if (board[t] == EMPTY)
            quiet<scored>(QUIET, sq, t, p);
        else if (enemy(board[t]))
            capture<scored>(sq, t, p);
    }
}

template <bool scored>
void kingmoves(int sq) {
    const int p = board[sq];
    for (int i = 8; i < 16; i++) {
        const int t = sq + directions[i];
        if (board[t] == EMPTY)
            put(KING_QUIET, sq, t, p, scored ? int(histratio(sq, t)) : 0);
        else if (enemy(board[t]))
            kingcapture<scored>(sq, t, p);
    }
    if (castle && !(plytop->flags & IN_CHECK)) gencastle(false);
}

void knightcaptures(int sq) { stepcaptures<0>(sq, bitmasks.knight[square64(sq)]); }

// Runs the generator of the side to move's piece p on sq; false when p is
// not one of its pieces.
template <bool capturesonly, bool scored = true>
bool genpiece(int sq, int p) {
    if (p > 15 || colourof(p) != side) return false;
    switch (p & 14) {
    case 2:
        if (capturesonly)
            side == WHITE ? pawncaptures<WHITE>(sq) : pawncaptures<BLACK>(sq);
        else
            side == WHITE ? genpawn<WHITE, scored>(sq) : genpawn<BLACK, scored>(sq);
        return true;
    case 4: capturesonly ? knightcaptures(sq) : knightmoves<scored>(sq); return true;
    case 6: capturesonly ? kingcaptures(sq) : kingmoves<scored>(sq); return true;
    case 10: capturesonly ? slidecaptures(sq, 8, 12) : slide<scored>(sq, 8, 12); return true;
    case 12: capturesonly ? slidecaptures(sq, 12, 16) : slide<scored>(sq, 12, 16); return true;
    case 14: capturesonly ? slidecaptures(sq, 8, 16) : slide<scored>(sq, 8, 16); return true;
    default: return false;
    }
}

// An empty list when the ply has no slot or the buffer too little room.
Move* refuse() {
    if (ply >= 1 && ply < MOVESTART_SIZE) {
        genptr = movestart[ply - 1];
        movestart[ply] = genptr;
    }
    return genptr;
}

template <bool scored>
Move* genlist() {
    if (!genroom()) return refuse();
    genptr = movestart[ply - 1];
    // Generating changes neither side nor the lists; taken once, the list
    // need not be found again after each piece's generator call.
    const int* const list = piecelist[side];
    for (int slot = 0; slot < 16; slot++) {
        const int sq = list[slot];
        if (!sq) continue;
        const int p = board[sq];
        if (genpiece<false, scored>(sq, p) || p <= 15) continue;
        if (side == BLACK)
            std::printf("error in gen()");
        else
            std::printf("error in gen(): %d @ %d", p, sq);
    }
    return movestart[ply] = genptr;
}

}  // namespace

void genknight(int sq) { knightmoves<true>(sq); }
void genbishop(int sq) { slide<true>(sq, 8, 12); }
void genrook(int sq) { slide<true>(sq, 12, 16); }
void genqueen(int sq) { slide<true>(sq, 8, 16); }
void genking(int sq) { kingmoves<true>(sq); }
void genblackpawn(int sq) { genpawn<BLACK, true>(sq); }
void genwhitepawn(int sq) { genpawn<WHITE, true>(sq); }

Move* gen() { return genlist<true>(); }
Move* genbare() { return genlist<false>(); }

Move* genbareking() {
    if (!genroom()) return refuse();
    genptr = movestart[ply - 1];
    kingmoves<false>(kingsq[side]);
    return movestart[ply] = genptr;
}

int genc(bool uptoking) {
    if (!genroom()) {
        refuse();
        return 0;
    }
    genptr = movestart[ply - 1];
    // One attack test tells whether the enemy king can be taken; only then
    // are the moves looked at, to end the list after the piece that takes it.
    const int kingtaken = incheck(side ^ 1);
    if (kingtaken && !uptoking) {
        movestart[ply] = genptr;
        return 1;
    }
    const int enemyking = kingsq[side ^ 1];
    // As in gen, the list is taken once.
    const int* const list = piecelist[side];
    for (int slot = 0; slot < 16; slot++) {
        const int sq = list[slot];
        if (!sq) continue;
        Move* first = genptr;
        const int p = board[sq];
        if (!genpiece<true>(sq, p)) {
            if (p > 15) std::printf("error in genc()");
            continue;
        }
        if (kingtaken && std::any_of(first, genptr, [&](const Move& m) { return m.to == enemyking; })) break;
    }
    movestart[ply] = genptr;
    return kingtaken;
}

int validmove(const Move& move) {
    static constinit thread_local Move scratch[64] = {};  // per thread, like the move buffer
    const int expected = move.kind == PROMOTION ? 2 | side : move.piece;
    if (moveword(move) == 0) return 0;
    const int p = board[move.from];
    if (p != expected || colourof(p) != side) return 0;
    genptr = scratch;
    if (!genpiece<false>(move.from, p)) {
        if (p > 15) std::printf("error in gen(): %d @ %d", p, move.from);
        return 0;
    }
    for (Move* m = genptr; m-- > scratch;)
        if (m->kind == move.kind && m->to == move.to) return 1;
    return 0;
}

}  // namespace orlek

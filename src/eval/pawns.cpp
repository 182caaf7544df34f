// Pawns: doubled, weak and centre pawns, passed pawns and their pairs, and
// the exact rule for a single pawn against a bare king.
#include "eval/terms.h"
#include "movegen/movegen.h"

namespace orlek {

static int kingnear(int k, int sq) { return distance[k - sq] <= 1; }

// Value of c's passed pawn on sq added to the running total.
static int passedpawn(int c, int sq) {
    int o = c ^ 1, f = fileof(sq), r = relrank(c, sq), stop = sq + forward(c);
    int extra = 0;
    if (material[o] == 0) {
        // Every passed pawn after the first one of its colour adds 10,
        // whatever the running total, so that the order of the piece list
        // never changes the score.
        if (ev.passers[c]) ev.passerscore[c] += 10;
        if (piececount[BLACK_PAWN | c] != 1) extra = 10;
    }
    ev.passers[c]++;
    int v = ev.passerscore[c] + extra + passerbase[r];
    if (7 - r < distance[kingsq[o] - promotionsquare(c, f)]) v += material[c] ? 2 * r : 4 * r;
    int behind = sq - forward(c);
    if (isownpawn(c, sq - 1) || isownpawn(c, sq + 1) || isownpawn(c, behind - 1) || isownpawn(c, behind + 1))
        v += passerconnected[r];
    if ((board[stop] & 7) && (board[stop] & 1) != c) v -= passerblocked[r];
    if (bitboard[BLACK_ROOK | c] & evalmasks.behind[c][square64(sq)]) v += 2 * r + 8;
    if (kingnear(kingsq[c], stop)) v += passerking[r] * (material[o] ? 1 : 2);
    if (kingnear(kingsq[o], stop)) v -= passerking[r] * (material[c] ? 1 : 2);
    return v;
}

// The rules of one pawn that read nothing but pawns: doubled, passed (found
// here, scored by passedpawn), weak, advanced centre pawns, and the centre
// pawns that bad bishops count. Every rule adds, so the order in which the
// pawns come does not matter.
static void evalpawn(PawnEntry& e, int c, int sq) {
    int f = fileof(sq), r = relrank(c, sq);
    int doubled = r != frontof(c, f);
    if (doubled) {
        e.weakcount[c] += 5;
    } else if (!enemyinfront(c, f, r) && safefrom(c, f - 1, r) && safefrom(c, f + 1, r)) {
        e.passer[c][e.passers[c]++] = uint8_t(sq);
        e.passerrank[c][f + FILEOFS] = int8_t(r);
    }
    if (r < rearof(c, f - 1) && r < rearof(c, f + 1)) e.weakcount[c] += doubled ? 4 : 8;
    // A centre pawn blocked at home (pawnpieces) has r 1, never 4 or more.
    if (f >= 2 && f <= 5 && r >= 4) e.menacecount[c] += r == 4 ? 1 : 2;
    e.centrepawns[c][squarecolour[sq]] += centrepawn[sq];
}

static int pairbonus(const PawnEntry& e, int c) {
    int bonus = 0;
    for (int f = 1; f < 8; f++) {
        int a = e.passerrank[c][f - 1 + FILEOFS], b = e.passerrank[c][f + FILEOFS];
        if (a && b && a - b <= 1 && b - a <= 1) bonus += passerpair[a > b ? a : b];
    }
    return bonus;
}

// The shelter of c's king on file kf: the own pawns in front of it and
// the enemy's storming ones, over the three files around its centre file.
static void shelter(PawnEntry& e, int c, int kf) {
    static constexpr int centrefile[8] = {1, 1, 1, 3, 4, 6, 6, 6};
    int s = 0, storm = 0;
    for (int f = centrefile[kf] - 1; f <= centrefile[kf] + 1; f++) {
        s += shieldvalue[rearof(c, f)];
        storm += stormvalue[frontof(c ^ 1, f)];
    }
    if (s == 96) s = 80;
    if (s < 33) s /= 2;
    e.shield[c][kf] = int8_t(s);
    e.storm[c][kf] = int8_t(storm);
}

static void makepawnentry(PawnEntry& e) {
    e = PawnEntry{};
    e.pawns[BLACK] = bitboard[BLACK_PAWN];
    e.pawns[WHITE] = bitboard[WHITE_PAWN];
    e.filled = true;
    for (int c = BLACK; c <= WHITE; c++)
        for (int f = 0; f < 10; f++) e.rearpawn[c][f] = 7;
    for (int c = BLACK; c <= WHITE; c++)
        forsquares(bitboard[BLACK_PAWN | c], [&e, c](int sq) {
            int r = relrank(c, sq), f = fileof(sq) + FILEOFS;
            if (r < e.rearpawn[c][f]) e.rearpawn[c][f] = int8_t(r);
            if (r > e.frontpawn[c][f]) e.frontpawn[c][f] = int8_t(r);
            e.pawnpst[c] += pst[BLACK_PAWN | c][sq];
            e.pawnadvance[c] += r - 1;
            if (r == 1) e.startpawns[c] = 1;
        });
    // The per-pawn rules read the whole file summary, made above; they only
    // add, so the order of the pawns does not matter.
    ev.pawns = &e;
    for (int c = BLACK; c <= WHITE; c++) forsquares(bitboard[BLACK_PAWN | c], [&e, c](int sq) { evalpawn(e, c, sq); });
    for (int c = BLACK; c <= WHITE; c++) {
        e.pairs[c] = pairbonus(e, c);
        for (int kf = 0; kf < 8; kf++) shelter(e, c, kf);
    }
}

// Pawn structures change seldom within a search: a small table serves
// nearly every evaluation. An entry holds both pawn bitboards; a slot is
// simply overwritten. Each searching thread has its own.
constexpr int PAWN_SLOTS = 8192;
static constinit thread_local PawnEntry pawntable[PAWN_SLOTS] = {};

// The slot of the pawn placement: the two bitboards mixed by multiplying.
static PawnEntry& pawnslot() {
    const uint64_t mixed = (bitboard[BLACK_PAWN] ^ bitboard[WHITE_PAWN] * 0x9E3779B97F4A7C15) * 0xBF58476D1CE4E5B9;
    return pawntable[mixed >> 51];
}
static_assert(PAWN_SLOTS == 1 << (64 - 51));

PawnEntry& pawnprefetch() {
    PawnEntry& e = pawnslot();
    __builtin_prefetch(&e);
    return e;
}

PawnEntry& pawnentry(PawnEntry& e) {
    if (!e.filled || e.pawns[BLACK] != bitboard[BLACK_PAWN] || e.pawns[WHITE] != bitboard[WHITE_PAWN])
        makepawnentry(e);
    return e;
}

void pawnpieces(int c) {
    const PawnEntry& e = *ev.pawns;
    ev.passerscore[c] = ev.passers[c] = 0;
    for (int i = 0; i < e.passers[c]; i++) ev.passerscore[c] = passedpawn(c, e.passer[c][i]);
    ev.weakcount[c] = e.weakcount[c];
    ev.menacecount[c] = e.menacecount[c];
    // Each bishop on c's first three ranks counts the centre pawns on its
    // square colour.
    int bad = 0;
    forbits(bitboard[BLACK_BISHOP | c] & evalmasks.homeranks[c],
            [&bad, &e, c](int i) { bad += e.centrepawns[c][evalmasks.light >> i & 1]; });
    ev.badbishop[c] = bad;
    // d and e pawns at home with a piece in front of them.
    ev.idlecount[c] = 0;
    for (int f = 3; f <= 4; f++) {
        int home = (c == WHITE ? 160 : 80) + f;
        if (board[home] == (BLACK_PAWN | c) && (board[home + forward(c)] & 7)) ev.idlecount[c] += 1;
    }
}

void kingpawnterms(int c) {
    PawnEntry& e = *ev.pawns;
    const int k = kingsq[c];
    if (e.kingpawnsq[c] != k) {
        // By the king's distance from each own pawn's stop square (always on
        // the board: no pawn stands on its last rank).
        const uint64_t pawns = bitboard[BLACK_PAWN | c], stops = c == WHITE ? pawns >> 8 : pawns << 8;
        const int k64 = square64(k);
        e.kingpawnsq[c] = uint8_t(k);
        e.kingpawn[c] = int16_t(2 * bitcount(stops & kingpawnrings.two[k64]) + 6 * bitcount(stops & kingpawnrings.six[k64]));
    }
    ev.kingpawn[c] = e.kingpawn[c];
    ev.shield[c] = e.shield[c][fileof(k)];
    ev.storm[c] = e.storm[c][fileof(k)];
}

void passerpairs() {
    for (int c = BLACK; c <= WHITE; c++) ev.passerscore[c] += ev.pawns->pairs[c];
}

// Single pawn of either colour on p against a bare king: 400 - m (m the
// pawn's moves to promotion as adjusted below) when it wins, else NOWIN.
// kr and dr count the rows from each king to the promotion rank; tm is 1
// when the defender is to move.
int kpkrule(int p) {
    int c = board[p] & 1, fwd = forward(c);
    int k = kingsq[c], d = kingsq[c ^ 1], pf = fileof(p), q = promotionsquare(c, pf);
    int m = 7 - relrank(c, p), kr = 7 - relrank(c, k), dr = 7 - relrank(c, d);
    int tm = side != c, kingonfile = fileof(k) == pf;
    if (m == 6 && k != p + fwd && k != p + 2 * fwd) m = 5;
    if (kingonfile && relrank(c, k) > relrank(c, p)) m += 1;
    const int win = 400 - m;
    if (distance[d - q] > m) return win;
    int step = linestep[p - d];
    int diag = step == fwd - 1 || step == fwd + 1;
    if (distance[d - p] + 1 + diag < distance[k - p] + tm - 1) return NOWIN;
    if ((pf == 0 || pf == 7) && distance[k - q] + tm - 1 > distance[d - q] - kingonfile - 1) return NOWIN;
    int filegap = fileof(k) - pf;
    if (m > 3 || filegap >= 2 || filegap <= -2) return NOWIN;
    if (m > kr + 1) return win;
    int opposed = d == k + 2 * fwd;  // defender two ranks in front of the king
    if (m == kr + 1 && kr >= 2) return kr > 2 && opposed && !tm ? NOWIN : win;
    if (m == kr) {
        int gap = kr - dr;
        if (gap < 2 || gap > 4) {
            if (!tm || gap <= 0 || gap > 5) return win;
        } else if (m == 2) {
            return opposed || tm ? NOWIN : win;
        }
    }
    if (m != 1 || kr != 2) return NOWIN;
    if (d == q) return k == q - 2 * fwd && !tm ? win : NOWIN;
    return tm ? NOWIN : win;
}

}  // namespace orlek

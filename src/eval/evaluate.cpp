// The evaluation driver: cache, material and draw rules, the file summary,
// the piece loops and the combination of the ten terms.
#include <cstring>
#include "eval/terms.h"
#include "search/search.h"

namespace orlek {

// ---- per thread: each searching thread has its own ----
constinit thread_local EvalScratch ev = {};
constinit thread_local int evalterms[2][10];
// ---- end of per-thread state ----

enum Term { MATERIAL, ACTIVITY, PIECESQUARE, MENACE, TROPISM, SAFETY, SHIELD, OFFENSE, PASSERS, WEAKNESS };

static int fromwhite(int score) { return side == WHITE ? score : -score; }

// Material units of c as an index of the 64-entry phase tables.
static int units(int c) { return lastentry(material[c], 63); }

// Draw nibble of c before the special endings: bit 3 cannot win, bit 0
// winning chances halved.
static int drawnibble(int c) {
    if (piececount[BLACK_PAWN | c] || material[c] >= 10) return 0;
    int n = 0;
    if (material[c] < 4 || (material[c] == 6 && piececount[BLACK_KNIGHT | c] == 2)) n |= 8;
    if (material[c] - material[c ^ 1] < 4) n |= 1;
    return n;
}

static int rawmaterial(int c) {
    return 100 * piececount[BLACK_PAWN | c] + 325 * (piececount[BLACK_KNIGHT | c] + piececount[BLACK_BISHOP | c]) +
           500 * piececount[BLACK_ROOK | c] + 975 * piececount[BLACK_QUEEN | c];
}

static int materialvalue(int c) {
    int p = piececount[BLACK_PAWN | c], n = piececount[BLACK_KNIGHT | c];
    int b = piececount[BLACK_BISHOP | c], r = piececount[BLACK_ROOK | c];
    return rawmaterial(c) + 3 * p * (endgameweight[units(c ^ 1)] - 24) + (60 - 12 * p) * r + (6 * p - 30) * n +
           (b >= 2 ? 50 : 0);
}

// Square of the first piece of code `piece` in its colour's list, 0 if none.
static int findpiece(int piece) {
    for (int i = 1; i < 16; i++) {
        int sq = piecelist[piece & 1][i];
        if (sq && board[sq] == piece) return sq;
    }
    return 0;
}

// A lone bishop and rook (or knight-file) pawn cannot win when the bishop
// does not control the promotion corner and the defending king holds it.
static bool wrongbishop(int c) {
    if (piececount[BLACK_BISHOP | c] != 1 || piececount[BLACK_PAWN | c] != 1) return false;
    int pf = fileof(findpiece(BLACK_PAWN | c));
    if (pf > 1 && pf < 6) return false;
    int corner = promotionsquare(c, pf <= 1 ? 0 : 7);
    int bishop = findpiece(BLACK_BISHOP | c);
    return distance[kingsq[c ^ 1] - corner] <= 1 && squarecolour[bishop] != squarecolour[corner];
}

// Material step. Returns true when the material alone settles the score
// (white's view in `score`); otherwise fills `score` with the material
// balance and `drawflags` with white's nibble high and black's low.
static bool materialbalance(int& score, int& drawflags) {
    int wn = drawnibble(WHITE), bn = drawnibble(BLACK);
    if (wn & bn & 8) {
        score = 0;
        return true;
    }
    int total = rawmaterial(WHITE) + rawmaterial(BLACK);
    if (total == 100) {
        int pawn = findpiece(piececount[WHITE_PAWN] ? WHITE_PAWN : BLACK_PAWN);
        int v = kpkrule(pawn);
        score = v == NOWIN ? 0 : (board[pawn] == WHITE_PAWN ? v + 100 : -(v + 100));
        return true;
    }
    if (total == 425 || total == 525 || total == 625) {
        if (wrongbishop(WHITE)) wn = 8;
        else if (wrongbishop(BLACK)) bn = 8;
    }
    evalterms[WHITE][MATERIAL] = materialvalue(WHITE);
    evalterms[BLACK][MATERIAL] = materialvalue(BLACK);
    score = evalterms[WHITE][MATERIAL] - evalterms[BLACK][MATERIAL];
    drawflags = wn << 4 | bn;
    return wn & bn & 8;
}

// The squares of a bitboard, lowest bit first.
template <class F>
static void forsquares(uint64_t bits, F visit) {
    for (; bits; bits &= bits - 1) visit(bitsquare(__builtin_ctzll(bits)));
}

// Bits of a set that has few of them, as bishops on their first ranks are.
static int fewbits(uint64_t bits) {
    int n = 0;
    for (; bits; bits &= bits - 1) n++;
    return n;
}

// c's bishops on its first three ranks, by square colour.
static void homebishops(int c) {
    const uint64_t home = bitboard[BLACK_BISHOP | c] & evalmasks.homeranks[c];
    ev.homebishops[c][1] = fewbits(home & evalmasks.light);
    ev.homebishops[c][0] = fewbits(home & ~evalmasks.light);
}

// Every piece but the pawns and kings feeds its colour's accumulators (the
// pawns' rules were made with their table entry). The
// rules only add, so visiting by kind gives the same sums as list order.
static void pieceloops() {
    for (int c = BLACK; c <= WHITE; c++) {
        forsquares(bitboard[BLACK_KNIGHT | c], [c](int sq) { evalknight(c, sq); });
        forsquares(bitboard[BLACK_BISHOP | c], [c](int sq) { evalbishop(c, sq); });
        forsquares(bitboard[BLACK_ROOK | c], [c](int sq) { evalrook(c, sq); });
        forsquares(bitboard[BLACK_QUEEN | c], [c](int sq) { evalqueen(c, sq); });
    }
}

// Writes the terms of c (all but Material) and returns c's share of the
// score, in which the file bonus is scaled by the material left.
static int colourterms(int c) {
    int o = c ^ 1, own = units(c), opp = units(o);
    int* t = evalterms[c];
    int rest = ev.mobility[c] - 3 * ev.badbishop[c] - idlepenalty[lastentry(ev.idlecount[c], 31)];
    t[ACTIVITY] = ev.filebonus[c] + rest;
    t[PIECESQUARE] = ev.piecesquare[c];
    t[MENACE] = menacevalue[lastentry(ev.menacecount[c], 63)] * (51 - endgameweight[own]) / 34;
    t[TROPISM] = -(ev.attacksum[o] * attackweight[lastentry(ev.attackers[o], 15)] * (51 - endgameweight[opp])) / 34;
    t[SAFETY] = midgameweight[opp] * (ev.shield[c] - ev.storm[c] - kingsquarepenalty[c][kingsq[c]]) / 34;
    t[SHIELD] = midgameweight[opp] * ev.shield[c] / 34;
    t[OFFENSE] = (34 - midgameweight[opp]) * (pst[BLACK_KING | c][kingsq[c]] + ev.kingpawn[c]) / 34;
    t[PASSERS] = ev.passerscore[c] * endgameweight[opp] / 14;
    t[WEAKNESS] = endgameweight[own] * ev.weakcount[c] / 17;
    int activity = ev.filebonus[c] * (51 - endgameweight[own]) / 34 + rest;
    return activity + t[PIECESQUARE] + t[MENACE] + t[TROPISM] + t[SAFETY] + t[OFFENSE] + t[PASSERS] - t[WEAKNESS];
}

// Divides by 2 to the power of the nibble; a division, so negative scores
// truncate toward zero like positive ones.
static int drawscale(int score, int drawflags) {
    int n = score > 0 ? drawflags >> 4 : drawflags & 15;
    return n ? score / (1 << n) : score;
}

int evaluate() {
    pawnprefetch();  // a miss in the cache needs the pawn entry
    const uint32_t chk = side == BLACK ? ~positionkey.hi : positionkey.hi;
    EvalCacheEntry& entry = *evalslot();
    const uint64_t cached = std::atomic_ref<uint64_t>(entry.word).load(std::memory_order_relaxed);
    if (cachecheck(cached) == chk) return fromwhite(cachescore(cached));

    int score, drawflags;
    if (materialbalance(score, drawflags)) return fromwhite(score);
    stats.evalcount++;

    ev = EvalScratch{};
    ev.pawns = &pawnentry();
    homebishops(BLACK);
    homebishops(WHITE);
    if (material[WHITE] + material[BLACK] == 6 && piececount[BLACK_BISHOP] + piececount[WHITE_BISHOP] == 2 &&
        (ev.homebishops[WHITE][0] == ev.homebishops[BLACK][1] || ev.homebishops[WHITE][1] == ev.homebishops[BLACK][0]))
        drawflags |= 0x11;
    for (int c = BLACK; c <= WHITE; c++) {
        int w = midgameweight[units(c ^ 1)];
        ev.piecesquare[c] = ev.pawns->pawnpst[c] * w / 34 + 3 * ev.pawns->pawnadvance[c] * (34 - w) / 34;
        pawnpieces(c);
    }
    pieceloops();
    if (ev.passerscore[BLACK] || ev.passerscore[WHITE]) passerpairs();
    kingpawnterms(BLACK);
    kingpawnterms(WHITE);

    score += colourterms(WHITE) - colourterms(BLACK);
    score = drawscale(score, drawflags);
    std::atomic_ref<uint64_t>(entry.word).store(uint64_t(uint32_t(score)) << 32 | chk, std::memory_order_relaxed);
    return fromwhite(score);
}

}  // namespace orlek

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

// Everything the piece counts alone decide, made once per signature (the
// counts of the ten piece codes, four bits each) and kept in a small table:
// captures and promotions are rare beside the other moves.
enum Ending : uint8_t { PLAIN, SETTLED, ONEPAWN, BISHOPPAWN };
struct MaterialEntry {
    uint64_t signature;  // top bit set in a made entry
    int value[2];        // the Material term
    uint8_t nibble[2];   // draw nibbles before the special endings
    Ending ending;
    int8_t midweight[2], endweight[2];  // by the colour's own units
};
constexpr int MATERIAL_SLOTS = 1024;
// ---- per thread: each searching thread has its own ----
static constinit thread_local MaterialEntry materialtable[MATERIAL_SLOTS] = {};
// ---- end of per-thread state ----

// The counts of each colour's pawns (code 2 and 3), knights (4, 5), bishops,
// rooks and queens (10 to 15), fewer than 16 each, in four-bit fields: a
// pair of neighbouring codes is read as one word.
static uint64_t materialsignature() {
    static_assert(sizeof piececount[0] == 4);
    const auto pair = [](int code) {
        uint64_t w;
        std::memcpy(&w, &piececount[code], sizeof w);
        return w;
    };
    return uint64_t(1) << 63 | pair(BLACK_PAWN) | pair(BLACK_KNIGHT) << 4 | pair(BLACK_BISHOP) << 8 |
           pair(BLACK_ROOK) << 12 | pair(BLACK_QUEEN) << 16;
}

static void makematerialentry(MaterialEntry& m, uint64_t signature) {
    m.signature = signature;
    for (int c = BLACK; c <= WHITE; c++) {
        m.value[c] = materialvalue(c);
        m.nibble[c] = uint8_t(drawnibble(c));
        m.midweight[c] = int8_t(midgameweight[units(c)]);
        m.endweight[c] = int8_t(endgameweight[units(c)]);
    }
    const int total = rawmaterial(WHITE) + rawmaterial(BLACK);
    m.ending = m.nibble[WHITE] & m.nibble[BLACK] & 8            ? SETTLED
               : total == 100                                    ? ONEPAWN
               : total == 425 || total == 525 || total == 625 ? BISHOPPAWN
                                                                 : PLAIN;
}

static const MaterialEntry& materialentry() {
    const uint64_t signature = materialsignature();
    MaterialEntry& m = materialtable[(signature * 0x9E3779B97F4A7C15) >> 54];
    if (m.signature != signature) makematerialentry(m, signature);
    return m;
}
static_assert(MATERIAL_SLOTS == 1 << (64 - 54));

// Material step. Returns true when the material alone settles the score
// (white's view in `score`); otherwise fills `score` with the material
// balance and `drawflags` with white's nibble high and black's low.
static bool materialbalance(const MaterialEntry& m, int& score, int& drawflags) {
    int wn = m.nibble[WHITE], bn = m.nibble[BLACK];
    if (m.ending == SETTLED) {
        score = 0;
        return true;
    }
    if (m.ending == ONEPAWN) {
        int pawn = findpiece(piececount[WHITE_PAWN] ? WHITE_PAWN : BLACK_PAWN);
        int v = kpkrule(pawn);
        score = v == NOWIN ? 0 : (board[pawn] == WHITE_PAWN ? v + 100 : -(v + 100));
        return true;
    }
    if (m.ending == BISHOPPAWN) {
        if (wrongbishop(WHITE)) wn = 8;
        else if (wrongbishop(BLACK)) bn = 8;
    }
    evalterms[WHITE][MATERIAL] = m.value[WHITE];
    evalterms[BLACK][MATERIAL] = m.value[BLACK];
    score = m.value[WHITE] - m.value[BLACK];
    drawflags = wn << 4 | bn;
    return wn & bn & 8;
}

// c's bishops on its first three ranks on squares of one colour (light 1).
static int homebishops(int c, int light) {
    const uint64_t squares = light ? evalmasks.light : ~evalmasks.light;
    return bitcount(bitboard[BLACK_BISHOP | c] & evalmasks.homeranks[c] & squares);
}

// Of a product that cannot be negative: the unsigned division is the
// shorter sequence.
static int share(int product, unsigned divisor) { return int(unsigned(product) / divisor); }

// Writes the terms of c (all but Material) and returns c's share of the
// score, in which the file bonus is scaled by the material left.
template <int c>
static int colourterms(const MaterialEntry& m) {
    const int o = c ^ 1, ownend = m.endweight[c], oppend = m.endweight[o], oppmid = m.midweight[o];
    int* t = evalterms[c];
    int rest = ev.mobility[c] - 3 * ev.badbishop[c] - idlepenalty[lastentry(ev.idlecount[c], 31)];
    t[ACTIVITY] = ev.filebonus[c] + rest;
    t[PIECESQUARE] = ev.piecesquare[c];
    t[MENACE] = menaceshare[ownend - ENDWEIGHT_LOW][lastentry(ev.menacecount[c], 63)];
    // No tropism table holds a negative value.
    t[TROPISM] = -share(ev.attacksum[o] * attackweight[lastentry(ev.attackers[o], 15)] * (51 - oppend), 34);
    t[SAFETY] = oppmid * (ev.shield[c] - ev.storm[c] - kingsquarepenalty[c][kingsq[c]]) / 34;
    t[SHIELD] = share(oppmid * ev.shield[c], 34);
    t[OFFENSE] = (34 - oppmid) * (pst[BLACK_KING | c][kingsq[c]] + ev.kingpawn[c]) / 34;
    t[PASSERS] = ev.passerscore[c] * oppend / 14;
    t[WEAKNESS] = share(ownend * ev.weakcount[c], 17);
    int activity = share(ev.filebonus[c] * (51 - ownend), 34) + rest;
    return activity + t[PIECESQUARE] + t[MENACE] + t[TROPISM] + t[SAFETY] + t[OFFENSE] + t[PASSERS] - t[WEAKNESS];
}

// Divides by 2 to the power of the nibble; a division, so negative scores
// truncate toward zero like positive ones.
static int drawscale(int score, int drawflags) {
    int n = score > 0 ? drawflags >> 4 : drawflags & 15;
    return n ? score / (1 << n) : score;
}

// White's score of a position the cache does not hold, kept in its cache
// slot unless the material settles it; `pawns` is the slot of its pawn
// placement. Out of line, so that a hit in the cache saves no registers.
[[gnu::noinline]] static int fullevaluate(PawnEntry& pawns, EvalCacheEntry& entry, uint32_t chk) {
    const MaterialEntry& m = materialentry();
    int score, drawflags;
    if (materialbalance(m, score, drawflags)) return score;
    stats.evalcount++;

    ev.pawns = &pawnentry(pawns);
    if (material[WHITE] + material[BLACK] == 6 && piececount[BLACK_BISHOP] + piececount[WHITE_BISHOP] == 2 &&
        (homebishops(WHITE, 0) == homebishops(BLACK, 1) || homebishops(WHITE, 1) == homebishops(BLACK, 0)))
        drawflags |= 0x11;
    for (int c = BLACK; c <= WHITE; c++) {
        const int w = m.midweight[c ^ 1];
        // Pawn square values and advances are never negative.
        ev.piecesquare[c] = share(ev.pawns->pawnpst[c] * w, 34) + share(3 * ev.pawns->pawnadvance[c] * (34 - w), 34);
        pawnpieces(c);
    }
    evalpieces();
    if (ev.passerscore[BLACK] || ev.passerscore[WHITE]) passerpairs();
    kingpawnterms(BLACK);
    kingpawnterms(WHITE);

    score = drawscale(score + colourterms<WHITE>(m) - colourterms<BLACK>(m), drawflags);
    std::atomic_ref<uint64_t>(entry.word).store(uint64_t(uint32_t(score)) << 32 | chk, std::memory_order_relaxed);
    return score;
}

int evaluate() {
    PawnEntry& pawns = pawnprefetch();  // a miss in the cache needs the pawn entry
    const uint32_t chk = side == BLACK ? ~positionkey.hi : positionkey.hi;
    EvalCacheEntry& entry = *evalslot();
    const uint64_t cached = std::atomic_ref<uint64_t>(entry.word).load(std::memory_order_relaxed);
    if (cachecheck(cached) == chk) return fromwhite(cachescore(cached));
    return fromwhite(fullevaluate(pawns, entry, chk));
}

}  // namespace orlek

// Iterative deepening at the root: aspiration windows, fail-high and
// fail-low handling, time and reserve, thinking lines, blunder log.
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include "engine/searchio.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

double ebf;

static int64_t start, elapsed;
// What this search may spend: milliseconds from its start, and the reserve
// it may draw on once.
static int64_t budget, reserve;
SearchLimits limits;
int interrupted;
int multipv = 1;
PvLine pvlines[MAXMULTIPV];
// A line with moves was shown in this search.
static bool shown;
RootFilter rootfilter;

static bool listed(uint32_t word) {
    for (int i = 0; i < rootfilter.count; i++)
        if (rootfilter.moves[i] == word) return true;
    return false;
}

bool rootallowed(uint32_t word) { return rootfilter.only == listed(word); }

static void addlisted(uint32_t word) {
    if (!listed(word) && rootfilter.count < int(std::size(rootfilter.moves)))
        rootfilter.moves[rootfilter.count++] = word;
}

static void droplisted(uint32_t word) {
    for (int i = 0; i < rootfilter.count; i++)
        if (rootfilter.moves[i] == word) rootfilter.moves[i--] = rootfilter.moves[--rootfilter.count];
}

void rootexclude(uint32_t word) { rootfilter.only ? droplisted(word) : addlisted(word); }
void rootinclude(uint32_t word) { rootfilter.only ? addlisted(word) : droplisted(word); }
static bool filtering() { return rootfilter.only || rootfilter.count; }

static void resetstats() {
    stats = SearchStats{};
    stats.nodes = stats.qnodes = stats.evalcount = 1;
    stats.seldepth = stats.qseldepth = 1;
    stats.cutoffs = stats.firstcutoffs = stats.probes = stats.misses = 1;
}

// The weighted trend of the last four search scores.
static int recenttrend() {
    return (4 * recentscores[0] + 3 * recentscores[1] + 2 * recentscores[2] + recentscores[3]) / 10;
}

// A move the current position allows, legal as well as possible.
static bool legalhere(const Move& m) { return validmove(m) && keepskingsafe(m); }

// The table's move for the current position, when it is a legal move here.
static bool tablemove(Move& m) {
    auto e = hashprobe();
    if (!e || !e->info || !e->move) return false;
    m = wordmove(e->move);
    return legalhere(m);
}

// The legal moves of the current position, from `first` to the end
// returned: at the root its own list; at the plies walked, which keep no
// lists of their own, right after the root's, never where a search left the
// pointers of these plies.
static Move* walklist(Move*& first, Move* from) {
    if (ply == 1) {
        first = movestart[0];
        return movestart[1];
    }
    first = movestart[ply - 1] = from;
    return genroom() ? genlegal() : from;
}

// Whether the side to move is checkmated; its moves go after `from`.
static bool mated(Move* from) {
    Move* first;
    return walklist(first, from) == from && incheck(side);
}

// The mated side's nodes fail low and leave no move in the table: its reply
// after which the table holds the longest mate still to come, if any.
static bool defence(Move& m) {
    Move* first;
    Move* end = walklist(first, movestart[1]);
    int longest = INFINITE;
    for (Move* r = first; r < end; r++) {
        domove(*r);
        auto e = hashprobe();
        if (e && e->info && e->move && e->score > MATE_BOUND && e->score < longest) {
            longest = e->score;
            m = *r;
        }
        unmove();
    }
    return longest < INFINITE;
}

// Whether the legal move `m` mates.
static bool mates(const Move& m) {
    domove(m);
    bool mate = mated(movestart[1]);
    unmove();
    return mate;
}

// A move that mates at once, if there is one: `m` itself when it does.
static bool matenow(Move& m, bool own) {
    if (own && legalhere(m) && mates(m)) return true;
    Move* first;
    Move* end = walklist(first, movestart[1]);
    for (Move* r = first; r < end; r++) {
        domove(*r);
        bool mate = mated(end);
        unmove();
        if (mate) {
            m = *r;
            return true;
        }
    }
    return false;
}

// The mating side's move: the table's when its entry holds a mate (a bound
// may hold a move that only beat the window), else a move that mates at
// once, else the one after which the table holds the nearest mate of the
// side to move.
static bool attack(Move& m) {
    auto e = hashprobe();
    if (e && e->info && e->move && e->score > MATE_BOUND) {
        m = wordmove(e->move);
        if (legalhere(m)) return true;
    }
    if (matenow(m, false)) return true;
    Move* first;
    Move* end = walklist(first, movestart[1]);
    int nearest = 0;
    for (Move* r = first; r < end; r++) {
        domove(*r);
        auto c = hashprobe();
        if (c && c->info && ttbound(*c) != BOUND_LOWER && c->score < std::min(nearest, -MATE_BOUND)) {
            nearest = c->score;
            m = *r;
        }
        unmove();
    }
    return nearest < 0;
}

// The move after the line's own moves: the table's, and on a mate's way the
// mating side's and the defender's choices above.
static bool nextknown(Move& m, int mate, bool mating) {
    if (!mate) return tablemove(m);
    return mating ? attack(m) : defence(m) || tablemove(m);
}

void walkpv(const PvLine& line, void (*visit)(const Move& m, int j), void (*made)(int check, int j)) {
    int mate = std::abs(line.score) > MATE_BOUND ? INFINITE - std::abs(line.score) - 1 : 0;
    int target = std::min(std::max(line.length, mate ? mate : iterdepth), MAXPLY);
    for (int j = 1; j <= target && plytop < plystack + PLYSTACK_SIZE - 1; j++) {
        Move m = wordmove(j <= line.length ? line.moves[j - 1] : 0);
        // The side that mates makes the odd moves of a winning line; its last
        // move is one that mates, whatever the line held there.
        bool mating = (line.score > 0) == (j % 2 == 1);
        bool known = mate && mating && j == mate ? matenow(m, j <= line.length)
                     : j <= line.length      ? legalhere(m)
                                             : nextknown(m, mate, mating);
        if (!known) break;
        visit(m, j);
        domove(m);
        made(markcheck(), j);
        if (j >= line.length && repetitions()) break;  // the table's moves would go round
    }
    while (ply > 1) unmove();
}

// The principal variation of row 1 as a line with its score.
static void takeline(PvLine& line, int score) {
    line.score = score;
    line.length = pvlength[1] - 1;
    for (int j = 1; j < pvlength[1]; j++) line.moves[j - 1] = pv[1][j];
}

// Line `index` (1 is the best); the index is shown only with several lines.
static void thinkingline(const PvLine& line, int index) {
    shown = true;
    searchoutput().line(line, multipv > 1 ? index : 0, elapsed);
}

// The line of an iteration that failed high (+++) or low (---).
static void windowline(int score, int bound) {
    shown |= bound == BOUND_LOWER;  // with the move that failed high
    searchoutput().window(score, bound, multipv > 1, elapsed);
}

void extendsearch(int64_t movetime, int64_t extra) {
    int64_t now = nowms();
    budget = now - start + movetime;
    deadline = now + movetime;
    reserve = extra;
}

// A search stopped from outside, or one that has spent its nodes, does not
// draw on the reserve.
static bool mustfinish() { return reserve == 0 || limits.halted || (nodelimit && searchnodes() >= nodelimit); }

// Drops the illegal root moves and scores the others by a quiescence
// search; returns the number of legal moves.
static int rootmoves() {
    int count = 0;
    Move* m = movestart[0];
    while (m < movestart[1]) {
        if (!rootallowed(moveword(*m))) {
            *m = *--movestart[1];
            continue;
        }
        domove(*m);
        if (incheck(side ^ 1)) {
            unmove();
            *m = *--movestart[1];
            continue;
        }
        m->score = -qsearch(-INFINITE, INFINITE);
        unmove();
        count++;
        m++;
    }
    return count;
}

static Move* findroot(uint32_t word) {
    for (Move* m = movestart[0]; m < movestart[1]; m++)
        if (moveword(*m) == word) return m;
    return nullptr;
}

static void sortroot() {
    for (Move* m = movestart[0] + 1; m < movestart[1]; m++)
        for (Move* t = m; t > movestart[0] && t[-1].score < t->score; t--) std::swap(t[-1], *t);
}

static void logblunder(int lastalpha, int result) {
    int m = std::max(lastalpha, result);
    if (!blunderlog || pliesplayed() < 8 || m <= -300 || m - recenttrend() >= -40) return;
    unmove();
    unmove();
    char fen[128];
    writefen(fen);
    fprintf(blunderlog, "%s; 'D=%d W:%d(%d) B:%d(%d)';\n", fen, iterdepth, material[WHITE],
            piececount[WHITE_PAWN], material[BLACK], piececount[BLACK_PAWN]);
    fflush(blunderlog);
    domove(wordmove(plytop->move));
    domove(wordmove(plytop->move));
}

void printsearchstats(int legal) {
    const SearchStats s = searchtotals();
    printf("                                  \nSearch stats\n------------\n");
    printf("moves: %2d depth: %2d %2d %2d ", legal, iterdepth, s.seldepth, s.qseldepth);
    printf("nodes: %5" PRIu64 " (%2" PRIu64 "%%) evals: %5" PRIu64 "\n", s.nodes / 1024,
           s.qnodes * 20 / s.nodes * 5, s.evalcount / 1024);
    printf("EBF %3" PRIu64 "%%  %1.1f\n", s.firstcutoffs * 100 / s.cutoffs, ebf);
    uint64_t ext = s.chk + s.rec + s.etd + s.rtd + s.pawn + s.end + s.onerep + s.mat;
    printf("extension: %8" PRIu64 "\nchk: %8" PRIu64 " rec: %7" PRIu64 " etd: %6" PRIu64 "  rtd: %6" PRIu64
           " pawn: %6" PRIu64 " end: %6" PRIu64 " = %8" PRIu64 "\n1rep %7" PRIu64 " mat %6" PRIu64 "  = %7" PRIu64 "\n",
           ext, s.chk, s.rec, s.etd, s.rtd, s.pawn, s.end, s.rec + s.rtd + s.end + s.pawn + s.chk + s.etd, s.onerep,
           s.mat, s.mat + s.onerep);
    printf("reduction: %7" PRIu64 "\nnmp %7" PRIu64 " dta %7" PRIu64 " fut %7" PRIu64 " xfu %7" PRIu64 " raz %7" PRIu64
           " his %7" PRIu64 " res %7" PRIu64 "\n",
           s.his + s.nmp + s.fut + s.xfu + s.dta + s.raz, s.nmp, s.dta, s.fut, s.xfu, s.raz, s.his, s.res);
    printf("hash: %3" PRIu64 "%% %3" PRIu64 "%%\n", hashfill() * 100 / hashsize,
           (s.probes - s.misses) * 100 / s.probes);
    printf("material: W %2d %1d B %2d %1d\n", material[WHITE], piececount[WHITE_PAWN], material[BLACK],
           piececount[BLACK_PAWN]);
}

// One root move searched at the iteration's depth; the window is
// alpha..rootbeta, null first for all but the first move.
static int searchroot(const Move& m, int first, int alpha) {
    domove(m);
    int score;
    if (fifty > 7 && repetitions() >= 2) {
        score = 0;
        stats.nodes++;
        pvlength[2] = 2;
    } else {
        int d = iterdepth + markcheck();
        auto full = [&] {
            return d <= 1 ? -qsearch(-rootbeta, -alpha) : -alphabeta(d - 1, -rootbeta, -alpha, PV_NODE, 0);
        };
        if (first) {
            score = full();
        } else {
            score = d <= 1 ? -qsearch(-alpha - 1, -alpha) : -alphabeta(d - 1, -alpha - 1, -alpha, CUT_NODE, NULL_OK);
            if (!stopsearch && alpha < score && score < rootbeta) score = full();
        }
    }
    unmove();
    return score;
}

// The progress line of a root move about to be searched with `alpha`.
static void rootmovestarts(const Move& m, int alpha) {
    searchoutput().rootmove(m, int(&m - movestart[0]) + 1, int(movestart[1] - movestart[0]), alpha, elapsed);
}

// A later line may outscore the first (whose search saw that move through a
// null window only): the lines go best first, and are all shown again when
// the first has changed, else lines 2 .. k follow the first, shown already.
// The next depth tries the lines' moves first, in this order.
static void ranklines(Move*& bestslot, int k) {
    auto better = [](const PvLine& a, const PvLine& b) { return a.score > b.score; };
    int from = 1;
    if (!std::is_sorted(pvlines, pvlines + k, better)) {
        std::stable_sort(pvlines, pvlines + k, better);
        bestmove = pvlines[0].moves[0];
        from = 0;
    }
    for (int i = from; i < k; i++) thinkingline(pvlines[i], i + 1);
    for (int i = 0; i < k; i++) findroot(pvlines[i].moves[0])->score = 10000000 - i;
    bestslot = findroot(bestmove);
}

// One sweep for lines 2 .. k over the root moves after the first line's:
// each move is searched against the score of line k once k lines are
// known, and against `low` until then, with the full window above it (a
// null window first once the lines are full); a move that beats it takes
// its place among the lines. Returns the number of lines known.
static int sweep(int k, int low) {
    int found = 1;
    for (Move* m = movestart[0] + 1; m < movestart[1]; m++) {
        selectbest(m, movestart[1]);
        int alpha = found < k ? low : std::max(low, pvlines[k - 1].score);
        rootmovestarts(*m, alpha);
        uint64_t before = stats.nodes;
        int score = searchroot(*m, found < k, alpha);
        if (!stopsearch && score >= rootbeta) {
            // above the first line: no bound above it after all
            int top = rootbeta;
            rootbeta = INFINITE;
            score = searchroot(*m, true, alpha);
            rootbeta = top;
        }
        if (stopsearch) break;
        elapsed = nowms() - start;
        m->score = int((stats.nodes - before) / 100);
        if (score <= alpha) continue;
        updatepv(1, moveword(*m));
        int at = std::min(found, k - 1);
        for (; at > 1 && pvlines[at - 1].score < score; at--) pvlines[at] = pvlines[at - 1];
        takeline(pvlines[at], score);
        found = std::min(found + 1, k);
    }
    return found;
}

// Lines 2 .. k of the iteration whose first line has just completed. When
// the depth before completed its lines (`known`), their moves go first and
// the sweep takes only moves above the last line's score less 40, and
// takes them all when fewer come above. Returns whether the lines are
// complete, which they are then shown.
static bool morelines(Move*& bestslot, int legal, bool known) {
    int k = std::min(multipv, legal);
    std::swap(*movestart[0], *bestslot);
    bestslot = movestart[0];
    int low = -INFINITE;
    if (known) {
        low = std::max(pvlines[k - 1].score - 40, -INFINITE);
        for (int i = 1; i < k; i++)
            if (Move* m = findroot(pvlines[i].moves[0]); m > movestart[0]) m->score = 20000000 - i;
    }
    int windowtop = rootbeta;
    rootbeta = std::min(pvlines[0].score + 1, INFINITE);  // no line above the first, as a rule
    int found = sweep(k, low);
    if (!stopsearch && found < k && low > -INFINITE) found = sweep(k, -INFINITE);
    rootbeta = windowtop;
    if (stopsearch || found < k) return false;
    ranklines(bestslot, k);
    return true;
}

// A helper that completed a deeper iteration than the main thread knows the
// root better: its move, shown in one more line, is the one played, unless
// the main thread has found a mate that the helper's move does not give.
// A search that input stopped (analysis, pondering, "stop") keeps the main
// thread's move and prints nothing more.
static void adoptdeeper(int completed, int& result) {
    uint32_t move;
    int score, depth;
    if (!deeperhelper(completed, move, score, depth) || move == bestmove) return;
    if (result > MATE_BOUND && score < result) return;
    bestmove = move;
    result = score;
    iterdepth = depth;
    elapsed = nowms() - start;
    thinkingline(PvLine{score, 1, {move}}, 1);
}

RootPass rootpass() {
    pvlength[1] = 1;
    RootPass p{rootalpha, -INFINITE, -INFINITE, nullptr};
    for (Move* m = movestart[0]; m < movestart[1]; m++) {
        selectbest(m, movestart[1]);
        if (!helperthread) rootmovestarts(*m, p.alpha);
        uint64_t before = stats.nodes;
        int score = searchroot(*m, p.best == -INFINITE, p.alpha);
        if (stopsearch) break;
        if (!helperthread) elapsed = nowms() - start;
        m->score = int((stats.nodes - before) / 100);
        if (score <= p.best) {
            p.second = std::max(p.second, score);
            continue;
        }
        p.second = p.best;
        p.best = score;
        p.bestslot = m;
        if (score <= p.alpha) continue;
        p.alpha = score;
        uint32_t word = moveword(*m);
        if (m->kind >= PAWN_DOUBLE) historyreward(*m, iterdepth);
        if (!helperthread) bestmove = word;
        if (score >= rootbeta) break;
        if (helperthread) continue;
        updatepv(1, word);
        takeline(pvlines[0], score);
        thinkingline(pvlines[0], 1);
    }
    if (p.bestslot) p.bestslot->score = 10000000;
    return p;
}

// The main thread's search between its iterations.
struct SearchRun {
    int result;  // the score the search stands on
    int state;   // the bound of the last iteration
    int legal;
    // What the search knew before an iteration: the depth and score of the
    // root's exact entry (exactroot), else depth 1 and a quiescence score.
    int exactroot, knowndepth, known;
    int lastalpha, completed;
    bool lines;  // the last depth completed its further lines
    int samples;
    int64_t span;  // of the last iteration, for the branching factor
};

// The root's entry, when its move is legal here, goes first; an exact one
// also gives the window and the first depth. Returns that depth.
static int seedfromtable(SearchRun& r) {
    int startdepth = 2, entryquiet = 0;
    r.state = BOUND_UPPER;
    r.knowndepth = 1;
    if (fifty < 2) hashnewage();
    auto e = hashprobe();
    if (e && e->info != 0) {
        r.state = ttbound(*e);
        if (Move* m = findroot(e->move)) {
            entryquiet = m->score;
            m->score = 9000000 + ttdepth(*e) - (r.state != BOUND_EXACT);
            if (r.state == BOUND_EXACT) {
                r.result = e->score;
                rootalpha = std::max(r.result - 40, -INFINITE);
                rootbeta = std::min(r.result + 40, INFINITE);
                hashtouch();
                r.exactroot = 1;
                r.knowndepth = ttdepth(*e);
                startdepth = std::abs(r.result) >= MATE_BOUND ? 2 : std::max(ttdepth(*e), 2);
            }
        }
    }
    sortroot();
    bestmove = moveword(*movestart[0]);
    r.known = r.exactroot ? r.result : movestart[0]->score >= 9000000 ? entryquiet : movestart[0]->score;
    return startdepth;
}

// The clock, the root list, the first depth and, for a limited strength,
// the last depth of a search; false when there is nothing to search, with
// the search's score in `r.result`.
static bool setup(SearchRun& r, int64_t moveTime, int64_t reserveTime, int& maxDepth) {
    int64_t now = nowms();
    joinhelpers();  // the last search's helpers read the table's age
    r = SearchRun{recentscores[0], BOUND_UPPER, 0, 0, 1, 0, -INFINITE, 0, false, 1, 0};
    start = limits.started ? limits.started : now;
    limits.started = 0;  // it belongs to this search alone
    budget = moveTime;
    reserve = reserveTime;
    ebf = 2.0;
    ply = 1;
    stopsearch = 0;
    interrupted = 0;
    elapsed = 0;
    shown = false;
    // A game that has filled the record stack leaves no room to try a move.
    if (plytop >= plystack + PLYSTACK_SIZE - 1) {
        bestmove = 0;
        r.result = 0;
        return false;
    }
    deadline = start + moveTime;
    nexttimecheck = 1;
    r.legal = rootmoves();
    if (!r.legal) {
        nexttimecheck = 0;
        bestmove = 0;
        if (filtering()) gen();  // the moves set aside back for the move reader
        r.result = incheck(side) ? -INFINITE : 0;
        return false;
    }
    rootalpha = -INFINITE;
    rootbeta = INFINITE;
    int startdepth = seedfromtable(r);
    searchoutput().begins(moveTime, reserveTime, startdepth);
    maxDepth = strengthbegin(maxDepth);
    // Further lines come only after an iteration's first line: from a deep
    // entry they would all wait for the iteration at its depth.
    if (multipv > 1) startdepth = std::min(startdepth, 2);
    if (moveTime < 200) startdepth = 1;
    iterdepth = startdepth;
    resetstats();
    nodelimit = limits.nodes;
    nexttimecheck = std::min(nodelimit ? nodelimit : UINT64_MAX, clockinterval());
    stopsearch = 0;
    return true;
}

// A failed iteration opens its window on that side: by 120 around the
// score the search stands on, or wholly when that is not enough.
static void widen(SearchRun& r, const RootPass& p) {
    if (p.alpha <= rootalpha) {
        if (p.best > -INFINITE) windowline(p.best, BOUND_UPPER);
        rootalpha = rootalpha < r.result - 40 || r.result - 120 > p.best ? -INFINITE : std::max(r.result - 120, -INFINITE);
        r.state = BOUND_UPPER;
    } else {
        windowline(p.alpha, BOUND_LOWER);
        rootbeta = r.result + 40 < rootbeta || p.alpha > r.result + 120 ? INFINITE : std::min(r.result + 120, INFINITE);
        r.state = BOUND_LOWER;
    }
}

static void samplebranching(SearchRun& r) {
    int64_t n = elapsed - r.span + 1;
    if (r.span != 0) {
        ebf += double(n / r.span);
        r.samples++;
    }
    r.span = n;
}

// Whether the search ends with the iteration just completed: after an
// exact one before it, its time is spent, or at an even depth from an exact
// entry the best move stands 100 clear of the second after a third of it;
// a single legal move (a move chosen is a move to analyse); the mate found,
// or one as short as asked for. All but the single move end on its score.
static bool lastiteration(SearchRun& r, const RootPass& p) {
    const bool exact = r.state == BOUND_EXACT;
    const bool spent = exact && elapsed > budget;
    const bool clear = exact && iterdepth % 2 == 0 && r.exactroot && p.second > -INFINITE && p.best - p.second > 100 &&
                       elapsed > budget / 3;
    if (!spent && !clear && r.legal < 2 && !filtering()) return true;
    const bool mate = (p.best > MATE_BOUND && iterdepth > 9999 - p.best) ||
                      (limits.mate && p.best >= INFINITE - 2 * limits.mate);
    if (!spent && !clear && !mate) return false;
    r.result = p.alpha;
    return true;
}

// An iteration that completed inside its window: its further lines; true
// when the search ends with it, else the next depth with a window of 40
// around its score.
static bool completes(SearchRun& r, RootPass& p) {
    r.completed = iterdepth;
    if (multipv > 1) r.lines = morelines(p.bestslot, r.legal, r.lines);
    samplebranching(r);
    if (lastiteration(r, p)) return true;
    iterdepth++;
    p.bestslot->score = 10000000;
    r.state = BOUND_EXACT;
    r.result = p.alpha;
    rootalpha = std::max(p.alpha - 40, -INFINITE);
    rootbeta = std::min(p.alpha + 40, INFINITE);
    return false;
}

// One iteration of the main thread; true when the search ends with it.
static bool iterate(SearchRun& r) {
    RootPass p = rootpass();
    r.lastalpha = p.alpha;
    if (p.alpha <= rootalpha || p.alpha >= rootbeta) {
        widen(r, p);
        return false;
    }
    if (stopsearch && r.state == BOUND_EXACT) {
        historyscale(iterdepth);
        return true;
    }
    return completes(r, p);
}

// The clock or the input stopped an iteration: the search ends, unless it
// may still draw on its reserve, once, because the last iteration was not
// exact or its score moved 15 or more from the recent trend.
static bool mustend(const SearchRun& r) {
    if (mustfinish()) return true;
    if (r.state == BOUND_EXACT && (r.result - recenttrend()) / 15 == 0) return true;
    stopsearch = 0;
    deadline += reserve;
    reserve = 0;
    return false;
}

static int finish(SearchRun& r) {
    stophelpers();
    if (multipv == 1 && !interrupted) adoptdeeper(r.completed, r.result);
    ebf = std::min(ebf / r.samples, 9.9);
    nexttimecheck = 0;
    nodelimit = 0;
    strengthend(r.result);
    logblunder(r.lastalpha, r.result);
    // A front end asking for an evaluation gets one even from a search that
    // ran no iteration (its depth below the entry's) or was stopped in its
    // first: the move played with what the search knew.
    if (searchoutput().lineeverysearch && !shown) {
        iterdepth = r.knowndepth;
        elapsed = nowms() - start;
        thinkingline(PvLine{r.known, 1, {bestmove}}, 1);
    }
    searchoutput().ends(r.legal);
    if (filtering()) gen();
    return r.result;
}

int search(int64_t moveTime, int64_t reserveTime, int maxDepth) {
    SearchRun r;
    if (!setup(r, moveTime, reserveTime, maxDepth)) return r.result;
    starthelpers(iterdepth, maxDepth, limits.solo || moveTime < HELPER_BUDGET);
    while (iterdepth <= maxDepth && !limits.halted) {
        if (iterate(r)) break;
        if (stopsearch && mustend(r)) break;
    }
    return finish(r);
}

}  // namespace orlek

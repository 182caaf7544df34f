// Search: transposition table, iterative deepening, alpha-beta, pruning,
// quiescence and move ordering.
#pragma once
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <optional>
#include "position/position.h"

namespace orlek {

constexpr int INFINITE = 10001;
constexpr int MATE_BOUND = 9937;  // |score| above this is a mate score

// Transposition table
enum Bound : uint32_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_EXACT = 2, BOUND_LOWER = 3 };
constexpr uint32_t NULL_TRIED = 128;

// An entry as the search sees it.
struct TtEntry {
    uint32_t move;
    uint32_t lock;
    int32_t score;
    uint32_t info;  // depth 0..5, bound 6..7, age 8..15, nodeflags 16..23
};
constexpr int ttdepth(const TtEntry& e) { return int(e.info & 63); }
constexpr int ttbound(const TtEntry& e) { return int(e.info >> 6 & 3); }
constexpr int ttage(const TtEntry& e) { return int(e.info >> 8 & 255); }
constexpr uint32_t ttnodeflags(const TtEntry& e) { return e.info >> 16 & 255; }

// An entry as the table holds it, shared by every searching thread: during
// a search the words are read and written only as relaxed atomics, and the
// lock is kept XOR the other three, so that a slot whose words come from two
// different stores decodes to a lock no position has, and reads as a miss.
// Between searches, when no other thread runs, the table may be cleared as
// plain memory.
struct TtSlot {
    uint32_t move, check, score, info;
};
inline uint32_t ttload(const uint32_t& w) {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(w)).load(std::memory_order_relaxed);
}
inline void ttstore(uint32_t& w, uint32_t v) { std::atomic_ref<uint32_t>(w).store(v, std::memory_order_relaxed); }
inline TtEntry ttread(const TtSlot& s) {
    TtEntry e{ttload(s.move), ttload(s.check), int32_t(ttload(s.score)), ttload(s.info)};
    e.lock ^= e.move ^ uint32_t(e.score) ^ e.info;
    return e;
}
inline void ttwrite(TtSlot& s, const TtEntry& e) {
    ttstore(s.move, e.move);
    ttstore(s.check, e.lock ^ e.move ^ uint32_t(e.score) ^ e.info);
    ttstore(s.score, uint32_t(e.score));
    ttstore(s.info, e.info);
}

extern TtSlot* hashtable;
extern uint64_t hashsize;  // slots, a power of two: at most 2^32, all the index reaches
extern uint8_t hashage;
// Stores into empty slots (info 0) by this thread; the figure printed is
// hashfill(), which adds the other threads' counts.
extern constinit thread_local uint64_t hashfilled;
uint64_t hashfill();

// A block for a large table (the transposition table, the evaluation
// cache), released with std::free; nullptr when the memory is not there,
// or the machine has less: clearing it would make the system swap or end
// the program.
void* tablealloc(size_t bytes);
// Replaces the table by one of `entries` slots (cleared); keeps the old
// table and returns false when the allocation fails.
bool hashalloc(uint64_t entries);
void hashfree();
// The first slot of the bucket of `key`, by default the current position's.
inline TtSlot* hashbucket(const HashKey& key = positionkey) { return hashtable + (key.lo & (hashsize - 2)); }
// The entry of `key` (by default the current position's): the bucket's
// first slot holding its lock, else the second.
inline std::optional<TtEntry> hashprobe(const HashKey& key = positionkey) {
    const TtSlot* b = hashbucket(key);
    TtEntry e = ttread(b[0]);
    if (e.lock == key.hi) return e;
    e = ttread(b[1]);
    if (e.lock == key.hi) return e;
    return std::nullopt;
}
// Starts loading the bucket, which the node about to be searched probes
// first.
inline void hashprefetch() { __builtin_prefetch(hashbucket()); }
void hashstore(int bound, int depth, int score, uint32_t move, uint32_t nodeflags);
int hashscore(const TtEntry& e, int p = ply);  // the entry's score seen from ply p
// Gives the current position's entry the current age.
void hashtouch();
void hashnewage();
void hashclear();
uint64_t hashused();
// Per mille of the table that the searches of the current age have filled,
// from a sample of its first 1000 slots (book marks do not count).
uint32_t hashagefill();

// Search statistics
struct SearchStats {
    uint64_t nodes, qnodes, evalcount;
    int seldepth, qseldepth;
    uint64_t cutoffs, firstcutoffs, probes, misses;
    uint64_t chk, rec, etd, rtd, pawn, end, onerep, mat;
    uint64_t nmp, fut, xfu, raz, his, res, dta;
};

// ---- per thread: each searching thread has its own ----
extern constinit thread_local SearchStats stats;
// Principal variation, stop flag and clock
extern constinit thread_local uint32_t pv[64][64];
extern constinit thread_local int pvlength[64];
extern constinit thread_local int stopsearch;
extern constinit thread_local int64_t deadline;
// The node count of the next clock check; 0 outside a timed search, when
// the quiescence search runs unwatched.
extern constinit thread_local uint64_t nexttimecheck;
// History and killers
extern constinit thread_local uint32_t history[2][4096];
extern constinit thread_local uint32_t tries[2][4096];
extern constinit thread_local uint32_t matekiller[66], killer1[66], killer2[66];
// The iteration's depth and window at the root.
extern constinit thread_local int rootalpha, rootbeta, iterdepth;
// 1 on a helper thread of a parallel search.
extern constinit thread_local int helperthread;
// The node limit of the running search (0: none): the main thread takes it
// from `limits` once its root moves are scored, a helper from its root.
extern constinit thread_local uint64_t nodelimit;
// ---- end of per-thread state ----

// Checks the clock and the input; sets stopsearch and returns true when the
// search must stop.
bool timeup();
// Nodes of the main thread from one clock check to the next: fewer while
// helpers share the processors with it and slow it down.
uint64_t clockinterval();

// Clears everything a new game must not inherit: history, tries, killers,
// the principal-variation table, the transposition table (unless kept) and
// the root moves chosen.
void resetsearchtables(bool keeptable = false);

// Node types and flags of alphabeta
constexpr int PV_NODE = 0, CUT_NODE = 1, ALL_NODE = -1;
constexpr int NULL_OK = 4, REUSE_LIST = 8;

// Clock
int64_t nowms();  // monotonic wall clock in milliseconds

// Driver
// Limits a protocol may set for the next search besides its time and depth;
// the protocol clears them again.
struct SearchLimits {
    uint64_t nodes;  // stop after about this many nodes
    int mate;        // stop once a mate in this many moves is found
    int halted;      // set from outside: stop at once, without the reserve
    int64_t started;  // when the next search's time began, if before its call
    int solo;         // the main thread searches alone (pondering before a short move)
};
// A search of less time runs on the main thread alone: waking, stopping and
// parking helpers costs tens of milliseconds on a busy machine, more than a
// short budget can spare, and they would find little in it.
constexpr int64_t HELPER_BUDGET = 200;
extern SearchLimits limits;
// The running (or last) search was stopped by input before its time was up.
extern int interrupted;
// From now on the running search may spend `movetime` more milliseconds and
// a reserve of `extra` (a ponder search that becomes the engine's own).
void extendsearch(int64_t movetime, int64_t extra);
extern double ebf;

// Root moves the searches may try: with `only` set just the listed identity
// words, else all but them. A new position clears it; a search regenerates
// the root list it filtered, so the move reader sees every move again.
struct RootFilter {
    int only, count;
    uint32_t moves[256];
};
extern RootFilter rootfilter;
bool rootallowed(uint32_t word);
void rootexclude(uint32_t word);
void rootinclude(uint32_t word);

// Best lines shown at each depth (MultiPV): the first is the ordinary
// search, each further one the best of the root moves not yet chosen.
constexpr int MAXMULTIPV = 64;
extern int multipv;
struct PvLine {
    int score, length;  // moves[0..length - 1], the root move first
    uint32_t moves[64];
};
// The lines of the last depth completed; pvlines[0] is also being built
// while the first line of an iteration improves.
extern PvLine pvlines[MAXMULTIPV];
// Makes the line's moves one by one, then goes on with the table's moves
// (validated, stopping at a repetition) to the mate when the score is one,
// else to the iteration's depth. Calls `visit` before each move (the
// display form reads the board) and `made` with the check flag after it;
// then takes them all back. The table is only read.
void walkpv(const PvLine& line, void (*visit)(const Move& m, int j), void (*made)(int check, int j));
// Searches the root list of the current position within the time and depth
// given; leaves the best root move in `bestmove`.
int search(int64_t moveTime, int64_t reserveTime, int maxDepth);

// Playing strength: UCI_LimitStrength with UCI_Elo, or a Skill Level
// below MAXSKILL, each level a fixed point of the same Elo scale. With
// neither the search is the full-strength one.
constexpr int MINELO = 1350, MAXELO = 1850, MAXSKILL = 20;
constexpr int skillelo(int level) { return MINELO + level * (MAXELO - MINELO) / MAXSKILL; }
extern int limitstrength, strengthelo, skilllevel;
int playingelo();  // the Elo played at, 0 at full strength
// The search calls strengthbegin before its first iteration: a limited
// search gets its node cap and several lines, and the depth it may reach
// is returned. strengthend, given the search's score, puts both back and
// draws the move played among the lines.
int strengthbegin(int maxdepth);
void strengthend(int result);

// Searching threads. The main thread runs the driver; helpers search the
// same root on their own copy of it, from the root list the driver has
// made, until the driver's search ends. The count holds until changed.
constexpr int MAXTHREADS = 256;
int searchthreads();
// Starts or ends helper threads between searches; false, with the count
// unchanged, when a thread cannot be started.
bool setthreads(int n);
// Wakes the helpers for the main thread's search, or with `solo` leaves them
// parked and the search to the main thread; sets `searchers`.
void starthelpers(int startdepth, int maxdepth, bool solo);
// The threads of the running (or last) search: 1 when the main thread
// searches alone. Helpers read it; it changes only while they are parked.
extern int searchers;
// Tells the helpers that the search has ended and returns at once: they
// wind down while the move goes out.
void stophelpers();
// Waits until every helper has stopped and parked. Anything that changes
// what helpers read (the tables as plain memory, the variant, the thread
// count) waits first: a new search, hashclear, hashalloc, setthreads and
// the command loops before each command do.
void joinhelpers();
bool helpercheck();  // a helper's timeup: true when the search has ended
// Nodes a thread searches between two looks at the summed count while a
// node limit is in force with several threads.
uint64_t nodestep();
// After stophelpers(): the deepest iteration a helper completed, when it is
// deeper than `depth`, with its best move and score.
bool deeperhelper(int depth, uint32_t& move, int& score, int& reached);
// Nodes of the running (or last) search summed over the threads; the
// helpers' parts lag by at most a thousand nodes each while they search.
uint64_t searchnodes();
// Every thread's counters of the last search, summed (depths: the deepest),
// once the helpers have stopped.
SearchStats searchtotals();
// The statistics block of a search that has ended.
void printsearchstats(int legal);
// One pass over the root moves at iterdepth in the window rootalpha ..
// rootbeta, the main thread's and the helpers' alike: it ends early on a
// stop or a fail high, and gives the best move's slot the first place of
// the next pass. On the main thread it shows the moves searched and each
// new best line, and leaves the best move in `bestmove`.
struct RootPass {
    int alpha, best, second;
    Move* bestslot;  // nullptr when no move scored above -INFINITE
};
RootPass rootpass();

// Node search
int alphabeta(int depth, int alpha, int beta, int nodetype, int flags);
int qsearch(int alpha, int beta);

// Room for one more node: the ply limit, a full move list on the move
// buffer and a record on the ply stack. Deeper nodes return beta.
constexpr int MAXLIST = 256;  // a full list plus the five reserved slots
bool noroom();

// Rules shared by the node procedures
// Earlier occurrences of `key` in the window of `window` plies before record
// `top`; by default the current position's.
int repetitions(const HashKey& key, int top, int window);
inline int repetitions() { return repetitions(positionkey, pliesplayed(), fifty); }
bool nomatingmaterial();  // neither side can force mate
int givescheck(const Move& m);  // after domove(m): 1 when the mover gave check
bool exposesking(const Move& m, int c);  // after domove(m) by c, not in check before
int gainbound(int c);
bool exempt(const Move& m, int tomove = side);  // never prune or reduce m

// Move ordering
void updatepv(int p, uint32_t move);  // the move raised alpha at ply p
// Swaps the highest-scored move of slot..end (the earliest on ties) into slot.
Move* selectbest(Move* slot, Move* end);

enum PickStage {
    PICK_EVASION, PICK_HASH, PICK_MATEKILLER, PICK_GENERATE, PICK_KILLERS,
    PICK_GOOD, PICK_MEDIUM, PICK_QUIET, PICK_DONE,
};

struct Node {
    int depth, alpha, beta, nodetype, flags;
    int incheck;
    int futility;   // value a futile quiet move scores; INFINITE: none
    int reduction;  // late-move reduction permitted
    // picker
    PickStage stage;
    Move* slot;     // the move yielded last, or the next slot to fill
    int yielded;    // slot holds a move that was handed out
    int generated;
    uint32_t evasion, hashmove, killer;  // killer: the mate killer tried
    int hashfound, killerfound;
};

// Pruning rules of a node
bool nullallowed(const Node& n);
int nullmove(Node& n, uint32_t& nodeflags);  // the null move's score
void quietstage(Node& n);  // futility value and reduction permission
// The reduction of the move just made (e: its check extension); sets bonus
// for the history and pruned when the move is not to be searched at all.
int reduction(const Node& n, const Move& m, int e, int& bonus, int& pruned);

void pickerstart(Node& n, int generated);
Move* nextmove(Node& n);  // the next move to try, or nullptr

void historyreward(const Move& m, int w);
void historyscale(int d);
void cutoffupdate(const Move* m, int w);
void killerclear(int p);

}  // namespace orlek

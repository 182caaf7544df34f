// Evaluation: the static score of the global position, its cache, its
// tables and the term report.
#pragma once
#include <atomic>
#include <cstdint>
#include "position/position.h"

namespace orlek {

// Shared by the searching threads: the check (low half) and white's score
// after draw scaling (high half) are one word, read and written at once as a
// relaxed atomic during a search, so that no thread reads one position's
// check with another's score. Between searches it is plain memory.
struct EvalCacheEntry {
    uint64_t word;
};
constexpr uint32_t cachecheck(uint64_t word) { return uint32_t(word); }
constexpr int cachescore(uint64_t word) { return int32_t(uint32_t(word >> 32)); }
extern EvalCacheEntry* evalcache;
extern uint32_t ehashsize;  // slots, a power of two

// Replaces the cache by one of `entries` slots (cleared); keeps the old
// cache and returns false when the allocation fails.
bool evalcachealloc(uint64_t entries);
// The current position's slot. With black to move both key halves are
// complemented, which undoes the key's own complement: both sides to move of
// one placement share the slot (it holds white's view).
inline EvalCacheEntry* evalslot(HashKey key, int tomove) {
    const uint32_t idx = tomove == BLACK ? ~key.lo : key.lo;
    return evalcache + (idx & (ehashsize - 1));
}
inline EvalCacheEntry* evalslot() { return evalslot(positionkey, side); }
// Starts loading the slot that the evaluation about to come reads, or that
// of the position the move would leave.
inline void evalprefetch() { __builtin_prefetch(evalslot()); }
inline void evalprefetch(const Move& move) { __builtin_prefetch(evalslot(keyafter(move), side ^ 1)); }
void evalcachefree();
void clearevalcache();

// Per colour (BLACK row first) the ten terms of the last full evaluation,
// in the order of TERM_NAMES.
// ---- per thread: each searching thread has its own (with the scratch and
// the material table of evaluate.cpp and the pawn table of pawns.cpp) ----
extern constinit thread_local int evalterms[2][10];
// ---- end of per-thread state ----
inline constexpr const char* TERM_NAMES[10] = {"Material", "Activity", "PieceSquare", "Menace", "Tropism",
                                               "Safety", "Shield", "Offense", "Passers", "Weakness"};
// Score of the global position for the side to move; counts full
// evaluations in stats.evalcount.
int evaluate();

// Single pawn on `square` against a bare king: 400 - moves to promotion
// when it wins, else NOWIN.
constexpr int NOWIN = -10001;
int kpkrule(int square);

// The "eval" report: every term for both colours, computed afresh.
void evalreport();

// Tables (filled once at start-up by initdistancetables and initpst, or
// constant).
void initdistancetables();
void initpst();
extern int8_t pst[16][192];
extern DiffTable distance, lineorknight;
extern DiffTable queentropism, rooktropism, knighttropism, bishoptropism;

}  // namespace orlek

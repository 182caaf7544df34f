/*
 * Gives each searching thread its own zero-initialised counters, tables and limits; the reset
 * clears only the calling thread's copies, and helpers copy history and tries from the main
 * thread's root at each search.
 */
#include <cstring>
#include "search/search.h"

namespace orlek {

// ---- per thread: each searching thread has its own ----
constinit thread_local SearchStats stats = {};
constinit thread_local uint32_t pv[64][64];
constinit thread_local int pvlength[64];
constinit thread_local int stopsearch;
constinit thread_local int64_t deadline;
constinit thread_local uint64_t nexttimecheck;

constinit thread_local uint32_t history[2][4096];
constinit thread_local uint32_t tries[2][4096];
constinit thread_local uint32_t matekiller[66], killer1[66], killer2[66];
constinit thread_local int rootalpha, rootbeta, iterdepth;
constinit thread_local uint64_t nodelimit;
// ---- end of per-thread state ----

void resetsearchtables(bool keeptable) {
    std::memset(history, 0, sizeof history);
    // A loop because memset fills bytes: a 1 would make each counter 0x01010101.
    for (auto& row : tries)
        for (auto& t : row) t = 1;
    std::memset(pv, 0, sizeof pv);
    std::memset(pvlength, 0, sizeof pvlength);
    std::memset(matekiller, 0, sizeof matekiller);
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    // Also zeroes the table's age and this thread's fill count, so keeping the table keeps both.
    if (!keeptable) hashclear();
    // Zero `only` and `count` exclude no root move.
    rootfilter = RootFilter{};
}

}  // namespace orlek

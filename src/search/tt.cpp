// Transposition table: two-entry buckets addressed by the key's index half.
#include <sys/mman.h>
#include <cstdlib>
#include <cstring>
#include "search/search.h"

namespace orlek {

TtEntry* hashtable;
uint32_t hashsize;
uint8_t hashage;
uint32_t hashfilled;

// Tables of 2 MB and more start on a 2 MB boundary and ask for huge pages,
// which spares the probes most of their page-table misses; smaller ones
// start on a cache line, so that no bucket straddles two lines.
void* tablealloc(size_t bytes) {
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    const size_t align = bytes >= HUGE_PAGE ? HUGE_PAGE : 64;
    bytes = (bytes + align - 1) / align * align;
    void* block = std::aligned_alloc(align, bytes);
#ifdef MADV_HUGEPAGE
    if (block && align == HUGE_PAGE) madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

bool hashalloc(uint32_t entries) {
    auto* block = static_cast<TtEntry*>(tablealloc(size_t(entries) * sizeof(TtEntry)));
    if (!block) return false;
    std::free(hashtable);
    hashtable = block;
    hashsize = entries;
    hashclear();
    return true;
}

void hashfree() {
    std::free(hashtable);
    hashtable = nullptr;
    hashsize = 0;
}

TtEntry* hashprobe() {
    TtEntry* e = hashbucket();
    if (e[0].lock == positionkey.hi) return &e[0];
    if (e[1].lock == positionkey.hi) return &e[1];
    return nullptr;
}

void hashstore(int bound, int depth, int score, uint32_t move, uint32_t nodeflags) {
    int d = depth;
    if (score > MATE_BOUND) {
        d = score - 9938;
        score += ply;
    } else if (score < -MATE_BOUND) {
        d = -9938 - score;
        score -= ply;
    }
    if (d > 63) d = 63;
    uint32_t info = nodeflags << 16 | uint32_t(hashage) << 8 | uint32_t(bound) << 6 | uint32_t(d);
    TtEntry* e = hashbucket();
    for (int i = 0; i < 2; i++) {
        if (e[i].lock != positionkey.hi) continue;
        if (ttdepth(e[i]) > d) return;
        e[i].move = move;
        e[i].score = score;
        e[i].info = info;
        return;
    }
    int w = 24 * (ttdepth(e[0]) - ttdepth(e[1])) + 8 * (ttage(e[0]) - ttage(e[1]));
    TtEntry* victim = w > 0 ? &e[1] : &e[0];
    if (victim->info == 0) hashfilled++;
    *victim = TtEntry{move, positionkey.hi, score, info};
}

int hashscore(const TtEntry& e) {
    if (e.score > MATE_BOUND) return e.score - ply;
    if (e.score < -MATE_BOUND) return e.score + ply;
    return e.score;
}

void hashtouch(TtEntry* entry) {
    entry->info = (entry->info & ~0xFF00u) | uint32_t(hashage) << 8;
}

void hashnewage() { hashage++; }

void hashclear() {
    if (hashtable) std::memset(hashtable, 0, size_t(hashsize) * sizeof(TtEntry));
    hashage = 0;
    hashfilled = 0;
}

uint32_t hashused() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < hashsize; i++) n += hashtable[i].lock != 0;
    return n;
}

}  // namespace orlek

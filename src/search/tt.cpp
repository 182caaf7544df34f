// Transposition table: two-entry buckets addressed by the key's index half.
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "search/search.h"

namespace orlek {

TtSlot* hashtable;
uint64_t hashsize;
uint8_t hashage;
constinit thread_local uint64_t hashfilled;  // per thread

// Tables of 2 MB and more start on a 2 MB boundary and ask for huge pages,
// which spares the probes most of their page-table misses; smaller ones
// start on a cache line, so that no bucket straddles two lines.
void* tablealloc(size_t bytes) {
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    const size_t align = bytes >= HUGE_PAGE ? HUGE_PAGE : 64;
    bytes = (bytes + align - 1) / align * align;
    const long pages = sysconf(_SC_PHYS_PAGES), pagesize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pagesize > 0 && bytes / size_t(pagesize) > size_t(pages)) return nullptr;
    void* block = std::aligned_alloc(align, bytes);
#ifdef MADV_HUGEPAGE
    if (block && align == HUGE_PAGE) madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

bool hashalloc(uint64_t entries) {
    joinhelpers();
    auto* block = static_cast<TtSlot*>(tablealloc(size_t(entries) * sizeof(TtSlot)));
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
    const TtEntry entry{move, positionkey.hi, score, info};
    TtSlot* b = hashbucket();
    const TtEntry e[2] = {ttread(b[0]), ttread(b[1])};
    for (int i = 0; i < 2; i++) {
        if (e[i].lock != positionkey.hi) continue;
        if (ttdepth(e[i]) <= d) ttwrite(b[i], entry);
        return;
    }
    int w = 24 * (ttdepth(e[0]) - ttdepth(e[1])) + 8 * (ttage(e[0]) - ttage(e[1]));
    int victim = w > 0;
    if (e[victim].info == 0) hashfilled++;
    ttwrite(b[victim], entry);
}

int hashscore(const TtEntry& e, int p) {
    if (e.score > MATE_BOUND) return e.score - p;
    if (e.score < -MATE_BOUND) return e.score + p;
    return e.score;
}

void hashtouch() {
    TtSlot* b = hashbucket();
    for (int i = 0; i < 2; i++) {
        TtEntry e = ttread(b[i]);
        if (e.lock != positionkey.hi) continue;
        // An entry of this age already is left unwritten: the other threads
        // keep their copies of its line.
        if (ttage(e) == hashage) return;
        e.info = (e.info & ~0xFF00u) | uint32_t(hashage) << 8;
        ttwrite(b[i], e);
        return;
    }
}

void hashnewage() { hashage++; }

// Only between searches: the helpers of the last one may still be winding
// down, and no thread may read the table while it is cleared.
void hashclear() {
    joinhelpers();
    if (hashtable) std::memset(hashtable, 0, size_t(hashsize) * sizeof(TtSlot));
    hashage = 0;
    hashfilled = 0;
}

uint64_t hashused() {
    uint64_t n = 0;
    for (uint64_t i = 0; i < hashsize; i++) n += ttread(hashtable[i]).lock != 0;
    return n;
}

uint32_t hashagefill() {
    const uint32_t sample = uint32_t(std::min<uint64_t>(1000, hashsize));
    uint32_t n = 0;
    for (uint32_t i = 0; i < sample; i++) {
        TtEntry e = ttread(hashtable[i]);
        n += e.info != 0 && ttage(e) == hashage;
    }
    return sample ? n * 1000 / sample : 0;
}

}  // namespace orlek

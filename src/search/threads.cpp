// The helper threads of a parallel search. They search the main thread's
// root at the same time, each on its own copy of the position, and meet
// only in the shared transposition table (and the evaluation cache); the
// main thread alone reads the clock and the input, prints, and picks the
// move. One atomic flag stops them.
#include <pthread.h>
#include <sched.h>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

constinit thread_local int helperthread;  // per thread
int searchers = 1;

namespace {

// Nodes a helper searches between two looks at the stop flag.
constexpr uint64_t HELPER_CHECK = 1024;

struct Helper {
    pthread_t thread;
    int id;            // 1 .. threads - 1
    uint64_t seen;     // the last search it was started for
    bool quit;
    SearchStats total;  // of its last search, once it has finished
    // Published while it searches (read by the main thread for its counts);
    // the line of their own keeps the other helpers' writes off it.
    alignas(64) std::atomic<uint64_t> nodes;
    std::atomic<uint64_t> filled;
    // Its last completed iteration: move << 32 | (score + 32768) << 8 | depth.
    std::atomic<uint64_t> completed;
};

Helper* helpers[MAXTHREADS];
int helpercount;
std::mutex poollock;
std::condition_variable wake, finished;
uint64_t generation;  // searches started
int busy;             // helpers still on the current search
bool running;
std::atomic<int> stopflag;
constinit thread_local Helper* self;  // the helper this thread is, on a helper

// What a helper starts from: the main thread's root as it was when the
// helpers were started.
struct Root {
    PositionState position;
    PlyRecord records[PLYSTACK_SIZE];  // the game record up to the root's
    int recordcount;
    Move moves[MAXMOVES];
    int movecount;
    uint32_t history[2][4096], tries[2][4096];
    int startdepth, maxdepth;
    uint64_t nodelimit;
} root;

void copyin() {
    restoreposition(root.position);
    initstacks();
    std::memcpy(plystack, root.records, sizeof(PlyRecord) * size_t(root.recordcount));
    plytop = plystack + root.recordcount - 1;
    ply = 1;
    std::memcpy(movestack, root.moves, sizeof(Move) * size_t(root.movecount));
    movestart[1] = genptr = movestack + root.movecount;
    std::memcpy(history, root.history, sizeof history);
    std::memcpy(tries, root.tries, sizeof tries);
    std::memset(matekiller, 0, sizeof matekiller);
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
    stats = SearchStats{};
    hashfilled = 0;
    stopsearch = 0;
    nodelimit = root.nodelimit;
    nexttimecheck = nodelimit ? nodestep() : HELPER_CHECK;
}

// Helpers spread over the depths: each skips the iterations of a pattern of
// its own (runs of 1 to 4 depths in different phases), so that at any time
// some threads search deeper than the main thread and few the same depth.
constexpr int SKIPSIZE[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIPPHASE[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// The first depth from `depth` on that helper `id` searches.
int nextdepth(int id, int depth) {
    const int i = (id - 1) % 20;
    while ((depth + SKIPPHASE[i]) / SKIPSIZE[i] % 2) depth++;
    return depth;
}

// Iterative deepening without clock, output or reserve over the depths of
// the helper's pattern: aspiration windows around the last score, widened
// to the whole range on a fail. Each completed iteration is published. A
// helper woken after the search has ended searches nothing.
void helpersearch(int id) {
    iterdepth = nextdepth(id, root.startdepth);
    rootalpha = -INFINITE;
    rootbeta = INFINITE;
    while (iterdepth <= root.maxdepth && !stopflag.load(std::memory_order_relaxed)) {
        RootPass p = rootpass();
        if (stopsearch) return;
        if (p.alpha <= rootalpha) {
            rootalpha = -INFINITE;
        } else if (p.alpha >= rootbeta) {
            rootbeta = INFINITE;
        } else {
            self->completed.store(uint64_t(moveword(*p.bestslot)) << 32 | uint64_t(p.alpha + 32768) << 8 |
                                      uint64_t(iterdepth),
                                  std::memory_order_relaxed);
            iterdepth = nextdepth(id, iterdepth + 1);
            rootalpha = std::max(p.alpha - 40, -INFINITE);
            rootbeta = std::min(p.alpha + 40, INFINITE);
        }
    }
}

// Woken helpers do not take the processor from the main thread, which
// reads the clock (SCHED_BATCH, where there is one). They keep their full
// share otherwise: a lower one would let the main thread run first on a
// busy machine, but then helpers starved of it take tens of milliseconds to
// see the search end, and the next search waits for them.
void yieldtomain() {
#ifdef SCHED_BATCH
    sched_param p{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &p);
#endif
}

void* helpermain(void* arg) {
    Helper& h = *static_cast<Helper*>(arg);
    helperthread = 1;
    self = &h;
    yieldtomain();
    for (;;) {
        {
            std::unique_lock<std::mutex> l(poollock);
            wake.wait(l, [&] { return h.quit || h.seen != generation; });
            if (h.quit) return nullptr;
            h.seen = generation;
        }
        copyin();
        helpersearch(h.id);
        h.nodes.store(stats.nodes, std::memory_order_relaxed);
        h.filled.store(hashfilled, std::memory_order_relaxed);
        std::lock_guard<std::mutex> l(poollock);
        h.total = stats;
        if (--busy == 0) finished.notify_all();
    }
}

void endhelper() {
    Helper* h = helpers[--helpercount];
    {
        std::lock_guard<std::mutex> l(poollock);
        h->quit = true;
    }
    wake.notify_all();
    pthread_join(h->thread, nullptr);
    delete h;
}

bool starthelper() {
    auto* h = new Helper{};
    h->id = helpercount + 1;
    h->seen = generation;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Room for the thread's own position, stacks and tables besides its
    // search recursion.
    pthread_attr_setstacksize(&attr, size_t(16) << 20);
    int failed = pthread_create(&h->thread, &attr, helpermain, h);
    pthread_attr_destroy(&attr);
    if (failed) {
        delete h;
        return false;
    }
    helpers[helpercount++] = h;
    return true;
}

}  // namespace

int searchthreads() { return helpercount + 1; }

bool setthreads(int n) {
    joinhelpers();
    const int old = helpercount;
    while (helpercount > n - 1) endhelper();
    while (helpercount < n - 1)
        if (!starthelper()) {
            while (helpercount > old) endhelper();
            return false;
        }
    return true;
}

// Their counts of the last search go; the search's own come in as they
// search.
static void clearcounts() {
    std::lock_guard<std::mutex> l(poollock);
    for (int i = 0; i < helpercount; i++) {
        helpers[i]->nodes.store(0, std::memory_order_relaxed);
        helpers[i]->filled.store(0, std::memory_order_relaxed);
        helpers[i]->completed.store(0, std::memory_order_relaxed);
        helpers[i]->total = SearchStats{};
    }
}

void starthelpers(int startdepth, int maxdepth, bool solo) {
    clearcounts();
    searchers = solo ? 1 : helpercount + 1;
    if (searchers == 1) return;
    saveposition(root.position);
    root.recordcount = int(plytop - plystack) + 1;
    std::memcpy(root.records, plystack, sizeof(PlyRecord) * size_t(root.recordcount));
    root.movecount = int(movestart[1] - movestart[0]);
    std::memcpy(root.moves, movestart[0], sizeof(Move) * size_t(root.movecount));
    std::memcpy(root.history, history, sizeof history);
    std::memcpy(root.tries, tries, sizeof tries);
    root.startdepth = startdepth;
    root.maxdepth = maxdepth;
    root.nodelimit = nodelimit;
    stopflag.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> l(poollock);
        generation++;
        busy = helpercount;
        running = true;
    }
    wake.notify_all();
}

void stophelpers() { stopflag.store(1, std::memory_order_relaxed); }

void joinhelpers() {
    if (!running) return;
    stophelpers();
    std::unique_lock<std::mutex> l(poollock);
    finished.wait(l, [] { return busy == 0; });
    running = false;
    // The helpers' fills join the table's count; their nodes stay published
    // until the next search.
    for (int i = 0; i < helpercount; i++) hashfilled += helpers[i]->filled.exchange(0, std::memory_order_relaxed);
}

uint64_t nodestep() { return std::clamp<uint64_t>(nodelimit / (8 * uint64_t(searchers)), 16, HELPER_CHECK); }

// Under a node limit each helper also stops by itself once the threads
// together have spent it: the main thread may be slow to notice on a busy
// machine, and the others would search on meanwhile.
bool helpercheck() {
    nexttimecheck = stats.nodes + (nodelimit ? nodestep() : HELPER_CHECK);
    self->nodes.store(stats.nodes, std::memory_order_relaxed);
    self->filled.store(hashfilled, std::memory_order_relaxed);
    if (!stopflag.load(std::memory_order_relaxed) && !(nodelimit && searchnodes() >= nodelimit)) return false;
    stopsearch = 1;
    return true;
}

bool deeperhelper(int depth, uint32_t& move, int& score, int& reached) {
    uint64_t best = 0;
    for (int i = 0; i < helpercount; i++) {
        uint64_t c = helpers[i]->completed.load(std::memory_order_relaxed);
        if (int(c & 255) > int(best & 255)) best = c;
    }
    if (int(best & 255) <= depth) return false;
    move = uint32_t(best >> 32);
    score = int(best >> 8 & 0xffff) - 32768;
    reached = int(best & 255);
    return true;
}

uint64_t searchnodes() {
    uint64_t n = stats.nodes;
    for (int i = 0; i < helpercount; i++) n += helpers[i]->nodes.load(std::memory_order_relaxed);
    return n;
}

uint64_t hashfill() {
    uint64_t n = hashfilled;
    for (int i = 0; i < helpercount; i++) n += helpers[i]->filled.load(std::memory_order_relaxed);
    return n;
}

SearchStats searchtotals() {
    joinhelpers();
    SearchStats t = stats;
    std::lock_guard<std::mutex> l(poollock);
    for (int i = 0; i < helpercount; i++) {
        const SearchStats& s = helpers[i]->total;
        t.nodes += s.nodes, t.qnodes += s.qnodes, t.evalcount += s.evalcount;
        t.seldepth = std::max(t.seldepth, s.seldepth), t.qseldepth = std::max(t.qseldepth, s.qseldepth);
        t.cutoffs += s.cutoffs, t.firstcutoffs += s.firstcutoffs, t.probes += s.probes, t.misses += s.misses;
        t.chk += s.chk, t.rec += s.rec, t.etd += s.etd, t.rtd += s.rtd, t.pawn += s.pawn, t.end += s.end;
        t.onerep += s.onerep, t.mat += s.mat, t.nmp += s.nmp, t.fut += s.fut, t.xfu += s.xfu, t.raz += s.raz;
        t.his += s.his, t.res += s.res, t.dta += s.dta;
    }
    return t;
}

}  // namespace orlek

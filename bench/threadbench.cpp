// The parallel search's speed over the searchbench positions.
//
//   threadbench nps [ms [threads...]]      nodes per second of one search on
//       N threads against N independent one-thread searches run at the same
//       time (N processes: the machine's ceiling), interleaved; each
//       position is searched for ms milliseconds (default 500; threads
//       default 1 2 4 8)
//   threadbench depth [d [runs [threads...]]]   time until the main thread
//       has completed iteration d (default 12) over all positions, the
//       median of runs (default 5) for each thread count (default 1 4 8)
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"
#include "support.h"

using namespace orlek;

namespace {

const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ -",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - -",
    "r4kr1/Bpp2ppp/4bn2/4P3/8/2N2p2/QPP2PPP/R3K2R b KQ -",
    "rn4nr/p1p1k1pp/1Q2b2q/4Pp2/N3p3/1P2B3/P1P2PPP/R4RK1 w - -",
    "4r3/pp2k1pp/2p5/5p2/P6P/1P3P2/2P3P1/1K5R w - -",
    "8/7p/3Rp1pk/1p2Pp2/p2P1PP1/P1P5/7P/4K3 b - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "8/8/5P2/3k4/6P1/6P1/5K2/8 b - -",
    "3k4/1p3ppp/p7/P1pp4/4p3/4P2P/1PPP1PP1/7K b - -",
};

struct Run {
    uint64_t nodes;
    int64_t ms;
};

// Every position searched on the threads set, for `ms` each or to `depth`.
Run searchall(int64_t ms, int depth) {
    Run r{0, 0};
    for (const char* fen : POSITIONS) {
        readfen(fen);
        for (int& s : recentscores) s = 0;
        int64_t start = nowms();
        search(ms, 0, depth);
        r.ms += nowms() - start;
        r.nodes += searchnodes();
    }
    return r;
}

uint64_t nps(const Run& r) { return r.ms > 0 ? r.nodes * 1000 / uint64_t(r.ms) : 0; }

// N one-thread processes at once; the sum of their rates.
uint64_t ceiling(int n, int64_t ms) {
    int pipes[2];
    if (pipe(pipes)) return 0;
    for (int i = 0; i < n; i++)
        if (fork() == 0) {
            uint64_t rate = nps(searchall(ms, 63));
            ssize_t w = write(pipes[1], &rate, sizeof rate);
            _exit(w == sizeof rate ? 0 : 1);
        }
    close(pipes[1]);
    uint64_t sum = 0, rate;
    while (read(pipes[0], &rate, sizeof rate) == sizeof rate) sum += rate;
    close(pipes[0]);
    while (wait(nullptr) > 0) {
    }
    return sum;
}

std::vector<int> counts(int argc, char** argv, int from, std::vector<int> defaults) {
    if (argc <= from) return defaults;
    std::vector<int> v;
    for (int i = from; i < argc; i++) v.push_back(std::atoi(argv[i]));
    return v;
}

void npsbench(int argc, char** argv, FILE* out) {
    const int64_t ms = argc > 2 ? std::atoi(argv[2]) : 500;
    const uint64_t one = nps(searchall(ms, 63));
    fprintf(out, "nodes per second, %" PRId64 " ms a position; one thread: %" PRIu64 "\n", ms, one);
    fprintf(out, "threads      parallel     N copies   parallel/copies  parallel/one\n");
    for (int n : counts(argc, argv, 3, {1, 2, 4, 8})) {
        uint64_t copies = ceiling(n, ms);
        setthreads(n);
        uint64_t parallel = nps(searchall(ms, 63));
        setthreads(1);
        fprintf(out, "%7d  %12" PRIu64 " %12" PRIu64 "   %14.2f   %11.2f\n", n, parallel, copies,
                copies ? double(parallel) / double(copies) : 0.0, one ? double(parallel) / double(one) : 0.0);
        fflush(out);
    }
}

void depthbench(int argc, char** argv, FILE* out) {
    const int depth = argc > 2 ? std::atoi(argv[2]) : 12;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    fprintf(out, "time to complete iteration %d over %zu positions, median of %d runs\n", depth, std::size(POSITIONS),
            runs);
    int64_t first = 0;
    for (int n : counts(argc, argv, 4, {1, 4, 8})) {
        setthreads(n);
        std::vector<int64_t> times;
        for (int i = 0; i < runs; i++) times.push_back(searchall(INT64_C(1) << 40, depth).ms);
        setthreads(1);
        std::sort(times.begin(), times.end());
        int64_t median = times[times.size() / 2];
        if (!first) first = median;
        fprintf(out, "%2d threads: %8" PRId64 " ms  (%" PRId64 " .. %" PRId64 ")  %.2f of the first count's\n", n,
                median, times.front(), times.back(), double(median) / double(first));
        fflush(out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testsetup();
    if (!hashalloc(1 << 22) || !evalcachealloc(1 << 18)) return 1;
    showboard = 0;
    // The thinking lines go to /dev/null; the figures to the real output.
    fflush(stdout);
    FILE* out = fdopen(dup(STDOUT_FILENO), "w");
    if (!out || !freopen("/dev/null", "w", stdout)) return 1;
    if (argc > 1 && !std::strcmp(argv[1], "nps"))
        npsbench(argc, argv, out);
    else if (argc > 1 && !std::strcmp(argv[1], "depth"))
        depthbench(argc, argv, out);
    else
        fprintf(out, "usage: threadbench nps [ms [threads...]] | depth [d [runs [threads...]]]\n");
    return 0;
}

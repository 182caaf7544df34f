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
#include "positions.h"
#include "support.h"

using namespace orlek;

namespace {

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

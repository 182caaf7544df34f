// The parallel search's speed over the searchbench positions.
//
//   threadbench nps [ms [rounds [threads...]]]   nodes per second of one
//       search on N threads against N independent one-thread searches run
//       at the same time (N processes: the machine's ceiling), the two
//       interleaved for `rounds` rounds (default 5) and the median of their
//       ratios taken; each position is searched for ms milliseconds
//       (default 500; threads default 1 2 4 8)
//   threadbench depth [d [runs [threads...]]]   time until the main thread
//       has completed iteration d (default 12) over all positions, the
//       median of runs (default 5) for each thread count (default 1 4 8)
//   threadbench overrun [ms [rounds [threads...]]]   how late searches given
//       ms milliseconds (default 30) return: every position searched once a
//       round (default 10 rounds), the thread counts (default 1 4 8)
//       interleaved, and the distribution of the time past ms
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

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void npsbench(int argc, char** argv, FILE* out) {
    const int64_t ms = argc > 2 ? std::atoi(argv[2]) : 500;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    fprintf(out, "nodes per second, %" PRId64 " ms a position, medians of %d interleaved rounds\n", ms, rounds);
    fprintf(out, "threads      parallel     N copies   parallel/copies\n");
    for (int n : counts(argc, argv, 4, {1, 2, 4, 8})) {
        std::vector<uint64_t> parallel, copies;
        std::vector<double> ratio;
        for (int i = 0; i < rounds; i++) {
            copies.push_back(ceiling(n, ms));
            setthreads(n);
            parallel.push_back(nps(searchall(ms, 63)));
            setthreads(1);
            ratio.push_back(copies.back() ? double(parallel.back()) / double(copies.back()) : 0.0);
        }
        fprintf(out, "%7d  %12" PRIu64 " %12" PRIu64 "   %14.2f\n", n, median(parallel), median(copies), median(ratio));
        fflush(out);
    }
}

void depthbench(int argc, char** argv, FILE* out) {
    const int depth = argc > 2 ? std::atoi(argv[2]) : 12;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::vector<int> threads = counts(argc, argv, 4, {1, 4, 8});
    fprintf(out, "time to complete iteration %d over %zu positions, median of %d interleaved runs\n", depth,
            std::size(POSITIONS), runs);
    std::vector<std::vector<int64_t>> times(threads.size());
    for (int i = 0; i < runs; i++)
        for (size_t t = 0; t < threads.size(); t++) {
            setthreads(threads[t]);
            times[t].push_back(searchall(INT64_C(1) << 40, depth).ms);
            setthreads(1);
        }
    for (size_t t = 0; t < threads.size(); t++) {
        const int64_t mid = median(times[t]);
        fprintf(out, "%2d threads: %8" PRId64 " ms  (%" PRId64 " .. %" PRId64 ")  %.2f of the first count's\n",
                threads[t], mid, *std::min_element(times[t].begin(), times[t].end()),
                *std::max_element(times[t].begin(), times[t].end()), double(mid) / double(median(times[0])));
    }
}

void overrunbench(int argc, char** argv, FILE* out) {
    const int64_t ms = argc > 2 ? std::atoi(argv[2]) : 30;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    const std::vector<int> threads = counts(argc, argv, 4, {1, 4, 8});
    std::vector<std::vector<int64_t>> late(threads.size()), joined(threads.size());
    for (int i = 0; i < rounds; i++)
        for (size_t t = 0; t < threads.size(); t++) {
            setthreads(threads[t]);
            for (const char* fen : POSITIONS) {
                readfen(fen);
                for (int& s : recentscores) s = 0;
                int64_t start = nowms();
                search(ms, 0, 63);
                late[t].push_back(nowms() - start - ms);
                joinhelpers();
                joined[t].push_back(nowms() - start - ms);
            }
            setthreads(1);
        }
    fprintf(out, "time past %" PRId64 " ms of %d searches (%d rounds over %zu positions), in ms\n", ms,
            int(late[0].size()), rounds, std::size(POSITIONS));
    fprintf(out, "threads  median    90%%    99%%    max   over 2   over 5  over 10\n");
    for (auto* times : {&late, &joined}) {
        if (times == &joined) fprintf(out, "and until the helpers have stopped:\n");
        for (size_t t = 0; t < threads.size(); t++) {
            std::vector<int64_t>& v = (*times)[t];
            std::sort(v.begin(), v.end());
            auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
            auto over = [&](int64_t x) { return std::count_if(v.begin(), v.end(), [&](int64_t d) { return d > x; }); };
            fprintf(out, "%7d %7" PRId64 " %6" PRId64 " %6" PRId64 " %6" PRId64 " %8td %8td %8td\n", threads[t],
                    at(0.5), at(0.9), at(0.99), v.back(), over(2), over(5), over(10));
        }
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
    else if (argc > 1 && !std::strcmp(argv[1], "overrun"))
        overrunbench(argc, argv, out);
    else
        fprintf(out, "usage: threadbench nps [ms [rounds [threads...]]] | depth [d [runs [threads...]]]"
                     " | overrun [ms [rounds [threads...]]]\n");
    return 0;
}

// Full evaluations per second over a file of positions: the cache is
// cleared before every call, so each call computes every term.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "eval/eval.h"
#include "search/search.h"
#include "support.h"

using namespace orlek;

static double seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : ORLEK_DATA_DIR "/positions.fen";
    int repeats = argc > 2 ? std::atoi(argv[2]) : 200;
    FILE* file = std::fopen(path, "r");
    if (!file || repeats < 1) {
        std::printf("usage: evalbench [positions file] [repeats]\n");
        return 1;
    }
    testsetup();
    // One cache slot: clearing it before each call costs nothing.
    if (!evalcachealloc(1)) return 1;

    char line[256];
    int positions = 0;
    double elapsed = 0;
    long long checksum = 0;
    uint64_t full = 0;
    while (std::fgets(line, sizeof line, file)) {
        if (!readfen(line)) continue;
        positions++;
        uint64_t before = stats.evalcount;
        double start = seconds();
        for (int i = 0; i < repeats; i++) {
            clearevalcache();
            checksum += evaluate();
        }
        elapsed += seconds() - start;
        full += stats.evalcount - before;
    }
    std::fclose(file);
    std::printf("%d positions, %llu full evaluations in %.3f s: %.0f per second (checksum %lld)\n", positions,
                (unsigned long long)full, elapsed, elapsed > 0 ? double(full) / elapsed : 0.0, checksum);
    return 0;
}

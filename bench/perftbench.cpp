// Perft speed: depth 6 from the start position and depth 5 from the second
// position of the perft suite, with leaves per second of processor time.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include "position/position.h"
#include "support.h"
#include "tools/tools.h"

using namespace orlek;

namespace {

double cpuseconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool run(const std::string& fen, int depth, uint64_t expected) {
    if (!readfen(fen.c_str())) return false;
    const double start = cpuseconds();
    const uint64_t count = perft(depth);
    const double seconds = cpuseconds() - start;
    std::printf("perft %d %s\n  %" PRIu64 " leaves in %.2f s: %.2f M leaves/s%s\n", depth, fen.c_str(), count,
                seconds, double(count) / seconds / 1e6, count == expected ? "" : "  WRONG COUNT");
    return count == expected;
}

}  // namespace

int main() {
    testsetup();
    std::ifstream suite(ORLEK_DATA_DIR "/perftsuite.epd");
    std::string first, second;
    std::getline(suite, first);
    std::getline(suite, second);
    const auto fen = [](const std::string& line) { return line.substr(0, line.find(';')); };
    const bool ok = run(fen(first), 6, 119060324) && run(fen(second), 5, 193690690);
    return ok ? 0 : 1;
}

// Perft speed: depth 6 from the start position and depth 5 from the second
// position of the perft suite, with leaves per second of processor time.
// Usage: perftbench [START_DEPTH [SECOND_DEPTH]]; shallower depths suit
// instruction counts under callgrind.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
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

// The suite line's count for the depth (";D5 4865609"), 0 when it has none.
uint64_t published(const std::string& line, int depth) {
    const std::string tag = ";D" + std::to_string(depth) + " ";
    const size_t at = line.find(tag);
    return at == std::string::npos ? 0 : std::strtoull(line.c_str() + at + tag.size(), nullptr, 10);
}

bool run(const std::string& line, int depth) {
    const std::string fen = line.substr(0, line.find(';'));
    const uint64_t expected = published(line, depth);
    if (expected == 0) {
        std::printf("no published count for perft %d %s\n", depth, fen.c_str());
        return false;
    }
    if (!readfen(fen.c_str())) return false;
    const double start = cpuseconds();
    const uint64_t count = perft(depth);
    const double seconds = cpuseconds() - start;
    const bool right = count == expected;
    std::printf("perft %d %s\n  %" PRIu64 " leaves in %.2f s: %.2f M leaves/s%s\n", depth, fen.c_str(), count,
                seconds, double(count) / seconds / 1e6, right ? "" : "  WRONG COUNT");
    return right;
}

}  // namespace

int main(int argc, char** argv) {
    const int startdepth = argc > 1 ? std::atoi(argv[1]) : 6;
    const int seconddepth = argc > 2 ? std::atoi(argv[2]) : 5;
    testsetup();
    std::ifstream suite(ORLEK_DATA_DIR "/perftsuite.epd");
    std::string first, second;
    std::getline(suite, first);
    std::getline(suite, second);
    const bool ok = run(first, startdepth) && run(second, seconddepth);
    return ok ? 0 : 1;
}

// Perft against published counts, with and without a whole-position check
// after every make and unmake, and the perft command's replies.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "movegen/movegen.h"
#include "position/position.h"
#include "support.h"
#include "tools/tools.h"

namespace orlek {
namespace {

struct PerftCase {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] for depth d
};

std::vector<PerftCase> loadsuite(const char* name) {
    std::vector<PerftCase> cases;
    std::ifstream in(std::string(ORLEK_DATA_DIR) + "/" + name);
    for (std::string line; std::getline(in, line);) {
        const size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        PerftCase c{line.substr(0, semi), {}};
        for (size_t p = line.find(";D", semi); p != std::string::npos; p = line.find(";D", p + 1))
            c.counts.push_back(std::strtoull(line.c_str() + line.find(' ', p) + 1, nullptr, 10));
        cases.push_back(c);
    }
    return cases;
}

// The legal moves found the slow way: every move of gen's list made and
// kept when the mover's king is not attacked, the position checked after
// every make and unmake. Sorted identity words.
std::vector<uint32_t> madelegal() {
    plytop->flags = (plytop->flags & 0xE) | uint32_t(incheck(side));
    std::vector<uint32_t> words;
    for (Move *m = movestart[ply - 1], *end = gen(); m < end; m++) {
        const int mover = side;
        domove(*m);
        EXPECT_TRUE(positionok());
        if (!attacked(mover, kingsq[mover])) words.push_back(moveword(*m));
        unmove();
        EXPECT_TRUE(positionok());
    }
    std::sort(words.begin(), words.end());
    return words;
}

// Perft's walk over genlegal's lists, each list compared with the slow way's
// and the position checked after genlegal (which makes en-passant captures
// and lifts the king to test them) and after every make and unmake.
uint64_t checkedperft(int depth) {
    if (depth == 0) return 1;
    const std::vector<uint32_t> expected = madelegal();
    Move* const end = genlegal();
    EXPECT_TRUE(positionok());
    std::vector<uint32_t> words;
    for (Move* m = movestart[ply - 1]; m < end; m++) words.push_back(moveword(*m));
    std::sort(words.begin(), words.end());
    if (words != expected) {
        char fen[90];
        writefen(fen);
        ADD_FAILURE() << "legal moves differ in " << fen;
    }
    if (depth == 1) return words.size();
    uint64_t sum = 0;
    for (Move* m = movestart[ply - 1]; m < end; m++) {
        domove(*m);
        EXPECT_TRUE(positionok());
        sum += checkedperft(depth - 1);
        unmove();
        EXPECT_TRUE(positionok());
    }
    return sum;
}

// Deepest depth whose count stays within the budget.
int depthwithin(const PerftCase& c, uint64_t budget) {
    int d = 0;
    while (d < int(c.counts.size()) && c.counts[d] <= budget) d++;
    return d;
}

// The chess960 files are read and played by Chess960 rules.
class PerftSuite : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        testsetup();
        chess960 = std::string(GetParam()).starts_with("chess960");
    }
    void TearDown() override { chess960 = false; }
};

TEST_P(PerftSuite, CountsMatchWithPositionCheckedAtEveryStep) {
    for (const PerftCase& c : loadsuite(GetParam())) {
        ASSERT_TRUE(readfen(c.fen.c_str())) << c.fen;
        const int d = depthwithin(c, 5000);
        ASSERT_GT(d, 0) << c.fen;
        EXPECT_EQ(checkedperft(d), c.counts[d - 1]) << c.fen << " depth " << d;
    }
}

TEST_P(PerftSuite, CountsMatchDeeper) {
    for (const PerftCase& c : loadsuite(GetParam())) {
        ASSERT_TRUE(readfen(c.fen.c_str())) << c.fen;
        const int d = depthwithin(c, 150000);
        EXPECT_EQ(perft(d), c.counts[d - 1]) << c.fen << " depth " << d;
    }
}

// Each case is named after its file: perftsuite, perft_random, chess960, ...
INSTANTIATE_TEST_SUITE_P(Files, PerftSuite, ::testing::Values("perftsuite.epd", "perft-random.epd", "chess960.epd",
                                                           "chess960-xfen.epd"),
                         [](const auto& info) {
                             std::string name(info.param);
                             name.erase(name.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Positions where the lines through the king decide: each walked three plies
// deep with every list compared with the slow way's.
TEST(LegalMoves, PinsChecksAndEnPassantAgreeWithMakingTheMoves) {
    testsetup();
    for (const char* fen : {
             "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",        // en passant would bare the king's rank
             "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",      // en passant takes the checking pawn
             "4k3/8/8/8/8/2b5/3B4/4K3 w - - 0 1",      // pinned by a bishop: only the capture
             "4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1",      // pinned rook moves along the file only
             "4k3/8/8/8/8/8/8/r3K3 w - - 0 1",         // the king may not step back along the check
             "4k3/8/8/8/1b6/8/3N4/r3K3 w - - 0 1",     // the blocker is pinned
             "4k3/8/8/8/8/5n2/3R4/r3K3 w - - 0 1",     // double check: only the king moves
             "r3k2r/8/8/8/8/8/8/R3K1r1 w Qkq - 0 1",   // in check with the right to castle
         }) {
        ASSERT_TRUE(readfen(fen)) << fen;
        checkedperft(3);
    }
}

std::string perftreply(int depth) {
    ::testing::internal::CaptureStdout();
    perftcommand(depth);
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST(PerftCommand, PrintsCountAndTimeAndLeavesPositionAndRootList) {
    testsetup();
    ASSERT_TRUE(readfen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
    PositionState before, after;
    saveposition(before);
    const std::vector<Move> root(movestart[0], movestart[1]);
    unsigned long long count = 0, micros = 0;
    char end = 0;
    ASSERT_EQ(std::sscanf(perftreply(3).c_str(), "%llu %llu%c", &count, &micros, &end), 3);
    EXPECT_EQ(count, 97862u);
    EXPECT_EQ(end, '\n');
    saveposition(after);
    EXPECT_TRUE(before == after);
    ASSERT_EQ(movestart[1] - movestart[0], ptrdiff_t(root.size()));
    for (size_t i = 0; i < root.size(); i++) EXPECT_EQ(moveword(movestart[0][i]), moveword(root[i]));
}

TEST(PerftCommand, DepthZeroOrNegativeCountsOne) {
    testsetup();
    ASSERT_TRUE(readfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    for (int depth : {0, -3}) EXPECT_EQ(perftreply(depth).rfind("1 ", 0), 0u);
}

TEST(PerftCommand, RefusesDepthTheMoveBufferCannotHold) {
    testsetup();
    ASSERT_TRUE(readfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    EXPECT_EQ(perftreply(64), "Error (depth too large): perft 64\n");
    EXPECT_EQ(perftreply(10), "Error (depth too large): perft 10\n");
}

}  // namespace
}  // namespace orlek

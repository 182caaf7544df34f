// The mirror image of a position and the colour symmetry of the evaluation.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "eval/eval.h"
#include "support.h"
#include "tools/tools.h"

namespace orlek {
namespace {

class Flip : public ::testing::Test {
protected:
    void SetUp() override { testsetup(); }
    static std::string fen() {
        char text[128];
        writefen(text);
        return text;
    }
};

TEST_F(Flip, MirrorsPiecesRightsAndEnPassant) {
    const struct {
        const char *before, *after;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 00"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ -", "r3k2r/8/8/8/8/8/8/R3K2R b kq - 00"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b q -", "r3k2r/8/8/8/8/8/8/R3K2R w Q - 00"},
        {"4k3/8/8/8/8/8/P7/4K3 w - -", "4k3/p7/8/8/8/8/8/4K3 b - - 00"},
        {"rnbqkbnr/ppp1pppp/8/8/2Pp4/8/PP1PPPPP/RNBQKBNR b KQkq c3", "rnbqkbnr/pp1ppppp/8/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 00"},
    };
    for (const auto& t : cases) {
        ASSERT_TRUE(readfen(t.before));
        flipposition();
        EXPECT_EQ(fen(), t.after) << t.before;
        EXPECT_TRUE(positionok()) << t.before;
    }
}

// Every position of the flip file and its mirror image get the same score
// for the side to move; checked here one by one so a failure names the line.
TEST_F(Flip, EvaluationIsColourBlind) {
    FILE* file = std::fopen(ORLEK_SOURCE_DIR "/tests/flip.epd", "r");
    ASSERT_NE(file, nullptr);
    char line[256];
    int count = 0;
    while (std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        count++;
        ASSERT_TRUE(readfen(line)) << line;
        int score = evaluate();
        flipposition();
        EXPECT_EQ(evaluate(), score) << count << ": " << line;
    }
    std::fclose(file);
    EXPECT_EQ(count, 1000);
}

// A position the FEN reader would refuse (white to move, black's king in
// check) mirrors to one it refuses too; the flip then changes nothing.
TEST_F(Flip, RefusedMirrorLeavesThePositionAsItWas) {
    ASSERT_TRUE(readfen("k7/1Q6/1K6/8/8/8/8/8 b - -"));
    side = WHITE;
    positionkey = ~positionkey;
    PositionState before, after;
    saveposition(before);
    PlyRecord* top = plytop;
    ::testing::internal::CaptureStdout();
    flipposition();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error in fen: placement");
    saveposition(after);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(plytop, top);
    EXPECT_TRUE(positionok());
}

static std::string runfliptest(const char* directory) {
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(directory), 0);
    ::testing::internal::CaptureStdout();
    fliptest();
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(previous), 0);
    return out;
}

TEST_F(Flip, TestCommandIsSilentOnTheFlipFile) {
    EXPECT_EQ(runfliptest(ORLEK_SOURCE_DIR), "");
}

TEST_F(Flip, TestCommandWithoutFile) {
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/P7/4K3 w - -"));
    EXPECT_EQ(runfliptest("/"), "Read error occurred: could not open ./tests/flip.epd\n");
    EXPECT_EQ(fen(), "4k3/8/8/8/8/8/P7/4K3 w - - 00");
}

}  // namespace
}  // namespace orlek

#include <gtest/gtest.h>
#include <set>
#include <string>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support.h"

namespace orlek {
namespace {

struct StrengthTest : ::testing::Test {
    void SetUp() override {
        testsetup();
        showboard = 0;
        limitstrength = 0;
        skilllevel = MAXSKILL;
    }
    void TearDown() override {
        limitstrength = 0;
        skilllevel = MAXSKILL;
    }
    static void setup(const char* fen) {
        ASSERT_TRUE(readfen(fen)) << fen;
        for (int& s : recentscores) s = 0;
    }
    static bool legal(uint32_t word) {
        for (Move* m = movestart[0]; m < movestart[1]; m++)
            if (moveword(*m) == word && keepskingsafe(*m)) return true;
        return false;
    }
    // The moves of `tries` limited searches on a game's clock, each checked
    // legal and quick.
    static std::multiset<std::string> moves(const char* fen, int tries, int64_t quick) {
        std::multiset<std::string> played;
        for (int i = 0; i < tries; i++) {
            setup(fen);
            int64_t start = nowms();
            search(10000, 2000, 63);
            EXPECT_LT(nowms() - start, quick) << fen;
            EXPECT_TRUE(legal(bestmove)) << fen;
            char text[8];
            santext(wordmove(bestmove), text);
            played.insert(text);
        }
        return played;
    }
};

constexpr const char* MIDDLEGAME = "r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 5";

// Every level plays a legal move well within the time, and the weak
// levels vary their moves where several are reasonable.
TEST_F(StrengthTest, LimitedMovesAreLegalQuickAndVaried) {
    struct Level {
        int limit, elo, skill;
        int64_t quick;  // milliseconds
        int tries;
        size_t distinct;  // at least, where a repeat of one move has a chance below 1e-5
    };
    for (Level l : {Level{1, MINELO, MAXSKILL, 1000, 24, 2}, Level{1, 1650, MAXSKILL, 1000, 24, 2},
                    Level{0, 1500, 3, 1000, 24, 2}, Level{1, MAXELO, 0, 3000, 4, 1}}) {
        limitstrength = l.limit;
        strengthelo = l.elo;
        skilllevel = l.skill;
        auto played = moves(MIDDLEGAME, l.tries, l.quick);
        EXPECT_GE(std::set<std::string>(played.begin(), played.end()).size(), l.distinct) << l.elo << " " << l.skill;
        EXPECT_EQ(multipv, 1);  // the lines the choice needed are given back
    }
}

// Even the weakest level keeps a piece the pawn attacks (only knight moves
// do), and takes a mate in one.
TEST_F(StrengthTest, WeakestLevelNeitherHangsAPieceNorMissesAMate) {
    limitstrength = 1;
    strengthelo = MINELO;
    for (const std::string& m : moves("4k3/pp4pp/8/3p4/4N3/8/PP4PP/4K3 w - - 0 1", 12, 1000))
        EXPECT_EQ(m[0], 'N') << m;
    for (const std::string& m : moves("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 6, 1000)) EXPECT_EQ(m, "Ra8");
}

// With no limit (Skill Level 20, the limit off) the search is the full one:
// the same nodes and moves before and after limited searches.
TEST_F(StrengthTest, FullStrengthSearchIsUntouched) {
    EXPECT_EQ(playingelo(), 0);
    auto full = [] {
        hashclear();
        resetsearchtables();
        setup(MIDDLEGAME);
        search(INT64_C(1) << 40, 0, 6);
        return std::to_string(stats.nodes) + " " + std::to_string(bestmove);
    };
    const std::string before = full();
    skilllevel = 0;
    moves(MIDDLEGAME, 2, 1000);
    skilllevel = MAXSKILL;
    limitstrength = 1;
    moves(MIDDLEGAME, 2, 1000);
    limitstrength = 0;
    EXPECT_EQ(full(), before);
}

}  // namespace
}  // namespace orlek

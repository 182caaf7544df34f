// The fixed capacities at their limits: the search at the deepest ply, with
// the move buffer and the ply stack all but full, and the engine meeting
// the limits through its input; paths taken from input stay inside the
// working directory.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support.h"
#include "workdir.h"

namespace orlek {
namespace {

// Fifteen queens against a king: the longest lists a position can have.
constexpr char CROWDED[] = "kn6/pp6/8/8/QQQQQQQ1/QQQQQQQQ/8/K7 w - -";
// Both sides crowded, with long capture chains for the quiescence search.
constexpr char EXCHANGES[] = "k1rrrrrr/1pqqqqqq/8/8/8/8/1PQQQQQQ/K1RRRRRR w - -";

class LimitTest : public testing::Test {
  protected:
    void SetUp() override { testsetup(); }
    void TearDown() override {
        ply = 1;
        movestart[0] = movestack;
        plytop = plystack;
        nexttimecheck = 0;
        stopsearch = 0;
    }
    // Searches from the current state; the position and the stacks must
    // come back as they were.
    static void searchesandrestores(int depth) {
        PositionState before, after;
        saveposition(before);
        PlyRecord* top = plytop;
        int p = ply;
        stopsearch = 0;
        stats.nodes = 0;
        nexttimecheck = 1;
        deadline = nowms() + 200;  // the capture trees of EXCHANGES are vast
        alphabeta(depth, -INFINITE, INFINITE, PV_NODE, 0);
        stopsearch = 0;
        deadline = nowms() + 200;
        qsearch(-INFINITE, INFINITE);
        saveposition(after);
        EXPECT_TRUE(before == after);
        EXPECT_EQ(plytop, top);
        EXPECT_EQ(ply, p);
    }
};

TEST_F(LimitTest, SearchAtTheDeepestPly) {
    for (const char* fen : {CROWDED, EXCHANGES}) {
        ASSERT_TRUE(readfen(fen));
        // empty lists below: the node at MAXPLY is the deepest that works
        for (int p = 0; p < MAXPLY; p++) movestart[p] = movestack;
        ply = MAXPLY;
        searchesandrestores(2);
        ply = MAXPLY + 1;
        EXPECT_EQ(alphabeta(3, -50, 50, PV_NODE, 0), 50);
        EXPECT_EQ(qsearch(-50, 50), 50);
    }
}

TEST_F(LimitTest, SearchWithTheMoveBufferAllButFull) {
    for (const char* fen : {CROWDED, EXCHANGES})
        for (int room : {MAXLIST, MAXLIST + 1, 2 * MAXLIST, 3 * MAXLIST + 17}) {
            ASSERT_TRUE(readfen(fen));
            movestart[0] = movestack + MOVESTACK_SIZE - room;
            searchesandrestores(2);
        }
}

TEST_F(LimitTest, SearchWithThePlyStackAllButFull) {
    for (const char* fen : {CROWDED, EXCHANGES})
        for (int left : {1, 2, 3, 6}) {
            ASSERT_TRUE(readfen(fen));
            plystack[PLYSTACK_SIZE - 1 - left] = *plytop;
            plytop = plystack + PLYSTACK_SIZE - 1 - left;
            searchesandrestores(2);
        }
}

}  // namespace
}  // namespace orlek

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Each script ends with a ping: the engine must get there and answer.
TEST(LimitTranscript, RefusesInAnOrderlyWayAndGoesOn) {
    struct Case {
        std::string script, expected;
    } cases[] = {
        {"setboard kn6/pp6/8/8/QQQQQQQ1/QQQQQQQQ/8/K7 w - -\nst 1\ngo\n", "\nmove "},
        {"setboard k1rrrrrr/1pqqqqqq/8/8/8/8/1PQQQQQQ/K1RRRRRR w - -\nst 1\ngo\n", "\nmove "},
        {"setboard k1rrrrrr/1pqqqqqq/8/8/8/8/1PQQQQQQ/K1RRRRRR b - -\nst 1\nhint\n", "Hint: "},
        // sixteen pieces besides the king
        {"setboard kn6/pp6/8/8/QQQQQQQQ/QQQQQQQQ/8/K7 w - -\nd\n", "error in fen: placement"},
        {"perft 62\nperft -3\nperft 10\n", "Error (depth too large): perft 62\n1 "},
        {"setboard kn6/pp6/8/8/QQQQQQQ1/QQQQQQQQ/8/K7 w - -\nperft 10\nperft 2\n",
         "Error (depth too large): perft 10\n"},
    };
    for (const Case& c : cases) {
        orlektest::Workdir w;
        std::string out = w.run("xboard\n" + c.script + "ping 1\n");
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.script << out;
        EXPECT_NE(out.find("pong 1\n"), std::string::npos) << c.script << out;
    }
}

TEST(LimitTranscript, GameAtThePlyStackLimit) {
    std::string script = "xboard\n";
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < orlek::MAXGAMEPLY + 1; i++) script += std::string(cycle[i % 4]) + "\n";
    // the engine's turn and a hint at the limit, then a move taken back and
    // played again
    orlektest::Workdir w;
    std::string last = cycle[(orlek::MAXGAMEPLY - 1) % 4];
    std::string out = w.run(script + "st 1\nhint\nsd 2\ngo\nping 1\nforce\nundo\n" + last + "\nping 2\n");
    EXPECT_EQ(count(out, "Error (game too long)"), 1u) << out;
    EXPECT_NE(out.find("1/2-1/2 {"), std::string::npos) << out;
    EXPECT_NE(out.find("pong 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Error (illegal move)"), std::string::npos) << out;
    EXPECT_NE(out.find("pong 2\n"), std::string::npos) << out;
}

// Names and texts from input never become a path outside the working
// directory and tests/.
TEST(PathsFromInput, StayInTheWorkingDirectory) {
    namespace fs = std::filesystem;
    orlektest::Workdir w;
    w.write("tests/mini.epd", "2k5/8/8/8/8/8/1Q6/K7 w - - bm Qb7+; id \"m.1\";\n");
    const std::string outside = "orlek-escape-" + std::to_string(getpid());
    const fs::path parent = w.dir.parent_path();
    std::string script = "xboard\nname ../../" + outside + "\nnew\nforce\n";
    for (std::string name : {"../" + outside, "../../" + outside, parent.string() + "/" + outside,
                             "/" + outside, "mini/../../" + outside, "mini\\..\\" + outside,
                             outside + "%s%n", std::string(300, 'a')})
        script += "runsuite " + name + " 1 1\n";
    w.run(script + "runsuite mini 1 1\nping 1\n");
    EXPECT_FALSE(fs::exists(parent / outside));
    EXPECT_FALSE(fs::exists(parent / (outside + ".epd")));
    EXPECT_FALSE(fs::exists(parent / ("w_" + outside + ".epd")));
    std::set<std::string> allowed = {"settings.ini", "obook.txt", "blunders.epd", "results.txt", "tests"};
    for (const auto& e : fs::directory_iterator(w.dir))
        EXPECT_TRUE(allowed.count(e.path().filename().string())) << e.path();
    std::set<std::string> inside;
    for (const auto& e : fs::directory_iterator(w.dir / "tests")) inside.insert(e.path().filename().string());
    EXPECT_EQ(inside, (std::set<std::string>{"mini.epd", "w_mini.epd"}));
}

}  // namespace

// The parallel search: searches in this process with helper threads, and
// the engine's binary searching on four threads in both protocols. A test
// program of its own, labelled "threads", which the ThreadSanitizer build
// runs; fixed depths and short waits keep it quick under the sanitizer.
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "lines.h"
#include "support.h"
#include "workdir.h"

namespace orlek {
namespace {

using orlektest::Session;
using orlektest::Workdir;

constexpr char MIDDLEGAME[] = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - -";

struct Threads : ::testing::Test {
    void SetUp() override {
        testsetup();
        showboard = 0;
    }
    void TearDown() override {
        limits = SearchLimits{};
        ASSERT_TRUE(setthreads(1));
    }
    // Nodes of the main thread; the best move must be a legal root move.
    static uint64_t searchto(const char* fen, int depth) {
        EXPECT_TRUE(readfen(fen));
        for (int& s : recentscores) s = 0;
        search(INT64_C(1) << 40, 0, depth);
        joinhelpers();
        Move m = wordmove(bestmove);
        EXPECT_TRUE(validmove(m)) << fen;
        domove(m);
        EXPECT_FALSE(incheck(side ^ 1)) << fen;
        unmove();
        return stats.nodes;
    }
};

TEST_F(Threads, HelpersAddTheirNodesAndLeaveNoTrace) {
    const uint64_t alone = searchto(MIDDLEGAME, 7);
    EXPECT_EQ(searchnodes(), alone);
    for (int n : {4, 2, 3}) {
        ASSERT_TRUE(setthreads(n));
        EXPECT_EQ(searchthreads(), n);
        uint64_t own = searchto(MIDDLEGAME, 7);
        EXPECT_GT(searchnodes(), own) << n << " threads";
        const SearchStats total = searchtotals();
        EXPECT_EQ(total.nodes, searchnodes()) << "the sum, once the helpers have stopped";
    }
    ASSERT_TRUE(setthreads(1));
    EXPECT_EQ(searchto(MIDDLEGAME, 7), alone) << "one thread again searches as if there had been no others";
}

TEST_F(Threads, NodeLimitCountsEveryThread) {
    ASSERT_TRUE(setthreads(4));
    limits.nodes = 60000;
    searchto(MIDDLEGAME, 63);
    EXPECT_GE(searchnodes(), 60000u);
    // Far below the four times the limit that counting per thread would
    // allow, with room for a machine that starves some threads.
    EXPECT_LT(searchnodes(), 120000u);
}

// Every thread stops once the threads together have spent the limit, even
// on a machine too busy to run them all at once.
TEST_F(Threads, NodeLimitsHoldForEveryThreadCount) {
    for (int n : {1, 4, 8}) {
        ASSERT_TRUE(setthreads(n));
        for (uint64_t limit : {100, 1000, 10000}) {
            limits.nodes = limit;
            searchto(MIDDLEGAME, 63);
            EXPECT_GE(searchnodes(), limit) << n << " threads";
            EXPECT_LE(searchnodes(), 2 * limit + 3000) << n << " threads, limit " << limit;
        }
    }
}

// An exact entry deep enough cuts only as the table always allowed with one
// thread; with several it also cuts wherever it bounds the window, but
// never inside a wide window, whose line the thinking output shows.
// A budget too short for helpers, or a search marked solo (pondering before
// such a move), leaves them parked; untimed, the solo search is the
// one-thread search node for node.
TEST_F(Threads, ShortBudgetsLeaveTheHelpersParked) {
    struct Case { int64_t time; int solo; bool helped; };
    const Case cases[] = {{HELPER_BUDGET - 1, 0, false}, {INT64_C(1) << 40, 1, false}, {HELPER_BUDGET, 0, true}};
    uint64_t alone = 0;
    for (int threads : {1, 4}) {
        ASSERT_TRUE(setthreads(threads));
        for (const Case& c : cases) {
            hashclear();
            ASSERT_TRUE(readfen(MIDDLEGAME));
            limits.solo = c.solo;
            search(c.time, 0, 5);
            joinhelpers();
            EXPECT_EQ(searchnodes() > stats.nodes, threads > 1 && c.helped) << threads << " " << c.time;
            if (c.solo && threads == 1) alone = stats.nodes;
            if (c.solo && threads > 1) {
                EXPECT_EQ(stats.nodes, alone);
            }
        }
    }
}

TEST_F(Threads, ExactEntriesCutAsBoundsWhenThreadsShareTheTable) {
    struct Case { int threads, depth, alpha, beta; bool cut; };
    const Case cases[] = {
        {1, 4, 50, 51, false}, {1, 4, 10, 11, false}, {1, 1, -100, 100, true},
        {2, 4, 50, 51, true},  {2, 4, 10, 11, true},  {2, 4, -100, 100, false}, {2, 1, -100, 100, true},
    };
    for (const Case& c : cases) {
        searchers = c.threads;  // the threads of the search, not those started
        hashclear();
        ASSERT_TRUE(readfen(MIDDLEGAME));
        hashstore(BOUND_EXACT, 6, 30, 0, 0);
        stats = SearchStats{};
        stopsearch = 0;
        nexttimecheck = UINT64_MAX;
        int score = alphabeta(c.depth, c.alpha, c.beta, c.beta - c.alpha == 1 ? CUT_NODE : PV_NODE, 0);
        EXPECT_EQ(stats.nodes == 1 && score == 30, c.cut)
            << c.threads << " threads, depth " << c.depth << ", window " << c.alpha << ".." << c.beta;
    }
    searchers = 1;
    nexttimecheck = 0;
}

// The moves of "move X" (xboard) or "bestmove X" (UCI) lines, in order.
std::vector<std::string> movesof(const std::string& out, const std::string& word) {
    std::istringstream in(out);
    std::vector<std::string> moves;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(word + " ", 0) == 0) moves.push_back(line.substr(word.size() + 1, line.find(' ', word.size() + 1) - word.size() - 1));
    return moves;
}

// Plays the moves from the start position; false at the first that is not
// legal there.
bool legalgame(const std::vector<std::string>& moves) {
    testsetup();
    readfen(STARTFEN);
    for (const std::string& text : moves) {
        refreshroot();
        Move m = parsemove(text.c_str());
        if (!moveword(m)) return false;
        domove(m);
        if (incheck(side ^ 1)) return false;
    }
    return true;
}

TEST(ThreadedEngine, XboardAnalysisThenAGameAtFixedDepth) {
    Workdir w;
    Session s(w);
    s.send("xboard\nprotover 2\ncores 4\nanalyze\n");
    s.idle(1500);
    s.send("e2e4\n");
    s.idle(1000);
    s.send("exit\ncores 0\nnew\nsd 4\ncores 4\n");
    size_t at = s.out().size();
    for (int i = 0; i < 8; i++) {
        s.send("go\n");
        at = s.waitfor("move ", at);
        ASSERT_NE(at, std::string::npos) << s.out();
        at = s.waitfor("\n", at);
    }
    s.send("quit\n");
    orlektest::Transcript t = s.finish();
    EXPECT_EQ(t.status, 0);
    EXPECT_NE(t.out.find("Error (cores takes 1 to 256): cores 0"), std::string::npos);
    std::vector<std::string> moves = movesof(t.out, "move");
    EXPECT_EQ(moves.size(), 8u);
    EXPECT_TRUE(legalgame(moves)) << t.out;
}

TEST(ThreadedEngine, UciGoFormsWithTheCountChangedBetweenSearches) {
    Workdir w;
    Session s(w);
    s.send("uci\nsetoption name Threads value 4\nisready\n");
    ASSERT_NE(s.waitfor("readyok"), std::string::npos);
    const char* gos[] = {
        "setoption name Threads value 4\nposition startpos\ngo depth 5\n",
        "setoption name Threads value 2\ngo infinite\n",
        "setoption name Threads value 1\nposition startpos moves e2e4\ngo movetime 300\n",
        "setoption name Threads value 3\ngo nodes 20000\n",
        "setoption name Threads value 4\nposition fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo mate 1\n",
        "position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 1\ngo movetime 400\n",
        "position fen 8/5pk1/6p1/8/3R4/6P1/5PK1/2r5 w - - 0 40\ngo movetime 400\n",
    };
    size_t at = 0;
    for (const char* go : gos) {
        s.send(go);
        if (std::string(go).find("infinite") != std::string::npos) {
            s.idle(500);
            s.send("stop\n");
        }
        at = s.waitfor("bestmove ", at);
        ASSERT_NE(at, std::string::npos) << go << s.out();
        at = s.waitfor("\n", at);
    }
    EXPECT_NE(s.out().find("bestmove a1a8"), std::string::npos);
    // A short game at a fixed depth, every move legal.
    std::string line = "position startpos moves";
    std::vector<std::string> played;
    for (int i = 0; i < 8; i++) {
        s.send(line + "\ngo depth 4\n");
        at = s.waitfor("bestmove ", at);
        ASSERT_NE(at, std::string::npos) << s.out();
        at = s.waitfor("\n", at);
        played.push_back(movesof(s.out().substr(0, at + 1), "bestmove").back());
        line += " " + played.back();
    }
    s.send("quit\n");
    orlektest::Transcript t = s.finish();
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(movesof(t.out, "bestmove").size(), std::size(gos) + 8) << "one bestmove for every go";
    EXPECT_TRUE(legalgame(played)) << line;
    // Whichever thread's move is played, the last line shown before it
    // starts with it.
    std::istringstream in(t.out);
    std::string lastpv;
    for (std::string text; std::getline(in, text);) {
        if (size_t pv = text.find(" pv "); text.rfind("info ", 0) == 0 && pv != std::string::npos)
            lastpv = text.substr(pv + 4, text.find(' ', pv + 4) - pv - 4);
        if (text.rfind("bestmove ", 0) != 0) continue;
        if (!lastpv.empty()) {
            EXPECT_EQ(movesof(text, "bestmove")[0], lastpv) << t.out;
        }
        lastpv.clear();
    }
}

using orlektest::SANITIZED;

// Threads that cannot all be started (an address space too small for their
// stacks) leave the count as it was, say so, and the engine searches on.
// With helpers, plies the main thread never reached once held no line; a
// line copied from there was empty or kept an older first move.
TEST(ThreadedEngine, EveryLineOfManyShortSearchesIsSound) {
    const std::vector<std::string> gos = {"go depth 2", "go depth 4", "go depth 6", "go movetime 20", "go movetime 20"};
    for (int lines : {1, 3}) EXPECT_EQ(endgamefaults(4, lines, gos), "") << lines << " lines";
    Workdir w;
    const std::string bare = "fen 8/8/8/4k3/8/8/8/R3K3 w Q - 0 1 moves e1f2 e5f5 a1a5 f5e4 a5f5 e4f5 f2g1 f5f6";
    for (int i = 0; i < 5; i++) {
        std::string out = w.run("uci\nsetoption name Threads value 3\nposition " + bare + "\ngo movetime 20\n");
        EXPECT_EQ(linefaults(bare, out), "");
    }
}

TEST(ThreadedEngine, ThreadsThatCannotStartKeepTheOldCount) {
    if (SANITIZED) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    Workdir w;
    orlektest::Transcript t = w.transcript(
        "uci\nsetoption name Threads value 256\nisready\nposition startpos\ngo depth 3\n"
        "setoption name Threads value 2\ngo depth 3\nuci\n",
        400u << 20);
    EXPECT_NE(t.out.find("\ninfo string Cannot start 256 threads; 1 search\nreadyok\n"), std::string::npos) << t.out;
    EXPECT_EQ(movesof(t.out, "bestmove").size(), 2u);
    EXPECT_NE(t.out.find("option name Threads type spin default 2 "), std::string::npos);
    EXPECT_EQ(t.status, 0);
}

// ThreadSanitizer's exit status when it has reported something.
constexpr int SANITIZER_REPORT = 66;

// Each way a front end ends the engine, while four threads search: the
// program ends promptly, by itself, not by an abort. A signal that ends
// the program may leave another exit status than 0.
TEST(ThreadedEngine, QuitEndOfInputAndSigtermEndEveryThread) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;  // sent before the input is closed
        bool sigterm;
    };
    const Case cases[] = {
        {"quit", "xboard\ncores 4\nanalyze\n", "quit\n", false},
        {"end of input, UCI", "uci\nsetoption name Threads value 4\nposition startpos\ngo infinite\n", "", false},
        {"end of input, xboard", "xboard\ncores 4\nst 1\ngo\n", "", false},
        {"SIGTERM", "xboard\ncores 4\nst 1\ngo\n", "", true},
        {"SIGTERM then quit", "xboard\ncores 4\nanalyze\n", "quit\n", true},
    };
    for (const Case& c : cases) {
        Workdir w;
        Session s(w);
        s.send(c.start);
        s.idle(400);
        if (c.sigterm) s.signal(SIGTERM);
        s.idle(100);
        s.send(c.end);
        orlektest::Transcript t = s.finish(30000);
        EXPECT_NE(t.status, 128 + SIGKILL) << c.name << ": still running";
        EXPECT_NE(t.status, 128 + SIGABRT) << c.name;
        EXPECT_NE(t.status, SANITIZER_REPORT) << c.name;
        if (!c.sigterm) {
            EXPECT_EQ(t.status, 0) << c.name;
        }
        EXPECT_EQ(t.out.find("terminate"), std::string::npos) << c.name;
    }
}

// Once the front end has closed the input no search may outlive it, however
// long its limits: it ends at once with four threads searching, in UCI with
// its answer, and the program ends. (The engine's own move in xboard is not
// played: nobody is left to receive it.)
TEST(ThreadedEngine, EndOfInputEndsEverySearchAtOnce) {
    struct Case {
        const char* start;
        const char* searching;  // shows the search under way
    } cases[] = {
        {"uci\nsetoption name Threads value 4\nposition startpos\ngo mate 30\n", "info depth 4 "},
        {"uci\nsetoption name Threads value 4\nposition startpos\ngo depth 30\n", "info depth 4 "},
        {"uci\nsetoption name Threads value 4\nposition startpos\ngo nodes 10000000000\n", "info depth 4 "},
        {"uci\nsetoption name Threads value 4\nposition startpos\ngo movetime 600000\n", "info depth 4 "},
        {"xboard\npost\ncores 4\nsd 40\ngo\n", "\n 4 "},
        {"xboard\npost\ncores 4\nst 600\ngo\n", "\n 4 "},
    };
    for (const Case& c : cases) {
        Workdir w;
        Session s(w);
        s.send(c.start);
        size_t at = s.waitfor(c.searching);
        ASSERT_NE(at, std::string::npos) << c.start << s.out();
        auto closed = std::chrono::steady_clock::now();
        orlektest::Transcript t = s.finish(1000);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
        EXPECT_EQ(t.status, 0) << c.start << "still running a second after the end of input";
        EXPECT_LT(seconds, 1.0) << c.start;
        bool uci = t.out.rfind("uci", 0) == 0 || t.out.find("uciok") != std::string::npos;
        EXPECT_EQ(movesof(t.out.substr(at), uci ? "bestmove" : "move").size(), uci ? 1u : 0u) << c.start << t.out;
    }
}

}  // namespace
}  // namespace orlek

#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support.h"

namespace orlek {
namespace {

struct SearchTest : ::testing::Test {
    void SetUp() override {
        testsetup();
        showboard = 0;
        stopsearch = 0;
        nexttimecheck = UINT64_MAX;  // node searches called directly never stop
    }
    // ASSERT_TRUE needs a function returning void, and its failure leaves just this helper: the
    // calling test still runs on.
    static void setup(const char* fen) {
        ASSERT_TRUE(readfen(fen)) << fen;
        // search can hand back recentscores[0] unchanged, as DriverEdgeCases shows, so a score
        // left by an earlier test must not survive.
        for (int& s : recentscores) s = 0;
    }
    static Move find(const char* text) {
        Move m = parsemove(text);
        EXPECT_NE(moveword(m), 0u) << text;
        return m;
    }
    // f(m) evaluated with m made from the position.
    template <class F>
    static int aftermove(const char* fen, const char* text, F f) {
        setup(fen);
        Move m = find(text);
        // f runs with the move made, so side is already the opponent of the player who moved.
        domove(m);
        int v = f(m);
        unmove();
        return v;
    }
    static void play(const char* text) {
        // The move stays made; refreshroot rebuilds the root list so that the next text can be
        // looked up in the new position.
        domove(find(text));
        refreshroot();
    }
    // A node at ply 1 set up as alphabeta leaves it before its move loop.
    static Node node(int depth, int nodetype) {
        Node n{};
        n.depth = depth;
        n.alpha = -100;
        n.beta = 100;
        n.nodetype = nodetype;
        n.incheck = incheck(side);
        n.futility = INFINITE;
        return n;
    }
};

TEST_F(SearchTest, PickerTriesRememberedMovesFirstAndEveryMoveOnce) {
    setup("r3k2r/ppp2ppp/2n5/3pp3/3PP3/2N5/PPP2PPP/R3K2R w KQkq - 0 1");
    int generated = int(movestart[1] - movestart[0]);
    uint32_t hash = moveword(find("a2a3")), mate = moveword(find("h2h3"));
    killer1[1] = moveword(find("b2b3"));
    killer2[1] = moveword(find("g2g4"));
    matekiller[1] = mate;
    // Shortened after the count and the lookups, which need the full root list. The picker must
    // still hand out as many moves as were generated.
    movestart[1] = movestart[0] + 5;
    Node n = node(5, CUT_NODE);
    n.hashmove = hash;
    pickerstart(n, 0);
    std::vector<uint32_t> words;
    std::vector<int> scores;
    while (Move* m = nextmove(n)) {
        words.push_back(moveword(*m));
        scores.push_back(m->score);
    }
    ASSERT_EQ(int(words.size()), generated);
    EXPECT_EQ(words[0], hash);
    EXPECT_EQ(words[1], mate);
    EXPECT_EQ(std::set<uint32_t>(words.begin(), words.end()).size(), words.size());
    // Starts at 3 because the hash move and the mate killer, at 0 and 1, are checked by identity
    // and stand outside the score order. From index 2 on scores may not rise, so killer1 at
    // 6400000 comes before killer2 at 6300000.
    for (size_t i = 3; i < scores.size(); i++) EXPECT_LE(scores[i], scores[i - 1]) << i;
    for (size_t i = 2; i < words.size(); i++) {
        if (words[i] == killer1[1]) {
            EXPECT_EQ(scores[i], 6400000);
        }
        if (words[i] == killer2[1]) {
            EXPECT_EQ(scores[i], 6300000);
        }
    }
    EXPECT_EQ(n.stage, PICK_DONE);
    EXPECT_EQ(n.reduction, 1) << "quiet moves at depth 5 may be reduced";
}

TEST_F(SearchTest, PickerRejectsHashMoveOfAnotherPiece) {
    setup("r3k2r/ppp2ppp/2n5/3pp3/3PP3/2N5/PPP2PPP/R3K2R w KQkq - 0 1");
    Move knight = find("c3b5");
    Move bogus = knight;
    bogus.piece = WHITE_BISHOP;  // the same squares, but a bishop
    matekiller[1] = 0;
    // With the remembered moves cleared, the knight move can come from normal generation alone,
    // and it must come exactly once although the hash move shares its squares.
    killer1[1] = killer2[1] = 0;
    movestart[1] = movestart[0] + 5;
    Node n = node(5, CUT_NODE);
    n.hashmove = moveword(bogus);
    pickerstart(n, 0);
    int count = 0;
    while (Move* m = nextmove(n)) {
        EXPECT_NE(moveword(*m), moveword(bogus));
        count += moveword(*m) == moveword(knight);
    }
    EXPECT_EQ(count, 1);
}

// The counterpart of the test above: the piece on b7 is a pawn, yet a hash move promoting to a
// rook must pass the check and come first.
TEST_F(SearchTest, PromotionHashMoveIsAcceptedForAnyPiece) {
    setup("8/1P2k3/8/8/8/8/8/4K3 w - - 0 1");
    Move rook = find("b7b8r");
    movestart[1] = movestart[0] + 5;
    Node n = node(5, CUT_NODE);
    n.hashmove = moveword(rook);
    pickerstart(n, 0);
    Move* first = nextmove(n);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(moveword(*first), moveword(rook));
}

TEST_F(SearchTest, NullMoveConditions) {
    struct Case { const char* fen; int fifty, beta, allowed; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 100, 1},     // a rook is enough
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", 0, 100, 0},     // a knight is not
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 99, 0, 0},      // near fifty moves only when winning
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 99, 1, 1},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, -9937, 0},   // no null move against a mate
        {"4r1k1/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 100, 0},   // in check
    };
    for (const Case& c : cases) {
        setup(c.fen);
        // Written after setup because every FEN here gives a half-move clock of 0.
        fifty = c.fifty;
        Node n = node(5, CUT_NODE);
        n.beta = c.beta;
        // A null window: beta 100 gives alpha 99.
        n.alpha = c.beta - 1;
        EXPECT_EQ(nullallowed(n), bool(c.allowed)) << c.fen << " fifty " << c.fifty << " beta " << c.beta;
    }
}

TEST_F(SearchTest, FutilityValueAndReductionPermission) {
    setup("4k3/pp6/8/8/8/8/6PP/3RK3 w - - 0 1");
    int e = evaluate();
    // The larger term is the fixed one in both margins: max(100, 30) = 100 and max(200, 60) = 200.
    // A PV node gets no margin at depth 1 and the depth-2 margin at depth 3. INFINITE means that
    // futility sets no limit.
    struct Case { int depth, nodetype, futility, reduction; };
    const Case cases[] = {
        {1, PV_NODE, INFINITE, 0},
        {1, CUT_NODE, e + std::max(100, 6 * 5), 0},
        {2, ALL_NODE, e + std::max(200, 12 * 5), 0},
        {3, PV_NODE, e + std::max(200, 12 * 5), 0},
        {4, CUT_NODE, INFINITE, 1},
    };
    for (const Case& c : cases) {
        Node n = node(c.depth, c.nodetype);
        quietstage(n);
        EXPECT_EQ(n.futility, c.futility) << c.depth;
        EXPECT_EQ(n.reduction, c.reduction) << c.depth;
    }
    setup("4k3/8/8/8/8/8/8/3RK2r w - - 0 1");  // in check: neither
    Node n = node(4, CUT_NODE);
    quietstage(n);
    EXPECT_EQ(n.reduction, 0);
    EXPECT_EQ(n.futility, INFINITE);
}

TEST_F(SearchTest, GainBound) {
    // The largest possible gain decides. With a rook on d8 the bound is 400; adding the pawn on
    // b7, one step from promotion, lifts it to 875. Bare kings still give 50.
    struct Case { const char* fen; int bound; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K2q w - - 0 1", 875},
        {"3rk3/1P6/8/8/8/8/8/4K3 w - - 0 1", 875},  // own pawn about to promote
        {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", 400},
        {"4k3/8/8/8/8/8/p7/4K3 w - - 0 1", 300},
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", 200},
        {"4kn2/8/8/8/8/8/8/4K3 w - - 0 1", 200},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 200},
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", 200},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 50},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 50},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(gainbound(side), c.bound) << c.fen;
    }
}

// Moves the depth-2/3 rule and the delta pruning leave alone.
TEST_F(SearchTest, DangerousMovesAreExempt) {
    struct Case { const char* fen; const char* move; bool exempt; };
    const Case cases[] = {
        {"4k3/8/P7/8/8/8/8/4K3 w - - 0 1", "a6a7", true},
        {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", "a5a6", true},
        {"4k3/1p6/8/P7/8/8/8/4K3 w - - 0 1", "a5a6", false},
        {"4k3/p7/8/P7/8/8/8/4K3 w - - 0 1", "a5a6", false},  // blocked straight ahead: only the sixth rank rule
        {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", "a4a5", false},
        {"4k3/8/8/8/p7/8/8/4K3 b - - 0 1", "a4a3", true},
        {"4k3/8/8/8/p7/8/1P6/4K3 b - - 0 1", "a4a3", false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", true},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1d1", false},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a7", false},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1e5", false},
        {"4k3/8/8/8/8/7Q/8/4K3 w - - 0 1", "h3d7", true},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aftermove(c.fen, c.move, [](const Move& m) { return exempt(m); }), int(c.exempt)) << c.fen << " " << c.move;
}

TEST_F(SearchTest, RepetitionScanCountsPositionsWithSameSideToMove) {
    setup("4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1");
    // Four plies bring back the same placement with White to move. The FEN has no castling rights
    // that the king moves could change, so each round adds one repetition.
    const char* cycle[] = {"g1f3", "e8d8", "f3g1", "d8e8"};
    for (const char* m : cycle) play(m);
    EXPECT_EQ(repetitions(), 1);
    for (const char* m : cycle) play(m);
    EXPECT_EQ(repetitions(), 2);
    // The earlier occurrences lie 4 and 8 plies back. A clock of 7 reaches the first but not the
    // second, and a clock of 3 reaches neither.
    fifty = 7;  // as a set-up half-move clock would leave it
    EXPECT_EQ(repetitions(), 1) << "the window ends fifty plies back";
    fifty = 3;
    EXPECT_EQ(repetitions(), 0);
    play("e2e4");
    EXPECT_EQ(repetitions(), 0);
}

TEST_F(SearchTest, GivesCheck) {
    // Knight cases come in pairs: with the king on b5, a knight on c3 attacks it and one on e3
    // does not. A new knight on b8 covers a6, c6 and d7, so the king on e8 is not in check.
    struct Case { const char* fen; const char* move; int check; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h8", 1},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h7", 0},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1},             // the castled rook
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 1},
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", "e2c3", 1},          // discovered
        {"k7/8/8/3pP3/8/8/6B1/6K1 w - d6 0 1", "e5d6", 1},         // through the taken pawn's square
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 1},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", 0},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1d2", 0},
        {"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", "d1f2", 0},
        {"8/8/8/1k6/8/8/8/3NK3 w - - 0 1", "d1e3", 0},
        {"8/8/8/1k6/8/8/8/3NK3 w - - 0 1", "d1c3", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aftermove(c.fen, c.move, givescheck), c.check) << c.fen << " " << c.move;
}

TEST_F(SearchTest, PinTestCatchesEveryExposedKing) {
    // The test asks whether the move opened a line to the king, not whether the king is attacked
    // at all. After Nc3-e2 the bishop on e4 still attacks b1, but c3 was not on that diagonal, so
    // the answer is false. From c2 the knight did block it, and Ne3 is caught.
    struct Case { const char* fen; const char* move; bool illegal; };
    const Case cases[] = {
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "e5d6", true},   // both pawns leave the rank
        {"8/8/8/K2pP3/8/8/8/7k w - d6 0 1", "e5d6", false},
        {"7k/8/8/8/4b3/8/2N5/1K6 w - - 0 1", "c2e3", true},
        {"7k/8/8/8/4b3/2N5/8/1K6 w - - 0 1", "c3e2", false},
        {"7k/8/8/8/4b3/8/2B5/1K6 w - - 0 1", "c2d3", false},  // along the pin
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", true},
        {"4r2k/8/8/8/8/8/8/3K4 w - - 0 1", "d1e1", true},
        {"7k/8/8/8/8/8/8/4K2r w - - 0 1", "e1d1", true},
    };
    // The move has been made, so the king to look at belongs to side ^ 1.
    auto exposed = [](const Move& m) { return int(exposesking(m, side ^ 1)); };
    for (const Case& c : cases)
        EXPECT_EQ(aftermove(c.fen, c.move, exposed), int(c.illegal)) << c.fen << " " << c.move;
}

TEST_F(SearchTest, EvasionScanKeepsOnlyLegalEvasions) {
    setup("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1");  // Kxd2 and Kf1
    // The node at ply 1 filters its own list in place, between movestart[0] and movestart[1], so
    // the length afterwards is the number of legal evasions.
    alphabeta(1, -INFINITE, INFINITE, PV_NODE, 0);
    EXPECT_EQ(movestart[1] - movestart[0], 2);

    setup("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1");
    fifty = 100;
    EXPECT_EQ(alphabeta(3, -INFINITE, INFINITE, PV_NODE, 0), 0) << "fifty moves with an evasion is a draw";
}

TEST_F(SearchTest, CheckmatedChildStoresExactMate) {
    setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    domove(find("a1a8"));
    // No parent node runs here to mark the check, so the test sets the flag that alphabeta reads
    // from the ply record.
    plytop->flags |= IN_CHECK;
    ASSERT_EQ(ply, 2);
    EXPECT_EQ(alphabeta(1, -INFINITE, INFINITE, PV_NODE, 0), -9999);
    auto e = hashprobe();
    ASSERT_TRUE(e);
    // Mates are stored relative to the node and returned relative to the root: -10001 plus ply 2
    // gives the -9999 above. The entry thus stays right when the position is reached at another
    // ply.
    EXPECT_EQ(e->score, -10001);
    EXPECT_EQ(ttdepth(*e), 61);
    EXPECT_EQ(ttbound(*e), BOUND_EXACT);
    unmove();
}

TEST_F(SearchTest, NodeAtPlyLimitReturnsBeta) {
    setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    ply = 62;
    // Gives every ply below the limit a valid, empty list, since no moves were made to get here.
    for (int p = 1; p < 62; p++) movestart[p] = movestart[0];
    EXPECT_EQ(alphabeta(3, -5, 7, PV_NODE, 0), 7);
    EXPECT_EQ(qsearch(-5, 7), 7);
    // ply was set by hand, so no unmove brings it back.
    ply = 1;
}

TEST_F(SearchTest, DeltaPruningOnlyInNullWindows) {
    // exd6 e.p. takes nothing of value; bxa5 takes a pawn.
    setup("6k1/2p5/8/p2pP3/1P6/8/8/6K1 w - d6 0 1");
    // The two captures fall on either side of this margin, so exactly one is pruned in the null
    // window. The wider window below must prune neither.
    int alpha = evaluate() + 150;
    stats.dta = 0;
    qsearch(alpha, alpha + 1);
    EXPECT_EQ(stats.dta, 1u);
    stats.dta = 0;
    qsearch(alpha, alpha + 50);
    EXPECT_EQ(stats.dta, 0u);

    // Taking the last piece while owning a pawn is always searched.
    setup("6k1/8/8/3r4/8/2N5/7P/6K1 w - - 0 1");
    // A margin of 650 is more than the rook on d5 brings, so only the last-piece rule keeps the
    // capture in the search.
    alpha = evaluate() + 650;
    stats.dta = 0;
    qsearch(alpha, alpha + 1);
    EXPECT_EQ(stats.dta, 0u);
    // The bishop on a8 means that the rook is no longer the last piece, and the same margin now
    // prunes the capture.
    setup("b5k1/8/8/3r4/8/2N5/7P/6K1 w - - 0 1");
    alpha = evaluate() + 650;
    stats.dta = 0;
    qsearch(alpha, alpha + 1);
    EXPECT_EQ(stats.dta, 1u);
}

TEST_F(SearchTest, StandPatAtBetaReturnsWithoutGenerating) {
    // The king on e1 is in check from h1, but the static score already meets beta and is returned
    // as it is.
    setup("4k3/8/8/8/8/8/8/Q3K2q w - - 0 1");
    int e = evaluate();
    EXPECT_EQ(qsearch(e - 10, e), e);
}

TEST_F(SearchTest, FindsMatesAndReturnsTheirScores) {
    // A mate in n moves scores 10001 - 2n for the side to move: 9999, 9997 and 9995 for one, two
    // and three. The second case names no move because both Ra7 and Rb7 mate in two.
    struct Case { const char* fen; int depth; int score; const char* move; };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, 9999, "a1a8"},
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 4, 9997, nullptr},
        {"8/8/5k2/R7/1R6/8/8/6K1 w - - 0 1", 5, 9995, "b4b6"},
        {"r1b1k1nr/pppp1ppp/2n5/2b1p3/2B1P2q/5N2/PPPP1PPP/RNBQK2R b KQkq - 0 1", 3, 9999, "h4f2"},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        int score = search(100000, 0, c.depth);
        EXPECT_EQ(score, c.score) << c.fen;
        if (c.move) {
            EXPECT_EQ(bestmove, moveword(find(c.move))) << c.fen;
        }
        EXPECT_EQ(ply, 1);
    }
}

TEST_F(SearchTest, DriverEdgeCases) {
    setup("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // stalemate
    EXPECT_EQ(search(1000, 0, 5), 0);
    EXPECT_EQ(bestmove, 0u);
    setup("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");  // mated
    EXPECT_EQ(search(1000, 0, 5), -INFINITE);
    EXPECT_EQ(bestmove, 0u);

    setup("k7/8/1K6/8/8/8/8/7R b - - 0 1");  // one legal move: the starting result comes back
    recentscores[0] = 123;
    EXPECT_EQ(search(1000, 0, 5), 123);
    EXPECT_EQ(bestmove, moveword(find("a8b8")));

    setup("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");  // no iteration under the start depth
    recentscores[0] = 77;
    EXPECT_EQ(search(1000, 0, 1), 77);
    // The start depth of 2 is already past the limit of 1, so the score set above comes back
    // unsearched.
    EXPECT_EQ(iterdepth, 2);
}

// A thinking line runs on to the mate through the table, trying the mated
// side's replies at plies the search has left; their list must not land on
// the root list, wherever the dead lists above the root were left. (In a
// game the engine then searched a move of its opponent's at the root.)
TEST_F(SearchTest, LinesToTheMateLeaveTheRootListAlone) {
    setup("1q6/7k/8/2p2K1P/2P1QR2/P7/8/8 w - - 11 71");
    search(100000, 0, 8);  // the table learns the mate after Qe7+
    refreshroot();
    const std::vector<Move> rootlist(movestart[0], movestart[1]);
    // The worst case for the walk: every later list begins on top of the root list, so a careless
    // write at those plies would show in the copy.
    for (int p = 2; p < MOVESTART_SIZE; p++) movestart[p] = movestart[0];
    // Static, because a lambda without captures can write to it; it is therefore reset by hand.
    static int walked;
    walked = 0;
    walkpv(PvLine{9987, 1, {moveword(find("e4e7"))}}, [](const Move&, int j) { walked = j; },
           [](int, int) {});
    EXPECT_GE(walked, 2);  // on past the line's own move, through the table
    ASSERT_EQ(size_t(movestart[1] - movestart[0]), rootlist.size());
    for (size_t i = 0; i < rootlist.size(); i++) EXPECT_EQ(moveword(movestart[0][i]), moveword(rootlist[i])) << i;
}

// A flag left set by a search stopped earlier must not spoil the root scores.
TEST_F(SearchTest, StaleStopFlagIsClearedFirst) {
    setup("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1");
    std::vector<std::pair<uint32_t, int>> expected;
    for (Move* m = movestart[0]; m < movestart[1]; m++) {
        domove(*m);
        // Illegal moves are left out, as search must also drop them from the root list for the
        // sizes to agree.
        if (!incheck(side ^ 1)) expected.push_back({moveword(*m), -qsearch(-INFINITE, INFINITE)});
        unmove();
    }
    stopsearch = 1;
    // Depth 0 allows no iteration, so the root moves keep the scores from the preparation, which
    // must equal the quiescence scores collected above.
    search(100000, 0, 0);
    EXPECT_EQ(stopsearch, 0);
    ASSERT_EQ(size_t(movestart[1] - movestart[0]), expected.size());
    // Matched by move word, since search may have reordered the list.
    for (auto [word, score] : expected)
        for (Move* m = movestart[0]; m < movestart[1]; m++)
            if (moveword(*m) == word) {
                EXPECT_EQ(m->score, score);
            }
}

// Deep limits and a game record near its end stay inside every table.
TEST_F(SearchTest, CapacitiesHoldAtAnyDepthAndGameLength) {
    setup("r3k2r/ppp2ppp/2n5/3pp3/3PP3/2N5/PPP2PPP/R3K2R w KQkq - 0 1");
    search(300, 0, 200);
    EXPECT_NE(bestmove, 0u);
    EXPECT_EQ(ply, 1);

    setup("r3k2r/ppp2ppp/2n5/3pp3/3PP3/2N5/PPP2PPP/R3K2R w KQkq - 0 1");
    PlyRecord root = *plytop;
    // Leaves three free records after the root, fewer than the search would like to use; plytop
    // must still return here.
    plytop = plystack + PLYSTACK_SIZE - 4;
    *plytop = root;
    search(300, 0, 200);
    EXPECT_NE(bestmove, 0u);
    EXPECT_EQ(plytop, plystack + PLYSTACK_SIZE - 4);

    plytop = plystack + PLYSTACK_SIZE - 1;
    *plytop = root;
    search(300, 0, 200);
    EXPECT_EQ(bestmove, 0u) << "no room left to try a move";
    plytop = plystack;
}

}  // namespace
}  // namespace orlek

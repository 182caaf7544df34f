// Engine driver pieces below the command loop: the sizing rule, move text,
// the root refresh and the board display.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "engine/engine.h"
#include "search/search.h"
#include "support.h"
#include "tools/tools.h"

namespace orlek {
namespace {

// The counts are powers of two: 3 MB gives 262144 = 4 * 65536, the count for 4 MB, rather than
// 196608. EHASH_UNITS yields twice the slots of HASH_UNITS for the same size. Sizes outside 1 to
// 1024 return 0, and that is also when the message is printed.
TEST(SlotCount, SizingRule) {
    struct Case {
        int mb;
        uint32_t units, slots;
    } cases[] = {
        {1, HASH_UNITS, 65536},        {1, EHASH_UNITS, 131072},         {3, HASH_UNITS, 262144},
        {3, EHASH_UNITS, 524288},      {1024, HASH_UNITS, 67108864},     {1024, EHASH_UNITS, 134217728},
        {0, HASH_UNITS, 0},            {1025, EHASH_UNITS, 0},           {-7, HASH_UNITS, 0},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(slotcount(c.mb, c.units), c.slots) << c.mb;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  c.slots ? "" : "Please choose value between 1 & 1024\n");
    }
}

// A failed ASSERT here leaves this helper but not the test that called it, so the test runs on
// with whatever position is then on the board.
void setup(const char* fen) {
    testsetup();
    ASSERT_TRUE(readfen(fen)) << fen;
}

std::string coordinates(const Move& m) {
    testing::internal::CaptureStdout();
    printmove(m);
    return testing::internal::GetCapturedStdout();
}

TEST(MoveText, ReadAndWriteBothForms) {
    struct Case {
        const char* fen;
        const char* typed;
        const char* coord;  // printmove
        const char* san;    // santext
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "g1f3", "g1f3", "Nf3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "E2E4", "e2e4", "e4"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "e4d5", "e4d5", "exd5"},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6", "e5f6", "e5f6", "exf6/ep"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "e1g1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "e8c8", "O-O-O"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8", "e7d8q", "exd8=Q"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8n", "e7d8n", "exd8=N"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7e8R", "e7e8r", "e8=R"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7e8x", "e7e8q", "e8=Q"},
        {"7k/8/8/8/8/8/3p4/7K b - -", "d2d1b", "d2d1b", "d1=B"},
        {"4k3/8/8/8/8/8/5q2/4K3 w - -", "e1f2", "e1f2", "Kxf2"},
        {"4k3/8/8/8/8/8/5q2/7K b - -", "f2f7", "f2f7", "Qf7"},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        Move m = parsemove(c.typed);
        ASSERT_NE(moveword(m), 0u) << c.typed;
        EXPECT_EQ(coordinates(m), c.coord);
        char san[16];
        santext(m, san);
        EXPECT_EQ(std::string(san), c.san);
    }
}

// A move whose moveword is 0 stands for no move, which is how parsemove reports failure. The texts
// cover an impossible pawn move, a move of the other side, castling through pieces, a promotion
// letter on an ordinary move, text that is too short and squares off the board.
TEST(MoveText, UnmatchedTextAndTheNullMove) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    for (const char* text : {"e2e5", "e7e5", "e1g1", "e2e4q", "", "e2", "i9i9"})
        EXPECT_EQ(moveword(parsemove(text)), 0u) << text;
    EXPECT_EQ(coordinates(Move{}), "NULL");
    testing::internal::CaptureStdout();
    printsan(Move{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NULL");
    // The old contents show that santext overwrites the buffer with an empty string for the null
    // move, where printsan writes NULL.
    char san[16] = "junk";
    santext(Move{}, san);
    EXPECT_EQ(std::string(san), "");
}

TEST(RefreshRoot, SetsPlyCheckFlagAndRootList) {
    setup("4k3/8/8/8/8/8/4r3/4K3 w - -");
    // The seed shows which bits survive: the upper half is cleared, 0x7E stays, and bit 0 is set
    // because the rook on e2 gives check, which makes 0x7F.
    plytop->flags = 0xABCD0000u | 0x7Eu;
    ply = 5;
    refreshroot();
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(plytop->flags, 0x7Fu);
    // The rook attacks d2 and f2, so two of the five moves are illegal; a count of five shows that
    // the list is not yet filtered for legality.
    int moves = int(movestart[1] - movestart[0]);
    EXPECT_EQ(moves, 5);  // the king's five squares, legal or not
}

TEST(Display, DiagramLastMoveAndTableMove) {
    setup("4k3/8/8/8/8/8/4P3/4K3 w - -");
    testing::internal::CaptureStdout();
    showposition();
    std::string blank(27, ' ');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              blank + "\n"
              "8   .  .  .  .  k  .  .  .  \n"
              "7   .  .  .  .  .  .  .  .  \n"
              "6   .  .  .  .  .  .  .  .  \n"
              "5   .  .  .  .  .  .  .  .  \n"
              "4   .  .  .  .  .  .  .  .  \n"
              "3   .  .  .  .  .  .  .  .  \n"
              "2   .  .  .  .  o  .  .  .  \n"
              "1   .  .  .  .  K  .  .  .  \n" +
              blank + "\n    a  b  c  d  e  f  g  h\n"
              "4k3/8/8/8/8/8/4P3/4K3 w - - 00 NULL\n");
    domove(parsemove("e2e4"));
    // The root list must be rebuilt for Black before e8d7 is parsed. The stored move then appears
    // after the last move played, the place that was empty in the first diagram.
    refreshroot();
    hashstore(BOUND_EXACT, 3, 0, moveword(parsemove("e8d7")), 0);
    testing::internal::CaptureStdout();
    showposition();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\n4   .  .  .  .  o  .  .  .  \n"), std::string::npos);
    EXPECT_NE(out.find("\n4k3/8/8/8/4P3/8/8/4K3 b - - 00 e2e4 e8d7\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace orlek

namespace orlek {
namespace {

// Sets the clocks and the game length that the time rules read.
struct Clocks {
    int64_t own, opp;
    int lastscore, control, plies;
};

// Moving plytop pretends that this many plies were played without filling their stack entries, so
// a test has to put it back to plystack when done. The increment is zeroed and the fixed move time
// switched off with -1; a test that wants either sets it after this call. Protocol and
// moveoverhead stay as the caller left them.
void setclocks(const Clocks& c) {
    testsetup();
    ownTime = c.own;
    oppTime = c.opp;
    recentscores[0] = c.lastscore;
    movesPerControl = c.control;
    increment = 0;
    blackFirst = 0;
    fixedMoveTime = -1;
    plytop = plystack + c.plies;
}

// With 300000 on both clocks, T = 299900 after the margin and the share is T / 25 = 11996. A last
// score of 600 or -500 raises it to T / 5 = 59980. Against 200000, half the lead of 100000 is
// added: 11996 + 50000 = 61996. With 40 moves per control and 10 plies played, 35 moves remain:
// 299900 / 35 = 8568. The largest clock is ten times 2147483647, so the sums need 64 bits.
TEST(TimeAllocation, WorkedValues) {
    struct Case {
        Clocks clocks;
        int64_t movetime, reserve;
    } cases[] = {
        {{300000, 300000, 0, 0, 0}, 11996, 19993},
        {{300000, 300000, 600, 0, 0}, 59980, 19993},
        {{300000, 300000, -500, 0, 0}, 59980, 19993},
        {{300000, 200000, 0, 0, 0}, 61996, 103326},
        {{60000, 300000, 0, 0, 0}, 2303, 3838},
        {{1000, 1000, 0, 0, 0}, 36, 0},
        {{50, 1000, 0, 0, 0}, 0, 0},
        {{300000, 300000, 0, 40, 10}, 8568, 19992},
        // the last move before the control keeps up to a second in hand
        {{300000, 300000, 0, 40, 78}, 298900, 0},
        {{300000, 300000, 0, 1, 0}, 298900, 0},
        {{2100, 300000, 0, 1, 0}, 1800, 0},
        {{300000, 300000, 0, -5, 0}, 11996, 19993},  // a bad count means the whole game
        {{21474836470, 21474836470, 0, 0, 0}, 858993454, 1431655756},
    };
    for (const Case& c : cases) {
        setclocks(c.clocks);
        // The call returns the reserve, leaves its main result in moveTime and takes the margin
        // off both clocks in place, so the clocks have to be set again before the next case.
        int64_t reserve = allocatetime();
        EXPECT_EQ(moveTime, c.movetime) << c.clocks.own << " " << c.clocks.opp;
        EXPECT_EQ(reserve, c.reserve) << c.clocks.own << " " << c.clocks.opp;
        EXPECT_EQ(ownTime, std::max<int64_t>(c.clocks.own - 100, 0));
        EXPECT_EQ(oppTime, std::max<int64_t>(c.clocks.opp - 100, 0));
    }
    plytop = plystack;
}

// Half the deficit taken off the move's share never brings the time below
// T / (D + 1): just past the point where the share ran out it used to jump
// from a few milliseconds to that, 75-fold. Engine at 848.03 s (T = 847930,
// T / 25 = 33917, T / 26 = 32612).
TEST(TimeAllocation, DeficitNeverTakesTheTimeBelowTheFloor) {
    // Against 850000 the deficit is 1970 and half of it comes off: 33917 - 985 = 32932. Against
    // 852000 half the deficit is 1985, which would give 31932, so the floor of 32612 holds from
    // there on.
    struct Case {
        int64_t opp, movetime;
    } cases[] = {
        {800000, 57932}, {848030, 33917}, {850000, 32932}, {852000, 32612},
        {910000, 32612}, {915000, 32612}, {916000, 32612}, {2000000, 32612},
    };
    for (const Case& c : cases) {
        setclocks({848030, c.opp, 0, 0, 0});
        allocatetime();
        EXPECT_EQ(moveTime, c.movetime) << c.opp;
    }
    // The time never grows as the opponent's clock does, with or without an
    // increment or a move count.
    struct Sweep {
        int control;
        int64_t increment;
    } sweeps[] = {{0, 0}, {0, 5000}, {40, 0}};
    for (const Sweep& w : sweeps) {
        int64_t last = INT64_MAX;
        for (int64_t opp = 0; opp <= 2000000; opp += 500) {
            setclocks({848030, opp, 0, w.control, 0});
            // This must follow setclocks, which sets the increment to 0.
            increment = w.increment;
            allocatetime();
            EXPECT_LE(moveTime, last) << opp << " " << w.control << " " << w.increment;
            last = moveTime;
        }
    }
    increment = 0;
    plytop = plystack;
}

// UCI keeps less than 100 ms in hand of a short time, so that "go movetime
// 50" searches 40 ms rather than answering from depth 1: a fifth of it, at
// least 5 ms; the same for a clock under half a second.
TEST(TimeAllocation, UciKeepsAShrinkingMarginOfShortTimes) {
    struct Case {
        int64_t time, kept;
    } cases[] = {{10000, 9900}, {500, 400}, {250, 200}, {50, 40}, {20, 15}, {3, 0}, {0, 0}};
    protocol = UCI;
    moveoverhead = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(std::max<int64_t>(c.time - timemargin(c.time), 0), c.kept) << c.time;
        setclocks({c.time, c.time, 0, 0, 0});
        allocatetime();
        EXPECT_EQ(ownTime, c.kept) << c.time;
        EXPECT_EQ(oppTime, c.kept) << c.time;
    }
    // The move overhead comes off both clocks first, then the margin of
    // what is left.
    struct Overhead {
        int64_t overhead, time, kept;
    } overheads[] = {{30, 10000, 9870}, {500, 10000, 9400}, {30, 280, 200}, {5000, 3000, 0}};
    for (const Overhead& o : overheads) {
        moveoverhead = o.overhead;
        setclocks({o.time, o.time, 0, 0, 0});
        allocatetime();
        EXPECT_EQ(ownTime, o.kept) << o.overhead << " " << o.time;
        EXPECT_EQ(oppTime, o.kept) << o.overhead << " " << o.time;
    }
    // xboard's clocks keep their 100 ms, or the overhead when it is more
    protocol = XBOARD;
    for (const Overhead& o : {Overhead{30, 250, 150}, Overhead{180, 250, 70}, Overhead{300, 250, 0}}) {
        moveoverhead = o.overhead;
        setclocks({o.time, o.time, 0, 0, 0});
        allocatetime();
        EXPECT_EQ(ownTime, o.kept) << o.overhead;
    }
    moveoverhead = 30;
    plytop = plystack;
}

// The fixed time lasts over repeated calls and leaves no reserve. Zero is a fixed time too, giving
// a move time of 0 and not a negative one; -1 is what returns to the clock rules.
TEST(TimeAllocation, FixedTimePerMoveUntilLevel) {
    setclocks({300000, 300000, 0, 0, 0});
    fixedMoveTime = 5000;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(allocatetime(), 0);
        EXPECT_EQ(moveTime, 5000 - ST_MARGIN);
    }
    fixedMoveTime = 0;
    allocatetime();
    EXPECT_EQ(moveTime, 0);
    fixedMoveTime = -1;
}

std::string after(int score) {
    testing::internal::CaptureStdout();
    aftersearch(score);
    return testing::internal::GetCapturedStdout();
}

// Index 0 holds the newest score. The list must not be longer than recentscores, since the copy
// does not check.
void setscores(std::initializer_list<int> newestfirst, int fill) {
    std::fill(std::begin(recentscores), std::end(recentscores), fill);
    std::copy(newestfirst.begin(), newestfirst.end(), recentscores);
}

// The limits are strict: -600 does not count, and an opponent's clock of 1000 is too short where
// 1001 will do. The engine's clock must also be below four times the opponent's: 19999 against
// 5000 resigns and 20000 does not, while 4000 passes against 1001 because 4 * 1001 = 4004.
TEST(Resignation, ThreeScoresBelowMinus600WithTimeOnBothClocks) {
    struct Case {
        int64_t own, opp;
        int r0, r1, score;
        bool resigns;
    } cases[] = {
        {5000, 5000, -700, -650, -601, true},
        {5000, 5000, -700, -600, -601, false},
        {5000, 5000, -700, -650, -600, false},
        {5000, 5000, -599, -650, -900, false},
        {5000, 1000, -700, -650, -900, false},
        {4000, 1001, -700, -650, -900, true},
        {20000, 5000, -700, -650, -900, false},
        {19999, 5000, -700, -650, -900, true},
    };
    for (const Case& c : cases) {
        setclocks({c.own, c.opp, 0, 0, 0});
        setscores({c.r0, c.r1}, -700);
        EXPECT_EQ(after(c.score), c.resigns ? "resign\n" : "") << c.own << " " << c.r1 << " " << c.score;
    }
}

TEST(ScoreHistory, ShiftsAndOffersDrawsWhileTheScoreStaysStill) {
    setclocks({5000, 5000, 0, 0, 41});
    drawOffers = 0;
    setscores({}, 30);
    // The step from 30 to 77 prevents an offer in this call; the shift then drops the 77, and
    // index 15 takes the 30 beside it.
    recentscores[15] = 77;  // the oldest score still counts in the change sum
    EXPECT_EQ(after(30), "");
    EXPECT_EQ(recentscores[0], 30);
    EXPECT_EQ(recentscores[15], 30);
    // Each row after the first offer misses or just meets one limit: a change of 5 is still enough
    // while 10 is too much, 41 plies are needed, a fourth offer is made but no fifth, and 1000 on
    // the opponent's clock is too little.
    struct Case {
        int score, plies, offers;
        int64_t opp;
        bool offers_draw;
    } cases[] = {
        {35, 41, 0, 5000, true},  {40, 41, 0, 5000, false}, {30, 40, 0, 5000, false},
        {30, 41, 3, 5000, true},  {30, 41, 4, 5000, false}, {30, 41, 0, 1000, false},
    };
    for (const Case& c : cases) {
        setclocks({5000, c.opp, 0, 0, c.plies});
        setscores({}, 30);
        drawOffers = c.offers;
        EXPECT_EQ(after(c.score), c.offers_draw ? "offer draw\n" : "") << c.score << " " << c.plies;
        EXPECT_EQ(drawOffers, c.offers + c.offers_draw);
        EXPECT_EQ(recentscores[0], c.score);
        EXPECT_EQ(recentscores[1], 30);
    }
    plytop = plystack;
    drawOffers = 0;
}

// Two knights count as drawn because they cannot force mate against a bare king, while bishop and
// knight or two bishops can. A single pawn keeps the game alive, as it may promote.
TEST(Adjudication, LackOfForce) {
    struct Case {
        const char* fen;
        bool drawn;
    } cases[] = {
        {"7k/8/8/8/8/8/8/K7 w - -", true},     {"7k/8/8/8/8/8/8/KN6 w - -", true},
        {"7k/8/8/8/8/8/8/KNN5 b - -", true},   {"7k/6n1/8/8/8/8/8/KB6 w - -", true},
        {"6nk/6n1/8/8/8/8/8/KN6 w - -", true}, {"7k/8/8/8/8/8/8/KBN5 w - -", false},
        {"7k/8/8/8/8/8/8/KBB5 w - -", false},  {"7k/8/8/8/8/8/8/KR6 w - -", false},
        {"7k/8/8/8/8/8/P7/K7 w - -", false},   {"7k/8/8/8/8/8/8/KQ6 w - -", false},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(nomatingmaterial(), c.drawn) << c.fen;
    }
}

void play(std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        Move m = parsemove(text);
        ASSERT_NE(moveword(m), 0u) << text;
        domove(m);
        // The list has to be rebuilt for the other side before the next text is parsed.
        refreshroot();
    }
}

// The count is of earlier occurrences, so the first return to the start position gives 1 and the
// second gives 2. After three plies only one knight is home again, a position not seen before. In
// the last stage the position after e7e5 is the one that comes back.
TEST(Adjudication, RepetitionsSinceTheLastIrreversibleMove) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(repetitions(), 0);
    play({"g1f3", "g8f6", "f3g1"});
    EXPECT_EQ(repetitions(), 0);
    play({"f6g8"});
    EXPECT_EQ(repetitions(), 1);
    play({"g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(repetitions(), 2);
    play({"e2e4", "e7e5", "g1f3", "g8f6", "f3g1", "f6g8"});
    EXPECT_EQ(repetitions(), 1);  // the pawn moves cut off the earlier ones
}

TEST(GameFlow, SideChangeKeepsKeyConsistentAndClearsEnPassant) {
    setup("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6");
    ASSERT_NE(epsq, 0);
    // White is already to move, yet the call still clears the en passant square and gives the
    // engine the other colour. A key that kept the old square would differ from computekey below.
    setside(WHITE);
    EXPECT_EQ(epsq, 0);
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(engineSide, BLACK);
    EXPECT_TRUE(positionkey == computekey());
    setside(BLACK);
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(engineSide, WHITE);
    EXPECT_TRUE(positionkey == computekey());
    // black moves, then white is set to move twice in a row: taking the
    // moves back must give each move to its own colour
    play({"e7e6"});
    setside(BLACK);
    play({"d8h4"});
    // After d8h4 it is White's turn. Merely flipping the side for each of the two moves taken back
    // would end with White again, but both moves were Black's, so Black must be to move.
    takeback(2);
    EXPECT_TRUE(positionkey == computekey());
    EXPECT_EQ(side, BLACK);
    EXPECT_TRUE(positionok());
    engineSide = NO_SIDE;
}

}  // namespace
}  // namespace orlek

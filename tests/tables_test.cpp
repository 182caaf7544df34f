// Evaluation tables: the square-difference tables, the piece-square table
// and the mirrored constant tables.
#include <gtest/gtest.h>
#include "eval/eval.h"
#include "eval/tables.h"
#include "movegen/movegen.h"
#include "support.h"

namespace orlek {
namespace {

// Squares number a board 16 wide with the eighth rank in row 4: a8 is 64, a1 is 176 and h8 is 71.
constexpr int sq(const char* name) { return 16 * (12 - (name[1] - '0')) + (name[0] - 'a'); }
// Flips the rank and keeps the file: d4 is 131, in row 8, and goes to row 7 as 115, which is d5.
constexpr int mirror(int s) { return 16 * (15 - (s >> 4)) + (s & 15); }

TEST(Tables, SquareDifferences) {
    testsetup();
    // The tables are indexed by the difference of two squares, which may be negative. Each pair is
    // looked up both ways round, so these tables must be symmetric.
    struct Case { const char* a; const char* b; const DiffTable& table; int value; };
    const Case cases[] = {
        {"a1", "h8", distance, 7},         {"e4", "f6", distance, 2},
        {"e4", "f6", lineorknight, 1},     {"e4", "f7", lineorknight, 0},
        {"e4", "e4", lineorknight, 1},     {"h1", "a8", lineorknight, 1},
        {"e4", "h4", knighttropism, 4},    {"e4", "f6", knighttropism, 6},
        {"e4", "h7", knighttropism, 0},    {"e4", "g5", knighttropism, 6},
        {"e4", "f5", rooktropism, 5},      {"e4", "e5", rooktropism, 10},
        {"e4", "h7", rooktropism, 0},      {"e4", "e7", rooktropism, 1},
        {"e4", "f5", bishoptropism, 6},    {"e4", "e5", bishoptropism, 3},
        {"e4", "e7", bishoptropism, 0},    {"e4", "h7", bishoptropism, 1},
        {"e4", "e5", queentropism, 20},    {"e4", "g6", queentropism, 10},
        {"e4", "e7", queentropism, 5},     {"e4", "e8", queentropism, 0},
        {"e4", "e4", queentropism, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[sq(c.a) - sq(c.b)], c.value) << c.a << " " << c.b;
        EXPECT_EQ(c.table[sq(c.b) - sq(c.a)], c.value) << c.b << " " << c.a;
    }
    // The loop reaches file differences of 8 (index 120).
    EXPECT_EQ(distance[120], 8);
    // The step leads from the first square towards the second: e2 is 164 and e5 is 116, three
    // steps of -16. From a1 to h8 it is one row up and one file right, -15. Squares on no common
    // line give 0.
    EXPECT_EQ(linestep[sq("e2") - sq("e5")], -16);
    EXPECT_EQ(linestep[sq("a1") - sq("h8")], -15);
    EXPECT_EQ(linestep[sq("e4") - sq("f6")], 0);
}

TEST(Tables, PieceSquareValuesAndMirror) {
    testsetup();
    EXPECT_EQ(pst[WHITE_KNIGHT][sq("d4")], 31);
    EXPECT_EQ(pst[BLACK_KNIGHT][sq("d5")], 31);
    EXPECT_EQ(pst[WHITE_KING][sq("g1")], -12);
    EXPECT_EQ(pst[WHITE_PAWN][sq("d6")], 38);
    EXPECT_EQ(pst[WHITE_KNIGHT][sq("a1")], -27);
    EXPECT_EQ(pst[WHITE_QUEEN][sq("a1")], -7);
    EXPECT_EQ(pst[WHITE_BISHOP][sq("d5")], 22);
    EXPECT_EQ(pst[9][sq("a1")], -25);
    // Codes go in pairs, an even one and the odd one after it, for the two colours of a piece.
    // Equal values on mirrored squares keep the evaluation the same for both sides.
    for (int code = 2; code < 16; code += 2)
        for (int s = 64; s < 192; s++) {
            // Half of each 16-wide row lies off the board and has no mirrored value to compare.
            if (!isplaying(s)) continue;
            EXPECT_EQ(pst[code][s], pst[code + 1][mirror(s)]) << code << " " << s;
        }
    // The OR is 0 only if both entries are, here also for squares off the board.
    for (int s = 0; s < 192; s++) EXPECT_EQ(pst[EMPTY][s] | pst[1][s], 0);
}

// Needs no testsetup, as these tables are constants.
TEST(Tables, ConstantTables) {
    EXPECT_EQ(squarecolour[sq("a8")], 1);
    EXPECT_EQ(squarecolour[sq("h1")], 1);
    EXPECT_EQ(squarecolour[sq("a1")], 0);
    EXPECT_EQ(outpost[WHITE][sq("d6")], 20);
    EXPECT_EQ(outpost[BLACK][sq("d3")], 20);
    EXPECT_EQ(outpost[BLACK][sq("c2")], 8);
    EXPECT_EQ(kingsquarepenalty[BLACK][sq("b8")], 0);
    EXPECT_EQ(kingsquarepenalty[BLACK][sq("d8")], 24);
    EXPECT_EQ(kingsquarepenalty[WHITE][sq("a3")], 24);
    EXPECT_EQ(knightedge[sq("a1")], 2);
    EXPECT_EQ(knightedge[sq("a4")], 1);
    EXPECT_EQ(knightedge[sq("b2")], 0);
    EXPECT_EQ(centrepawn[sq("c3")], 1);
    EXPECT_EQ(centrepawn[sq("f6")], 1);
    EXPECT_EQ(centrepawn[sq("b3")], 0);
    EXPECT_EQ(knighttrap[sq("a8")], sq("a7"));
    EXPECT_EQ(knighttrap[sq("h2")], sq("g2"));
    // 0 can mean that there is no such square, because the board itself starts at 64.
    EXPECT_EQ(knighttrap[sq("b2")], 0);
    EXPECT_EQ(bishoptrap[sq("a7")], sq("b6"));
    EXPECT_EQ(bishoptrap[sq("g1")], sq("g3"));
    EXPECT_EQ(bishoptrap[sq("c1")], 0);
    EXPECT_EQ(midgameweight[7], 0);
    EXPECT_EQ(midgameweight[13], 13);
    EXPECT_EQ(midgameweight[33], 33);
    EXPECT_EQ(midgameweight[63], 34);
    // Tests both sides of the drop: 34 at index 33, then 17 at 34 and still at the last index
    // checked, 63.
    EXPECT_EQ(endgameweight[33], 34);
    EXPECT_EQ(endgameweight[34], 17);
    EXPECT_EQ(endgameweight[63], 17);
    EXPECT_EQ(menacevalue[63], 405);
    EXPECT_EQ(idlepenalty[31], 300);
}

}  // namespace
}  // namespace orlek

// Engine driver pieces below the command loop: the sizing rule, move text,
// the root refresh and the board display.
#include <gtest/gtest.h>
#include <string>
#include "engine/engine.h"
#include "search/search.h"
#include "support.h"
#include "tools/tools.h"

namespace orlek {
namespace {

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
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", "e1g1", "OO"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "e8c8", "OOO"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8", "e7d8q", "exd8=Q"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7d8n", "e7d8n", "exd8=N"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7e8R", "e7e8r", "e8=R"},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - -", "e7e8x", "e7e8q", "e8=Q"},
        {"7k/8/8/8/8/8/3p4/4K3 b - -", "d2d1b", "d2d1b", "d1=B"},
        {"4k3/8/8/8/8/8/5q2/4K3 w - -", "e1f2", "e1f2", "Kxf2"},
        {"4k3/8/8/8/8/8/5q2/4K3 b - -", "f2f7", "f2f7", "Qf7"},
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

TEST(MoveText, UnmatchedTextAndTheNullMove) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    for (const char* text : {"e2e5", "e7e5", "e1g1", "e2e4q", "", "e2", "i9i9"})
        EXPECT_EQ(moveword(parsemove(text)), 0u) << text;
    EXPECT_EQ(coordinates(Move{}), "NULL");
    testing::internal::CaptureStdout();
    printsan(Move{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NULL");
    char san[16] = "junk";
    santext(Move{}, san);
    EXPECT_EQ(std::string(san), "");
}

TEST(RefreshRoot, SetsPlyCheckFlagAndRootList) {
    setup("4k3/8/8/8/8/8/4r3/4K3 w - -");
    plytop->flags = 0xABCD0000u | 0x7Eu;
    ply = 5;
    refreshroot();
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(plytop->flags, 0x7Fu);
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

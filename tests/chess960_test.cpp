// Chess960: the castling field in both notations, castling move text in both
// protocols, switching the variant, and games set up through both protocols.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "support.h"
#include "tools/tools.h"
#include "workdir.h"

namespace orlek {
namespace {

class Chess960 : public ::testing::Test {
protected:
    void SetUp() override {
        testsetup();
        chess960 = true;
    }
    void TearDown() override {
        chess960 = false;
        protocol = XBOARD;
        readfen(STARTFEN);
    }
};

std::string fentext() {
    char fen[96];
    writefen(fen);
    return fen;
}

std::string captured(void (*print)(const Move&), const Move& m) {
    ::testing::internal::CaptureStdout();
    print(m);
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

const Move* findkind(int kind) {
    for (const Move* m = movestart[0]; m < movestart[1]; m++)
        if (m->kind == kind) return m;
    return nullptr;
}

// Written back in X-FEN: KQkq for the outermost rook, its file where another
// rook stands further out; read again, the same rooks hold the same rights.
TEST_F(Chess960, CastlingFieldsReadInBothNotationsAndWrittenInXFen) {
    const struct {
        const char *in, *out;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 00"},
        {"1rk3r1/pppppppp/8/8/8/8/PPPPPPPP/1RK3R1 w GBgb - 0 1", "1rk3r1/pppppppp/8/8/8/8/PPPPPPPP/1RK3R1 w KQkq - 00"},
        {"2r1kr2/8/8/8/8/8/8/1R2K1R1 w GBfc -", "2r1kr2/8/8/8/8/8/8/1R2K1R1 w KQkq - 00"},
        {"4k3/8/8/8/8/8/8/1K3RR1 w F -", "4k3/8/8/8/8/8/8/1K3RR1 w F - 00"},
        {"r3k1rr/8/8/8/8/8/8/4K3 b g -", "r3k1rr/8/8/8/8/8/8/4K3 b g - 00"},
        {"rr2k3/8/8/8/8/8/8/R3KR1R w HKb -", "rr2k3/8/8/8/8/8/8/R3KR1R w Kb - 00"},
        {"4k3/8/8/8/8/8/8/RR2K3 w B -", "4k3/8/8/8/8/8/8/RR2K3 w B - 00"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(readfen(c.in)) << c.in;
        EXPECT_EQ(fentext(), c.out) << c.in;
        const int rights = castle;
        int rooks[4];
        std::memcpy(rooks, castlerook, sizeof rooks);
        ASSERT_TRUE(readfen(c.out));
        EXPECT_EQ(castle, rights) << c.out;
        for (int i = 0; i < 4; i++)
            if (castle & (1 << i)) {
                EXPECT_EQ(castlerook[i], rooks[i]) << c.out;
            }
    }
}

TEST_F(Chess960, RightWithoutItsKingOrRookIsRefusedAndChangesNothing) {
    for (const char* fen : {
             "4k3/8/8/8/8/8/8/4K3 w K -",     // no rook
             "4k3/8/8/8/8/8/4K3/R6R w KQ -",  // king off its back rank
             "4k3/8/8/8/8/8/8/R3K2R w E -",   // the king's own file
             "4k3/8/8/8/8/8/8/R3K2R w B -",   // no rook on that file
             "4k3/8/8/8/8/8/8/R3KR1R w FH -", // two rooks for one right
             "4k3/8/8/8/8/8/8/R3K2R w k -",   // black has no rook
             "4k3/8/8/8/8/8/8/R3K2R w K1 -",
         }) {
        ASSERT_TRUE(readfen("r3k2r/8/8/8/8/8/8/R3K2R b Kq -"));
        const std::string before = fentext();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(readfen(fen)) << fen;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error in fen: castle rights") << fen;
        EXPECT_EQ(fentext(), before) << fen;
    }
}

TEST_F(Chess960, StandardChessKeepsItsOwnCastlingField) {
    chess960 = false;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(readfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error in fen: castle rights");
    ASSERT_TRUE(readfen("1rk3r1/pppppppp/8/8/8/8/PPPPPPPP/1RK3R1 w KQkq -"));
    EXPECT_EQ(castle, 0);  // no king and rook on their standard squares
}

// King on g1 castling short stays where it is; castling long it crosses
// the rook's destination.
TEST_F(Chess960, CastlingTextInEachProtocol) {
    const struct {
        int protocol;
        bool variant;
        const char *fen, *shorttext, *longtext, *shortsan;
    } cases[] = {
        {UCI, true, "4k3/8/8/8/8/8/8/R5KR w HA -", "g1h1", "g1a1", "O-O"},
        {XBOARD, true, "4k3/8/8/8/8/8/8/R5KR w HA -", "O-O", "O-O-O", "O-O"},
        {XBOARD, false, "4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1g1", "e1c1", "O-O"},
        {UCI, false, "4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1g1", "e1c1", "O-O"},
    };
    for (const auto& c : cases) {
        protocol = c.protocol;
        chess960 = c.variant;
        ASSERT_TRUE(readfen(c.fen));
        const Move* shortcastle = findkind(CASTLE_SHORT);
        const Move* longcastle = findkind(CASTLE_LONG);
        ASSERT_TRUE(shortcastle && longcastle) << c.fen;
        EXPECT_EQ(captured(printmove, *shortcastle), c.shorttext);
        EXPECT_EQ(captured(printmove, *longcastle), c.longtext);
        EXPECT_EQ(captured(printsan, *shortcastle), c.shortsan);
        EXPECT_EQ(moveword(parsemove(c.shorttext)), moveword(*shortcastle)) << c.shorttext;
        EXPECT_EQ(moveword(parsemove(c.longtext)), moveword(*longcastle)) << c.longtext;
    }
    // xboard's variant takes the king taking its rook too; standard chess
    // reads "O-O" as no move.
    protocol = XBOARD;
    chess960 = true;
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/8/R5KR w HA -"));
    EXPECT_EQ(parsemove("g1a1").kind, CASTLE_LONG);
    chess960 = false;
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/8/R3K2R w KQ -"));
    EXPECT_EQ(moveword(parsemove("O-O")), 0u);
}

// A king step to the castling king's destination stays a king step.
TEST_F(Chess960, KingTakingRookIsCastlingAndKingStepIsNot) {
    protocol = UCI;
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/8/5K1R w H -"));
    EXPECT_EQ(parsemove("f1g1").kind, KING_QUIET);
    EXPECT_EQ(parsemove("f1h1").kind, CASTLE_SHORT);
}

// Castling where the king stays, swaps with its rook or passes it: the key
// keyafter foretells is the one the move leaves, and the bitboards follow.
TEST_F(Chess960, CastlingKeysAndBitboards) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/R5KR w HA -", "4k3/8/8/8/8/8/8/1RK4R w HB -",
                            "4k3/8/8/8/8/8/8/5KR1 w G -", "rk5r/8/8/8/8/8/8/4K3 b ha -"}) {
        ASSERT_TRUE(readfen(fen)) << fen;
        ASSERT_NE(findkind(CASTLE_SHORT), nullptr) << fen;
        for (const Move* m = movestart[0]; m < movestart[1]; m++) {
            if (m->kind != CASTLE_SHORT && m->kind != CASTLE_LONG) continue;
            const HashKey foretold = keyafter(*m);
            domove(*m);
            EXPECT_TRUE(positionkey == foretold) << fen << " " << int(m->kind);
            EXPECT_TRUE(positionok()) << fen << " " << int(m->kind);
            unmove();
            EXPECT_TRUE(positionok()) << fen;
        }
    }
}

TEST_F(Chess960, FlipMirrorsRightsWithTheirFiles) {
    ASSERT_TRUE(readfen("r3k1rr/8/8/8/8/8/8/RK3RR1 b gqQF -"));
    flipposition();
    EXPECT_EQ(fentext(), "rk3rr1/8/8/8/8/8/8/R3K1RR w GQfq - 00");
    EXPECT_EQ(castlerook[castleright(WHITE, false)], 182);  // g1
}

// Into Chess960 the game goes on; back to standard chess, rights that
// standard chess cannot have are dropped.
TEST_F(Chess960, SwitchingTheVariant) {
    chess960 = false;
    ASSERT_TRUE(readfen(STARTFEN));
    domove(*findkind(PAWN_DOUBLE));
    setvariant(true);
    EXPECT_TRUE(chess960);
    EXPECT_EQ(pliesplayed(), 1);
    ASSERT_TRUE(readfen("1r4kr/8/8/8/8/8/8/R3K2R b HAhb - 0 1"));
    setvariant(false);
    EXPECT_FALSE(chess960);
    EXPECT_EQ(fentext(), "1r4kr/8/8/8/8/8/8/R3K2R b KQ - 00");
}

}  // namespace
}  // namespace orlek

namespace {

using orlektest::Workdir;

// Castling long mates: b1 and a1 go to c1 and d1.
const char* const MATEFEN = "2rkr3/2p1p3/8/8/8/8/8/RK6 w Q - 0 1";

// Each search is waited for: a line arriving during it would cut it short.
std::string converse(const std::vector<std::pair<std::string, std::string>>& steps) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5\n");
    orlektest::Session s(w);
    for (const auto& [lines, answer] : steps) {
        const size_t from = s.out().size();
        s.send(lines);
        EXPECT_NE(s.waitfor(answer, from), std::string::npos) << "no " << answer << " in\n" << s.out();
    }
    return s.finish().out;
}

TEST(Chess960Protocol, XboardVariantUntilNewWithoutIt) {
    const std::string out = converse({
        {std::string("xboard\nprotover 2\nsd 3\npost\nnew\nvariant fischerandom\nsetboard ") + MATEFEN + "\ngo\n",
         "move O-O-O\n"},
        {"new\nvariant fischerandom\nforce\ngo\n", "move "},
        {"new\nsetboard 2rkr3/2p1p3/8/8/8/8/8/RK6 w A -\nping 1\n", "pong 1"},
    });
    EXPECT_NE(out.find(" O-O-O+"), std::string::npos) << "thinking line\n" << out;
    EXPECT_EQ(out.find("( "), std::string::npos) << "the book in a Chess960 game\n" << out;
    EXPECT_NE(out.find("error in fen: castle rights"), std::string::npos) << "still Chess960 after new\n" << out;
}

TEST(Chess960Protocol, UciKingTakesRook) {
    const std::string out = converse({
        {std::string("uci\nsetoption name UCI_Chess960 value true\nposition fen ") + MATEFEN + "\ngo depth 2\n",
         "bestmove b1a1"},
        {std::string("position fen ") + MATEFEN + " moves b1a1\nisready\n", "readyok"},
    });
    EXPECT_EQ(out.find("illegal move"), std::string::npos) << out;
}

}  // namespace

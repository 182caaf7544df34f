// Generation order and scores, exchange evaluation, the capture generator,
// move validation and the move-buffer guard.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "support.h"

namespace orlek {
namespace {

// The board is 16 squares wide, with the eighth rank in row 4 and the first in row 11: a8 is 64,
// e4 is 16 * 8 + 4 = 132, a1 is 176.
constexpr int sq(const char* name) { return 16 * (12 - (name[1] - '0')) + (name[0] - 'a'); }

std::string text(const Move& m) {
    std::string s{char('a' + (m.from & 7)), char('0' + 12 - (m.from >> 4)), char('a' + (m.to & 7)),
                  char('0' + 12 - (m.to >> 4))};
    // Piece codes come in pairs, one per colour, with knights at 4 and 5; a queen, 14 or 15, gives
    // index 12 or 13.
    if (m.kind == PROMOTION) s += "  nn    bbrrqq"[m.piece - 2];
    return s;
}

// Returns a copy, so a list taken earlier survives the next gen or genc, which write to the same
// buffer.
std::vector<Move> rootlist() { return std::vector<Move>(movestart[0], movestart[1]); }

// The moves of the piece on `from` in list order, as text.
std::string movesfrom(const std::vector<Move>& list, int from) {
    std::string out;
    for (const Move& m : list) {
        if (m.from != from) continue;
        if (!out.empty()) out += ' ';
        out += text(m);
    }
    return out;
}

// The pointer leads into the list passed in. With a temporary from rootlist() it may be read only
// within the same full expression, so moves kept for later are copied.
const Move* findmove(const std::vector<Move>& list, const std::string& t) {
    for (const Move& m : list)
        if (text(m) == t) return &m;
    return nullptr;
}

class Gen : public ::testing::Test {
protected:
    void SetUp() override { testsetup(); }
    void setup(const char* fen) { ASSERT_TRUE(readfen(fen)) << fen; }
};

TEST_F(Gen, StartPositionOrder) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    std::string all;
    for (const Move& m : rootlist()) all += text(m) + ' ';
    EXPECT_EQ(all,
              "a2a4 a2a3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 e2e4 e2e3 f2f4 f2f3 g2g4 g2g3 h2h4 h2h3 "
              "b1a3 b1c3 g1f3 g1h3 ");
}

// White's captures towards the h file come before those towards the a file, then the step; each
// promotion square yields q, r, b, n in turn.
TEST_F(Gen, PawnOrderCapturesEnPassantThenSteps) {
    setup("3r1r2/4P3/8/8/8/8/8/K6k w - -");
    EXPECT_EQ(movesfrom(rootlist(), sq("e7")),
              "e7f8q e7f8r e7f8b e7f8n e7d8q e7d8r e7d8b e7d8n e7e8q e7e8r e7e8b e7e8n");
    setup("4k3/8/5n2/3pP3/8/8/8/4K3 w - d6");
    EXPECT_EQ(movesfrom(rootlist(), sq("e5")), "e5f6 e5d6 e5e6");
    EXPECT_EQ(findmove(rootlist(), "e5d6")->kind, EN_PASSANT);
    setup("4k3/8/8/8/3Pp3/8/8/4K3 b - d3");
    EXPECT_EQ(movesfrom(rootlist(), sq("e4")), "e4d3 e4e3");
}

TEST_F(Gen, CastlingFollowsFlagAndAttackedSquares) {
    setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    ASSERT_NE(findmove(rootlist(), "e1g1"), nullptr);
    EXPECT_EQ(findmove(rootlist(), "e1g1")->kind, CASTLE_SHORT);
    EXPECT_EQ(findmove(rootlist(), "e1c1")->kind, CASTLE_LONG);
    // No piece gives check here: the flag alone, set by hand, must be enough to stop gen from
    // castling.
    plytop->flags |= IN_CHECK;
    gen();
    EXPECT_EQ(findmove(rootlist(), "e1g1"), nullptr);
    EXPECT_EQ(findmove(rootlist(), "e1c1"), nullptr);
    setup("4k3/8/8/8/8/8/b7/R3K2R w KQ -");  // only b1 attacked
    EXPECT_NE(findmove(rootlist(), "e1c1"), nullptr);
    EXPECT_NE(findmove(rootlist(), "e1g1"), nullptr);
    setup("4kr2/8/8/8/8/8/8/R3K2R w KQ -");  // f1 attacked
    EXPECT_EQ(findmove(rootlist(), "e1g1"), nullptr);
    EXPECT_NE(findmove(rootlist(), "e1c1"), nullptr);
}

TEST_F(Gen, Scores) {
    setup("4k3/8/2p5/3q4/4P3/8/8/4K3 w - -");
    EXPECT_EQ(findmove(rootlist(), "e4d5")->score, 7000000 + 975 + 27 - 24);
    setup("4k3/8/2p5/3p4/8/8/8/3QK3 w - -");
    // The -875 is the exchange value: 100 for the pawn won, less 975 for the queen lost to c6. The
    // promotion below carries -100 because the b8 rook takes on a8.
    EXPECT_EQ(findmove(rootlist(), "d1d5")->score, 5100000 - 875 - 100 + 14 - (-1));
    setup("1r2k3/P7/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(findmove(rootlist(), "a7a8q")->score, 5099975 - 100);
    setup("4k3/8/8/8/8/8/8/1N2K3 w - -");
    // Both tables are indexed by from * 64 + to on a 64-square board. A history of 3 over 2 tries
    // gives 3 * 8192 / 2 = 12288; b1c3 gets no tries here and keeps its full 8192.
    history[WHITE][square64(sq("e1")) * 64 + square64(sq("d1"))] = 3;
    tries[WHITE][square64(sq("e1")) * 64 + square64(sq("d1"))] = 2;
    history[WHITE][square64(sq("b1")) * 64 + square64(sq("c3"))] = 1;
    gen();
    EXPECT_EQ(findmove(rootlist(), "e1d1")->score, (3 << 13) / 2);
    EXPECT_EQ(findmove(rootlist(), "e1d2")->score, 0);
    EXPECT_EQ(findmove(rootlist(), "b1c3")->score, 25 - 3 + (1 << 13));
}

// Values are from the capturing side's view. On e5 the knights and rooks go off in pairs: 100 -
// 325 + 325 - 500 + 500 = 100. A king that takes a guarded piece counts as lost at 20002. A
// promotion counts as a plain pawn move, so a7a8 costs 100 with nothing added for the new queen.
TEST_F(Gen, SeeOnWorkedExchanges) {
    struct Case { const char* fen; const char* from; const char* to; int value; };
    const Case cases[] = {
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - -", "e4", "d5", 325},
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "d1", "d5", -875},
        {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - -", "d2", "d5", 100},
        {"k3r3/8/2n5/4p3/8/5N2/4R3/4R2K w - -", "f3", "e5", 100},
        {"3rk3/8/8/8/8/8/3p4/4K3 w - -", "e1", "d2", 100 - 20002},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - -", "a7", "a8", -100},
        {"4k3/8/8/3p4/4P3/8/8/B3K3 w - -", "e4", "d5", 100},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(see(sq(c.from), sq(c.to)), c.value) << c.fen;
    }
}

// The first argument is the side that would suffer the attack, so black's king on e8 is what
// reaches e7 but not e6.
TEST_F(Gen, AttackTestCountsTheEnemyKing) {
    setup("4k3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(attacked(WHITE, sq("e7")), 1);
    EXPECT_EQ(attacked(WHITE, sq("e6")), 0);
    EXPECT_EQ(attacked(BLACK, sq("d2")), 1);
}

// At ply n gen writes from movestart[n - 1] and stores the end in movestart[n]. With one entry
// fewer than MAXMOVES free it must write no move yet still set the end, or a stale list would
// show; with exactly MAXMOVES free it generates as usual.
TEST_F(Gen, MoveBufferGuardLeavesAnEmptyList) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    Move* const saved = movestart[1];
    ply = 2;
    movestart[1] = movestack + MOVESTACK_SIZE - MAXMOVES + 1;
    EXPECT_FALSE(genroom());
    EXPECT_EQ(gen(), movestart[1]);
    EXPECT_EQ(movestart[2], movestart[1]);
    EXPECT_EQ(genc(), 0);
    EXPECT_EQ(movestart[2], movestart[1]);
    movestart[1] = movestack + MOVESTACK_SIZE - MAXMOVES;
    EXPECT_TRUE(genroom());
    EXPECT_EQ(gen() - movestart[1], 20);
    // No movestart slot is left for the end of a list at this ply, so genroom refuses however much
    // buffer is free.
    ply = MOVESTART_SIZE;
    EXPECT_FALSE(genroom());
    ply = 1;
    movestart[1] = saved;
}

// Replaces the root list with genc's. The count of 1 or 0 passed out through kingtaken tells
// whether the enemy king can be captured.
std::vector<Move> captures(int* kingtaken = nullptr) {
    const int k = genc();
    if (kingtaken) *kingtaken = k;
    return rootlist();
}

TEST_F(Gen, CaptureGeneratorStopsAfterAKingCapture) {
    setup("4k3/8/8/8/8/1p6/4R3/N3K3 b - -");
    domove(*findmove(rootlist(), "e8e7"));  // leaves the king en prise
    // Back to the root ply after domove, so that genc writes where rootlist() reads.
    ply = 1;
    int kingtaken = 0;
    const auto list = captures(&kingtaken);
    EXPECT_EQ(kingtaken, 1);
    // The knight could also take on b3, but the king capture stands alone in the list.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(text(list[0]), "e2e7");
    setup("4k3/8/8/8/8/1p6/3R4/N3K3 w - -");
    EXPECT_EQ(captures(&kingtaken).size(), 1u);  // a1b3
    EXPECT_EQ(kingtaken, 0);
}

TEST_F(Gen, CaptureGeneratorPromotesToQueensOnly) {
    setup("r3k3/1P6/8/8/8/8/8/4K3 w - -");
    auto list = captures();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(text(list[0]), "b7a8q");
    EXPECT_EQ(list[0].score, 6900000 + 500);
    EXPECT_EQ(text(list[1]), "b7b8q");
    EXPECT_EQ(list[1].score, 5100000 - 100);
    setup("n3k3/1P6/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(captures()[0].score, 6900000 + 325);
}

TEST_F(Gen, CaptureGeneratorCastlesOnlyOutOfCheck) {
    setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    auto list = captures();
    EXPECT_NE(findmove(list, "e1g1"), nullptr);
    EXPECT_NE(findmove(list, "e1c1"), nullptr);
    setup("4k3/4r3/8/8/8/8/8/R3K2R w KQ -");
    plytop->flags = 0;  // the king's own square is what counts
    list = captures();
    EXPECT_EQ(findmove(list, "e1g1"), nullptr);
    EXPECT_EQ(findmove(list, "e1c1"), nullptr);
}

TEST_F(Gen, CaptureGeneratorWritesNoQuietMove) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                            "r3k2r/1P6/8/4pP2/8/8/6p1/R3K2R w KQkq e6", "r3k2r/1P6/8/8/5pP1/8/6p1/R3K2R b KQkq g3"}) {
        setup(fen);
        const auto full = rootlist();
        size_t expected = 0;
        // Kinds up to CASTLE_LONG are the ones genc writes, so counting them in gen's list, with
        // queen promotions only, gives the expected size: ten in the first position, eight
        // captures and two castlings. This works because no king can be taken in these positions.
        for (const Move& m : full)
            expected += m.kind <= CASTLE_LONG && (m.kind != PROMOTION || (m.piece & 14) == 14);
        const auto list = captures();
        EXPECT_EQ(list.size(), expected) << fen;
        for (const Move& m : list) {
            EXPECT_LE(m.kind, CASTLE_LONG) << fen;
            if (m.kind == PROMOTION) {
                EXPECT_EQ(m.piece & 14, 14) << fen;
            }
        }
    }
}

// A move copied from one position is tried on others that differ in a single point, and must be
// refused as soon as it no longer fits.
TEST_F(Gen, ValidMove) {
    setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const Move castling = *findmove(rootlist(), "e1g1");
    EXPECT_EQ(validmove(castling), 1);
    EXPECT_EQ(validmove(wordmove(0)), 0);
    // a1 holds a rook, so the piece does not match; the black rook's move after it fails because
    // white is to move.
    EXPECT_EQ(validmove(Move{QUIET, uint8_t(sq("a1")), uint8_t(sq("a2")), WHITE_QUEEN, 0}), 0);
    EXPECT_EQ(validmove(Move{QUIET, uint8_t(sq("a8")), uint8_t(sq("a7")), BLACK_ROOK, 0}), 0);
    plytop->flags |= IN_CHECK;
    EXPECT_EQ(validmove(castling), 0);
    // In turn: the right to castle short is gone, g1 is occupied, f1 is attacked.
    for (const char* fen : {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", "r3k2r/8/8/8/8/8/8/R3K1NR w KQkq -",
                            "r3kr2/8/8/8/8/8/8/R3K2R w KQq -"}) {
        setup(fen);
        EXPECT_EQ(validmove(castling), 0) << fen;
    }

    setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    const Move ep = *findmove(rootlist(), "e5d6");
    EXPECT_EQ(validmove(ep), 1);
    setup("4k3/8/8/3pP3/8/8/8/4K3 w - -");
    EXPECT_EQ(validmove(ep), 0);

    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    const Move twostep = *findmove(rootlist(), "e2e4");
    // Both squares must be empty: the knight stands on the target e4, then on e3 in between.
    for (const char* fen : {"rnbqkb1r/pppppppp/8/8/4n3/8/PPPPPPPP/RNBQKBNR w KQkq -",
                            "rnbqkb1r/pppppppp/8/8/8/4n3/PPPPPPPP/RNBQKBNR w KQkq -"}) {
        setup(fen);
        EXPECT_EQ(validmove(twostep), 0) << fen;
    }

    setup("4k3/8/8/3p4/8/8/8/3QK3 w - -");
    const Move take = *findmove(rootlist(), "d1d5");
    EXPECT_EQ(validmove(take), 1);
    setup("4k3/8/8/8/8/8/8/3QK3 w - -");
    EXPECT_EQ(validmove(take), 0);
    setup("4k3/8/8/3p4/8/3P4/8/3QK3 w - -");
    EXPECT_EQ(validmove(take), 0);

    setup("r3k3/1P6/8/8/8/8/8/4K3 w - -");
    for (int piece : {WHITE_ROOK, WHITE_QUEEN})
        EXPECT_EQ(validmove(Move{PROMOTION, uint8_t(sq("b7")), uint8_t(sq("b8")), uint8_t(piece), 0}), 1);
    // c8 is empty, so the pawn has nothing to take diagonally.
    EXPECT_EQ(validmove(Move{PROMOTION, uint8_t(sq("b7")), uint8_t(sq("c8")), WHITE_QUEEN, 0}), 0);
}

}  // namespace
}  // namespace orlek

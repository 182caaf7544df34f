// FEN reading and writing, keys, and make/unmake of every move kind.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "support.h"

namespace orlek {
namespace {

// Drives the position code through its global state: readfen fills the board, piece lists, key and
// root move list, and the tests compare those globals directly. The move tests take moves from the
// root list, play them with domove, look at the result and mostly go back with unmove. testsetup
// runs before the first readfen of each test. Squares count from 64 at a8, one more per file and
// 16 more per rank down, so e4 is 132 and a1 is 176. Castling bits are 4 and 8 for white's short
// and long side, 1 and 2 for black's.
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

std::string fen() {
    char buffer[90];
    writefen(buffer);
    return buffer;
}

// Takes a plain function pointer, so a lambda passed here cannot capture; callers hand it data
// through static variables. unmove fits as it stands.
std::string captured(void (*action)()) {
    ::testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

class Fen : public ::testing::Test {
protected:
    void SetUp() override { testsetup(); }
};

// The input has four fields and the writer adds the half-move count as a fifth, in at least two
// digits, hence the " 00" after each text.
TEST_F(Fen, RoundTripsAppendTheHalfMoveCount) {
    for (const char* text : {START, KIWIPETE, "8/8/8/8/8/8/8/K6k b - -",
                             "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6",
                             "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
                             "r3k3/8/8/8/8/8/8/4K2R b Kq -"}) {
        ASSERT_TRUE(readfen(text)) << text;
        EXPECT_EQ(fen(), std::string(text) + " 00");
        EXPECT_TRUE(positionok()) << text;
    }
}

TEST_F(Fen, ReadsOnlyTheFirstFourFieldsInAnyForm) {
    ASSERT_TRUE(readfen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;"));
    EXPECT_EQ(fen(), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 00");
    const HashKey key = positionkey;
    // Castling letters in another order, the counters 7 and 3 and the line end must change
    // nothing: same rights, same key, and the half-move count stays 0 despite the 7.
    ASSERT_TRUE(readfen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w qkQK - 7 3\r\n"));
    EXPECT_EQ(castle, 15);
    EXPECT_EQ(fifty, 0);
    EXPECT_TRUE(positionkey == key);
}

// Slot 0 belongs to the king. The other pieces take slots in the order the FEN text names them,
// from a8 to h1, so white's pawns come before its back rank.
TEST_F(Fen, FillsListsInReadingOrder) {
    ASSERT_TRUE(readfen("8/8/8/8/8/8/8/K6k b - - 0 1"));
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(castle, 0);
    EXPECT_EQ(epsq, 0);
    EXPECT_EQ(piecelist[WHITE][0], 176);
    EXPECT_EQ(piecelist[BLACK][0], 183);
    EXPECT_EQ(piececount[WHITE_KING], 1);
    EXPECT_EQ(piececount[BLACK_KING], 1);
    ASSERT_TRUE(readfen(START));
    for (int slot = 1; slot <= 8; slot++) EXPECT_EQ(piecelist[WHITE][slot], 159 + slot);  // a2..h2
    // 180 (e1) is absent because the king there already holds slot 0.
    const int pieces[7] = {176, 177, 178, 179, 181, 182, 183};
    for (int slot = 9; slot < 16; slot++) EXPECT_EQ(piecelist[WHITE][slot], pieces[slot - 9]);
    // Pawns add nothing to this sum: queen 12, two rooks at 5 and four minor pieces at 3 make 34.
    EXPECT_EQ(material[WHITE], 34);
    EXPECT_EQ(material[BLACK], 34);
}

TEST_F(Fen, ResetsTheGameAndSetsUpTheRoot) {
    ASSERT_TRUE(readfen(START));
    // Leaves traces of a game in progress (a move made, history, a killer, a hash entry, old
    // scores), so that the second readfen has something to clear.
    domove(movestart[0][0]);
    history[1][100] = 7;
    killer1[3] = 99;
    hashstore(BOUND_EXACT, 5, 10, 1234, 0);
    for (int& s : recentscores) s = 55;
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/4r3/4K3 w - - 30 40"));
    EXPECT_EQ(plytop, plystack);
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(fifty, 0);
    EXPECT_EQ(history[1][100], 0u);
    // tries restarts from one, unlike history, which restarts from zero.
    EXPECT_EQ(tries[1][100], 1u);
    EXPECT_EQ(killer1[3], 0u);
    EXPECT_EQ(hashused(), 0u);
    for (int s : recentscores) EXPECT_EQ(s, evaluate());
    EXPECT_EQ(plystack[0].flags & IN_CHECK, IN_CHECK);
    // The root list is not filtered for legality: d2 and f2 are counted although the rook on e2
    // attacks them.
    EXPECT_EQ(movestart[1] - movestart[0], 5);  // the king's five steps
}

TEST_F(Fen, DropsRightsWithoutKingOrRookAtHome) {
    ASSERT_TRUE(readfen("r3k3/8/8/8/8/8/8/R4K1R w KQkq -"));
    // White's king is on f1, which drops 4 and 8, and h8 has no rook, which drops 1; black's long
    // side, 2, is left.
    EXPECT_EQ(castle, 2);
    ASSERT_TRUE(readfen("1r2k2r/8/8/8/8/8/8/R3K2R b KQkq -"));
    // Just the a8 rook is missing, so 15 loses 2 and becomes 13.
    EXPECT_EQ(castle, 4 | 8 | 1);
    EXPECT_TRUE(positionkey == computekey());
}

// The square is kept when it is empty, on the right rank for the side to move, and has the enemy
// pawn in front of it. No pawn able to capture is required: the first case keeps 100 with white's
// pawn on e4. domove is stricter, as the double-step test shows.
TEST_F(Fen, KeepsTheEnPassantSquareOnlyWithAPawnToTake) {
    struct Case { const char* text; int epsq; };
    const Case cases[] = {
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 100},
        {"rnbqkbnr/pppp1ppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 0},   // no pawn on e5
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3", 0},   // rank of the mover
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e6", 0},   // wrong side
        {"rnbqkb1r/pppp1ppp/4n3/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 0}, // square occupied
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq 6", 0},    // digit alone
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq", 0},      // field missing
    };
    for (const Case& c : cases) {
        // Loads a position with the square set first, so that a value left over from the previous
        // read would show up as 100 where 0 is expected.
        ASSERT_TRUE(readfen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"));
        ASSERT_TRUE(readfen(c.text)) << c.text;
        EXPECT_EQ(epsq, c.epsq) << c.text;
        EXPECT_TRUE(positionkey == computekey()) << c.text;
    }
}

TEST_F(Fen, RefusedTextLeavesThePreviousPositionIntact) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"rnbqkbnr/pppp#ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"rnbqkbnr/pppp?ppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"rnbqkbnrp/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -", "error in fen: placement"},
        {"rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "error in fen: placement"},
        {"4k3/8/8/8/8/8/8/4K2K w - -", "error in fen: placement"},
        {"8/8/8/8/8/8/8/4K3 w - -", "error in fen: placement"},
        {"4k3/8/NNNNNNNN/8/8/NNNNNNNN/8/4K3 w - -", "error in fen: placement"},
        {"3Pk3/8/8/8/8/8/8/4K3 w - -", "error in fen: placement"},
        {"4k3/8/8/8/8/8/8/3pK3 w - -", "error in fen: placement"},
        {"4k3/8/8/8/8/8/8/4K2r b - -", "error in fen: placement"},  // white, not to move, in check
        {"", "error in fen: placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -", "error in fen: no stm"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -", "error in fen: castle rights"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9", "error in fen: ep sq"},
    };
    ASSERT_TRUE(readfen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"));
    // Moves off the root and lists the replies in movestart[1] to movestart[2], so a refused read
    // that reset the ply or rebuilt the lists would be noticed.
    domove(movestart[0][0]);
    plytop->flags = 0;
    gen();
    PositionState before, after;
    saveposition(before);
    PlyRecord* const top = plytop;
    const int plybefore = ply;
    const std::vector<Move> list(movestart[1], movestart[2]);
    // Static because the lambda below must stay free of captures to become a function pointer.
    static const char* text;
    for (const Case& c : cases) {
        text = c.text;
        // The comparison is exact, so the message must come without a line end.
        EXPECT_EQ(captured([] { EXPECT_FALSE(readfen(text)); }), c.message) << c.text;
        saveposition(after);
        EXPECT_TRUE(before == after) << c.text;
        EXPECT_EQ(plytop, top);
        EXPECT_EQ(ply, plybefore);
        ASSERT_EQ(movestart[2] - movestart[1], ptrdiff_t(list.size()));
        for (size_t i = 0; i < list.size(); i++) EXPECT_EQ(moveword(movestart[1][i]), moveword(list[i]));
    }
}

TEST_F(Fen, WriterShowsLargeHalfMoveCountsInFull) {
    ASSERT_TRUE(readfen("8/8/8/8/8/8/8/K6k w - -"));
    for (auto [count, tail] : {std::pair{7, " 07"}, {15, " 15"}, {100, " 100"}, {123, " 123"}}) {
        // Sets the counter directly, as readfen leaves it at 0 for a four-field text.
        fifty = count;
        const std::string text = fen();
        EXPECT_EQ(text.substr(text.size() - std::string(tail).size()), tail);
    }
}

TEST_F(Fen, KeysFollowSideCastlingAndEnPassant) {
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/8/4K3 w - -"));
    const HashKey white = positionkey;
    ASSERT_TRUE(readfen("4k3/8/8/8/8/8/8/4K3 b - -"));
    // Changing the side to move inverts all bits of the key, so the two keys are exact
    // complements.
    EXPECT_TRUE(positionkey == ~white);
    // Having no castling rights also has a nonzero key of its own.
    EXPECT_FALSE(castlekey(0) == (HashKey{0, 0}));
    ASSERT_TRUE(readfen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"));
    const HashKey withep = positionkey;
    ASSERT_TRUE(readfen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"));
    EXPECT_FALSE(positionkey == withep);
}

// Every global a move may change, besides the position itself.
struct Globals {
    PositionState position;
    int ply;
    PlyRecord* plytop;
};

Globals globals() {
    Globals g;
    saveposition(g.position);
    g.ply = ply;
    g.plytop = plytop;
    return g;
}

void expectsame(const Globals& a, const Globals& b, const Move& m) {
    EXPECT_TRUE(a.position == b.position) << "kind " << int(m.kind) << " from " << int(m.from) << " to " << int(m.to);
    EXPECT_EQ(a.ply, b.ply);
    EXPECT_EQ(a.plytop, b.plytop);
}

// keyafter foretells the key each move leaves.
TEST(MakeUnmake, RestoresEveryGlobalForEveryKind) {
    testsetup();
    // Indexed by move kind, so it must be longer than the highest one, KING_QUIET.
    bool seen[9] = {};
    for (const char* text : {KIWIPETE, "r3k2r/1P6/8/4pP2/8/8/6p1/R3K2R w KQkq e6",
                             "r3k2r/1P6/8/8/5pP1/8/6p1/R3K2R b KQkq g3", "4k3/8/8/8/8/8/3p4/4K3 w - -"}) {
        ASSERT_TRUE(readfen(text)) << text;
        const Globals before = globals();
        for (Move* m = movestart[0]; m < movestart[1]; m++) {
            seen[m->kind] = true;
            const int mover = side;
            // Must be asked before domove, since it works from the position the move is played in.
            const HashKey foretold = keyafter(*m);
            EXPECT_EQ(domove(*m), mover ^ 1);
            EXPECT_TRUE(positionok());
            EXPECT_TRUE(positionkey == foretold) << "kind " << int(m->kind) << " from " << int(m->from);
            EXPECT_EQ(ply, before.ply + 1);
            unmove();
            expectsame(before, globals(), *m);
        }
    }
    // Guards the test itself: if the positions above stopped producing some kind, that kind would
    // otherwise go untested without notice.
    for (int kind = CAPTURE; kind <= KING_QUIET; kind++) EXPECT_TRUE(seen[kind]) << kind;
}

// Searches the root list, so it must be called with the root position on the board. A piece of 0
// matches any; promotions need it, because several share the same two squares. On a miss it
// records a failure and returns a zeroed move, and the test runs on.
Move find(int kind, int from, int to, int piece = 0) {
    for (Move* m = movestart[0]; m < movestart[1]; m++)
        if (m->kind == kind && m->from == from && m->to == to && (!piece || m->piece == piece)) return *m;
    ADD_FAILURE() << "no move " << kind << " " << from << "-" << to;
    return Move{};
}

TEST(MakeUnmake, DoubleStepSetsEnPassantOnlyWithAPawnBeside) {
    testsetup();
    ASSERT_TRUE(readfen("4k3/8/8/8/3p4/8/4P3/4K3 w - -"));
    // e2 to e4 lands beside the pawn on d4, so e3 (148) is set. In the second position the pawn
    // stands on c4, one file too far away, and the square stays 0.
    domove(find(PAWN_DOUBLE, 164, 132));
    EXPECT_EQ(epsq, 148);
    ASSERT_TRUE(readfen("4k3/8/8/8/2p5/8/4P3/4K3 w - -"));
    domove(find(PAWN_DOUBLE, 164, 132));
    EXPECT_EQ(epsq, 0);
}

TEST(MakeUnmake, EnPassantRecordsTheTakenPawnsSlot) {
    testsetup();
    ASSERT_TRUE(readfen("4k3/8/8/3pP3/8/8/8/4K3 w - d6"));
    // Read before the move, while d5 (115) still holds the pawn. The capturing pawn lands on d6
    // (99), so the taken pawn is not on the target square.
    const int slot = pieceindex[115];
    domove(find(EN_PASSANT, 116, 99));
    // The record's captured field stays 0 for en passant; the slot number is what tells unmove
    // which list entry to refill.
    EXPECT_EQ(plystack[0].captured, 0);
    EXPECT_EQ(plystack[0].capturedindex, slot);
    EXPECT_EQ(board[115], EMPTY);
    EXPECT_EQ(piecelist[BLACK][slot], 0);
    unmove();
    EXPECT_EQ(board[115], BLACK_PAWN);
    // The pawn must return to its old slot, not just to its square, or the list order would differ
    // from before the move.
    EXPECT_EQ(pieceindex[115], slot);
    EXPECT_EQ(piecelist[BLACK][slot], 115);
}

TEST(MakeUnmake, RightsAndCounters) {
    testsetup();
    ASSERT_TRUE(readfen("r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq -"));
    fifty = 5;
    domove(find(CASTLE_SHORT, 180, 182));
    // Castling restarts the count, while the plain king move below raises it from 5 to 6, which
    // also shows that unmove brought the 5 back.
    EXPECT_EQ(fifty, 0);
    EXPECT_EQ(castle, 3);
    EXPECT_EQ(board[181], WHITE_ROOK);
    unmove();
    domove(find(KING_QUIET, 180, 179));
    EXPECT_EQ(fifty, 6);
    EXPECT_EQ(castle, 3);
    unmove();
    domove(find(CAPTURE, 183, 71));
    // Rook h1 takes rook h8: white loses 4 and black loses 1, so 15 becomes 10.
    EXPECT_EQ(castle, 8 | 2);
    unmove();
    const int units = material[WHITE];
    domove(find(PROMOTION, 81, 64, WHITE_QUEEN));
    // The pawn takes the rook on a8, which costs black its long side and leaves 5 units for the
    // other rook. White gains the queen's full 12, as the pawn counted for nothing.
    EXPECT_EQ(castle, 4 | 8 | 1);
    EXPECT_EQ(material[BLACK], 5);
    EXPECT_EQ(material[WHITE], units + 12);
    EXPECT_EQ(piececount[WHITE_PAWN], 0);
    EXPECT_EQ(piececount[WHITE_QUEEN], 1);
    EXPECT_EQ(pieceindex[64], 1);  // the pawn's slot
    unmove();
    domove(find(PROMOTION, 81, 65, WHITE_KNIGHT));
    EXPECT_EQ(material[WHITE], units + 3);
}

TEST(MakeUnmake, UnknownKindIsReportedAndChangesNothing) {
    testsetup();
    ASSERT_TRUE(readfen(START));
    const Globals before = globals();
    static Move odd;
    // Kind 9 lies past the last real kind. The move is static so that the lambda can reach it
    // without a capture.
    odd = Move{9, 164, 132, WHITE_PAWN, 0};
    const HashKey foretold = keyafter(odd);
    EXPECT_EQ(captured([] { EXPECT_EQ(domove(odd), WHITE); }), "\ndomove()-ing: e2e4\n");
    EXPECT_TRUE(positionkey == foretold);
    // The ply still goes up, so even an unknown move must be paired with unmove, which prints a
    // report of its own.
    EXPECT_EQ(ply, before.ply + 1);
    EXPECT_TRUE(positionok());
    EXPECT_EQ(captured(unmove), "\nunmove()-ing: e2e4\n");
    expectsame(before, globals(), odd);
}

}  // namespace
}  // namespace orlek

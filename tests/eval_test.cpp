// Evaluation: worked totals, single terms where a total would hide a fault,
// the king-and-pawn rule, the cache and the report.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "eval/terms.h"
#include "search/search.h"
#include "support.h"
#include "tools/tools.h"

namespace orlek {
namespace {

class Eval : public ::testing::Test {
protected:
    void SetUp() override { testsetup(); }
    static void setup(const char* fen) { ASSERT_TRUE(readfen(fen)) << fen; }
    static int fresh(const char* fen) {
        EXPECT_TRUE(readfen(fen)) << fen;
        clearevalcache();
        return evaluate();
    }
};

struct Total {
    const char* fen;
    int score;
};

TEST_F(Eval, WorkedTotals) {
    const Total cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 0},
        {"4k3/8/8/8/8/8/8/2B1K3 w - -", 0},            // bishop alone cannot win
        {"8/8/4k3/8/8/8/4K3/3R4 w - -", 573},          // rook against bare king, unscaled
        {"8/8/4k3/8/8/3b4/4K3/3R4 w - -", 90},         // rook against bishop, halved
        {"8/1k6/8/8/8/8/P7/2B1K3 w - -", 455},         // wrong bishop: material only
        {"8/1k6/7p/8/8/8/P7/2B1K3 w - -", 1},          // wrong bishop, full evaluation / 256
        // The bishop commands a8, so the full evaluation runs: material 455,
        // Activity 8, PieceSquare 1, Offense -10, Passers 17 and Weakness 12
        // for white, Offense 14 for black.
        {"8/1k6/8/8/8/8/P7/1B2K3 w - -", 445},
        // Right bishop with the h6 pawn: black's Material 109, PieceSquare 3,
        // Passers 23 and Weakness 16 bring it to 326, unscaled.
        {"8/1k6/7p/8/8/8/P7/1B2K3 w - -", 326},
        {"4k3/8/8/8/8/4K3/4P3/8 b - -", 0},            // king and pawn: no win
        {"8/8/8/3P4/8/8/8/k3K3 w - -", 497},           // king and pawn: pawn runs
        {"8/8/8/3P4/8/8/8/k3K3 b - -", -497},
        {"k7/P7/8/1K6/8/8/8/8 w - -", 0},              // rook pawn, defender in the corner
        {"k7/P7/8/1K6/8/8/8/8 b - -", 0},
        {"k7/8/p7/8/8/1p6/4p3/4K3 b - -", 676},        // pawn ending, list order must not matter
        {"4k3/4P3/1P6/8/8/P7/8/K7 w - -", 676},
    };
    for (const auto& t : cases) EXPECT_EQ(fresh(t.fen), t.score) << t.fen;
}

TEST_F(Eval, PawnEndingIsOrderIndependent) {
    EXPECT_EQ(fresh("8/3k4/8/1p6/2P2p2/8/p7/K7 w - -"), fresh("k7/P7/8/2p2P2/1P6/8/3K4/8 b - -"));
}

// One accumulator of one colour after a full evaluation.
struct Term {
    const char* fen;
    int (EvalScratch::*field)[2];
    int colour;
    int value;
    const char* what;
};

TEST_F(Eval, SingleTerms) {
    const Term cases[] = {
        {"4k3/8/8/3N4/2P5/8/8/4K3 w - -", &EvalScratch::menacecount, WHITE, 8, "defended outpost"},
        {"4k3/8/8/3NP3/8/8/8/4K3 w - -", &EvalScratch::menacecount, WHITE, 7, "outpost, pawn beside"},
        {"4k3/4p3/8/3N4/2P5/8/8/4K3 w - -", &EvalScratch::menacecount, WHITE, 2, "outpost a pawn can hit"},
        {"4k3/8/8/3Np3/2P5/8/8/4K3 w - -", &EvalScratch::menacecount, WHITE, 8, "enemy pawn level"},
        {"N3k3/p7/8/8/8/8/8/4K3 w - -", &EvalScratch::idlecount, WHITE, 12, "knight trapped in corner"},
        {"N3k3/8/p7/8/8/8/8/4K3 w - -", &EvalScratch::idlecount, WHITE, 2, "corner knight free"},
        {"4k3/8/8/8/8/P7/nP6/4K3 w - -", &EvalScratch::idlecount, BLACK, 11, "knight trapped on a2"},
        {"4k3/8/8/8/8/1P6/b1P5/4K3 w - -", &EvalScratch::idlecount, BLACK, 10, "bishop trapped on a2"},
        {"4k3/8/8/8/8/1P6/b7/4K3 w - -", &EvalScratch::idlecount, BLACK, 0, "bishop on a2 free"},
        {"4k3/8/8/8/8/1P6/b7/4K3 w - -", &EvalScratch::mobility, BLACK, 12, "bishop a2 mobility"},
        {"4k3/8/8/8/8/8/1P1P4/2B1K3 w - -", &EvalScratch::idlecount, WHITE, 4, "bishop shut in"},
        {"4k3/8/8/8/8/8/8/3RK3 w - -", &EvalScratch::filebonus, WHITE, 15, "open file"},
        {"4k3/8/8/8/8/8/8/3RK3 w - -", &EvalScratch::attacksum, WHITE, 3, "open file beside king"},
        {"4k3/8/8/8/8/8/8/3RK3 w - -", &EvalScratch::attackers, WHITE, 2, "open file attacker"},
        {"4k3/3p4/8/8/8/8/8/3RK3 w - -", &EvalScratch::filebonus, WHITE, 10, "half-open file"},
        {"4k3/3p4/8/8/8/8/8/3RK3 w - -", &EvalScratch::attacksum, WHITE, 1, "half-open beside king"},
        {"4k3/8/8/8/8/8/7P/6KR w - -", &EvalScratch::idlecount, WHITE, 8, "rook shut in"},
        {"4k3/8/8/8/8/8/7P/4K2R w K -", &EvalScratch::idlecount, WHITE, 1, "rook may still castle"},
        {"4k3/8/8/8/8/8/Pr6/4K3 w - -", &EvalScratch::menacecount, BLACK, 7, "rook on the seventh"},
        {"4k3/8/8/8/8/8/Pr6/4K3 w - -", &EvalScratch::filebonus, BLACK, 10, "rook on the seventh"},
        {"4k3/8/8/8/8/8/Pr6/4K3 w - -", &EvalScratch::attackers, BLACK, 2, "rook on the seventh"},
        {"4k3/8/8/8/8/8/5PPP/6K1 w - -", &EvalScratch::shield, WHITE, 80, "full shield"},
        {"4k3/8/8/8/8/6P1/5P1P/6K1 w - -", &EvalScratch::shield, WHITE, 80, "shield, g3"},
        {"4k3/p7/8/8/8/8/6P1/6K1 w - -", &EvalScratch::shield, WHITE, 16, "thin shield halved"},
        {"4k3/p7/8/8/8/8/6P1/6K1 w - -", &EvalScratch::storm, WHITE, 18, "open files by the king"},
        {"4k3/8/8/8/5pp1/8/5PPP/6K1 w - -", &EvalScratch::storm, WHITE, 22, "storming pawns"},
        {"k7/8/8/8/7P/8/2p5/7K w - -", &EvalScratch::passerscore, BLACK, 108, "unstoppable passer"},
        {"4k3/8/4P3/3P4/8/8/8/4K3 w - -", &EvalScratch::passerscore, WHITE, 114, "passer pair"},
        {"4k3/8/8/4P3/4P3/8/8/4K3 w - -", &EvalScratch::weakcount, WHITE, 8 + 5 + 4, "doubled, isolated"},
        {"4k3/8/8/8/8/3pp3/8/4K3 w - -", &EvalScratch::weakcount, BLACK, 0, "pawns side by side"},
        {"4k3/p7/2P5/8/8/8/8/4K3 b - -", &EvalScratch::menacecount, WHITE, 2, "advanced centre pawn"},
        {"4k3/8/8/8/8/3N4/3P4/4K3 w - -", &EvalScratch::idlecount, WHITE, 1, "blocked centre pawn"},
    };
    for (const auto& t : cases) {
        setup(t.fen);
        clearevalcache();
        uint64_t count = stats.evalcount;
        evaluate();
        ASSERT_EQ(stats.evalcount, count + 1) << "not a full evaluation: " << t.fen;
        EXPECT_EQ((ev.*t.field)[t.colour], t.value) << t.what << ": " << t.fen;
    }
}

// Only the most advanced pawn of a file can be passed; an enemy pawn level
// with it on a neighbouring file does not stop it.
TEST_F(Eval, PassedPawnRecognition) {
    const struct {
        const char* fen;
        int rank;
    } cases[] = {
        {"4k3/p7/8/4P3/8/8/8/4K3 w - -", 4},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - -", 4},
        {"4k3/8/3p4/4P3/8/8/8/4K3 w - -", 0},
        {"4k3/8/4p3/4P3/8/8/8/4K3 w - -", 0},
        {"4k3/p7/8/4P3/4P3/8/8/4K3 w - -", 4},
    };
    for (const auto& t : cases) {
        fresh(t.fen);
        EXPECT_EQ(ev.pawns->passerrank[WHITE][4 + FILEOFS], t.rank) << t.fen;
    }
}

TEST_F(Eval, KingAndPawnRule) {
    const Total cases[] = {
        {"4k3/8/8/8/8/4K3/4P3/8 b - -", NOWIN},  // king blocks its own pawn: m 7
        {"8/8/8/3P4/8/8/8/k3K3 w - -", 397},     // defender out of the square
        {"K3k3/8/8/8/3p4/8/8/8 b - -", 397},     // the same for black
        {"k7/P7/8/1K6/8/8/8/8 w - -", NOWIN},    // rook pawn, corner held
        {"k7/P7/8/1K6/8/8/8/8 b - -", NOWIN},
        {"5k2/3K4/8/4P3/8/8/8/8 b - -", 397},    // king ahead of the pawn
        {"4k3/8/3KP3/8/8/8/8/8 w - -", 398},     // king beside the pawn, defender may not oppose
        {"4k3/8/3KP3/8/8/8/8/8 b - -", NOWIN},   // defender takes the opposition
        {"3k4/8/3KP3/8/8/8/8/8 w - -", NOWIN},   // defender already opposes
        {"4k3/8/4K3/4P3/8/8/8/8 w - -", NOWIN},  // king in front on the file: four moves
    };
    for (const auto& t : cases) {
        setup(t.fen);
        int pawn = 0;
        for (int c = BLACK; c <= WHITE; c++)
            for (int sq : piecelist[c])
                if (sq && (board[sq] & 14) == BLACK_PAWN) pawn = sq;
        EXPECT_EQ(kpkrule(pawn), t.score) << t.fen;
    }
}

// Early returns leave the cache, the counter and the term table alone.
TEST_F(Eval, EarlyReturnsStoreNothing) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/2B1K3 w - -", "8/8/8/3P4/8/8/8/k3K3 w - -"}) {
        setup(fen);
        evalterms[WHITE][1] = 77;
        uint64_t n = stats.evalcount;
        evaluate();
        EXPECT_EQ(stats.evalcount, n) << fen;
        EXPECT_EQ(evalterms[WHITE][1], 77) << fen;
        for (uint32_t i = 0; i < ehashsize; i++) ASSERT_EQ(cachecheck(evalcache[i].word), 0u) << fen;
    }
}

TEST_F(Eval, CacheHitMatchesFreshEvaluation) {
    FILE* file = std::fopen(ORLEK_DATA_DIR "/positions.fen", "r");
    ASSERT_NE(file, nullptr);
    char line[256];
    int full = 0;
    for (int n = 0; n < 200 && std::fgets(line, sizeof line, file); n++) {
        setup(line);
        clearevalcache();
        uint64_t count = stats.evalcount;
        int first = evaluate();
        if (stats.evalcount == count) continue;  // settled by material, never cached
        full++;
        EXPECT_EQ(evaluate(), first) << line;
        // The same placement with the other side to move shares the entry.
        side ^= 1;
        positionkey = HashKey{~positionkey.lo, ~positionkey.hi};
        int other = evaluate();
        EXPECT_EQ(stats.evalcount, count + 1) << line;
        EXPECT_EQ(other, -first) << line;
        clearevalcache();
        EXPECT_EQ(evaluate(), other) << line;
    }
    std::fclose(file);
    EXPECT_GT(full, 150);
}

// Material units, attackers, idle and menace counts beyond their tables
// read the last entry.
TEST_F(Eval, CountsBeyondTablesUseLastEntry) {
    setup("N6N/p6p/8/3k4/8/8/4K3/NNNNNNNN w - -");
    int score = evaluate();
    EXPECT_EQ(evalterms[WHITE][1], -300);
    flipposition();
    EXPECT_EQ(evaluate(), score);
    setup("RRRRRRRk/RRRRRRRR/8/8/8/8/8/K7 b - -");
    score = evaluate();
    EXPECT_EQ(evalterms[WHITE][3], 405);
    flipposition();
    EXPECT_EQ(evaluate(), score);
}

static std::string report() {
    ::testing::internal::CaptureStdout();
    evalreport();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(Eval, ReportOfStartPosition) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    const std::string expected =
        "WHITE Material: 3921\tBLACK Material: 3921\n"
        "WHITE Activity: -140\tBLACK Activity: -140\n"
        "WHITE PieceSquare: 37\tBLACK PieceSquare: 37\n"
        "WHITE Menace: 0\tBLACK Menace: 0\n"
        "WHITE Tropism: 0\tBLACK Tropism: 0\n"
        "WHITE Safety: 53\tBLACK Safety: 53\n"
        "WHITE Shield: 80\tBLACK Shield: 80\n"
        "WHITE Offense: 0\tBLACK Offense: 0\n"
        "WHITE Passers: 0\tBLACK Passers: 0\n"
        "WHITE Weakness: 0\tBLACK Weakness: 0\n"
        "TOTAL(stm):\t0\n";
    EXPECT_EQ(report(), expected);
    EXPECT_EQ(report(), expected);
}

TEST_F(Eval, ReportOfSettledEndings) {
    setup("4k3/8/8/8/8/8/8/2B1K3 w - -");
    std::string drawn = report();
    EXPECT_EQ(drawn.substr(0, drawn.find('\n')), "WHITE Material: 0\tBLACK Material: 0");
    EXPECT_NE(drawn.find("WHITE Weakness: 0\tBLACK Weakness: 0\nTOTAL(stm):\t0\n"), std::string::npos);
    setup("8/1k6/8/8/8/8/P7/2B1K3 w - -");
    std::string bishop = report();
    EXPECT_EQ(bishop.substr(0, bishop.find('\n')), "WHITE Material: 455\tBLACK Material: 0");
    EXPECT_NE(bishop.find("WHITE Activity: 0\tBLACK Activity: 0\n"), std::string::npos);
    EXPECT_NE(bishop.find("TOTAL(stm):\t455\n"), std::string::npos);
}

}  // namespace
}  // namespace orlek

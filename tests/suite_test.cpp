// EPD suites through the built engine, and the move texts the runner
// compares with a suite's answers.
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "support.h"
#include "workdir.h"
#include "tools/tools.h"

namespace {

using orlektest::Workdir;

const std::string SCHOLAR = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -";
const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string FORCED = "7k/8/8/8/8/8/6q1/7K w - -";  // Kxg2 is the only move

// The engine's verdicts in the order they were printed.
std::vector<std::string> verdicts(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line == "RIGHT!!!" || line == "WRONG???") v.push_back(line);
    return v;
}

// Whether the pieces occur in `text` one after another.
bool inorder(const std::string& text, std::initializer_list<std::string> pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        at = text.find(piece, at);
        if (at == std::string::npos) return false;
        at += piece.size();
    }
    return true;
}

TEST(Suite, TwoSectionsVerdictsPointsAndFiles) {
    Workdir w;
    w.write("tests/mini.epd", "# scored by hand\n"
                              "=first\n" +
                                  SCHOLAR + " bm Qxf7; c0 \"Qxf7=7\";\n" +
                                  START + " bm Ke2;\n"
                                          "\n"
                                          "=second\n" +
                                  FORCED + " am Kxg2;\n" +
                                  SCHOLAR + " bm Qxf7;\n" +
                                  START + " am Ke2;\n");
    std::string out = w.run("xboard\npost\nrunsuite mini 1000 3\nquit\n");
    EXPECT_EQ(verdicts(out), (std::vector<std::string>{"RIGHT!!!", "WRONG???", "WRONG???", "RIGHT!!!",
                                                       "RIGHT!!!"}));
    // Each position: the totals so far, the line, the search's own output,
    // text B and the verdict.
    EXPECT_TRUE(inorder(out, {"\n0 0 0\n" + SCHOLAR + " bm Qxf7; c0 \"Qxf7=7\";\n\n", "\nQxf7\nRIGHT!!!\n1 1 ",
                              "\n2 2 ", FORCED + " am Kxg2;\n\n", "\nKxg2\nWRONG???\n3 3 ",
                              "\n4 4 ", "\nAvg Depth = "}))
        << out;
    // The second section: a plain "bm" earns 10, the avoided move was avoided.
    EXPECT_NE(out.find("Correct : 2  out of 3 (66%)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n\a\aKNPS = "), std::string::npos);
    // Only the first section is closed by a later section line: 7 of 20.
    EXPECT_EQ(w.read("results.txt"), "35%\t\n");
    EXPECT_EQ(w.read("tests/w_mini.epd"), "=first\n" + START + " bm Ke2;\n=second\n" + FORCED + " am Kxg2;\n");
}

TEST(Suite, QuiescenceAndEvaluationModesSumWithoutJudging) {
    Workdir w;
    w.write("tests/mini.epd", FORCED + " am Kxg2;\n" + START + " bm e4;\n");
    for (const char* depth : {"1", "0"}) {
        std::string out = w.run(std::string("xboard\nrunsuite mini 1000 ") + depth + "\nquit\n");
        EXPECT_EQ(out.find("RIGHT!!!"), std::string::npos) << depth;
        EXPECT_EQ(out.find("WRONG???"), std::string::npos) << depth;
        EXPECT_EQ(out.find("Correct"), std::string::npos) << depth;
        EXPECT_NE(out.find("\n1 1 "), std::string::npos) << out;  // second position, after one
        EXPECT_NE(out.find("Avg Depth = 0.0 Avg Selec = 0.0 Avg Quies = 0.0 Avg EBF = 0.0\n"), std::string::npos);
        EXPECT_EQ(out.find("Material:  \t") != std::string::npos, depth[0] == '0') << out;
    }
}

// A crowded position whose capture tree takes minutes to search out: the
// quiescence mode stops it at the suite's time, as the search mode does.
TEST(Suite, QuiescenceModeKeepsToTheTime) {
    Workdir w;
    w.write("tests/crowd.epd", "k7/8/qrqrqrqr/RQRQRQRQ/rqrq4/QRQRQ3/8/K7 w - - bm Qa1;\n");
    auto started = std::chrono::steady_clock::now();
    orlektest::Transcript t = w.transcript("xboard\nrunsuite crowd 300 1\nping 1\n", 0, 10000);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(t.status, 0) << "still running after 10 s";
    EXPECT_NE(t.out.find("pong 1\n"), std::string::npos) << t.out;
    EXPECT_LT(seconds, 5.0);
}

// The evaluation mode's term table over one position holds what the "e"
// report gives for it, side to move first.
TEST(Suite, EvaluationTermsMatchTheReport) {
    for (const std::string& fen : {SCHOLAR, std::string("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -")}) {
        Workdir w;
        w.write("tests/one.epd", fen + " bm Qxf7;\n");
        std::string out = w.run("xboard\nrunsuite one 1 0\nsetboard " + fen + "\ne\nquit\n");
        const bool white = fen.find(" w ") != std::string::npos;
        int nonzero = 0;
        for (const char* term : orlek::TERM_NAMES) {
            size_t row = out.find(std::string(term) + ":  \t");
            size_t report = out.find(std::string("WHITE ") + term + ": ");
            ASSERT_NE(row, std::string::npos) << term << out;
            ASSERT_NE(report, std::string::npos) << term << out;
            int tomove = 0, other = 0, whiteterm = 0, blackterm = 0;
            sscanf(out.c_str() + row + strlen(term), ":  \t%d\t%d", &tomove, &other);
            sscanf(out.c_str() + report, "WHITE %*s %d\tBLACK %*s %d", &whiteterm, &blackterm);
            EXPECT_EQ(tomove, white ? whiteterm : blackterm) << term << " " << fen;
            EXPECT_EQ(other, white ? blackterm : whiteterm) << term << " " << fen;
            nonzero += whiteterm != 0;
        }
        EXPECT_GT(nonzero, 2) << out;
    }
}

TEST(Suite, RefusedNamesMissingFilesAndEmptySuites) {
    Workdir w;
    w.write("tests/empty.epd", "# nothing to run\n");
    struct Case {
        const char* command;
        const char* reply;
        bool opensresults;
    } cases[] = {
        {"runsuite ../mini 1000 3", "Read error occurred: could not open ./tests/../mini.epd\n", false},
        {"runsuite a/b 1000 3", "Read error occurred: could not open ./tests/a/b.epd\n", false},
        {"runsuite missing 1000 3", "Read error occurred: could not open ./tests/missing.epd\n", false},
        {"runsuite empty 1000 0",
         "Avg Depth = 0.0 Avg Selec = 0.0 Avg Quies = 0.0 Avg EBF = 0.0\nSUM = 0\n\a\a", true},
    };
    for (const Case& c : cases) {
        std::string out = w.run(std::string("xboard\n") + c.command + "\nquit\n");
        EXPECT_NE(out.find(c.reply), std::string::npos) << c.command << "\n" << out;
        EXPECT_EQ(w.exists("results.txt"), c.opensresults) << c.command;
    }
    // The empty evaluation run prints its term table without dividing by 0.
    EXPECT_NE(w.read("results.txt"), "");
    EXPECT_FALSE(w.exists("mini.epd") || w.exists("tests/w_missing.epd") || w.exists("w_.epd"));
}

// The texts are built from the root list of the position.
TEST(Suite, MoveTextsTellPiecesApart) {
    orlek::testsetup();
    struct Case {
        const char* fen;
        const char* move;
        const char* a;
        const char* b;
    } cases[] = {
        {"4R3/8/k7/8/8/8/8/4R1K1 w - -", "e1e4", "Re4", "R1e4"},
        {"4r3/8/K7/8/8/8/8/4r1k1 b - -", "e8e4", "Re4", "R8e4"},
        {"rnbqkb1r/ppp1pppp/5n2/3p4/8/8/PPPPPPPP/RNBQKBNR b KQkq -", "b8d7", "Nd7", "Nbd7"},
        {"rnbqkb1r/ppp1pppp/8/3p4/8/8/PPPPPPPP/RNBQKBNR b KQkq -", "b8d7", "Nd7", "Nd7"},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", "e4d5", "exd5", "eexd5"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "h1f1", "Rf1", "Rf1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(orlek::readfen(c.fen)) << c.fen;
        orlek::Move m = orlek::parsemove(c.move);
        ASSERT_NE(orlek::moveword(m), 0u) << c.fen;
        char a[32], b[32];
        orlek::movetexts(m, a, b);
        EXPECT_STREQ(a, c.a) << c.fen;
        EXPECT_STREQ(b, c.b) << c.fen;
    }
    char a[32], b[32];
    orlek::movetexts(orlek::Move{}, a, b);
    EXPECT_STREQ(b, "");
}

}  // namespace

// The opening book: which positions a book file marks, how the engine
// plays from it, and the shipped book's lines.
#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support.h"
#include "workdir.h"

namespace {

using orlektest::Workdir;

const char START[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Plays the coordinate moves of `line` (one every five characters) from the
// current position; false at the first one that is not a legal move.
bool playline(const std::string& line, int& moves) {
    using namespace orlek;
    for (size_t p = 0; p + 4 <= line.size(); p += 5) {
        Move m = parsemove((line.substr(p, 4) + " ").c_str());
        if (!moveword(m)) return false;
        domove(m);
        moves++;
        if (incheck(side ^ 1)) return false;
        plytop->flags = uint32_t(incheck(side));
        gen();
    }
    return true;
}

void takebackall() {
    while (orlek::plytop > orlek::plystack) orlek::unmove();
    orlek::ply = 1;
}

bool bookentry() {
    auto e = orlek::hashprobe();
    return e && e->info == 0;
}

TEST(Book, MarksEveryPositionOfItsLinesAndSkipsTheRest) {
    orlek::testsetup();
    Workdir w;
    w.write("obook.txt", "# comment e2e4\n"
                         "e2e4 e7e5 g1f3\n"
                         "E2E4 d7d5\n"
                         " d2d4 d7d5\n"
                         "1 c2c4\n"
                         "\n");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_TRUE(orlek::readfen(START));
    ASSERT_EQ(chdir(w.dir.c_str()), 0);
    orlek::loadbook();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(orlek::plytop, orlek::plystack);
    EXPECT_EQ(orlek::hashused(), 3u);
    EXPECT_FALSE(bookentry());  // the start position itself
    int moves = 0;
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) {
        ASSERT_TRUE(playline(move, moves));
        EXPECT_TRUE(bookentry()) << move;
    }
    takebackall();
}

TEST(Book, EnginePlaysTheBookMoveForEitherColour) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\n");
    std::string white = w.run("xboard\npost\ngo\nquit\n");
    EXPECT_NE(white.find("( e4=0 )\nmove e2e4\n"), std::string::npos) << white;
    std::string black = w.run("xboard\npost\nnew\ne2e4\nquit\n");
    EXPECT_NE(black.find("( e5=0 )\nmove e7e5\n"), std::string::npos) << black;
}

// xboard's Book menu: the book moves of the position on a line that begins
// with a blank, then the empty line that ends the reply.
TEST(Book, BkListsTheBookMovesOfThePosition) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\nd2d4 d7d5\n");
    std::string out = w.run("xboard\nbk\ne2e4\nbk\nsetboard 4k3/8/8/8/8/8/8/4K3 w - -\nbk\nping 1\n");
    EXPECT_EQ(out, "\n d4=0 e4=0 \n\n e5=0 \n\n \n\npong 1\n");
}

TEST(Book, BadMoveKeepsTheMovesBeforeItAndWaitsForOneCharacter) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3 a1a5 b8c6\n");
    // The "x" is the awaited character; read as a line it would be refused.
    std::string out = w.run("x\ntally\nquit\n");
    size_t report = out.find("Bad move in book: a1a5\n");
    ASSERT_NE(report, std::string::npos) << out;
    EXPECT_NE(out.find("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -"), std::string::npos)
        << "no board after the report";
    EXPECT_NE(out.find("Nc6=", report), std::string::npos);  // black's list
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_NE(out.find("\n3\n", report), std::string::npos) << out;
}

TEST(Book, ShippedBookIsLegalMainLineTheory) {
    orlek::testsetup();
    std::ifstream book(std::string(ORLEK_SOURCE_DIR) + "/obook.txt");
    ASSERT_TRUE(book.good());
    int lines = 0;
    for (std::string line; std::getline(book, line);) {
        if (line.empty() || line[0] < 'a') continue;
        lines++;
        ASSERT_TRUE(orlek::readfen(START));
        int moves = 0;
        EXPECT_TRUE(playline(line, moves)) << "move " << moves << " of: " << line;
        EXPECT_TRUE(moves >= 8 && moves <= 16) << line;
        EXPECT_EQ(line.size(), size_t(5 * moves - 1)) << line;
        takebackall();
    }
    EXPECT_GE(lines, 150);

    Workdir w;
    std::ifstream shipped(std::string(ORLEK_SOURCE_DIR) + "/obook.txt");
    w.write("obook.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
    std::string out = w.run("xboard\ntally\nquit\n");
    EXPECT_EQ(out.find("Bad move"), std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(out.rfind('\n', out.size() - 2) + 1)), 1000) << out;
}

}  // namespace

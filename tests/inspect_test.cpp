// The inspection commands in one transcript from the start position.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include "eval/eval.h"
#include "support.h"
#include "workdir.h"

namespace {

std::vector<std::string> splitlines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string pstrow(int code, int row) {
    char cell[16];
    std::string text;
    for (int file = 0; file < 8; file++) {
        snprintf(cell, sizeof cell, "%5d", int(orlek::pst[code][16 * row + file]));
        text += cell;
    }
    return text;
}

TEST(Inspect, SixCommandsFromTheStartPosition) {
    orlek::testsetup();
    ASSERT_TRUE(orlek::readfen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    const std::string key = std::to_string(orlek::computekey().lo);

    orlektest::Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\n");
    std::string out = w.run("xboard\nlist\ntally\nhash\nforce\ne2e4\nundo\nhash\nhist\n"
                            "ping 1\npst\nping 2\nbench\nperft 2\nquit\n");
    std::vector<std::string> lines = splitlines(out);
    ASSERT_GE(lines.size(), 5u) << out;

    // "list": twenty moves, numbered, highest score first, on one line.
    const std::string& list = lines[1];
    EXPECT_EQ(list.rfind("1.", 0), 0u) << list;
    EXPECT_NE(list.find("\t20."), std::string::npos) << list;
    EXPECT_EQ(list.find("\t21."), std::string::npos) << list;
    std::vector<int> scores;
    for (size_t p = 0; (p = list.find('=', p)) != std::string::npos; p++) scores.push_back(std::stoi(list.substr(p + 1)));
    EXPECT_EQ(scores.size(), 20u);
    EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << list;

    EXPECT_EQ(lines[2], "3");  // the book's three positions
    EXPECT_EQ(lines[3], key);
    EXPECT_EQ(lines[4], key);  // the same after a move and its take-back

    // "hist" at the start: eight rows of eight zeros, then "pong 1".
    for (int row = 0; row < 8; row++) EXPECT_EQ(lines[5 + row], "0\t0\t0\t0\t0\t0\t0\t0\t") << row;
    EXPECT_EQ(lines[13], "pong 1");

    // "pst": seven tables of eight rows, each followed by an empty line.
    size_t at = 14;
    for (int code : {3, 5, 7, 9, 11, 13, 15}) {
        for (int row = 4; row < 12; row++, at++) EXPECT_EQ(lines.at(at), pstrow(code, row)) << code;
        EXPECT_EQ(lines.at(at++), "") << code;
    }
    EXPECT_EQ(lines.at(at++), "pong 2");

    // "bench": the pawn ending's diagram, left set up for what follows.
    std::string rest;
    for (; at < lines.size(); at++) rest += lines[at] + "\n";
    EXPECT_NE(rest.find("8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -"), std::string::npos) << rest;
    EXPECT_NE(rest.find("\n7   k  .  .  .  .  .  .  .  \n"), std::string::npos) << rest;
    EXPECT_NE(rest.find("\n4   o  .  .  o  .  o  .  .  \n"), std::string::npos) << rest;
}

}  // namespace

// "help" as a person at a terminal or a front end's engine console sees it:
// the reply arrives while the input stays open, and fits an 80-column screen.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include "workdir.h"

namespace {

TEST(Help, AnsweredAtOnceInLinesThatFitATerminal) {
    orlektest::Workdir w;
    orlektest::Session s(w);
    const std::string last = "  uci                 switch to the UCI protocol for the rest of the run\n";
    s.send("xboard\nhelp\n");
    ASSERT_NE(s.waitfor(last, 0, 10000), std::string::npos) << "no flushed help:\n" << s.out();
    EXPECT_EQ(s.out().find("Error"), std::string::npos) << s.out();
    EXPECT_NE(s.out().find("\n  ?                   move now\n"), std::string::npos) << s.out();
    std::istringstream lines(s.out());
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
}

}  // namespace

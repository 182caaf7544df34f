// Draw claims at the start of the engine's turn, as a front end judges them:
// a false claim forfeits the game.
#include <gtest/gtest.h>
#include <string>
#include "workdir.h"

using orlektest::Workdir;

TEST(MatchClaims, LackOfForceOnlyWhenNoMateIsPossible) {
    struct Case {
        const char* fen;
        bool claim;
    } cases[] = {
        {"7k/8/8/8/8/8/8/K7 w - -", true},      {"7k/8/8/8/8/8/8/KN6 w - -", true},
        {"7k/8/8/8/8/8/8/KB6 b - -", true},     {"7k/6n1/8/8/8/8/8/KB6 w - -", false},
        {"7k/6n1/8/8/8/8/8/KN6 b - -", false},  {"7k/8/8/8/8/8/8/KNN5 w - -", false},
        {"6bk/8/8/8/8/8/8/KB6 w - -", false},   {"6nk/6n1/8/8/8/8/8/KN6 b - -", false},
    };
    for (const Case& c : cases) {
        std::string out = Workdir().run(std::string("xboard\nsetboard ") + c.fen + "\nsd 2\ngo\nping 1\n");
        bool claimed = out.find("1/2-1/2 {Draw by Lack of Force}\n") != std::string::npos;
        EXPECT_EQ(claimed, c.claim) << c.fen << "\n" << out;
        EXPECT_EQ(out.find("\nmove ") != std::string::npos, !c.claim) << c.fen << "\n" << out;
    }
}

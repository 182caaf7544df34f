// Transcripts through the built engine: each run starts the binary in a
// scratch working directory of its own, feeds it a script on a pipe, closes
// the input and collects everything it wrote and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "workdir.h"

namespace {

namespace fs = std::filesystem;

using orlektest::Transcript;
using orlektest::Workdir;

Transcript play(const std::string& input) { return Workdir().transcript(input); }

// Feature lines of the handshake, in any order among others, and the one
// with done=1, which comes last.
const std::string FEATURES[] = {"feature variants=\"normal,fischerandom\"\n", "feature draw=0\n",
                                "feature smp=1\n"};
const std::string LASTFEATURE =
    "feature sigint=0 sigterm=0 setboard=1 analyze=1 ping=1 name=1 myname=\"Orlek 091007 QV\" done=1\n";

std::string startdiagram() {
    std::string blank(27, ' ');
    return blank + "\n" +
           "8   r  n  b  q  k  b  n  r  \n"
           "7   #  #  #  #  #  #  #  #  \n"
           "6   .  .  .  .  .  .  .  .  \n"
           "5   .  .  .  .  .  .  .  .  \n"
           "4   .  .  .  .  .  .  .  .  \n"
           "3   .  .  .  .  .  .  .  .  \n"
           "2   o  o  o  o  o  o  o  o  \n"
           "1   R  N  B  Q  K  B  N  R  \n" +
           blank + "\n" + "    a  b  c  d  e  f  g  h\n";
}

TEST(Protocol, HandshakeAndPing) {
    Transcript r = play("xboard\nprotover 2\nping 7\nping\nping x\nping 8\r\nquit\nping 9\n");
    const std::string end = LASTFEATURE + "pong 7\npong 8\n";
    ASSERT_GE(r.out.size(), end.size() + 1);
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
    std::string before = r.out.substr(1, r.out.size() - end.size() - 1);
    std::istringstream in(before);
    for (std::string line; std::getline(in, line);) EXPECT_EQ(line.rfind("feature ", 0), 0u) << line;
    for (const std::string& f : FEATURES) EXPECT_NE(before.find(f), std::string::npos) << f << r.out;
    EXPECT_EQ(r.status, 0);
}

TEST(Protocol, EndOfInputAndQEndTheRun) {
    for (std::string script : {"", "q\nping 1\n", "ping 2"}) {
        Transcript r = play("xboard\n" + script);
        EXPECT_EQ(r.status, 0) << script;
        EXPECT_EQ(r.out.find("pong 1"), std::string::npos);
    }
    EXPECT_EQ(play("ping 2").out, "\npong 2\n");
}

// Front ends also stop engines by closing their input (GNOME Chess on "New
// Game"): the search ends at once, in UCI with its answer, and so does the
// run. (Timed searches on several threads: the threads tests.)
TEST(Protocol, EndOfInputEndsTheSearchAndTheRun) {
    struct Case {
        const char* script;
        const char* searching;  // output that shows the search under way
        const char* then;       // output due once the input has closed
    } cases[] = {
        {"xboard\npost\nanalyze\n", "maxtime=9999999 ", ""},
        {"xboard\npost\nnew\nhard\nsd 3\ne2e4\n", "maxtime=999999 ", ""},  // pondering
        {"uci\nposition startpos\ngo infinite\n", "info depth 2 ", "bestmove "},
        {"uci\nposition startpos\ngo\n", "info depth 2 ", "bestmove "},
        {"uci\nposition startpos moves e2e4\ngo ponder wtime 9000 btime 9000\n", "info depth 2 ", "bestmove "},
    };
    for (const Case& c : cases) {
        Workdir w;
        orlektest::Session s(w);
        s.send(c.script);
        size_t at = s.waitfor(c.searching);
        ASSERT_NE(at, std::string::npos) << c.script << s.out();
        EXPECT_EQ(s.out().find(c.then, at), *c.then ? std::string::npos : at) << c.script << s.out();
        Transcript r = s.finish(1000);
        EXPECT_EQ(r.status, 0) << c.script;
        EXPECT_NE(r.out.find(c.then, at), std::string::npos) << c.script << r.out;
    }
}

// PyChess stops its engines with SIGTERM only, also those it has paused
// with SIGSTOP; SIGINT stays ignored.
TEST(Protocol, SigtermEndsTheRunSigintDoesNot) {
    for (bool paused : {false, true}) {
        Workdir w;
        orlektest::Session s(w);
        s.send("xboard\npost\nanalyze\n");
        ASSERT_NE(s.waitfor("maxtime=9999999 "), std::string::npos) << s.out();
        s.signal(SIGINT);
        s.send("ping 1\n");
        EXPECT_NE(s.waitfor("pong 1\n"), std::string::npos) << s.out();
        if (paused) s.signal(SIGSTOP);
        s.signal(SIGTERM);
        if (paused) s.signal(SIGCONT);
        s.idle(1000);  // over as soon as the engine's output closes
        EXPECT_EQ(s.finish(0).status, 128 + SIGTERM) << paused;
    }
}

TEST(Protocol, ErrorReplies) {
    struct Case {
        const char* line;
        const char* reply;
    } cases[] = {
        {"gox", "Error (unknown command): gox\n"},
        {"e2e4 x", "Error (unknown command): e2e4\n"},
        {"Quit", "Error (unknown command): Quit\n"},
        {"hello world", "Error (unknown command): hello\n"},
        {"e2e9", "Error (unknown command): e2e9\n"},
        {"O-O", "Error (illegal move): O-O\n"},
        {"e2e5", "Error (illegal move): e2e5\n"},
        {"e7e5", "Error (illegal move): e7e5\n"},
        {"  ", ""},
        {"", ""},
        {"QUIT", "Error (illegal move): QUIT\n"},
        {"hashsize 0", "Please choose value between 1 & 1024\n"},
        {"ehashsize 1025", "Please choose value between 1 & 1024\n"},
        {"hashsize", ""},
        {"ehashsize many", ""},
        {"hashsize 2", ""},
        {"perft", ""},
        {"exit", ""},
        // the FEN reader's refusal ends its line, and the protocol's answer
        // follows; not for the empty board PyChess stops its analysis with
        {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "error in fen: placement\n"},
        {"setboard 4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "error in fen: placement\ntellusererror Illegal position\n"},
        {"setboard 4k3/8/8/8/8/8/4r3/4K3 b - - 0 1", "error in fen: placement\ntellusererror Illegal position\n"},
        {"setboard", "error in fen: placement\ntellusererror Illegal position\n"},
        {"variant crazyhouse", "Error (unsupported variant): variant crazyhouse\n"},
        {"variant", "Error (unsupported variant): variant\n"},
        {"nps 5000", "Error (unknown command): nps\n"},  // the protocol's answer when unsupported
        {"cores 0", "Error (cores takes 1 to 256): cores 0\n"},
        {"cores 257\r", "Error (cores takes 1 to 256): cores 257\n"},
        // protocol commands of no use here are taken silently
        {"variant normal", ""},
        {"rejected draw", ""},
        {"accepted variants", ""},
        {"draw", ""},
        {"ics -", ""},
        {"rating 2600 1500", ""},
    };
    for (const Case& c : cases) {
        Transcript r = play(std::string("xboard\n") + c.line + "\nping 1\n");
        EXPECT_EQ(r.out, std::string("\n") + c.reply + "pong 1\n") << c.line;
    }
}

TEST(Protocol, MovesForBothSidesAndDisplay) {
    Transcript r = play("xboard\nE2E4\ne7e5\r\ng1f3\nd\nping 1\n");
    EXPECT_EQ(r.out, std::string("\n") +
                         std::string(27, ' ') + "\n"
                         "8   r  n  b  q  k  b  n  r  \n"
                         "7   #  #  #  #  .  #  #  #  \n"
                         "6   .  .  .  .  .  .  .  .  \n"
                         "5   .  .  .  .  #  .  .  .  \n"
                         "4   .  .  .  .  o  .  .  .  \n"
                         "3   .  .  .  .  .  N  .  .  \n"
                         "2   o  o  o  o  .  o  o  o  \n"
                         "1   R  N  B  Q  K  B  .  R  \n" +
                         std::string(27, ' ') + "\n    a  b  c  d  e  f  g  h\n"
                         "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 01 g1f3\npong 1\n");
}

TEST(Protocol, BoardShownAfterEveryMoveUntilXboard) {
    std::string fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 00 NULL\n";
    Transcript r = play("d\nping 1\n");
    EXPECT_EQ(r.out, std::string("\n") + startdiagram() + fen + "pong 1\n");
    r = play("e2e4\nxboard\ne7e5\nping 1\n");
    EXPECT_NE(r.out.find("/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 00 e2e4\n"), std::string::npos);
    EXPECT_EQ(r.out.find("e7e5\n"), std::string::npos);
}

TEST(Protocol, KingLeftInCheckIsRefused) {
    Transcript r = play("xboard\nsetboard 4k3/8/8/8/8/8/4r3/4K3 w - -\ne1d2\ne1e2\nd\nping 1\n");
    EXPECT_NE(r.out.find("Error (illegal move): e1d2 King in check!\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n4k3/8/8/8/8/8/4K3/8 b - - 00 e1e2\n"), std::string::npos) << r.out;
}

// Black is mated; giving white the move would let it take the king.
TEST(Protocol, SideSwitchThatLeavesAKingToTakeIsRefused) {
    Transcript r = play("xboard\nsetboard k7/1Q6/1K6/8/8/8/8/8 b - - 0 1\nwhite\nb7a8\nblack\nflip\nd\nping 1\n");
    EXPECT_TRUE(r.out.starts_with("\nError (illegal position): white\nError (illegal move): b7a8\n")) << r.out;
    EXPECT_NE(r.out.find("\n8/8/8/8/8/1k6/1q6/K7 w - - 00 NULL\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Error", 60), std::string::npos) << r.out;
}

TEST(Protocol, PromotionLetters) {
    std::string fen = "xboard\nsetboard 4k3/P7/8/8/8/8/8/4K3 w - -\n";
    struct Case {
        const char* move;
        const char* placement;
    } cases[] = {{"a7a8n", "N3k3/"}, {"a7a8", "Q3k3/"}, {"a7a8e", "Q3k3/"}, {"a7a8R", "R3k3/"}};
    for (const Case& c : cases) {
        Transcript r = play(fen + c.move + "\nd\nping 1\n");
        EXPECT_NE(r.out.find(std::string("\n") + c.placement), std::string::npos) << c.move << r.out;
    }
}

// What a search prints besides its answers (the book line, the search's
// header, thinking lines, the statistics) follows "post" and "nopost"; a
// front end that announces itself with "xboard" gets none of it until
// "post". Answers ("Hint:", the move, the result, "pong") always come.
TEST(Protocol, PostAndNopostTurnTheThinkingOutputOnAndOff) {
    const struct {
        const char* start;
        bool thinking;
    } cases[] = {
        {"", true},  // a person at a terminal
        {"nopost\n", false},
        {"nopost\npost\n", true},
        {"xboard\n", false},
        {"xboard\npost\n", true},
        {"xboard\npost\nnopost\n", false},
        {"post\nxboard\n", false},
    };
    for (const auto& c : cases) {
        Transcript r = play(std::string(c.start) + "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\nhint\ngo\nping 1\n");
        for (const char* answer : {"\nHint: Ra8\n", "\nmove a1a8\n", "1-0 {White mates}\n", "pong 1\n"})
            EXPECT_NE(r.out.find(answer), std::string::npos) << c.start << answer << r.out;
        for (const char* thinking : {"\n( )\n", "maxtime=", "  9999 "})
            EXPECT_EQ(r.out.find(thinking) != std::string::npos, c.thinking) << c.start << thinking << r.out;
        // the statistics come with the board display, at a terminal
        bool terminal = !strstr(c.start, "xboard");
        EXPECT_EQ(r.out.find("Search stats") != std::string::npos, c.thinking && terminal) << c.start << r.out;
    }
}

// KDE's Knights sends these lines, never "post", "time" or "new", and reads
// any line that holds a square as a move: only the moves and the protocol's
// answers come out, and no move overdraws the clock. With an increment of a
// second ("level 40 0 1") the clock is the increments; Knights' own clock of
// 2 minutes for 40 moves it sends as "level 40 0 0", no clock at all, and
// the engine plays on its default clock, well within Knights'. The clock
// runs from the first move, which the empty clock makes at once, not from
// the start of the program.
TEST(Protocol, KnightsGetsOnlyMovesWithinItsClock) {
    for (const auto& [level, seconds] : {std::pair{"level 40 0 1", 1.0}, std::pair{"level 40 0 0", 3.0}}) {
        Workdir w;
        w.write("knights.in", std::string("xboard\ndepth 8\nsd 8\nmemory 32\n") + level +
                                  "\ngo\ng8f6\nf6g8\ng8f6\nf6g8\nping 1\n");
        orlektest::Session s(w, 0, (w.dir / "knights.in").c_str());
        auto first = std::chrono::steady_clock::now();
        size_t at = 0;
        for (int move = 1; move <= 5; move++) {
            at = s.waitfor("\nmove ", at, 20000);
            ASSERT_NE(at, std::string::npos) << level << " move " << move << s.out();
            at++;
            if (move == 1) first = std::chrono::steady_clock::now();
            double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
            EXPECT_LE(used, move * seconds) << level << " move " << move << s.out();
        }
        Transcript r = s.finish();
        EXPECT_EQ(r.status, 0);
        std::istringstream lines(r.out);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "");  // the start's empty line
        static const std::regex answer("move [a-h][1-8][a-h][1-8][qrbn]?|(1-0|0-1|1/2-1/2) \\{.*\\}|pong 1");
        int moves = 0;
        while (std::getline(lines, line)) {
            EXPECT_TRUE(std::regex_match(line, answer)) << level << ": " << line << "\n" << r.out;
            moves += line.starts_with("move ");
        }
        EXPECT_EQ(moves, 5) << level << r.out;
    }
}

// Castling is O-O in every move shown to people, in standard chess as in
// Chess960 (ChessX cuts a thinking line at a word it cannot read as SAN):
// here castling short mates, along the first rank.
TEST(Protocol, CastlingIsShownAsOO) {
    for (const char* variant : {"", "variant fischerandom\n"}) {
        Transcript r = play(std::string("xboard\npost\n") + variant +
                            "setboard 8/8/8/3B4/8/B7/3PPP2/k3K2R w K - 0 1\nsd 3\nlist\nhint\ngo\nping 1\n");
        EXPECT_NE(r.out.find(".O-O="), std::string::npos) << variant << r.out;
        EXPECT_NE(r.out.find("Hint: O-O\n"), std::string::npos) << variant << r.out;
        EXPECT_NE(r.out.find("  9999 "), std::string::npos) << variant << r.out;
        EXPECT_NE(r.out.find(" O-O+      \n"), std::string::npos) << variant << r.out;
        EXPECT_EQ(r.out.find("OO"), std::string::npos) << variant << r.out;
    }
}

TEST(Protocol, SetboardReadsTheHalfMoveClock) {
    // a count no game reaches is bounded, so the counter cannot overflow
    for (const char* count : {"2147483647", "151", "-5"}) {
        Transcript r = play(std::string("xboard\nsetboard 4k3/8/8/8/8/8/8/R3K3 w Q - ") + count +
                            " 60\na1a2\nd\nping 1\n");
        const char* fifty = count[0] == '-' ? " 01 " : " 151 ";
        EXPECT_NE(r.out.find(std::string("\n4k3/8/8/8/8/8/R7/4K3 b - -") + fifty + "a1a2\n"), std::string::npos)
            << count << r.out;
    }
    Transcript r = play("xboard\nsetboard 4k3/8/8/8/8/8/8/R3K3 w Q - 37 60\nd\nsetboard 4k3/8/8 x\nd\nping 1\n");
    EXPECT_NE(r.out.find("4k3/8/8/8/8/8/8/R3K3 w Q - 37 NULL\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("4k3/8/8 x"), std::string::npos);
    // the refused text leaves the position as it was
    size_t first = r.out.find("R3K3 w Q - 37");
    EXPECT_NE(r.out.find("R3K3 w Q - 37", first + 1), std::string::npos) << r.out;
    // and the game that led to it, whose moves can still be taken back
    r = play("xboard\ne2e4\ne7e5\nsetboard 4k3/8/8/8/8/8/8/4KK2 w - - 0 1\nundo\nd\nping 1\n");
    EXPECT_NE(r.out.find("\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 00 e2e4"), std::string::npos)
        << r.out;
}

TEST(Protocol, OverlongLinesAreRefusedWhole) {
    Transcript r = play("xboard\n" + std::string(400, 'x') + "\nping 1\n");
    EXPECT_EQ(r.out, "\nError (line too long): " + std::string(16, 'x') + "...\npong 1\n");
    // the tail of an over-long line is never run as a command of its own
    r = play("xboard\n" + std::string(300, ' ') + "quit\nping 2\n");
    EXPECT_EQ(r.out, "\nError (line too long):                 ...\npong 2\n");
    // nor when a NUL byte in it hides its length
    r = play("xboard\n" + std::string(1, '\0') + std::string(300, ' ') + "quit\nping 3\n");
    EXPECT_EQ(r.out, "\nError (NUL byte in line): \\0" + std::string(72, ' ') + "...\npong 3\n");
    // 254 characters fit, whatever ends the line; 255 do not
    const std::string fits = "ping 3" + std::string(248, ' '), over = fits + " ";
    for (const char* end : {"\n", "\r\n"}) {
        EXPECT_EQ(play("xboard\n" + fits + end + "ping 4\n").out, "\npong 3\npong 4\n") << int(end[0]);
        EXPECT_EQ(play("xboard\n" + over + end + "ping 4\n").out,
                  "\nError (line too long): ping 3          ...\npong 4\n")
            << int(end[0]);
    }
    EXPECT_EQ(play("xboard\n" + fits + "\r").out, "\npong 3\n");  // the last line of the input
}

// Knights shuffling home and back, with a pawn move of each side every 80
// plies to keep the fifty-move counter low: 1148 plies, all accepted, with
// "undo" and the repetition count still right at the end.
TEST(GameFlow, LongGameToTheEnd) {
    const char* whitepawns[] = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "g2g3", "h2h3",
                                "a3a4", "b3b4", "c3c4", "d3d4", "e3e4", "g3g4", "h3h4"};
    const char* blackpawns[] = {"a7a6", "b7b6", "c7c6", "d7d6", "e7e6", "g7g6", "h7h6",
                                "a6a5", "b6b5", "c6c5", "d6d5", "e6e5", "g6g5", "h6h5"};
    const std::string shuffle = "g1f3\ng8f6\nf3g1\nf6g8\n";
    std::string script = "xboard\n";
    for (int block = 0; block < 14; block++) {
        for (int i = 0; i < 20; i++) script += shuffle;
        script += std::string(whitepawns[block]) + "\n" + blackpawns[block] + "\n";
    }
    const std::string end = "rnbqkbnr/5p2/8/ppppp1pp/PPPPP1PP/8/5P2/RNBQKBNR w KQkq - ";
    script += "d\nundo\nd\nh6h5\n" + shuffle + shuffle + "go\nping 1\n";
    Transcript r = play(script);
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nrnbqkbnr/5p2/8/ppppp1pp/PPPPP1PP/8/5P2/RNBQKBNR w KQkq - 00 h6h5"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nrnbqkbnr/5p2/7p/ppppp1p1/PPPPP1PP/8/5P2/RNBQKBNR b KQkq - 00 h3h4"),
              std::string::npos)
        << r.out;
    // the position after h6h5 is on the board for the third time
    EXPECT_NE(r.out.find("\n1/2-1/2 {Draw by Repetition}\npong 1\n"), std::string::npos) << r.out;
}

TEST(Protocol, PerftCountsFromTheCurrentPosition) {
    Transcript r = play("xboard\nperft 2\ne2e4\nperft 1\n");
    EXPECT_EQ(r.out.rfind("\n400 ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n20 "), std::string::npos) << r.out;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

TEST(GameFlow, GoForceUndoRemove) {
    Transcript r = play("xboard\nnew\nsd 2\ngo\nforce\nundo\nd\nremove\nping 1\n");
    EXPECT_EQ(count(r.out, "\nmove "), 1u) << r.out;
    EXPECT_NE(r.out.find("RNBQKBNR w KQkq - 00 NULL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pong 1\n"), std::string::npos);
    // "new" lets the engine answer white's move as black; "remove" takes
    // back both moves, "undo" with nothing played does nothing
    r = play("xboard\nnew\nsd 2\ne2e4\nping 1\nforce\nremove\nundo\nd\nping 2\n");
    EXPECT_EQ(count(r.out, "\nmove "), 1u) << r.out;
    EXPECT_LT(r.out.find("\nmove "), r.out.find("pong 1"));
    EXPECT_NE(r.out.find("RNBQKBNR w KQkq - 00 NULL"), std::string::npos) << r.out;
}

// A search of the engine's own under way after 1. e4 e5 (the engine plays
// white, 20 seconds a move); the session and where its output stands.
struct Thinking {
    Workdir w;
    orlektest::Session s{w};
    size_t at;
    Thinking() {
        s.send("xboard\npost\nforce\ne2e4\ne7e5\nst 20\ngo\n");
        at = s.waitfor("\n 2 ");
    }
};

// A line that ends the engine's turn (a take-back, a new game, a set-up,
// the game's end) cancels the move searched for: it is neither played nor
// printed, and the line runs on the position as it was. Any other line
// lets the engine move first. "force" after each line makes sure no
// search that the line started plays either.
TEST(GameFlow, LinesThatEndTheEnginesTurnCancelItsMove) {
    const char* offturn[] = {"force", "new", "undo", "remove", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
                             "edit", "result 1-0 {White wins}", "white", "black", "analyze"};
    for (const char* line : offturn) {
        Thinking t;
        ASSERT_NE(t.at, std::string::npos) << t.s.out();
        t.s.send(std::string(line) + "\nforce\nping 1\n");
        EXPECT_NE(t.s.waitfor("pong 1\n", t.at, 5000), std::string::npos) << line << t.s.out();
        t.s.send("exit\nd\nping 2\n");
        Transcript r = t.s.finish();
        EXPECT_EQ(r.out.find("\nmove "), std::string::npos) << line << r.out;
        if (!strcmp(line, "undo")) {
            EXPECT_NE(r.out.find("\nrnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 00 e2e4"),
                      std::string::npos)
                << r.out;
        }
    }
    const char* ending[] = {"quit", "q", nullptr};  // nullptr: the end of input
    for (const char* line : ending) {
        Thinking t;
        ASSERT_NE(t.at, std::string::npos) << t.s.out();
        if (line) t.s.send(std::string(line) + "\n");
        Transcript r = t.s.finish(3000);
        EXPECT_EQ(r.status, 0) << (line ? line : "end of input");
        EXPECT_EQ(r.out.find("\nmove "), std::string::npos) << (line ? line : "end of input") << r.out;
    }
    // Any other line lets the engine move first, written alone or with
    // others; a take-back line written with it still cancels the move.
    const char* moving[] = {"time 5000", "otim 5000", "ping 3", "post", "hint", "?", "hello", "exit", "."};
    for (const char* line : moving) {
        for (const char* after : {"", "\nforce\nping 1"}) {
            Thinking t;
            ASSERT_NE(t.at, std::string::npos) << t.s.out();
            t.s.send(std::string(line) + after + "\n");
            if (!*after) {
                ASSERT_NE(t.s.waitfor("\nmove ", t.at, 5000), std::string::npos) << line << t.s.out();
                t.s.send("force\nping 1\n");
            }
            size_t pong = t.s.waitfor("pong 1\n", t.at, 5000);
            ASSERT_NE(pong, std::string::npos) << line << t.s.out();
            size_t move = t.s.out().find("\nmove ", t.at);
            if (*after)
                EXPECT_EQ(move, std::string::npos) << line << t.s.out();
            else
                EXPECT_LT(move, pong) << line << t.s.out();
            if (!strcmp(line, "ping 3")) {
                EXPECT_LT(t.s.out().find("pong 3\n", t.at), pong) << t.s.out();
            }
        }
    }
}

// GNOME Chess takes a move back while the engine thinks with "force" and
// "undo", in one write or one after the other; the game goes on from the
// position before the move taken back.
TEST(GameFlow, TakeBackDuringTheEnginesSearch) {
    for (const char* writes : {"force\nundo\n", "force\n|undo\n"}) {
        Workdir w;
        orlektest::Session s(w);
        s.send("xboard\npost\nrandom\nst 20\nforce\ng2g4\ngo\n");
        ASSERT_NE(s.waitfor("\n 2 "), std::string::npos) << s.out();
        for (std::string rest = writes; !rest.empty();) {
            size_t bar = rest.find('|');
            s.send(rest.substr(0, bar));
            rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
            s.idle(200);
        }
        s.send("d\nping 1\n");
        EXPECT_NE(s.waitfor("pong 1\n"), std::string::npos) << s.out();
        s.send("quit\n");
        Transcript r = s.finish();
        EXPECT_EQ(r.out.find("\nmove "), std::string::npos) << writes << r.out;
        EXPECT_NE(r.out.find("\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 00 NULL"), std::string::npos)
            << writes << r.out;
    }
}

// xboard's Move Now: "?" ends the engine's search at once and the engine
// moves, keeping its side: the opponent's reply gets its next move. When
// the engine is not thinking "?" does nothing.
TEST(GameFlow, MoveNowKeepsTheEnginePlaying) {
    Thinking t;
    ASSERT_NE(t.at, std::string::npos) << t.s.out();
    t.s.send("?\n");
    size_t move = t.s.waitfor("\nmove ", t.at, 3000);
    ASSERT_NE(move, std::string::npos) << t.s.out();
    t.s.waitfor("\n", move + 1);
    t.s.send("a7a6\n");  // legal whatever white played
    size_t next = t.s.waitfor("\n 2 ", move, 5000);
    ASSERT_NE(next, std::string::npos) << "no search after the reply\n" << t.s.out();
    t.s.send("?\n");
    EXPECT_NE(t.s.waitfor("\nmove ", next, 3000), std::string::npos) << t.s.out();
    t.s.finish(0);
    EXPECT_EQ(play("xboard\n?\nping 1\n").out, "\npong 1\n");
    Transcript r = play("xboard\nnew\nsd 2\n?\ne2e4\nping 1\n");
    EXPECT_NE(r.out.find("\nmove "), std::string::npos) << r.out;
}

// Lines a front end writes together: the first stops the search, and those
// after it, already read into the engine's buffer, are input waiting too;
// each batch is answered within a second. In UCI the lines of the batch
// act during the search.
TEST(Protocol, LinesWrittenTogetherAreAllInputWaiting) {
    struct Case {
        const char* start;
        const char* searching;  // shows the search under way
        const char* batch;      // written at once
        const char* answer;
    } cases[] = {
        {"xboard\npost\nanalyze\n", "\n 3 ", ".\nexit\nping 7\n", "pong 7\n"},
        {"xboard\npost\nanalyze\n", "\n 3 ", "e2e4\nping 7\n", "pong 7\n"},
        {"xboard\npost\nanalyze\n", "\n 3 ", "post\nping 7\n", "pong 7\n"},
        {"xboard\npost\nanalyze\n", "\n 3 ", "ping 6\nping 7\n", "pong 7\n"},
        // pondering: the opponent's move comes with a ping, or xboard's flag
        // falls right after and it ends the game
        {"xboard\nnew\nhard\nst 1\nping 1\n", "pong 1", "e2e4\nping 5\n", "pong 5\n"},
        {"xboard\nnew\nhard\nst 1\nping 1\n", "pong 1", "e2e4\nresult 1-0 {Black forfeits on time}\nforce\nping 5\n", "pong 5\n"},
        {"uci\nposition startpos\n", "uciok", "go infinite\nstop\n", "bestmove "},
        {"uci\n", "uciok", "position startpos moves e2e4\ngo ponder wtime 1000 btime 1000\nponderhit\n", "bestmove "},
        {"uci\n", "uciok", "position startpos moves e2e4\ngo infinite\nstop\n", "bestmove "},
    };
    for (const Case& c : cases) {
        Workdir w;
        orlektest::Session s(w);
        s.send(c.start);
        size_t at = s.waitfor(c.searching);
        ASSERT_NE(at, std::string::npos) << c.start << s.out();
        s.idle(200);
        at = s.out().size();
        s.send(c.batch);
        size_t answer = s.waitfor(c.answer, at, 1000);
        EXPECT_NE(answer, std::string::npos) << c.batch << "no answer within a second\n" << s.out().substr(at);
        if (!strncmp(c.batch, ".\nexit", 7) && answer != std::string::npos) {
            s.idle(300);  // no analysis after "exit"
            EXPECT_EQ(s.out().find("maxtime=", answer), std::string::npos) << s.out().substr(at);
        }
    }
}

TEST(GameFlow, TimePerMoveAndDepthLimit) {
    auto started = std::chrono::steady_clock::now();
    Transcript r = play("xboard\nst 1\ngo\nping 1\n");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(count(r.out, "\nmove "), 1u) << r.out;
    EXPECT_LT(seconds, 1.0 + 0.5);
    r = play("xboard\nsd 1\ngo\nping 1\n");
    EXPECT_EQ(count(r.out, "\nmove "), 1u) << r.out;
}

TEST(GameFlow, SelfPlayToAResult) {
    // white mates at once; black then has no move and the game ends
    Transcript r = play("xboard\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\nself\nping 1\n");
    EXPECT_NE(r.out.find("move a1a8\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1-0 {White mates}\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pong 1\n"), std::string::npos);
    // bare kings and a knight: drawn before any search (after the book
    // line, empty after a set-up)
    r = play("xboard\nsetboard 7k/8/8/8/8/8/8/KN6 w - -\ngo\nping 1\n");
    EXPECT_EQ(r.out, "\n1/2-1/2 {Draw by Lack of Force}\npong 1\n");
    r = play("xboard\nsetboard 7k/8/8/8/8/8/8/KR6 b - - 100 80\ngo\nping 1\n");
    EXPECT_EQ(r.out, "\n1/2-1/2 {Draw by Fifty Move Rule}\npong 1\n");
    // stalemated engine
    r = play("xboard\nsetboard 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo\nping 1\n");
    EXPECT_EQ(r.out, "\n1/2-1/2 {stalemate}\npong 1\n");
}

// The engine's own mating or stalemating move is followed by the result at
// once, in the texts of a mate or stalemate received.
TEST(GameFlow, ResultRightAfterTheEnginesMateOrStalemate) {
    struct Case {
        const char* fen;
        const char* end;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "\nmove a1a8\n1-0 {White mates}\npong 1\n"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - -", "\nmove a8a1\n0-1 {Black mates}\npong 1\n"},
        {"k7/p7/P1P5/8/8/6p1/6Pp/7K w - -", "\nmove c6c7\n1/2-1/2 {stalemate}\npong 1\n"},  // the only move
    };
    for (const Case& c : cases) {
        Transcript r = play(std::string("xboard\nsetboard ") + c.fen + "\nsd 3\ngo\nping 1\n");
        EXPECT_TRUE(r.out.ends_with(c.end)) << c.fen << r.out;
    }
    // at the terminal, after the board; the game is over for the engine
    Transcript r = play("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\ngo\nundo\nping 1\n");
    EXPECT_NE(r.out.find("a1a8 NULL\n1-0 {White mates}\n"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "\nmove "), 1u) << r.out;
}

// xboard sends a short base as minutes:seconds and the increment in
// seconds, perhaps a fraction; the base is not used, the increment is, in
// milliseconds like the clocks: with 300 s on both clocks the move gets
// 299.9 s / 25 = 11996 ms plus the increment.
TEST(GameFlow, LevelReadsBothBaseFormsAndTheIncrementInSeconds) {
    struct Case {
        const char* level;
        int maxtime;
    } cases[] = {
        {"level 0 5 0", 11996},       {"level 0 5 5", 16996},        {"level 0 5 10", 21996},
        {"level 0 5:00 0", 11996},    {"level 0 5:00 5.0", 16996},   {"level 0 5:00 10.0", 21996},
        {"level 0 0:05 0.1", 12096},  {"level 0 2:30 1.5", 13496},   {"level 0 x 5", 11996},
        {"level 0 5 nan", 11996},     {"level 40 0:30 0", 7497},
    };
    for (const Case& c : cases) {
        Transcript r = play(std::string("xboard\npost\nsd 1\n") + c.level + "\ntime 30000\notim 30000\ngo\nping 1\n");
        EXPECT_NE(r.out.find("maxtime=" + std::to_string(c.maxtime) + " "), std::string::npos) << c.level << r.out;
    }
}

// The times for the moves of a game, from its "maxtime=" lines.
std::vector<long> maxtimes(const std::string& out) {
    std::vector<long> times;
    for (size_t at = out.find("maxtime="); at != std::string::npos; at = out.find("maxtime=", at + 1))
        times.push_back(std::stol(out.substr(at + 8)));
    return times;
}

// "sd" (and GNU Chess's "depth") limits the depth and leaves the time
// limits as they were: 300 s on both clocks give a move 11996 ms, as
// without it; one second on both clocks, 36 ms.
TEST(GameFlow, DepthLimitKeepsTheClocks) {
    for (const char* depth : {"sd 3", "depth 3"}) {
        for (const char* clocks : {"level 0 5 0", "time 100\notim 100"}) {
            Transcript r = play(std::string("xboard\npost\n") + clocks + "\n" + depth + "\ngo\nping 1\n");
            EXPECT_EQ(maxtimes(r.out), std::vector<long>{clocks[0] == 'l' ? 11996 : 36}) << depth << r.out;
            EXPECT_NE(r.out.find("\n 3 "), std::string::npos) << depth << r.out;
            EXPECT_EQ(r.out.find("\n 4 "), std::string::npos) << depth << r.out;
            EXPECT_EQ(r.out.find("Error"), std::string::npos) << depth << r.out;
        }
    }
}

// "level" sets both clocks to its base; without "time" the engine keeps its
// own clock: less the time it used, plus the increment, plus the base again
// once a period of two moves is over. "time" replaces it.
TEST(GameFlow, LevelStartsTheClocksAndTheEngineKeepsItsOwn) {
    Transcript r = play("xboard\npost\nlevel 2 0:10 5\nsd 2\ngo\na7a6\nb7b6\ntime 1000\notim 1000\nc7c6\nping 1\n");
    std::vector<long> t = maxtimes(r.out);
    ASSERT_EQ(t.size(), 4u) << r.out;
    EXPECT_EQ(t[0], 4950) << r.out;                   // 9.9 s over the two moves of the period
    EXPECT_TRUE(t[1] > 13800 && t[1] <= 13900) << r.out;  // 15 s less the time used and the margins
    EXPECT_TRUE(t[2] > 21000 && t[2] <= 21700) << r.out;  // a new period: 10 s more
    EXPECT_EQ(t[3], 8910) << r.out;                   // the last move of the period on 10 s
    // no base and no increment (Knights' "level 40 0 0") is no clock: the
    // clocks stay as they were, 300 s here
    r = play("xboard\npost\ntime 30000\notim 30000\nlevel 40 0 0\nsd 1\ngo\nping 1\n");
    EXPECT_EQ(maxtimes(r.out), std::vector<long>{7497}) << r.out;
}

TEST(GameFlow, RepetitionIsAnnouncedOnTheThirdOccurrence) {
    std::string moves = "g1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\n";
    Transcript r = play("xboard\nsd 1\ng1f3\ng8f6\nf3g1\nblack\nf6g8\nping 1\n");
    EXPECT_EQ(count(r.out, "{Draw by Repetition}"), 0u) << r.out;
    EXPECT_EQ(count(r.out, "\nmove "), 1u) << r.out;
    r = play("xboard\nsd 1\n" + moves + "f6g8\ngo\nping 1\n");
    EXPECT_NE(r.out.find("1/2-1/2 {Draw by Repetition}\npong 1\n"), std::string::npos) << r.out;
}

TEST(GameFlow, HintAndNewGameHeader) {
    Workdir s;
    Transcript r = s.transcript("xboard\nname Some One\r\nnew\nsd 2\nhint\nping 1\n");
    EXPECT_NE(r.out.find("\nHint: "), std::string::npos) << r.out;
    std::ifstream log(s.dir / "blunders.epd");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\n------New Game-----  Some One\n\nF  P  D  fen\n");
}

// After a search the move reader takes the root list in the search's order:
// a promotion typed without a letter is the search's first, the knight
// fork here, not the queen that loses to Qc2 mate.
TEST(GameFlow, RootListKeepsTheSearchOrder) {
    const std::string fork = "xboard\nsetboard 8/2q1P1k1/8/8/8/8/P7/K7 w - -\nsd 3\n";
    Transcript r = play(fork + "hint\ne7e8\nd\nping 1\n");
    EXPECT_NE(r.out.find("Hint: e8=N\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n4N3/2q3k1/8/8/8/8/P7/K7 b - - 00 e7e8n"), std::string::npos) << r.out;
    r = play(fork + "e7e8\nd\nping 1\n");  // unsearched: the generator's order
    EXPECT_NE(r.out.find("\n4Q3/2q3k1/8/8/8/8/P7/K7 b - - 00 e7e8q"), std::string::npos) << r.out;
}

// "st" takes seconds with a fraction (clients ask for st 0.5); what is not a
// number leaves the time per move as it was. The search gets it less the
// 100 ms margin.
TEST(GameFlow, TimePerMoveTakesAFraction) {
    struct Case {
        const char* st;
        int maxtime;
    } cases[] = {
        {"st 5", 4900},  {"st 0.5", 400},   {"st 1.25", 1150},     {"st 2.0", 1900},
        {"st 0.05", 0},  {"st 2\nst x", 1900}, {"st 2\nst nan", 1900}, {"st 2\nst inf", 1900},
    };
    for (const Case& c : cases) {
        Transcript r = play(std::string("xboard\npost\n") + c.st + "\nsd 1\ngo\nping 1\n");
        EXPECT_NE(r.out.find("maxtime=" + std::to_string(c.maxtime) + " "), std::string::npos) << c.st << r.out;
    }
}

// "self" plays on its own zero clocks even after "st"; "sd" after "st"
// keeps both limits.
TEST(GameFlow, SelfPlayAndDepthAfterTimePerMove) {
    const std::string mate = "xboard\npost\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\n";
    Transcript r = play(mate + "st 5\nself\nping 1\n");
    EXPECT_NE(r.out.find("maxtime=0 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1-0 {White mates}\n"), std::string::npos) << r.out;
    r = play("xboard\npost\nst 5\nsd 2\ngo\nping 1\n");
    EXPECT_NE(r.out.find("maxtime=4900 "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\n 3 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nmove "), std::string::npos) << r.out;
}

// The first move of the first principal variation printed after `at`, or
// "" while there is none.
std::string firstpvmove(const std::string& out, size_t at) {
    std::istringstream lines(out.substr(at));
    std::string line;
    std::getline(lines, line);  // the search's header
    while (std::getline(lines, line) && !lines.eof()) {
        std::istringstream fields(line);
        std::string depth, score, time, nodes, move;
        if (fields >> depth >> score >> time >> nodes >> move && move != "---" && move != "+++") return move;
    }
    return "";
}

// Analysis as xboard drives it: every line but "." and "ping" stops the
// search, and a new one starts on the position as it then stands, until
// "exit". "." is answered in place, during the search or after its end.
TEST(GameFlow, AnalysisFollowsTheGameUntilExit) {
    Workdir w;
    orlektest::Session s(w);
    const std::string header = "maxtime=9999999";
    size_t at = 0;
    // Sends the line and returns the first move of the analysis that follows.
    auto step = [&](const std::string& line) -> std::string {
        s.send(line + "\n");
        size_t next = s.waitfor(header, at + 1);
        if (next == std::string::npos) return "no analysis";
        at = next;
        std::string move;
        for (int i = 0; i < 400 && (move = firstpvmove(s.out(), at)).empty(); i++) s.idle(50);
        return move;
    };
    auto dot = [&] {
        size_t from = s.out().size();
        s.send(".\n");
        EXPECT_NE(s.waitfor("\nstat01: ", from - 1), std::string::npos) << s.out().substr(from);
        EXPECT_EQ(s.out().find(header, at + 1), std::string::npos) << s.out().substr(at);
    };
    auto rank = [](const std::string& move) { return move.empty() ? '?' : move.back(); };
    s.send("xboard\npost\n");
    std::string move = step("analyze");
    EXPECT_TRUE(rank(move) == '3' || rank(move) == '4') << move;  // a white move
    dot();
    move = step("e2e4");
    EXPECT_TRUE(rank(move) == '5' || rank(move) == '6') << move;  // black's answer
    dot();
    move = step("undo");
    EXPECT_TRUE(rank(move) == '3' || rank(move) == '4') << move;
    // "new" does not make the engine play black
    move = step("new");
    EXPECT_TRUE(rank(move) == '3' || rank(move) == '4') << move;
    move = step("e2e4");
    EXPECT_TRUE(rank(move) == '5' || rank(move) == '6') << move;
    // a mate in one ends the search by itself; only the next line but "."
    // starts another
    step("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    EXPECT_NE(s.waitfor("  9999 ", at), std::string::npos) << s.out().substr(at);
    s.idle(500);
    EXPECT_EQ(s.out().find(header, at + 1), std::string::npos) << s.out().substr(at);
    dot();
    step("post");
    EXPECT_NE(s.waitfor("  9999 ", at), std::string::npos) << s.out().substr(at);
    s.send("exit\nping 1\n");
    size_t pong = s.waitfor("pong 1\n", at);
    s.send("a1a8\nd\nping 2\n");
    Transcript r = s.finish();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(pong, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(header, at + 1), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nmove "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nR5k1/5ppp/8/8/8/8/8/6K1 b - - 01 a1a8"), std::string::npos) << r.out;
}

// A finished game is analysed without output; "quit" ends analysis and run.
TEST(GameFlow, AnalysisOfAFinishedGame) {
    for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", "7k/5Q2/6K1/8/8/8/8/8 b - -"}) {
        Transcript r = play(std::string("xboard\nsetboard ") + fen + "\nanalyze\nping 1\nundo\nping 2\nquit\nping 3\n");
        EXPECT_EQ(r.out, "\npong 1\npong 2\n") << fen;
        EXPECT_EQ(r.status, 0);
    }
}

TEST(StartUp, FailuresPrintTheirMessageAndExitWithOne) {
    struct Case {
        const char* settings;  // nullptr: no file
        const char* out;
    } cases[] = {
        {nullptr, "Cannot open settings.ini \nPlease choose value between 1 & 1024\n"},
        {"hashsize=0 ehashsize=1", "Please choose value between 1 & 1024\n"},
        {"hashsize=1025 ehashsize=1", "Please choose value between 1 & 1024\n"},
        {"hashsize=1", "Please choose value between 1 & 1024\n"},
        {"hashsize=1 ehashsize=1025", "Please choose value between 1 & 1024\n"},
        {"ehashsize=1 hashsize=1", "Please choose value between 1 & 1024\n"},
    };
    for (const Case& c : cases) {
        Workdir s(c.settings);
        Transcript r = s.transcript("ping 1\n");
        EXPECT_EQ(r.out, c.out) << (c.settings ? c.settings : "no file");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(StartUp, SettingsOnTwoLinesAndTheLog) {
    Workdir s("hashsize=2\nehashsize=3\nanything\n");
    EXPECT_EQ(s.transcript("xboard\nping 1\n").out, "\npong 1\n");
    EXPECT_TRUE(fs::exists(s.dir / "blunders.epd"));
    fs::remove(s.dir / "blunders.epd");
    fs::create_directory(s.dir / "blunders.epd");
    Transcript r = s.transcript("ping 1\n");
    EXPECT_EQ(r.out, "Cannot open blunders.epd \n");
    EXPECT_EQ(r.status, 1);
}

using orlektest::SANITIZED;

TEST(StartUp, FailedAllocations) {
    if (SANITIZED) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    constexpr rlim_t limit = 400u << 20;
    Workdir s;
    s.write("settings.ini", "hashsize=1024 ehashsize=1");
    Transcript r = s.transcript("ping 1\n", limit);
    EXPECT_EQ(r.out, "Cannot allocate 1024 MB for the hash table \n");
    EXPECT_EQ(r.status, 1);
    s.write("settings.ini", "hashsize=1 ehashsize=1024");
    r = s.transcript("ping 1\n", limit);
    EXPECT_EQ(r.out, "Cannot allocate 1024 MB for the evaluation cache \n");
    EXPECT_EQ(r.status, 1);
    // while running, the old table stays in use
    s.write("settings.ini", "hashsize=1 ehashsize=1");
    r = s.transcript("xboard\nhashsize 1024\nehashsize 1024\nperft 1\nping 1\n", limit);
    std::string refusals =
        "\nCannot allocate 1024 MB for the hash table \n"
        "Cannot allocate 1024 MB for the evaluation cache \n20 ";
    EXPECT_EQ(r.out.rfind(refusals, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\npong 1\n"), std::string::npos);
    EXPECT_EQ(r.status, 0);
    r = s.transcript("xboard\nmemory 2000\n", limit);
    EXPECT_NE(r.out.find("Cannot allocate 1000 MB for the hash table \nError (no room): memory 2000\n"),
              std::string::npos)
        << r.out;
    // in UCI, as an info string; the options reach past settings.ini's 1024
    r = s.transcript("uci\nsetoption name Hash value 65536\nisready\nuci\n", limit);
    EXPECT_NE(r.out.find("\nuciok\ninfo string Cannot allocate 65536 MB for the hash table \nreadyok\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("option name Hash type spin default 1 min 1 max 65536\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
    r = s.transcript("xboard\noption Hash=4000\nmemory 100000\nprotover 2\n", limit);
    EXPECT_NE(r.out.find("\nCannot allocate 4000 MB for the hash table \nError (no room): option Hash=4000\n"
                         "Cannot allocate 50000 MB for the hash table \nError (no room): memory 100000\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("feature option=\"Hash -spin 1 1 65536\""), std::string::npos) << r.out;
}

}  // namespace

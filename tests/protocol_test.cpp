// Transcripts through the built engine: each run starts the binary in a
// scratch working directory of its own, feeds it a script on a pipe, closes
// the input and collects everything it wrote and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "workdir.h"

namespace {

namespace fs = std::filesystem;

using orlektest::Transcript;
using orlektest::Workdir;

Transcript play(const std::string& input) { return Workdir().transcript(input); }

const std::string FEATURES =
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
    EXPECT_EQ(r.out, "\n" + FEATURES + "pong 7\npong 8\n");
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
    };
    for (const Case& c : cases) {
        Transcript r = play(std::string("xboard\n") + c.line + "\nping 1\n");
        EXPECT_EQ(r.out, std::string("\n") + c.reply + "pong 1\n") << c.line;
    }
}

TEST(Protocol, MovesForBothSidesAndDisplay) {
    Transcript r = play("xboard\nE2E4\ne7e5\r\ng1f3\nd\nping 1\n");
    EXPECT_EQ(r.out, "\n" +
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

TEST(Protocol, SetboardReadsTheHalfMoveClock) {
    Transcript r = play("xboard\nsetboard 4k3/8/8/8/8/8/8/R3K3 w Q - 37 60\nd\nsetboard 4k3/8/8 x\nd\nping 1\n");
    EXPECT_NE(r.out.find("4k3/8/8/8/8/8/8/R3K3 w Q - 37 NULL\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("4k3/8/8 x"), std::string::npos);
    // the refused text leaves the position as it was
    size_t first = r.out.find("R3K3 w Q - 37");
    EXPECT_NE(r.out.find("R3K3 w Q - 37", first + 1), std::string::npos) << r.out;
}

TEST(Protocol, OverlongLinesAreRefusedWhole) {
    Transcript r = play("xboard\n" + std::string(400, 'x') + "\nping 1\n");
    EXPECT_EQ(r.out, "\nError (line too long): " + std::string(16, 'x') + "...\npong 1\n");
    // the tail of an over-long line is never run as a command of its own
    r = play("xboard\n" + std::string(300, ' ') + "quit\nping 2\n");
    EXPECT_EQ(r.out, "\nError (line too long):                 ...\npong 2\n");
}

TEST(Protocol, GameTooLongForThePlyStackIsRefused) {
    std::string script = "xboard\n";
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 455; i++) script += std::string(cycle[i % 4]) + "\n";
    Transcript r = play(script + "ping 1\n");
    EXPECT_EQ(r.out, "\nError (game too long): f3g1\npong 1\n");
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
    EXPECT_EQ(r.out, "\n( )\n1/2-1/2 {Draw by Lack of Force}\npong 1\n");
    r = play("xboard\nsetboard 7k/8/8/8/8/8/8/KR6 b - - 100 80\ngo\nping 1\n");
    EXPECT_EQ(r.out, "\n( )\n1/2-1/2 {Draw by Fifty Move Rule}\npong 1\n");
    // stalemated engine
    r = play("xboard\nsetboard 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo\nping 1\n");
    EXPECT_EQ(r.out, "\n( )\n1/2-1/2 {stalemate}\npong 1\n");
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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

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
}

}  // namespace

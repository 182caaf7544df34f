// The engine spoken to in UCI through its binary: a session writes lines to
// the running engine and waits for its answers, as a front end does, so
// that input can arrive while the engine searches.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "lines.h"
#include "search/search.h"
#include "workdir.h"

namespace {

using orlek::endgamefaults;
using orlek::linefaults;
using orlektest::Workdir;

// A UCI conversation over the line-by-line engine session: lines are sent
// with their line end, and answers are taken line by line in order.
class Session {
  public:
    explicit Session(const Workdir& w) : engine(w) {}
    void send(const std::string& text) { engine.send(text + "\n"); }
    // Everything the engine wrote since the last answer taken, up to and
    // including the first line that begins with `prefix`; fails when none
    // comes within the time given.
    std::string until(const std::string& prefix, int seconds = 60) {
        const int ms = seconds * 1000;
        for (size_t at = taken;;) {
            size_t found = engine.waitfor(prefix, at, ms);
            size_t end = found == std::string::npos ? found : engine.waitfor("\n", found, ms);
            if (end == std::string::npos) {
                ADD_FAILURE() << "no line beginning with \"" << prefix << "\"; got:\n" << engine.out().substr(taken);
                return take(engine.out().size());
            }
            if (found == taken || engine.out()[found - 1] == '\n') return take(end + 1);
            at = found + 1;
        }
    }
    // Whether the engine writes nothing beyond the answers taken within the
    // time given.
    bool quiet(int milliseconds) {
        engine.idle(milliseconds);
        return engine.out().size() == taken;
    }
    // Closes the input and returns the exit status.
    int finish() { return engine.finish().status; }

  private:
    std::string take(size_t end) {
        std::string got = engine.out().substr(taken, end - taken);
        taken = end;
        return got;
    }
    orlektest::Session engine;
    size_t taken = 0;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "bestmove e7e5 ..." names a move of black's (from rank 7 or 8).
bool blackmove(const std::string& best) { return best.size() >= 13 && (best[10] == '7' || best[10] == '8'); }

// The last line of `text` that begins with `prefix`.
std::string lastline(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) last = line;
    return last;
}

void handshake(Session& s) {
    s.send("uci");
    s.until("uciok");
}

TEST(Uci, HandshakeOptionsAndRefusedSettings) {
    Workdir w;
    Session s(w);
    s.send("uci");
    std::string reply = s.until("uciok");
    EXPECT_TRUE(has(reply, "\nid name Orlek 091007 QV\nid author "));
    EXPECT_TRUE(has(reply,
                    "option name Hash type spin default 1 min 1 max 65536\n"
                    "option name Eval Cache type spin default 1 min 1 max 1024\n"
                    "option name Ponder type check default false\n"
                    "option name OwnBook type check default true\n"
                    "option name UCI_AnalyseMode type check default false\n"
                    "option name Clear Hash type button\n"
                    "option name UCI_Chess960 type check default false\n"
                    "option name MultiPV type spin default 1 min 1 max 64\n"
                    "option name Threads type spin default 1 min 1 max 256\n"
                    "option name Move Overhead type spin default 30 min 0 max 5000\n"
                    "option name UCI_LimitStrength type check default false\n"
                    "option name UCI_Elo type spin default 1500 min " +
                        std::to_string(orlek::MINELO) + " max " + std::to_string(orlek::MAXELO) +
                        "\n"
                        "option name Skill Level type spin default 20 min 0 max 20\n"
                        "uciok\n"))
        << reply;
    const char* refused[] = {
        "setoption name Hash value 0",     "setoption name Hash value 65537", "setoption name Hash value two",
        "setoption name Hash",             "setoption name Eval Cache value -3", "setoption name OwnBook value yes",
        "setoption name MultiPV value 0",  "setoption name MultiPV value 65",
        "setoption name Threads value 0",  "setoption name Threads value 257", "setoption name Threads value x",
        "setoption name Ponderx value 4",  "setoption",                        "frobnicate now",
        "setoption name UCI_AnalyseMode value 1",
        "setoption name Move Overhead value -1", "setoption name Move Overhead value 5001",
        "setoption name Move Overhead value 1.5", "setoption name Eval Cache value 1025",
        "setoption name UCI_LimitStrength value maybe", "setoption name UCI_Elo value 100",
        "setoption name UCI_Elo value 9000", "setoption name Skill Level value 21",
    };
    for (const char* line : refused) {
        s.send(line);
        s.send("isready");
        EXPECT_TRUE(has(s.until("readyok"), "info string ")) << line;
    }
    // Accepted values are silent and show in the next handshake.
    s.send("setoption name hash value 2");
    s.send("setoption name Eval Cache value 3");
    s.send("setoption name Clear Hash");
    s.send("setoption name Ponder value true");
    s.send("setoption name Threads value 3");
    s.send("setoption name move overhead value 250");
    s.send("setoption name UCI_LimitStrength value true");
    s.send("setoption name UCI_Elo value 1600");
    s.send("setoption name skill level value 7");
    s.send("isready");
    EXPECT_EQ(s.until("readyok"), "readyok\n");
    s.send("uci");
    reply = s.until("uciok");
    EXPECT_TRUE(has(reply, "Hash type spin default 2 ")) << reply;
    EXPECT_TRUE(has(reply, "Eval Cache type spin default 4 ")) << reply;  // rounded up to a power of two
    EXPECT_TRUE(has(reply, "Threads type spin default 3 ")) << reply;
    EXPECT_TRUE(has(reply, "Move Overhead type spin default 250 ")) << reply;
    EXPECT_TRUE(has(reply, "UCI_LimitStrength type check default true\n")) << reply;
    EXPECT_TRUE(has(reply, "UCI_Elo type spin default 1600 ")) << reply;
    EXPECT_TRUE(has(reply, "Skill Level type spin default 7 ")) << reply;
    s.send("quit");
    EXPECT_EQ(s.finish(), 0);
}

// Scid sets its options and asks "isready" before "uci": the first such
// line already speaks UCI; the options hold and the handshake comes with
// "uci".
TEST(Uci, OptionsAndIsreadyBeforeUci) {
    Workdir w;
    Session s(w);
    s.send("setoption name Threads value 3");
    s.send("setoption name Hash value 2");
    s.send("isready");
    EXPECT_EQ(s.until("readyok"), "\nreadyok\n");  // after the start-up's empty line
    s.send("uci");
    std::string reply = s.until("uciok");
    EXPECT_TRUE(has(reply, "Hash type spin default 2 ") && has(reply, "Threads type spin default 3 ")) << reply;
    s.send("position startpos moves e2e4");
    s.send("go depth 3");
    EXPECT_TRUE(blackmove(lastline(s.until("bestmove"), "bestmove")));
    EXPECT_EQ(s.finish(), 0);
}

// Each position command is answered by the move the engine finds there:
// white mates with Ra8 only when the position was set up as asked.
TEST(Uci, PositionSetUpAndRefusals) {
    const std::string mate = "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
    struct Case {
        const char* command;
        const char* best;    // the move then found at depth 2
        const char* refusal; // part of the info string, or "" for none
    } cases[] = {
        {"", "a1a8", ""},
        {" moves a1b1 g8h8 b1a1 h8g8", "a1a8", ""},
        {" moves a1a2 g8h8", "a2a8", ""},
        {" moves a1a2 g8g9", "a1a8", "illegal move g8g9"},
        {" moves a1a2 g8h8 a2a3 h8h7", "a1a8", "illegal move h8h7"},  // a move the rules forbid
        {" moves g1h1 f7f6 a1a8x", "a1a8", "illegal move a1a8x"},
        {" moves e1e2", "a1a8", "illegal move e1e2"},
    };
    Workdir w;
    Session s(w);
    handshake(s);
    // the set-up is told with the fields as sent
    s.send(mate);
    s.send("isready");
    EXPECT_EQ(s.until("readyok"), "info string position 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\nreadyok\n");
    for (const Case& c : cases) {
        s.send(mate);
        s.send(mate + c.command);
        s.send("go depth 2");
        std::string reply = s.until("bestmove");
        EXPECT_EQ(lastline(reply, "bestmove"), std::string("bestmove ") + c.best) << c.command << reply;
        EXPECT_EQ(has(reply, c.refusal), true) << c.command << reply;
        EXPECT_EQ(has(reply, "info string illegal"), *c.refusal != 0) << c.command << reply;
    }
    // Refused set-ups leave the last position as it was.
    const char* refused[] = {"position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 x - -", "position fen 9/8/8/8/8/8/8/8 w - -",
                             "position", "position startpos e2e4", "position fen"};
    for (const char* command : refused) {
        s.send(command);
        s.send("go depth 2");
        std::string reply = s.until("bestmove");
        EXPECT_TRUE(has(reply, "info string ")) << command;
        EXPECT_EQ(lastline(reply, "bestmove"), "bestmove a1a8") << command << reply;
    }
    // A game continued move by move, and one that starts afresh.
    s.send("setoption name OwnBook value false");
    s.send("position startpos moves e2e4");
    s.send("position startpos moves e2e4 e7e5 g1f3");
    s.send("go depth 2");
    std::string reply = s.until("bestmove");
    EXPECT_TRUE(blackmove(lastline(reply, "bestmove"))) << reply;
    EXPECT_FALSE(has(reply, "info string")) << reply;
    s.send("position startpos moves d2d4");
    s.send("go depth 3");
    reply = s.until("bestmove");
    EXPECT_FALSE(has(reply, "info string")) << reply;
    EXPECT_EQ(s.finish(), 0);
}

// The nodes the last line of a search's reply counts.
long long lastnodes(const std::string& reply) {
    std::string line = lastline(reply, "info depth ");
    size_t at = line.find(" nodes ");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 7));
}

// A position that takes the game back to one of its moves and plays on from
// there (the reply to a missed ponder move, a take-back) follows the game:
// the tables, and what the search stored in them, are kept. A move refused
// there leaves the game as it was.
TEST(Uci, APonderMissOrTakeBackKeepsTheTables) {
    Workdir w;
    Session s(w);
    handshake(s);
    s.send("setoption name Hash value 1");
    s.send("setoption name OwnBook value false");
    const std::string searched = "position startpos moves e2e4 e7e5 g1f3";
    s.send(searched);
    s.send("go depth 7");
    const long long cold = lastnodes(s.until("bestmove"));
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
    s.send("go ponder");
    s.until("info depth");
    s.send("stop");
    s.until("bestmove");
    struct Case {
        const char* position;
        bool refused;
    } cases[] = {
        {"position startpos moves e2e4 e7e5 g1f3 g8f6", false},  // the ponder move missed
        {"position startpos moves e2e4 e7e5", false},            // taken back
        {"position startpos moves e2e4 c7c5 g1g3", true},        // refused: still after 2.Nf3
    };
    for (const Case& c : cases) {
        s.send(c.position);
        s.send("go depth 3");
        std::string reply = s.until("bestmove");
        EXPECT_EQ(has(reply, "info string illegal move g1g3"), c.refused) << c.position << reply;
        EXPECT_EQ(blackmove(lastline(reply, "bestmove")), c.refused) << c.position << reply;
        // the first search's entries help it again (on a cleared table it
        // would count the same nodes)
        s.send(searched);
        s.send("go depth 7");
        EXPECT_LT(lastnodes(s.until("bestmove")), cold * 3 / 4) << c.position;
    }
    EXPECT_EQ(s.finish(), 0);
}

// The hashfull figures of a reply's "info depth" lines, in order.
std::vector<int> hashfulls(const std::string& reply) {
    std::vector<int> figures;
    std::istringstream in(reply);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find(" hashfull ");
        if (line.starts_with("info depth ") && at != std::string::npos) figures.push_back(std::stoi(line.substr(at + 10)));
    }
    return figures;
}

// "hashfull" is what the current search has filled (the searches since the
// last pawn move or capture, which share the table's age), not every entry
// ever written: after a deep search a new one starts near 0 again.
TEST(Uci, HashfullCountsTheCurrentSearch) {
    Workdir w;
    Session s(w);
    handshake(s);
    s.send("setoption name OwnBook value false");
    s.send("position startpos moves e2e4");
    s.send("go depth 9");
    std::vector<int> first = hashfulls(s.until("bestmove"));
    ASSERT_FALSE(first.empty());
    EXPECT_GT(first.back(), 300);  // the 1 MB table is well filled
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 d2d4");
    s.send("go depth 3");
    std::string reply = s.until("bestmove");
    std::vector<int> next = hashfulls(reply);
    ASSERT_FALSE(next.empty());
    EXPECT_LT(next.front(), 20) << reply;
    EXPECT_EQ(s.finish(), 0);
}

// Long games and absurd move counters: every move is taken, no counter
// overflows (the sanitizer build stops on one).
TEST(Uci, LongGamesAndHugeCountersAreAccepted) {
    std::string moves;
    const char* cycle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
    for (int i = 0; i < 2000; i++) moves += cycle[i % 4];
    Workdir w;
    Session s(w);
    handshake(s);
    const std::string positions[] = {
        "position startpos moves" + moves + " e2e4",
        "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 2147483647 1 moves a1b1 g8h8",
    };
    for (const std::string& position : positions) {
        s.send(position);
        s.send("go depth 2");
        std::string reply = s.until("bestmove");
        EXPECT_FALSE(has(reply, "info string illegal")) << reply;
        EXPECT_TRUE(has(reply, "pv ")) << reply;
    }
    EXPECT_EQ(s.finish(), 0);
}

TEST(Uci, EveryGoFormEndsWithABestMove) {
    Workdir w;
    Session s(w);
    handshake(s);
    s.send("setoption name OwnBook value false");
    struct Form {
        const char* go;
        bool told;  // a word of it is refused with an info string
    } forms[] = {
        {"go depth 3", false},
        {"go nodes 3000", false},
        {"go movetime 300", false},
        {"go wtime 2000 btime 2000 winc 100 binc 100", false},
        {"go wtime 3000 btime 1000 movestogo 3", false},
        {"go btime 1000 wtime 50", false},    // almost out of time
        {"go wtime -100 btime -100", false},  // the front end's clock ran past zero
        {"go depth x nodes 2000", true},      // a garbled number is named and skipped
        {"go depth 0 movetime 200", true},
        {"go depth 2 searchmoves e2e4", true},
    };
    for (const Form& form : forms) {
        s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6");
        s.send(form.go);
        std::string reply = s.until("bestmove");
        std::string best = lastline(reply, "bestmove");
        EXPECT_FALSE(blackmove(best)) << form.go << reply;
        EXPECT_EQ(best.find("0000"), std::string::npos) << form.go;
        EXPECT_EQ(has(reply, "info string"), form.told) << form.go << reply;
        if (std::string(form.go) == "go nodes 3000") {
            unsigned long long nodes = 0;
            sscanf(lastline(reply, "info depth").c_str(), "info depth %*d seldepth %*d score cp %*d nodes %llu", &nodes);
            EXPECT_LE(nodes, 3000u) << reply;
        }
    }
    EXPECT_EQ(s.finish(), 0);
}

TEST(Uci, MateScoresInMovesAndPositionsWithoutMoves) {
    Workdir w;
    Session s(w);
    handshake(s);
    // Nf6+ gxf6 Bxf7 mate
    s.send("position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0");
    s.send("go mate 2");
    std::string reply = s.until("bestmove");
    EXPECT_TRUE(has(reply, " score mate 2 ")) << reply;
    EXPECT_EQ(lastline(reply, "bestmove").substr(0, 13), "bestmove d5f6");
    // the side to move is mated next move
    s.send("position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0 moves d5f6");
    s.send("go depth 3");
    reply = s.until("bestmove");
    EXPECT_TRUE(has(reply, " score mate -1 ")) << reply;
    struct Case {
        const char* fen;
        const char* score;
    } none[] = {{"7k/6Q1/6K1/8/8/8/8/8 b - -", "mate 0"}, {"7k/8/6QK/8/8/8/8/8 b - -", "cp 0"}};
    for (const Case& c : none) {
        s.send(std::string("position fen ") + c.fen);
        s.send("go depth 5");
        reply = s.until("bestmove");
        EXPECT_TRUE(has(reply, c.score)) << reply;
        EXPECT_EQ(lastline(reply, "bestmove"), "bestmove 0000");
        // an infinite search holds even that answer until "stop"
        s.send("go infinite");
        s.until("info depth 0");
        EXPECT_TRUE(s.quiet(300));
        s.send("stop");
        reply = s.until("bestmove");
        EXPECT_EQ(reply.rfind("info nodes 0 nps 0 time ", 0), 0u) << reply;
        EXPECT_EQ(reply.substr(reply.find('\n')), "\nbestmove 0000\n") << reply;
    }
    EXPECT_EQ(s.finish(), 0);
}

// Lines with a mate score for and against the side to move end in the mate;
// a draw by repetition scored at a node leaves no moves of an older line
// behind it (Ra3 there would answer a check with a check).
TEST(Uci, PrintedLinesAreLegalAndMateLinesEndInTheMate) {
    const char* positions[] = {
        "fen 8/8/8/8/8/2k5/8/K1q5 w - - 0 1",  // mated next move: Ka2 Qb2
        "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
        "fen 1k6/8/1K6/8/8/8/8/2R5 w - - 0 1",
        "fen 1k6/8/1K6/8/8/8/8/2R5 b - - 0 1",
        "fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0",
        "fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0 moves d5f6",
        "fen 8/8/8/8/3k4/8/3K4/3Q4 w - - 0 1",
        "fen 8/8/4k3/8/2R5/8/4K3/2r5 w - - 0 1 moves e2d2 c1a1",
    };
    Workdir w;
    for (const char* position : positions) {
        std::string out = w.run(std::string("uci\nposition ") + position + "\ngo depth 8\n");
        EXPECT_EQ(linefaults(position, out), "") << position;
        EXPECT_TRUE(has(out, " pv ")) << position << out;
    }
    std::string mated = w.run("uci\nposition fen 8/8/8/8/8/2k5/8/K1q5 w - - 0 1\ngo depth 12\n");
    EXPECT_TRUE(has(mated, " score mate -1 ") && has(mated, " pv a1a2 c1b2\n")) << mated;
    mated = w.run("xboard\npost\nsetboard 8/8/8/8/8/2k5/8/K1q5 w - - 0 1\nsd 12\ngo\n");
    EXPECT_TRUE(has(mated, " -9998 ") && has(mated, " Ka2 Qb2+ ")) << mated;
}

// The next position along the line of a deep search starts above a small
// depth limit and runs no iteration, and a depth of 1 runs none either:
// each still shows the move it plays, with the table's line and score.
TEST(Uci, EverySearchShowsALine) {
    Workdir w;
    Session s(w);
    handshake(s);
    const std::string start = "fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 1";
    s.send("position " + start);
    s.send("go depth 9");
    std::string line = lastline(s.until("bestmove"), "info depth 9 ");
    std::istringstream in(line.substr(line.find(" pv ") + 4));
    std::string first, second;
    in >> first >> second;
    struct Case {
        std::string position, go;
    } cases[] = {{start + " moves " + first + " " + second, "go depth 4"}, {start, "go depth 1"}};
    for (const Case& c : cases) {
        s.send("position " + c.position);
        s.send(c.go);
        std::string reply = s.until("bestmove");
        std::string best = lastline(reply, "bestmove ").substr(9, 4);
        EXPECT_TRUE(has(reply, " pv " + best)) << c.go << "\n" << reply;
        EXPECT_EQ(linefaults(c.position, reply), "");
    }
    EXPECT_EQ(s.finish(), 0);
}

// Short searches of every kind from endgames full of repetitions and mates,
// one line and three: every line printed is sound. (Four threads: the
// threaded tests.)
TEST(Uci, EveryLineOfManyShortSearchesIsSound) {
    const std::vector<std::string> gos = {"go depth 1", "go depth 2", "go depth 3", "go depth 4", "go depth 5",
                                          "go depth 6", "go depth 8", "go nodes 3000", "go movetime 20"};
    for (int lines : {1, 3}) EXPECT_EQ(endgamefaults(1, lines, gos), "") << lines << " lines";
}

TEST(Uci, InputDuringASearch) {
    Workdir w;
    Session s(w);
    handshake(s);
    // White to move, so that its answer cannot be taken for black's answer
    // to the position put aside below, whatever move leads when it stops.
    s.send("position startpos moves d2d4 d7d5");
    s.send("go infinite");
    s.until("info depth");
    s.send("isready");
    std::string reply = s.until("readyok");
    EXPECT_FALSE(has(reply, "bestmove")) << reply;
    // other commands wait for the end of the search
    s.send("position startpos moves e2e4");
    s.send("isready");
    EXPECT_FALSE(has(s.until("readyok"), "bestmove"));
    s.send("stop");
    reply = s.until("bestmove");
    EXPECT_FALSE(blackmove(lastline(reply, "bestmove"))) << reply;
    // the command put aside then runs: black answers 1.e4
    s.send("go depth 2");
    EXPECT_TRUE(blackmove(lastline(s.until("bestmove"), "bestmove")));

    // "stop" ends a timed search at once: the reserve is not drawn on
    s.send("position startpos moves d2d4 d7d5");
    s.send("go wtime 600000 btime 600000");
    s.until("info depth 4");
    s.send("stop");
    s.until("bestmove", 5);

    // an infinite search that ends by itself (one legal move) still waits
    s.send("position fen 7k/8/8/8/8/8/1r6/K5r1 w - -");
    s.send("go infinite");
    s.until("info depth");
    EXPECT_TRUE(s.quiet(300));
    s.send("stop");
    EXPECT_TRUE(has(s.until("bestmove"), "bestmove a1b2"));

    // quit during a search ends the run at once
    s.send("position startpos");
    s.send("go infinite");
    s.until("info depth");
    s.send("quit");
    EXPECT_EQ(s.finish(), 0);
}

// Times far beyond any game are as good as unlimited: the search runs until
// "stop" rather than ending at once on a deadline that wrapped around.
TEST(Uci, HugeTimesSearchUntilStop) {
    Workdir w;
    Session s(w);
    handshake(s);
    s.send("setoption name OwnBook value false");
    for (const char* go : {"go movetime 9223372036854775807",
                           "go wtime 9223372036854775807 btime 9223372036854775807 winc 9223372036854775807"}) {
        s.send("position startpos moves a2a3");
        s.send(go);
        EXPECT_FALSE(has(s.until("info depth 5", 10), "bestmove")) << go;
        s.send("stop");
        EXPECT_TRUE(blackmove(lastline(s.until("bestmove", 5), "bestmove"))) << go;
    }
    EXPECT_EQ(s.finish(), 0);
}

TEST(Uci, PonderThenPonderhit) {
    Workdir w;
    Session s(w);
    handshake(s);
    s.send("setoption name OwnBook value false");
    s.send("position startpos moves e2e4 e7e5 g1f3");
    s.send("go ponder wtime 1000 btime 1000");
    s.until("info depth");
    // no answer while pondering, however long it takes
    usleep(1500000);
    s.send("isready");
    std::string reply = s.until("readyok");
    EXPECT_FALSE(has(reply, "bestmove")) << reply;
    s.send("ponderhit");
    reply = s.until("bestmove", 10);
    EXPECT_TRUE(blackmove(lastline(reply, "bestmove"))) << reply;
    // a ponder search that the opponent's other move cuts off
    s.send("go ponder wtime 1000 btime 1000");
    s.until("info depth");
    s.send("stop");
    s.until("bestmove");
    s.send("isready");
    EXPECT_EQ(s.until("readyok"), "readyok\n");
    EXPECT_EQ(s.finish(), 0);
}

// The sequence of (depth, score, nodes) of every thinking line.
using Lines = std::vector<std::vector<long long>>;

Lines xboardlines(const std::string& out) {
    Lines lines;
    std::istringstream in(out);
    std::string line;
    long long d, score, cs, nodes;
    while (std::getline(in, line))
        if (sscanf(line.c_str(), "%lld %lld %lld %lld", &d, &score, &cs, &nodes) == 4) lines.push_back({d, score, nodes});
    return lines;
}

Lines ucilines(const std::string& out) {
    Lines lines;
    std::istringstream in(out);
    std::string line;
    long long d, score, nodes;
    while (std::getline(in, line)) {
        size_t at = line.find(" nodes ");
        if (sscanf(line.c_str(), "info depth %lld seldepth %*d score cp %lld", &d, &score) == 2 && at != std::string::npos &&
            sscanf(line.c_str() + at, " nodes %lld", &nodes) == 1)
            lines.push_back({d, score, nodes});
    }
    return lines;
}

// "go depth" is the search of xboard's "sd" and "go" when the book is not
// tried (the book's list sorts the root moves first).
TEST(Uci, GoDepthSearchesAsSdAndGo) {
    const char* fens[] = {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"};
    for (const char* fen : fens) {
        Workdir w;
        std::string xb = w.run(std::string("xboard\npost\noption OwnBook=0\nsetboard ") + fen + "\nsd 6\ngo\n");
        Session s(w);
        handshake(s);
        s.send(std::string("position fen ") + fen);
        s.send("go depth 6");
        std::string uci = s.until("bestmove");
        Lines a = xboardlines(xb), b = ucilines(uci);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b) << xb << uci;
        EXPECT_TRUE(has(xb, "move " + lastline(uci, "bestmove").substr(9, 4))) << xb << uci;
    }
}

// The book plays games: a "go" on the clock or a plain one. A front end
// that analyses must see a search (PyChess's hints ask "go movetime", ChessX
// analyses with movetime and UCI_AnalyseMode false), and so must one that
// turned the book off or announced an analysis.
TEST(Uci, BookMovesOnlyOnAClockOrAPlainGo) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\n");
    Session s(w);
    handshake(s);
    s.send("ucinewgame");
    const struct {
        const char* go;
        bool book;
    } cases[] = {
        {"go wtime 10000 btime 10000", true},
        {"go btime 10000 wtime 10000 winc 100 binc 100 movestogo 20", true},
        {"go", true},
        {"go movetime 300", false},
        {"go depth 3", false},
        {"go nodes 20000", false},
        {"go mate 2", false},
        {"go infinite", false},
        {"go wtime 10000 btime 10000 depth 3", false},
    };
    for (const auto& c : cases) {
        s.send("position startpos moves e2e4");
        s.send(c.go);
        s.send("stop");  // too late for a book move, at once for a search
        std::string reply = s.until("bestmove");
        if (c.book)
            EXPECT_EQ(reply, "info string book ( e5=0 )\nbestmove e7e5\n") << c.go;
        else
            EXPECT_TRUE(!has(reply, "book") && has(reply, "info depth ")) << c.go << "\n" << reply;
    }
    for (const char* option : {"setoption name UCI_AnalyseMode value true", "setoption name OwnBook value false"}) {
        s.send(option);
        s.send("go wtime 10000 btime 10000");
        std::string reply = s.until("bestmove");
        EXPECT_FALSE(has(reply, "book")) << option << reply;
        EXPECT_TRUE(has(reply, "info depth 2 ")) << option << reply;
        s.send("setoption name UCI_AnalyseMode value false");
    }
    EXPECT_EQ(s.finish(), 0);
}

// A front end that sends each position as a FEN keeps the tables: a search
// of a position set up again, after another, finds the entries of the
// first, until ucinewgame or Clear Hash empties them, when it searches as
// the first did. An analysis from a book position overwrites book marks;
// the book still answers there, also from the FEN of the position.
TEST(Uci, TablesStayAcrossPositionsAndTheBookStaysUsable) {
    Workdir w;
    Session s(w);
    handshake(s);
    const std::string a = "position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 1";
    auto search = [&] {
        s.send(a);
        s.send("go depth 7");
        return lastnodes(s.until("bestmove"));
    };
    const long long cold = search();
    struct Case {
        const char* between;
        bool kept;
    } cases[] = {{"ucinewgame", false},
                 {"position fen 8/8/4k3/8/2R5/8/4K3/2r5 w - - 0 1\ngo depth 3", true},
                 {"setoption name Clear Hash", false}};
    for (const Case& c : cases) {
        s.send(c.between);
        if (has(c.between, "\ngo ")) s.until("bestmove");
        long long nodes = search();
        if (c.kept)
            EXPECT_LT(nodes, cold / 2) << c.between;
        else
            EXPECT_EQ(nodes, cold) << c.between;
    }
    EXPECT_EQ(s.finish(), 0);
}

TEST(Uci, TheBookAnswersAfterAnAnalysisOfItsPositions) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\n");
    Session s(w);
    handshake(s);
    s.send("ucinewgame");
    s.send("position startpos moves e2e4");
    s.send("setoption name UCI_AnalyseMode value true");
    s.send("go depth 6");
    s.until("bestmove");
    s.send("setoption name UCI_AnalyseMode value false");
    for (const char* position :
         {"position startpos moves e2e4", "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"}) {
        s.send(position);
        s.send("go wtime 10000 btime 10000");
        std::string reply = s.until("bestmove");
        EXPECT_TRUE(has(reply, "info string book ( e5=0 )\nbestmove e7e5\n")) << position << "\n" << reply;
    }
    EXPECT_EQ(s.finish(), 0);
}

// "go perft" counts move paths as perft tools read them: each root move's
// count, then the total, and no search or answer.
TEST(Uci, GoPerftPrintsEachMovesCountAndTheTotal) {
    struct Case {
        const char* position;
        int depth, moves;
        const char* first;  // one root move's line
        long long total;
    } cases[] = {
        {"startpos", 3, 20, "\ne2e4: 600\n", 8902},
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 48, "\ne1g1: 43\n", 2039},
        {"startpos moves e2e4", 1, 20, "\ne7e5: 1\n", 20},
    };
    Workdir w;
    for (const Case& c : cases) {
        std::string out = w.run("uci\nposition " + std::string(c.position) + "\nisready\ngo perft " +
                                std::to_string(c.depth) + "\nisready\n");
        std::string counts = out.substr(out.find("readyok\n") + 7);
        EXPECT_TRUE(has(counts, c.first)) << counts;
        EXPECT_TRUE(has(counts, "\n\nNodes searched: " + std::to_string(c.total) + "\n\nreadyok\n")) << counts;
        int lines = 0;
        for (size_t at = counts.find(": "); at != std::string::npos; at = counts.find(": ", at + 1)) lines++;
        EXPECT_EQ(lines, c.moves + 1) << counts;
        EXPECT_FALSE(has(counts, "bestmove") || has(counts, "info")) << counts;
    }
}

// A search ends with its totals, for a front end that checks a node limit;
// the book is named only where it has moves.
TEST(Uci, TotalsAfterEverySearchAndTheBookOnlyWithMoves) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\n");
    std::string out = w.run("uci\nposition startpos moves d2d4\ngo nodes 5000\n");
    EXPECT_FALSE(has(out, "info string book")) << out;
    std::string totals = lastline(out, "info nodes ");
    long long nodes = 0, nps = 0, time = -1;
    ASSERT_EQ(sscanf(totals.c_str(), "info nodes %lld nps %lld time %lld", &nodes, &nps, &time), 3) << out;
    EXPECT_GE(nodes, 5000);
    EXPECT_LT(nodes, 5000 + 4096);
    EXPECT_TRUE(has(out, totals + "\nbestmove ")) << out;
    out = w.run("uci\nposition startpos\ngo wtime 10000 btime 10000\n");
    EXPECT_TRUE(has(out, "\ninfo string book ( e4=0 )\nbestmove e2e4\n")) << out;
}

}  // namespace

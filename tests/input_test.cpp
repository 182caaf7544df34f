// Lines a front end writes at once while the engine searches, in both
// protocols: each is answered once and in order, a line that takes the
// turn back cancels the engine's move whatever came before it in the same
// write, and "." and "ping" leave an analysis or a ponder search running.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "workdir.h"

namespace {

using orlektest::Workdir;

struct Batch {
    const char* name;
    const char* start;      // sent first
    const char* searching;  // output that shows the search under way
    std::string batch;      // then written in one write
    std::vector<std::string> answers;  // due after it, in this order
    const char* never;                 // output that must not follow it
    bool close;                        // the input ends after the batch
};

const std::string THINKING = "xboard\npost\nforce\ne2e4\ne7e5\nst 20\ngo\n";
const std::string ANALYSING = "xboard\npost\nanalyze\n";
const std::string PONDERING = "xboard\npost\nnew\nhard\nst 1\ngo\n";
const char UCI[] = "uci\nsetoption name OwnBook value false\nposition startpos\ngo infinite\n";
const std::string AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 00 e2e4";

void run(const Batch& c, const Workdir& w) {
    orlektest::Session s(w);
    s.send(c.start);
    size_t at = *c.searching ? s.waitfor(c.searching) : 0;
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << s.out();
    s.idle(50);
    at = s.out().size();
    s.send(c.batch);
    size_t next = at;
    for (const std::string& answer : c.answers) {
        size_t found = s.waitfor(answer, next, 5000);
        ASSERT_NE(found, std::string::npos) << c.name << ": no " << answer << " in\n" << s.out().substr(at);
        next = found + answer.size();
    }
    if (c.close) {
        orlektest::Transcript r = s.finish(3000);
        EXPECT_EQ(r.status, 0) << c.name;
    } else {
        s.idle(150);
    }
    if (c.never) {
        EXPECT_EQ(s.out().find(c.never, at), std::string::npos) << c.name << "\n" << s.out().substr(at);
    }
}

TEST(Input, LinesWrittenTogetherDuringASearch) {
    const Batch cases[] = {
        // a take-back line anywhere in the write cancels the move
        {"ping, undo", THINKING.c_str(), "\n 2 ", "ping 3\nundo\nd\nping 9\n", {"pong 3\n", AFTER_E4, "pong 9\n"},
         "\nmove ", false},
        {"easy, force", THINKING.c_str(), "\n 2 ", "easy\nforce\nping 9\n", {"pong 9\n"}, "\nmove ", false},
        {"a line cut by the end of input", THINKING.c_str(), "\n 2 ", "forc", {}, "\nmove ", true},
        // analysis and pondering answer "." and "ping" and search on
        {"., exit, ping", ANALYSING.c_str(), "\n 5 ", ".\nexit\nping 9\n", {"stat01: ", "pong 9\n"}, "maxtime=",
         false},
        {"ping while analysing", ANALYSING.c_str(), "\n 5 ", "ping 4\n", {"pong 4\n"}, "maxtime=", false},
        {"ping while pondering", PONDERING.c_str(), "maxtime=999999 ", "ping 4\n.\n", {"pong 4\n", "stat01: "},
         "maxtime=", false},
        // UCI: every "go" before "quit" is answered, in order
        {"quit after more searches", UCI, "info depth 2 ",
         "stop\nposition startpos moves e2e4\ngo depth 30\ngo depth 1\nquit\n", {"bestmove ", "bestmove ", "bestmove "},
         nullptr, true},
        // "isready" behind a "go" waits until that search has started
        {"isready behind a go", UCI, "info depth 2 ", "isready\nstop\ngo depth 4\nisready\n",
         {"readyok\n", "bestmove ", "readyok\n"}, nullptr, false},
        // "ponderhit" belongs to the ponder search after it: its time then
        // runs, and the search ends without "stop"
        {"ponderhit for the next search", UCI, "info depth 2 ",
         "stop\nposition startpos moves e2e4\ngo ponder wtime 1000 btime 1000\nponderhit\n",
         {"bestmove ", "bestmove "}, nullptr, false},
        // and releases an answer held after the ponder search's own end
        {"ponderhit after a forced move",
         "uci\nposition fen 7k/8/8/8/8/8/1r6/K5r1 w - -\ngo ponder wtime 900 btime 900\n", "info depth ",
         "ponderhit\n", {"bestmove a1b2"}, nullptr, false},
    };
    for (const Batch& c : cases) {
        Workdir w;
        run(c, w);
    }
}

// A front end's own book move or the only legal move goes out at once, and
// not when the same write takes the turn away.
TEST(Input, NoMoveWithoutSearchAfterATakeBack) {
    Workdir w;
    w.write("obook.txt", "e2e4 e7e5 g1f3\n");
    const Batch cases[] = {
        {"book move", "xboard\n", "", "new\ne2e4\nforce\nping 9\n", {"pong 9\n"}, "\nmove ", false},
        {"book move played", "xboard\n", "", "new\ne2e4\nping 9\n", {"\nmove e7e5\n", "pong 9\n"}, nullptr, false},
        {"single reply", "xboard\n", "", "setboard 7k/8/8/8/8/8/1r6/K5r1 w - -\ngo\nforce\nping 9\n", {"pong 9\n"},
         "\nmove ", false},
        {"single reply played", "xboard\n", "", "setboard 7k/8/8/8/8/8/1r6/K5r1 w - -\ngo\nping 9\n",
         {"\nmove a1b2\n", "pong 9\n"}, nullptr, false},
    };
    for (const Batch& c : cases) run(c, w);
}

// A NUL byte would cut the line short: the line is refused, named, and the
// next is read as usual.
TEST(Input, LinesWithNulBytesAreRefused) {
    Workdir w;
    const std::string nul(1, '\0');
    EXPECT_EQ(w.transcript("xboard\n" + nul + "ping 2\nping 3\n").out,
              "\nError (NUL byte in line): \\0ping 2\npong 3\n");
    std::string out = w.transcript("uci\nposition startpos moves d2d4\nposition startpos moves d2d4 e7e5" + nul +
                                   " g1f3\ngo depth 1\n")
                          .out;
    EXPECT_NE(out.find("\ninfo string line with a NUL byte ignored: position startpos moves d2d4 e7e5\\0 g1f3\n"),
              std::string::npos)
        << out;
    size_t best = out.find("bestmove ");
    ASSERT_NE(best, std::string::npos) << out;
    EXPECT_TRUE(out[best + 10] == '7' || out[best + 10] == '8') << out;  // black still to move
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// A front end's batches drawn at random, each written at once while the
// engine thinks on its own move: every ping is answered once and in order,
// and the move goes out unless a line of the batch takes the turn back.
TEST(Input, RandomBatchesDuringTheEnginesSearch) {
    const char* plays[] = {"time 3000", "otim 3000", "post", "nopost", "easy", "?", "hello", "."};
    const char* cancels[] = {"force", "undo", "result 1-0 {White wins}", "new", "white", "black"};
    std::mt19937 random(30);
    Workdir w;
    orlektest::Session s(w);
    s.send("xboard\npost\n");
    int ping = 0;
    for (int round = 0; round < 30; round++) {
        size_t start = s.out().size();
        s.send("new\npost\nforce\ne2e4\nst 30\ngo\n");
        ASSERT_NE(s.waitfor("maxtime=", start), std::string::npos) << s.out().substr(start);
        size_t at = s.out().size();
        std::string batch, pongs;
        bool cancelled = false;
        for (int n = 1 + int(random() % 4); n > 0; n--) {
            switch (random() % 3) {
                case 0:
                    batch += "ping " + std::to_string(++ping) + "\n";
                    pongs += "pong " + std::to_string(ping) + "\n";
                    break;
                case 1:
                    batch += std::string(plays[random() % std::size(plays)]) + "\n";
                    break;
                default:
                    batch += std::string(cancels[random() % std::size(cancels)]) + "\n";
                    cancelled = true;
            }
        }
        s.send(batch);
        if (!cancelled) {
            ASSERT_NE(s.waitfor("\nmove ", at - 1), std::string::npos) << batch << s.out().substr(at);
        }
        std::string last = "pong " + std::to_string(++ping) + "\n";
        s.send("force\nping " + std::to_string(ping) + "\n");
        ASSERT_NE(s.waitfor(last, at), std::string::npos) << batch << s.out().substr(at);
        std::string out = s.out().substr(at);
        EXPECT_EQ(count(out, "\nmove ") + (out.rfind("move ", 0) == 0), cancelled ? 0u : 1u) << batch << out;
        std::string got;
        for (size_t p = out.find("pong "); p != std::string::npos; p = out.find("pong ", p + 1))
            got += out.substr(p, out.find('\n', p) + 1 - p);
        EXPECT_EQ(got, pongs + last) << batch << out;
    }
}

// The same in UCI while an infinite search runs: each "go" gets one
// "bestmove", each "isready" one "readyok", and a "readyok" behind a "go"
// comes once that search has started and before the next one's answer.
TEST(Input, RandomBatchesDuringAUciSearch) {
    const char* waits[] = {"position startpos moves e2e4", "position startpos", "ponderhit",
                           "setoption name Ponder value false"};
    const char* gos[] = {"go depth 2", "go nodes 2000", "go movetime 20", "go ponder wtime 300 btime 300"};
    std::mt19937 random(30);
    Workdir w;
    orlektest::Session s(w);
    s.send("uci\nsetoption name OwnBook value false\n");
    ASSERT_NE(s.waitfor("uciok\n"), std::string::npos);
    for (int round = 0; round < 30; round++) {
        size_t start = s.out().size();
        s.send("position startpos\ngo infinite\n");
        ASSERT_NE(s.waitfor("info depth 2 ", start), std::string::npos) << s.out().substr(start);
        size_t at = s.out().size();
        std::string batch;
        std::vector<int> readygos;  // the gos of the batch before each isready
        int searches = 1;
        for (int n = 1 + int(random() % 5); n > 0; n--) {
            switch (random() % 4) {
                case 0:
                    batch += "isready\n";
                    readygos.push_back(searches - 1);
                    break;
                case 1:
                    batch += std::string(gos[random() % std::size(gos)]) + "\n";
                    searches++;
                    break;
                case 2:
                    batch += "stop\n";
                    break;
                default:
                    batch += std::string(waits[random() % std::size(waits)]) + "\n";
            }
        }
        s.send(batch);
        s.idle(10);
        s.send("stop\nisready\n");
        readygos.push_back(searches - 1);
        size_t end = at;
        for (size_t i = 0; i < readygos.size(); i++) {
            end = s.waitfor("readyok\n", end);
            ASSERT_NE(end, std::string::npos) << batch << s.out().substr(at);
            end++;
        }
        s.idle(30);
        std::string out = s.out().substr(at);
        EXPECT_EQ(count(out, "bestmove "), size_t(searches)) << batch << out;
        EXPECT_EQ(count(out, "readyok"), readygos.size()) << batch << out;
        size_t r = 0, answers = 0;
        for (size_t p = 0; (p = out.find_first_of("br", p)) != std::string::npos; p++) {
            if (out.compare(p, 9, "bestmove ") == 0 && (p == 0 || out[p - 1] == '\n')) answers++;
            if (out.compare(p, 8, "readyok\n") != 0 || (p && out[p - 1] != '\n')) continue;
            int j = readygos[r++];
            EXPECT_TRUE(answers >= size_t(j) && answers <= size_t(j) + 1)
                << batch << "readyok " << r << " after " << answers << " answers\n" << out;
        }
    }
}

}  // namespace

// The engine as an analysis tool for GUIs: several lines (MultiPV), root
// moves chosen by searchmoves or exclude/include, the options in xboard's
// dialog with "memory", and lines printed to the mate.
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support.h"
#include "workdir.h"

namespace {

using orlektest::Transcript;
using orlektest::Workdir;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A thinking line of either protocol: its depth, line number (UCI's
// multipv, 0 in xboard), score and moves.
struct Thought {
    int depth, index, score;
    std::vector<std::string> moves;
};

std::vector<Thought> thoughts(const std::string& text) {
    std::vector<Thought> out;
    for (const std::string& line : lines(text)) {
        std::istringstream in(line);
        Thought t{0, 0, 0, {}};
        std::string word;
        if (line.rfind("info depth ", 0) == 0) {
            if (!has(line, " pv ") || has(line, "bound")) continue;
            while (in >> word && word != "pv") {
                if (word == "depth") in >> t.depth;
                if (word == "multipv") in >> t.index;
                if (word == "cp") in >> t.score;
            }
        } else {
            int centis;
            long long nodes;
            if (!(in >> t.depth >> t.score >> centis >> nodes)) continue;
        }
        while (in >> word)
            if (word != "---" && word != "+++") t.moves.push_back(word);
        if (!t.moves.empty()) out.push_back(t);
    }
    return out;
}

// The lines that stand at the end of each depth: the last one of each
// number, best first (xboard: the last k lines of the depth).
std::map<int, std::vector<Thought>> standing(const std::vector<Thought>& all, size_t k) {
    std::map<int, std::vector<Thought>> by;
    for (const Thought& t : all) {
        auto& v = by[t.depth];
        if (t.index && size_t(t.index) <= v.size()) v.resize(size_t(t.index) - 1);
        v.push_back(t);
        if (!t.index && v.size() > k) v.erase(v.begin());
    }
    return by;
}

// k distinct first moves at every depth, scores from the best down, also
// as printed: no line comes above the line before it of its depth.
void expectlines(const std::string& out, size_t k, const std::set<std::string>& allowed = {}) {
    std::map<std::pair<int, int>, int> printed;  // the score last printed, by depth and line
    for (const Thought& t : thoughts(out)) {
        auto above = printed.find({t.depth, t.index - 1});
        if (t.index > 1 && above != printed.end()) {
            EXPECT_LE(t.score, above->second) << "depth " << t.depth << " line " << t.index << "\n" << out;
        }
        printed[{t.depth, t.index}] = t.score;
    }
    auto by = standing(thoughts(out), k);
    ASSERT_GE(by.size(), 2u) << out;
    for (auto& [depth, v] : by) {
        ASSERT_EQ(v.size(), k) << "depth " << depth << "\n" << out;
        std::set<std::string> first;
        for (size_t i = 0; i < k; i++) {
            first.insert(v[i].moves[0]);
            if (i) {
                EXPECT_GE(v[i - 1].score, v[i].score) << "depth " << depth << "\n" << out;
            }
            if (!allowed.empty()) {
                EXPECT_TRUE(allowed.count(v[i].moves[0])) << v[i].moves[0] << "\n" << out;
            }
        }
        EXPECT_EQ(first.size(), k) << "depth " << depth << "\n" << out;
    }
}

std::string bestmove(const std::string& out) {
    size_t at = out.rfind("bestmove ");
    return at == std::string::npos ? "" : out.substr(at + 9, out.find_first_of(" \n", at + 9) - at - 9);
}

// After a move into a position that the table knows deeply, the analysis
// shows all its lines from the first depths on, not only after a whole
// iteration at the entry's depth.
TEST(MultiPv, EveryLineFromTheFirstDepthsAfterAMove) {
    Workdir w;
    const std::string start = "uci\nsetoption name MultiPV value 3\nposition fen "
                              "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 1";
    const std::string first = w.run(start + "\ngo depth 8\n");
    const std::string out = w.run(start + "\ngo depth 8\n" + start.substr(start.find("position")) + " moves " +
                                  bestmove(first) + "\ngo depth 8\n");
    const std::string after = out.substr(out.find("bestmove"));
    auto by = standing(thoughts(after), 3);
    ASSERT_FALSE(by.empty()) << after;
    EXPECT_LE(by.begin()->first, 3) << after;
    expectlines(after, 3);
}

// Winning the queen is far better than anything else the rook can do.
const char QUEEN[] = "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1";

TEST(MultiPv, SeveralLinesBestFirstInBothProtocols) {
    Workdir w;
    std::string out = w.run(std::string("uci\nsetoption name MultiPV value 3\nposition fen ") + QUEEN + "\ngo depth 5\n");
    expectlines(out, 3);
    EXPECT_EQ(bestmove(out), "d2d5");
    EXPECT_EQ(standing(thoughts(out), 3).rbegin()->second[0].moves[0], "d2d5");
    EXPECT_TRUE(has(out, " multipv 3 ")) << out;
    // at depth 9 the second line outscores the first
    out = w.run("uci\nsetoption name MultiPV value 3\nposition fen "
                "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\ngo depth 9\n");
    expectlines(out, 3);
    // more lines than moves: one a move (Kb1, Kb2, a3, a4)
    out = w.run("uci\nsetoption name MultiPV value 10\nposition fen 7k/8/8/8/8/8/P7/K7 w - - 0 1\ngo depth 4\n");
    expectlines(out, 4);
    // xboard: the lines as ordinary thinking lines, and no book
    out = w.run(std::string("xboard\npost\noption MultiPV=3\nsetboard ") + QUEEN + "\nsd 5\ngo\n");
    expectlines(out, 3);
    EXPECT_TRUE(has(out, "\nmove d2d5\n")) << out;
}

TEST(MultiPv, SearchmovesRestrictTheRoot) {
    Workdir w;
    auto go = [&](const std::string& options, const std::string& go) {
        return w.run("uci\nsetoption name OwnBook value false\n" + options + "position startpos\n" + go + "\n");
    };
    std::string out = go("", "go depth 4 searchmoves h2h3");
    EXPECT_EQ(bestmove(out), "h2h3");
    for (const Thought& t : thoughts(out)) EXPECT_EQ(t.moves[0], "h2h3") << out;
    // with several lines, an illegal move named and left out
    out = go("setoption name MultiPV value 2\n", "go searchmoves a2a3 e2e5 b2b3 h2h3 depth 4");
    EXPECT_TRUE(has(out, "info string go: searchmoves e2e5 is no legal move here\n")) << out;
    expectlines(out, 2, {"a2a3", "b2b3", "h2h3"});
    EXPECT_TRUE(has("a2a3 b2b3 h2h3", bestmove(out))) << out;
    // the one chosen move is searched deeper than a forced move would be
    out = go("", "go depth 5 searchmoves g1f3");
    EXPECT_TRUE(has(out, "info depth 5 ")) << out;
}

// After a second of searching, UCI's front ends hear which root move is
// searched and how far the search has got; short searches stay as they were.
// The long search lasts until both were seen, however slow the machine.
TEST(MultiPv, ProgressOfLongUciSearches) {
    Workdir w;
    orlektest::Session s(w);
    s.send("uci\nsetoption name OwnBook value false\nposition startpos\ngo infinite\n");
    size_t currmove = s.waitfor("\ninfo currmove "), progress = s.waitfor("\ninfo time ");
    ASSERT_NE(currmove, std::string::npos) << s.out();
    ASSERT_NE(progress, std::string::npos) << s.out();
    EXPECT_NE(s.out().find(" currmovenumber ", currmove), std::string::npos) << s.out();
    EXPECT_NE(s.out().find(" nps ", progress), std::string::npos) << s.out();
    EXPECT_NE(s.out().find(" hashfull ", progress), std::string::npos) << s.out();
    s.send("stop\n");
    size_t first = s.waitfor("bestmove");
    s.send("go depth 3\n");
    Transcript r = s.finish();
    std::string shortsearch = r.out.substr(r.out.find('\n', first));
    EXPECT_NE(shortsearch.find("bestmove"), std::string::npos) << r.out;
    EXPECT_FALSE(has(shortsearch, "currmove") || has(shortsearch, "info time")) << shortsearch;
    EXPECT_EQ(r.status, 0);
}

// Every line that shows a mate runs to it, with one line or several: the
// mated side's replies come from the table too, where its nodes keep no move.
TEST(MultiPv, MateLinesRunToTheMate) {
    const char fen[] = "8/6k1/8/8/8/8/8/RR4K1 w - - 0 1";
    Workdir w;
    for (const char* lines3 : {"", "setoption name MultiPV value 3\n"}) {
        std::string out = w.run(std::string("uci\n") + lines3 + "position fen " + fen + " \ngo mate 3\n");
        int matelines = 0;
        for (const std::string& line : lines(out)) {
            size_t at = line.find(" score mate ");
            if (at == std::string::npos || has(line, "bound")) continue;
            matelines++;
            int n = std::stoi(line.substr(at + 12));
            std::istringstream moves(line.substr(line.find(" pv ") + 4));
            orlek::testsetup();
            ASSERT_TRUE(orlek::readfen(fen));
            int plies = 0;
            for (std::string m; moves >> m; plies++) {
                uint32_t word = orlek::legalmove(m.c_str());
                ASSERT_NE(word, 0u) << m << " in " << line;
                orlek::domove(orlek::wordmove(word));
                orlek::refreshroot();
            }
            EXPECT_EQ(plies, 2 * n - 1) << line;
            EXPECT_TRUE(orlek::incheck(orlek::side)) << line;
            EXPECT_EQ(orlek::genlegal(), orlek::movestart[0]) << line;  // no move left: mate
        }
        EXPECT_GE(matelines, *lines3 ? 2 : 1) << out;
    }
}

// The feature lines split into name=value pairs as xboard reads them: a
// value in double quotes runs to the closing quote.
std::vector<std::pair<std::string, std::string>> features(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const std::string& line : lines(out)) {
        if (line.rfind("feature ", 0) != 0) continue;
        for (size_t p = 8; p < line.size();) {
            size_t eq = line.find('=', p);
            if (eq == std::string::npos) break;
            size_t end = line[eq + 1] == '"' ? line.find('"', eq + 2) + 1 : line.find(' ', eq);
            if (end == std::string::npos || end == 0) end = line.size();
            std::string value = line.substr(eq + 1, end - eq - 1);
            if (value.size() >= 2 && value[0] == '"') value = value.substr(1, value.size() - 2);
            list.emplace_back(line.substr(p, eq - p), value);
            p = end + 1;
        }
    }
    return list;
}

std::set<std::string> options(const std::string& out) {
    std::set<std::string> set;
    for (auto& [name, value] : features(out))
        if (name == "option") set.insert(value);
    return set;
}

// The strength settings as offered: at their defaults unless given.
std::set<std::string> strength(std::set<std::string> set, const char* limit = "0", int elo = 1500, int skill = 20) {
    set.insert({std::string("UCI_LimitStrength -check ") + limit,
                "UCI_Elo -spin " + std::to_string(elo) + " " + std::to_string(orlek::MINELO) + " " +
                    std::to_string(orlek::MAXELO),
                "Skill Level -spin " + std::to_string(skill) + " 0 20"});
    return set;
}

TEST(XboardOptions, FeaturesAndSettings) {
    Workdir w("hashsize=64 ehashsize=16\n");
    std::string out = w.run("xboard\nprotover 2\n");
    auto list = features(out);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), std::make_pair(std::string("done"), std::string("1")));
    EXPECT_TRUE(has(lines(out).back(), "feature sigint=0 sigterm=0 setboard=1 analyze=1 ping=1 name=1 "
                                        "myname=\"Orlek 091007 QV\" done=1"))
        << out;
    std::map<std::string, std::string> named(list.begin(), list.end());
    EXPECT_EQ(named["memory"], "1");
    EXPECT_EQ(named["exclude"], "1");
    EXPECT_EQ(options(out), strength({"Hash -spin 64 1 65536", "Eval Cache -spin 16 1 1024", "MultiPV -spin 1 1 64",
                                      "OwnBook -check 1", "Move Overhead -spin 30 0 5000", "Clear Hash -button"}));
    // values taken show as the new defaults; "memory" splits 64 : 16
    struct Case {
        const char* commands;
        std::set<std::string> shown;
    } cases[] = {
        {"option Hash=32\noption MultiPV=3\noption OwnBook=0\noption UCI_LimitStrength=1\noption UCI_Elo=1600\n"
         "option Skill Level=7\n",
         strength({"Hash -spin 32 1 65536", "Eval Cache -spin 16 1 1024", "MultiPV -spin 3 1 64", "OwnBook -check 0",
                   "Move Overhead -spin 30 0 5000", "Clear Hash -button"},
                  "1", 1600, 7)},
        {"memory 40\noption Eval Cache=2\noption Clear Hash\n",
         strength({"Hash -spin 32 1 65536", "Eval Cache -spin 2 1 1024", "MultiPV -spin 1 1 64", "OwnBook -check 1",
                   "Move Overhead -spin 30 0 5000", "Clear Hash -button"})},
        {"memory 20\noption Move Overhead=250\n",
         strength({"Hash -spin 16 1 65536", "Eval Cache -spin 4 1 1024", "MultiPV -spin 1 1 64", "OwnBook -check 1",
                   "Move Overhead -spin 250 0 5000", "Clear Hash -button"})},
        // blanks around the name and the value do not count
        {"option Hash = 8\noption  MultiPV =2 \noption Eval Cache= 4\noption  Clear Hash \n",
         strength({"Hash -spin 8 1 65536", "Eval Cache -spin 4 1 1024", "MultiPV -spin 2 1 64", "OwnBook -check 1",
                   "Move Overhead -spin 30 0 5000", "Clear Hash -button"})},
    };
    for (const Case& c : cases) {
        out = w.run(std::string("xboard\n") + c.commands + "protover 2\n");
        EXPECT_EQ(options(out), c.shown) << c.commands << out;
        EXPECT_FALSE(has(out, "Error")) << out;
    }
    // refused values are told and change nothing
    const char* refused[] = {"option Hash=0",     "option Hash=65537", "option Hash=x",     "option Eval Cache",
                             "option MultiPV=65", "option OwnBook=2",  "option Threads=4",  "memory 1",
                             "memory",            "memory x",          "option Eval Cache=1025", "option Move Overhead=5001",
                             "option UCI_Elo=100", "option Skill Level=21", "option UCI_LimitStrength=yes"};
    std::string script = "xboard\n";
    for (const char* r : refused) script += std::string(r) + "\n";
    out = w.run(script + "protover 2\n");
    for (const char* r : refused) EXPECT_TRUE(has(out, std::string("): ") + r + "\n")) << r << "\n" << out;
    EXPECT_EQ(options(out), options(w.run("xboard\nprotover 2\n")));
}

// The book's marks share the transposition table: a new size or a cleared
// table has the book marked again.
TEST(XboardOptions, BookAfterResizeAndClear) {
    Workdir w;
    w.write("obook.txt", "a2a3 e7e5\n");
    for (const char* change : {"option Hash=2", "option Clear Hash", "memory 8", "option MultiPV=1"}) {
        std::string out = w.run(std::string("xboard\nnew\n") + change + "\nsd 2\ngo\n");
        EXPECT_TRUE(has(out, "\nmove a2a3\n")) << change << "\n" << out;
    }
    // several lines are searched, not taken from the book
    std::string out = w.run("xboard\nnew\noption MultiPV=2\nsd 2\ngo\n");
    EXPECT_FALSE(has(out, "\nmove a2a3\n")) << out;
}

// Emptying the tables takes the game back and forth to mark the book again:
// the position is the same, and so are the moves the user excluded.
TEST(XboardOptions, ExclusionsOutlastTheTablesEmptied) {
    Workdir w;
    const std::string start = "xboard\npost\nsetboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\nanalyze\n"
                              "exclude a1a8\n";
    for (const char* change : {"option Clear Hash", "option Hash=2", "memory 8"}) {
        std::string out = w.run(start + change + "\n");
        std::string last = out.substr(out.rfind("maxtime="));
        ASSERT_FALSE(thoughts(last).empty()) << change << "\n" << out;
        for (const Thought& t : thoughts(last)) EXPECT_NE(t.moves[0], "Ra8+") << change << "\n" << out;
    }
}

// The moves chosen belong to the position, whatever the mode: set before
// "analyze" (a chess library's order), they rule the analysis; set before
// the engine's own search or "hint", those. A move, a take-back or
// "include all" brings every move back.
TEST(XboardOptions, ExcludeAndIncludeBeforeAnySearch) {
    Workdir w;
    const std::string queen = std::string("xboard\npost\nsetboard ") + QUEEN + "\nforce\n";
    std::string out = w.run(queen + "exclude all\ninclude d2d3\nanalyze\n");
    ASSERT_FALSE(thoughts(out).empty()) << out;
    for (const Thought& t : thoughts(out)) EXPECT_EQ(t.moves[0], "Rd3") << out;
    EXPECT_FALSE(has(out, "Error")) << out;
    struct Case {
        const char* lines;
        const char* played;  // "" for any but Rxd5
    } cases[] = {
        {"exclude d2d5\nsd 4\ngo\n", ""},
        {"exclude d2d5\nsd 4\nhint\n", ""},
        {"exclude d2d5\ninclude all\nsd 4\ngo\n", "move d2d5\n"},
        {"exclude d2d5\ne1f1\ne8f8\nsd 4\ngo\n", "move d2d5\n"},  // moves reset it
        {"e1f1\ne8f8\nexclude d2d5\nremove\nsd 4\ngo\n", "move d2d5\n"},  // and take-backs
        {"exclude all\nsd 4\ngo\n", "\nmove "},  // the engine must still move
    };
    for (const Case& c : cases) {
        out = w.run(queen + c.lines + "ping 1\n");
        EXPECT_TRUE(has(out, "pong 1\n")) << out;
        EXPECT_FALSE(has(out, "Error")) << c.lines << out;
        if (*c.played) {
            EXPECT_TRUE(has(out, c.played)) << c.lines << out;
        } else {
            EXPECT_TRUE(has(out, "\nmove ") || has(out, "\nHint: ")) << c.lines << out;
            EXPECT_FALSE(has(out, "move d2d5") || has(out, "Hint: Rxd5")) << c.lines << out;
        }
    }
    // refused moves are still told
    out = w.run("xboard\nexclude e2e5\ninclude\nexclude Nf3\nping 1\n");
    EXPECT_TRUE(has(out, "\nError (illegal move): exclude e2e5\nError (illegal move): include\n"
                         "Error (illegal move): exclude Nf3\npong 1\n"))
        << out;
}

TEST(XboardOptions, ExcludeAndIncludeDuringAnalysis) {
    Workdir w;
    orlektest::Session s(w);
    const std::string header = "maxtime=9999999";
    size_t at = 0;
    int pings = 0;
    // Sends the lines and returns what the engine wrote until it answered
    // a ping sent a moment later.
    auto step = [&](const std::string& text) {
        s.send(text);
        s.idle(300);
        std::string pong = "pong " + std::to_string(++pings) + "\n";
        s.send("ping " + std::to_string(pings) + "\n");
        size_t end = s.waitfor(pong, at);
        std::string got = s.out().substr(at, end - at);
        at = end + pong.size();
        return got;
    };
    auto firstmoves = [](const std::string& out) {
        std::set<std::string> first;
        for (const Thought& t : thoughts(out)) first.insert(t.moves[0]);
        return first;
    };
    step("xboard\npost\noption MultiPV=2\n");
    EXPECT_TRUE(has(step("analyze\n"), header));
    // nothing left to search: nothing printed until a move comes in
    std::string out = step("exclude all\n");
    EXPECT_EQ(step(""), "");
    EXPECT_EQ(firstmoves(step("include d2d3\n")), std::set<std::string>{"d3"});
    out = step("include e2e4\n");
    EXPECT_TRUE(has(out, header)) << out;
    EXPECT_EQ(firstmoves(out.substr(out.rfind(header))), (std::set<std::string>{"d3", "e4"})) << out;
    out = step("exclude e2e5\nexclude d2d3\n");
    EXPECT_TRUE(has(out, "Error (illegal move): exclude e2e5\n")) << out;
    EXPECT_EQ(firstmoves(out.substr(out.rfind(header))), std::set<std::string>{"e4"}) << out;
    // all moves again; then a new position with none excluded
    out = step("include all\n");
    EXPECT_GT(firstmoves(out.substr(out.rfind(header))).size(), 1u) << out;
    step("exclude e2e4\n");
    out = step("d2d4\n");
    EXPECT_TRUE(has(out, header)) << out;
    out = step("exclude all\nundo\n");
    EXPECT_TRUE(has(out, header)) << out;
    EXPECT_FALSE(firstmoves(out.substr(out.rfind(header))).empty()) << out;
    s.send("quit\n");
    Transcript r = s.finish();
    EXPECT_EQ(r.status, 0);
}

}  // namespace

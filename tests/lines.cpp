/*
 * Checks the move lines in the engine's UCI output by replaying them on this program's own board.
 * endgamefaults runs the engine's binary on a fixed set of endgames and hands each transcript to
 * linefaults, which passes the scored info lines to linefault one at a time. For each line the
 * position is set up anew, the moves are played and a stated mate is compared with where they end.
 * All of this works on one global position, so testsetup runs first and refreshroot follows every
 * move.
 */
#include "lines.h"
#include <sstream>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "support.h"
#include "workdir.h"

namespace orlek {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// Sets up the position text; false when it is refused.
bool setposition(const std::vector<std::string>& w) {
    size_t i = 1;
    std::string fen = STARTFEN;
    if (w.at(0) == "fen") {
        fen.clear();
        for (; i < w.size() && w[i] != "moves"; i++) fen += w[i] + " ";
    }
    if (!readfen(fen.c_str())) return false;
    // For both kinds of position i now stands on "moves" or past the end; the first i++ steps over
    // that word.
    for (i++; i < w.size(); i++) {
        refreshroot();
        uint32_t word = legalmove(w[i].c_str());
        if (!word) return false;
        domove(wordmove(word));
    }
    refreshroot();
    return true;
}

// Needs the root list of the current position. A listed move may leave the king in check, so each
// goes through keepskingsafe; when none passes, the check test tells mate from stalemate.
bool checkmated() {
    for (Move* m = movestart[0]; m < movestart[1]; m++)
        if (keepskingsafe(*m)) return false;
    return incheck(side);
}

std::string linefault(const std::vector<std::string>& position, const std::string& info) {
    std::vector<std::string> w = words(info);
    int mate = 0;
    // The word count stands for "no pv". A pv that is the last word gives the same value, so both
    // are reported as an empty line.
    size_t pv = w.size();
    bool bound = false;
    for (size_t i = 0; i < w.size(); i++) {
        if (w[i] == "mate" && i + 1 < w.size()) mate = std::stoi(w[i + 1]);
        if (w[i] == "lowerbound" || w[i] == "upperbound") bound = true;
        if (w[i] == "pv") pv = i + 1;
    }
    // A fail-low line has no move to show, a position without moves no line.
    if (info.find(" upperbound") != std::string::npos || info.rfind("info depth 0 ", 0) == 0) return "";
    if (pv == w.size()) return "an empty line";
    if (!setposition(position)) return "the position is refused";
    for (size_t i = pv; i < w.size(); i++) {
        uint32_t word = legalmove(w[i].c_str());
        if (!word) return "move " + std::to_string(i - pv + 1) + ", " + w[i] + ", is not legal";
        domove(wordmove(word));
        refreshroot();
    }
    if (!mate || bound) return "";
    // The score counts moves, the line plies: mate 3 falls on ply 5, mate -2 on ply 4. A shorter
    // line passes.
    size_t plies = w.size() - pv, stated = size_t(mate > 0 ? 2 * mate - 1 : -2 * mate);
    if (!checkmated()) return "a mate score, but the line ends in no mate";
    if (plies > stated) return "the mate comes later than the score says";
    return "";
}

}  // namespace

std::string linefaults(const std::string& position, const std::string& out) {
    testsetup();
    std::vector<std::string> p = words(position);
    std::istringstream in(out);
    std::string faults;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("info ", 0) == 0 && line.find(" score ") != std::string::npos)
            if (std::string f = linefault(p, line); !f.empty()) faults += f + ": " + line + "\n";
    return faults;
}

constexpr const char* ENDGAMES[] = {
    "fen 8/8/4k3/8/2R5/8/4K3/2r5 w - - 0 1 moves e2d2 c1a1",
    "fen 8/8/8/4k3/8/8/8/R3K3 w Q - 0 1 moves e1f2 e5f5 a1a5 f5e4 a5f5 e4f5 f2g1 f5f6",
    "fen 8/8/8/8/8/2k5/8/K1q5 w - - 0 1",
    "fen 8/5k2/8/8/8/8/3K4/4Q3 w - - 0 1",
    "fen 8/8/8/8/4k3/8/4P3/4K3 w - - 0 1",
    "fen 8/pp3k2/8/8/8/8/PP3K2/8 w - - 0 1",
    "fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1 moves a1b1 g8h8 b1a1 h8g8",
    "fen 8/8/8/3k4/8/8/2N5/KB6 w - - 0 1",
    "fen 8/8/3k4/8/3K4/8/3R4/8 b - - 0 1",
    "fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1 moves e1d1 e8d8 d1e1 d8e8",
};

std::string endgamefaults(int threads, int lines, const std::vector<std::string>& gos) {
    orlektest::Workdir w;
    std::string faults;
    for (const char* position : ENDGAMES) {
        orlektest::Session s(w);
        s.send("uci\nsetoption name Threads value " + std::to_string(threads) + "\nsetoption name MultiPV value " +
               std::to_string(lines) + "\nposition " + position + "\n");
        // One search at a time: each "go" waits for the answer before it.
        size_t at = 0;
        for (const std::string& go : gos) {
            s.send(go + "\n");
            at = s.waitfor("bestmove", at);
            if (at == std::string::npos) return faults + position + ": no answer to " + go + "\n";
            // Steps past the answer just found, or the next wait would match it again.
            at++;
        }
        if (std::string f = linefaults(position, s.finish().out); !f.empty())
            faults += std::string(position) + "\n" + f;
    }
    return faults;
}

}  // namespace orlek

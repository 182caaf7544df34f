// What the search driver sees of the engine: the input test that stops a
// search, each protocol's output of a search and the game state the
// driver reads and leaves. Only the main searching thread touches any of
// it; helper threads never reach the input or the output.
#pragma once
#include <cstdint>
#include <cstdio>
#include "position/position.h"

namespace orlek {

// The protocol spoken: xboard from the start, UCI once "uci" has come.
enum Protocol { XBOARD, UCI };
extern int protocol;
extern int showboard;
// Whether xboard shows what a search prints besides its answers (thinking
// lines, statistics, the book line): "post" and "nopost". On at a terminal;
// a front end that announces itself with "xboard" gets it only after
// "post" (Knights reads any line that holds a square as a move).
extern int postthinking;
extern FILE* blunderlog;
extern uint32_t bestmove;
extern int recentscores[16];

// 1 when input that must stop the running search is waiting.
int inputstop();

// How the protocol spoken shows a search; each protocol's file defines its
// own. `elapsed` is the search's time so far in milliseconds; `index` a
// line's number among several lines (MultiPV), 0 with one line only.
struct PvLine;
struct SearchOutput {
    // The search is set up: its time and reserve, and its first depth.
    void (*begins)(int64_t movetime, int64_t reserve, int startdepth);
    // Root move `number` of `count` is about to be searched with `alpha`.
    void (*rootmove)(const Move& m, int number, int count, int alpha, int64_t elapsed);
    // A line of best moves with its score.
    void (*line)(const PvLine& line, int index, int64_t elapsed);
    // The iteration failed high (BOUND_LOWER) or low (BOUND_UPPER) at `score`.
    void (*window)(int score, int bound, int index, int64_t elapsed);
    // The search is over; `legal` root moves.
    void (*ends)(int legal);
    // The book was tried instead of a search: its moves, "e4=0 d4=0 ".
    void (*book)(const char* moves);
    // Every search shows a line: one that showed none ends with its move
    // and what it knew of the root.
    bool lineeverysearch;
};
extern const SearchOutput XBOARD_OUTPUT, QUIET_OUTPUT, UCI_OUTPUT;
inline const SearchOutput& searchoutput() {
    return protocol == UCI ? UCI_OUTPUT : postthinking ? XBOARD_OUTPUT : QUIET_OUTPUT;
}

}  // namespace orlek

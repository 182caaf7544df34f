// What the search driver sees of the engine: the input test that stops a
// search, the thinking-line output of each protocol and the game state the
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
extern FILE* blunderlog;
extern uint32_t bestmove;
extern int recentscores[16];

// 1 when input that must stop the running search is waiting.
int inputstop();
// A thinking line: `index` is the line's number among several (MultiPV),
// 0 with one line only.
struct PvLine;
void uciinfo(const PvLine& line, int index, int64_t elapsed, int bound);
// The root move the search takes up next, the `number`th of `total`: for
// xboard's "stat01", and told to UCI once the search has run a second.
void rootmovestarted(const Move& m, int number, int total);
void printsan(const Move& move);

}  // namespace orlek

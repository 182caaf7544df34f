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
void uciinfo(int score, int64_t elapsed, int bound);
void printsan(const Move& move);

}  // namespace orlek

// Engine driver: start-up, command loop, game flow, time allocation,
// opening book and move text.
#pragma once
#include <cstdint>
#include <cstdio>
#include "position/position.h"

namespace orlek {

// Start-up and logs
extern FILE* blunderlog;
// The sizing rule: slots for n mebibytes at `units` slots per mebibyte, or 0
// (after printing the message) when n is outside 1..1024.
uint32_t slotcount(int n, uint32_t units);

// Command loop
extern int showboard;
void refreshroot();
void commandloop();

// Game settings
constexpr int NO_SIDE = 2;
extern int engineSide;
extern int64_t ownTime, oppTime;
extern int movesPerControl;
extern int64_t increment;
extern int64_t moveTime;
extern int maxDepth;
extern int ponder, selfPlay, drawOffers, blackFirst;
extern char opponentName[256];

extern uint32_t bestmove;
extern int recentscores[16];

// Move text
Move parsemove(const char* text);
void printmove(const Move& move);
void printsan(const Move& move);
void santext(const Move& move, char* buffer);

}  // namespace orlek

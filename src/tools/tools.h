// Diagnostics and test tools: perft, EPD suites, board display, flip test
// and the inspection commands.
#pragma once
#include <cstdint>
#include "position/position.h"

namespace orlek {

uint64_t perft(int depth);
void perftcommand(int depth);  // prints the count and the processor time
// UCI's "go perft": each root move's count ("e2e4: 13160"), then the total
// ("Nodes searched: N"), as perft tools read them; false, with nothing
// printed, for a depth below 1 or beyond the move buffer.
bool perftdivide(int depth);

void showposition();
void flipposition();
void fliptest();

// Inspection commands
// Orders moves by score, highest first, keeping equal scores in their order.
void sortmoves(Move* first, Move* last);
void printmovelist();  // the current ply's list as it stands, one line
void listmoves();      // sorts the current ply's list, then prints it
void printhistory();
void printtally();
void printhash();
void printpst();
void bench();

// EPD suites: ./tests/NAME.epd searched for `time` ms a position (depth > 1),
// run through the quiescence search (depth 1) or evaluated (depth <= 0).
void runsuite(const char* name, int time, int depth);
void runsuitecommand(const char* line);  // "runsuite NAME TIME DEPTH"
void stress();
// The suite's texts of a root move: A as displayed, B with the origin file
// or rank that tells it from other root moves of the same piece to the same
// square (R1e4, Nbd7). Both buffers at least 32 bytes.
void movetexts(const Move& best, char* a, char* b);

}  // namespace orlek

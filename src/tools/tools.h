// Diagnostics and test tools: perft, EPD suites, board display, flip test
// and the inspection commands.
#pragma once
#include <cstdint>

namespace orlek {

uint64_t perft(int depth);
void perftcommand(int depth);  // prints the count and the processor time

void showposition();
void flipposition();
void fliptest();

}  // namespace orlek

// Checks of the lines the engine prints, for the tests of both programs.
#pragma once
#include <string>
#include <vector>

namespace orlek {

// Why the lines of UCI output `out`, printed for the position of the UCI
// text `position` ("startpos ..." or "fen ... moves ..."), are not sound:
// every "info ... pv" line holds at least one move, each legal in turn, and
// a line with a mate score ends in that mate within the moves it states.
// Empty when they all are.
std::string linefaults(const std::string& position, const std::string& out);

// Runs each "go" of `gos` from each of a set of endgame positions (some
// reached by moves that allow repetitions) on the engine's binary, with
// `threads` threads and `lines` lines, and returns the faults found in the
// lines printed, each with its position.
std::string endgamefaults(int threads, int lines, const std::vector<std::string>& gos);

}  // namespace orlek

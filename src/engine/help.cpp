// The "help" command: the command table for a person at a terminal.
#include "engine/engine.h"

namespace orlek {

static constexpr char HELPTEXT[] =
    "Moves in coordinate form: e2e4, e7e8q, e1g1 to castle. Commands:\n"
    "xboard protocol\n"
    "  new                 new game, the engine plays black\n"
    "  go, g               the engine plays the side to move\n"
    "  force, result       the engine plays neither side\n"
    "  ?                   move now\n"
    "  white, black        that side to move, the engine plays the other\n"
    "  undo, remove        take back one move, two moves\n"
    "  hint, bk            suggest a move, list the book's moves\n"
    "  analyze, exit       analyse every position reached until exit\n"
    "  st S                S seconds a move\n"
    "  sd D, depth D       depth limit D; the clocks stay\n"
    "  level M B I         M moves in B minutes (or min:sec), I seconds increment\n"
    "  time T, otim T      the engine's, the opponent's clock in centiseconds\n"
    "  hard, easy          pondering on, off\n"
    "  cores N             search with N threads, 1..256 (settings.ini: threads=N)\n"
    "  setboard FEN        set up a position\n"
    "  variant V           normal, or fischerandom (Chess960, castling O-O, O-O-O)\n"
    "                      until the next new\n"
    "  name TEXT           the opponent's name\n"
    "  protover N, ping N  the feature list, pong N\n"
    "  option NAME=VALUE   Hash, Eval Cache, MultiPV (lines shown), OwnBook (0, 1);\n"
    "                      option Clear Hash empties the tables\n"
    "  memory M            both tables within M megabytes\n"
    "  exclude MOVE, include MOVE, exclude all, include all\n"
    "                      the root moves searches of this position try\n"
    "  xboard              no board display after each move\n"
    "  post, nopost        thinking output on, off (off after xboard until post)\n"
    "  .                   while analysing or pondering: stat01 with the search's\n"
    "                      time, nodes, depth, moves left and moves, its move\n"
    "  computer, random, accepted   no effect\n"
    "  rejected, draw, ics, rating   no effect\n"
    "  quit, q             leave\n"
    "Engine tools\n"
    "  self                the engine plays both sides\n"
    "  d, eval, e          show the board, the evaluation report\n"
    "  list, perft D       root moves and scores, move paths to depth D\n"
    "  flip, test          mirror the colours, symmetry test on tests/flip.epd\n"
    "  runsuite F MS D     suite tests/F.epd, MS a position, depth D (1 qsearch,\n"
    "                      0 evaluation); stress: runsuite stress 30000 63\n"
    "  bench, pst          set up a pawn ending, the piece-square tables\n"
    "  hist, tally, hash   history table, used hash slots, position key\n"
    "  hashsize M          hash table of M megabytes (1..1024)\n"
    "  ehashsize M         evaluation cache of M megabytes (1..1024)\n"
    "UCI\n"
    "  uci                 switch to the UCI protocol for the rest of the run\n"
    "                      (go perft D: each root move's paths to depth D)\n"
    "                      (option Threads: the same thread count as cores)\n";

// Changes no engine state and reads none, so the text is the same in either protocol.
void help() {
    // fputs copies the text as it stands: a percent sign in the table would need no escaping, and
    // no newline is added, so the last entry brings its own.
    fputs(HELPTEXT, stdout);
    // Output to a pipe is normally held in a buffer, and without the flush the text could stay
    // there while the reader waits.
    fflush(stdout);
}

}  // namespace orlek

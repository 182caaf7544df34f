// Engine driver: start-up, command loop, game flow, time allocation,
// opening book and move text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "engine/searchio.h"
#include "position/position.h"

namespace orlek {

// Start-up and logs
// The sizing rule: slots for n mebibytes at `units` slots per mebibyte, or 0
// (after printing the message) when n is outside 1..1024.
uint64_t slotcount(int n, uint32_t units);
// Slots for n mebibytes, n at least 1: the power of two at or above n units.
constexpr uint64_t slotsfor(int n, uint32_t units) {
    uint64_t slots = 1;
    while (slots < uint64_t(n) * units) slots <<= 1;
    return slots;
}
constexpr uint32_t HASH_UNITS = 65536, EHASH_UNITS = 131072;
// UCI's Hash and xboard's memory reach further than settings.ini and the
// "hashsize" command: as far as the table's 32-bit index does.
constexpr int MAXHASHMB = 65536, MAXTABLEMB = 1024;
using TableAlloc = bool (*)(uint64_t slots);
// Replaces a table by one of `slots` (n mebibytes) through `alloc`; when
// the allocation fails prints so, keeps the old table and returns false.
bool placetable(uint64_t slots, int n, TableAlloc alloc, const char* name);
// The same for n mebibytes by the sizing rule, which may refuse n first.
bool resizetable(int n, uint32_t units, TableAlloc alloc, const char* name);
// Sets the number of searching threads; on a count outside 1..MAXTHREADS
// or a thread that cannot be started prints why and keeps the old count.
bool threadcount(long long n);
// Keys, evaluation tables, history and the empty move and ply stacks.
void initonce();
// The whole program run: start-up, the command loop, shut-down; returns the
// exit status.
int runengine();
// The command line: --help and --version print and give status 0, anything
// else is refused with status 2; -1 when there is nothing to do but run.
int commandline(int argc, char** argv);

// Command loop
inline constexpr char VERSION[] = "091007 QV";
inline constexpr char STARTFEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
void refreshroot();
void commandloop();
// No legal game is longer; a move beyond it is refused, which keeps room on
// the ply stack for a search or a perft from the last position.
constexpr int MAXGAMEPLY = LONGESTGAME;
bool roomformove();
// "help": the commands with their arguments, flushed.
void help();
// Reads one line of the input (see commands.cpp); false at end of input.
bool readline(char* line, int size, bool& toolong);
// Whether input can be read without waiting, whether it lies in the input
// stream's buffer already or on the descriptor: 1 yes, 0 no, -1 end of input.
int inputready();
// Input read from a file: a script, whose lines are all there from the
// start and whose end does not mean that the front end has gone.
bool inputisfile();
// After input stopped the engine's own search: reads the line that stopped
// it (the command loop runs it next) and tells whether it takes the engine
// off the move, so that its move is not played; so does the end of input.
bool stoppedoffturn();
bool lineahead();  // that line, read and not yet run

// UCI: "uci" (or a first "setoption" or "isready", which it runs as UCI
// lines) hands the rest of the run to ucicommand, which returns false
// when the program is to end. During a search the input test is ucipoll
// (true: stop now) and the search's output is UCI_OUTPUT
// (engine/searchio.h); in xboard mode the input test is xboardpoll.
bool ucicommand(const char* line);
int ucipoll();

// Settings both protocols offer (options.cpp). setengineoption takes an
// option by its name (any case) with its value as text, "Clear Hash" with
// none; it returns nullptr, or why it refused, in `why` (empty when a
// failed allocation has told it already).
extern bool ownbook;
extern int settingshashmb, settingsehashmb;  // the sizes settings.ini gave
const char* setengineoption(const char* name, const char* value, char* why, size_t size);
// xboard's "memory": both tables within `mb` mebibytes, shared in the ratio
// of settings.ini's sizes; false for less than 2.
bool setmemory(int mb);
bool isstartposition();
int xboardpoll();

// Game settings
constexpr int NO_SIDE = 2;
extern int engineSide;
extern int64_t ownTime, oppTime;
extern int movesPerControl;
extern int64_t increment;
// The base time of "level" in milliseconds, added to the engine's own clock
// at every new period of `movesPerControl` moves.
extern int64_t levelBase;
extern int64_t moveTime;
extern int maxDepth;
extern int ponder, selfPlay, drawOffers, blackFirst;
extern char opponentName[256];
// The time per move set by "st" in milliseconds, or -1 while the clocks
// decide ("level" returns to them).
extern int64_t fixedMoveTime;
// Moves left to the next time control when the front end says so (UCI's
// movestogo), else 0 and the level decides.
extern int movesToGo;
// Taken off the "st" time so that the move never arrives late.
constexpr int64_t ST_MARGIN = 100;
// The margin kept of a UCI time in milliseconds: ST_MARGIN, but a fifth of a
// shorter time, and never below MIN_MARGIN, about the time from one clock
// check of the search to the next.
constexpr int64_t MIN_MARGIN = 5;
int64_t timemargin(int64_t time);
// UCI's Move Overhead: milliseconds taken off both clocks before the margin
// at every search on the clocks, for the time a move takes to reach the
// front end's clock.
constexpr int64_t MAXOVERHEAD = 5000;
extern int64_t moveoverhead;

// Game flow
void newgame();
// Sets up a FEN with its half-move count ("setboard", UCI's "position");
// false, with the position unchanged, when the FEN reader refuses it.
bool setupfen(const char* fen, bool keeptables = false);
// Chess960 on or off ("variant", UCI_Chess960).
void setvariant(bool fischerandom);
// "white" and "black"; refused (false, nothing changed) when the side that
// would not be to move is in check.
bool setside(int colour);
void takeback(int moves);  // "undo" and "remove"
void engineturn();
void hint();
// Analysis mode, from "analyze" to "exit": the engine plays no side and the
// command loop runs analysissearch before it waits for each line.
extern int analysisMode;
void analyze();
void exitanalysis();
void analysissearch();
void selfplayreset();

// Time allocation, resignation and draw offers. allocatetime sets
// `moveTime` (and takes the 100 ms off both clocks) and returns the reserve.
int64_t allocatetime();
// The engine's own clock after its move: `clock` as the turn began, less
// `used`, plus the increment, plus the base at the end of a period.
void keepclock(int64_t clock, int64_t used);
void aftersearch(int score);
void recordscore(int score);  // the score history alone

// Opening book: loadbook marks the book's positions in the transposition
// table (from the start position, which it leaves set up); choosebookmove
// prints the book moves of the root list and returns one of them (also left
// in bestmove), or 0.
void loadbook();
// Marks the positions of the last load again where searches (analysis,
// several lines) stored their own entries over the marks, or a cleared
// table lost them.
void remarkbook();
constexpr int BOOKPLIES = 24;  // the book is tried in the game's first plies only
bool bookplayable();           // standard chess within those plies
uint32_t choosebookmove();
void showbookmoves();  // "bk": the same list, in xboard's form

// Move text
Move parsemove(const char* text);
// The identity word of the root move `text` names when it is legal, else 0.
uint32_t legalmove(const char* text);
void printmove(const Move& move);
void printsan(const Move& move);
void santext(const Move& move, char* buffer);  // at least 8 bytes

}  // namespace orlek

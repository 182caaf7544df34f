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
// Input (input.cpp): one queue of whole lines for both protocols, read from
// standard input as they arrive. A line is at most MAXLINE characters (a
// UCI position carries a whole game); a longer one, or one holding a NUL
// byte, is queued with its flag and refused in its turn.
constexpr int MAXLINE = 1 << 17;
enum LineFlags { LINE_TOOLONG = 1, LINE_NUL = 2 };
// What a line does when it arrives during a search, by its protocol's
// command table.
enum DuringSearch {
    ANSWERED,  // answered in place while the search goes on
    PLAYS,     // stops the search; the move is played first
    CANCELS,   // stops the search and cancels its move (the take-back kind)
    WAITS,     // waits its turn while the search goes on
    HOLDS,     // waits its turn, and so do the answers asked for after it
};
void inputreset();  // an empty queue, at the start of the command loop
// The next line into `line` (MAXLINE + 2 bytes), its line end kept, waiting
// for it; false at the end of input.
bool takeline(char* line, int& flags);
// Waits until more input has been read; false when none can come.
bool waitinput();
// Reads what has come without waiting and looks at every line queued:
// answers those answered in place (unless a line before them holds or
// stops), and tells whether one (or the end of input) stops the search and
// whether one takes the turn back.
constexpr int INPUT_STOPS = 1, INPUT_CANCELS = 2;
int inputwaiting();
// The one rule before the engine plays a move (after a search that input
// stopped or that ran out of time, a book move, a single reply): not when a
// line queued takes the turn back, nor after a search when the front end
// has gone. A script read from a file never cancels: its lines are not
// waiting.
bool turncancelled(bool searched);
// Takes one character of input, waiting for it (the book's bad-move stop).
void takechar();
// Input read from a file: a script, whose lines are all there from the
// start and whose end does not mean that the front end has gone.
bool inputisfile();
// Each protocol's look at a queued line (its first 255 characters): its
// kind during the running search, and its answer in place.
int xboardkind(const char* line);
// A line holding NUL bytes as text, each shown as "\\0", cut to `size`.
const char* shownul(const char* line, char* shown, size_t size);
void xboardanswer(const char* line);
int ucikind(const char* line);
void ucianswer(const char* line);

// UCI: "uci" (or a first "setoption" or "isready", which it runs as UCI
// lines) hands the rest of the run to ucicommand, which returns false
// when the program is to end. During a search the input test is ucipoll
// (true: stop now) and the search's output is UCI_OUTPUT
// (engine/searchio.h); in xboard mode the input test is xboardpoll.
bool ucicommand(const char* line);
int ucipoll();
// Shared by UCI's units: "info string" and a formatted text, flushed; the
// next blank-separated word of *p (cut to TOKENSIZE - 1 characters), false
// when none is left; the legal move a UCI move text names, or 0.
constexpr int TOKENSIZE = 128;
void infostring(const char* format, ...);
bool nexttoken(const char*& p, char* token);
uint32_t ucimove(const char* text);
// Position syncing (uciposition.cpp): "position" against the game so far;
// a new game from the start position (set up again with `setupnow`); and
// tables emptied, after which the next position is set up afresh.
void uciposition(const char* line);
void ucigamestart(bool setupnow);
void ucitablescleared();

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
// Whether the engine keeps its own clock between "time" commands: once a
// "level" has given a base or an increment (Knights sends "level 40 0 0",
// which is no clock at all, whatever its own clock shows).
extern bool clockkept;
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
// False when the lines queued took the turn away: they run before the
// engine may move again.
bool engineturn();
void hint();
// Analysis mode, from "analyze" to "exit": the engine plays no side and the
// command loop runs analysissearch before it waits for each line.
extern int analysisMode;
// Analysis or pondering under way, and their reply to ".": "stat01: time
// nodes ply mvleft mvtot mvname" of the running or the last such search.
bool searchesuntilinput();
void stat01();
// xboard's output of a search tells which root move, of how many, the
// search took up last, for "stat01".
void noterootmove(const Move& m, int number, int total);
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

// The game as the command loop plays it: game commands that change the
// position or the sides, and the engine's turn.
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include "engine/engine.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

int inputstop() { return protocol == UCI ? ucipoll() : xboardpoll(); }

void newgame() {
    readfen(STARTFEN);
    loadbook();
    fprintf(blunderlog, "\n------New Game-----  %s\n", opponentName);
    fprintf(blunderlog, "F  P  D  fen\n");
    fflush(blunderlog);
    if (showboard) showposition();
    engineSide = BLACK;
    drawOffers = 0;
    blackFirst = 0;
    if (clockkept) ownTime = oppTime = levelBase;  // the clocks of a new game
}

// A half-move count beyond the seventy-five-move rule comes from no game;
// bounded, the counter stays far from overflow however long play goes on.
static constexpr int MAXFIFTY = 150;

bool setupfen(const char* fen, bool keeptables) {
    if (!readfen(fen, keeptables)) return false;
    int halfmoves = 0;
    sscanf(fen, "%*s %*s %*s %*s %d", &halfmoves);
    fifty = std::clamp(halfmoves, 0, MAXFIFTY);
    drawOffers = 0;
    blackFirst = side == BLACK;
    return true;
}

// Keeps the position where its castling is the same in both modes (always
// into Chess960); otherwise sets it up again, as standard chess reads it.
void setvariant(bool fischerandom) {
    if (fischerandom == chess960) return;
    chess960 = fischerandom;
    if (fischerandom || castlemask == STANDARD_CASTLEMASK) return;
    char fen[96];
    writefen(fen);
    setupfen(fen);
}

bool setside(int colour) {
    if (incheck(colour ^ 1)) return false;  // its king could be taken
    if (side != colour) {
        positionkey.lo = ~positionkey.lo;
        positionkey.hi = ~positionkey.hi;
    }
    // The en-passant square belonged to the other side's turn.
    positionkey.lo ^= keytable[BORDER][epsq].lo;
    positionkey.hi ^= keytable[BORDER][epsq].hi;
    epsq = 0;
    side = colour;
    refreshroot();
    engineSide = colour ^ 1;
    return true;
}

void takeback(int moves) {
    if (pliesplayed() < moves) return;
    for (int i = 0; i < moves; i++) unmove();
    refreshroot();
    if (showboard) showposition();
}

void selfplayreset() {
    fixedMoveTime = -1;  // self-play runs on its own clocks, not on "st"
    increment = 100;
    ownTime = 0;
    oppTime = 0;
    movesPerControl = 0;
    engineSide = side;
}

static bool gameresult(const char* text) {
    printf("%s", text);
    fflush(stdout);
    engineSide = NO_SIDE;
    return true;
}

// The search treats every position where neither side can force mate as
// drawn, but a front end judges a claim by the rules and forfeits a claimant
// who could still mate or be mated (two knights, a minor piece each): only
// bare kings or a single minor piece end the game here.
static bool deadposition() { return nomatingmaterial() && material[WHITE] + material[BLACK] <= 3; }

// Whether the side to move has a legal move in the root list (`chosen`:
// one of the root moves chosen).
static bool canmove(bool chosen = false) {
    for (Move* m = movestart[0]; m < movestart[1]; m++)
        if (keepskingsafe(*m) && (!chosen || rootallowed(moveword(*m)))) return true;
    return false;
}

// The engine's score with the side to move left without a move: mated
// (below -10000), mating (above 10000) or stalemate.
static bool nomoveresult(int score) {
    if (score < -10000) return gameresult(engineSide == WHITE ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    if (score > 10000) return gameresult(engineSide == WHITE ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    return gameresult("1/2-1/2 {stalemate}\n");
}

// Analysis and pondering: searches that only input ends.
static int untilinput;
// For "stat01": when the last such search began and how long it ran (-1
// while it runs), and the root move it took up last.
static int64_t untilstart, untiltime;
static struct {
    Move move;
    int number, total;
} rootmove;

bool searchesuntilinput() { return untilinput; }

void noterootmove(const Move& m, int number, int total) { rootmove = {m, number, total}; }

static void searchuntilinput(int64_t time) {
    untilinput = 1;
    untilstart = nowms();
    untiltime = -1;
    rootmove = {};
    search(time, 0, 63);
    untiltime = nowms() - untilstart;
    untilinput = 0;
}

void stat01() {
    int64_t time = untiltime >= 0 ? untiltime : nowms() - untilstart;
    printf("stat01: %" PRId64 " %" PRIu64 " %d %d %d", time / 10, searchnodes(), iterdepth,
           rootmove.total - rootmove.number, rootmove.total);
    if (rootmove.number) {
        printf(" ");
        printmove(rootmove.move);
    }
    printf("\n");
    fflush(stdout);
}

// A line that stops the search stops it, also one that came in the same
// write as the line that started it, and so does the end of input. A
// script read from a file runs its searches to their end, all but those
// that only input ends: they end at once.
int xboardpoll() { return inputisfile() ? untilinput : (inputwaiting() & INPUT_STOPS) != 0; }

bool engineturn() {
    // The turn runs from the line that began it, on the clock as it stood.
    const int64_t began = limits.started ? limits.started : nowms(), clock = ownTime;
    // Several lines asked for are several lines searched, and root moves
    // chosen are a search's.
    bool chosen = rootfilter.only || rootfilter.count;
    bool book = ownbook && multipv == 1 && !chosen && bookplayable() && choosebookmove();
    int score = 0;
    if (!book) {
        if (deadposition()) return gameresult("1/2-1/2 {Draw by Lack of Force}\n");
        if (repetitions() >= 2) return gameresult("1/2-1/2 {Draw by Repetition}\n");
        if (fifty == 100) return gameresult("1/2-1/2 {Draw by Fifty Move Rule}\n");
        if (!roomformove()) return gameresult("1/2-1/2 {Game too long}\n");
        // The engine must move: excluded moves that leave none are all back.
        if (chosen && !canmove(true)) rootfilter = RootFilter{};
        int64_t reserve = allocatetime();
        score = search(moveTime, reserve, maxDepth);
        if (turncancelled(true)) return false;
        aftersearch(score);
        if (!bestmove) return nomoveresult(score);
    } else if (turncancelled(false)) {
        return false;
    }
    Move move = wordmove(bestmove);
    printf("move ");
    printmove(move);
    printf("\n");
    fflush(stdout);
    keepclock(clock, nowms() - began);
    domove(move);
    if (showboard) showposition();
    refreshroot();
    // A mate or stalemate given is told at once, as one received is.
    if (!canmove()) return nomoveresult(incheck(side) ? INFINITE : 0);
    // The search leaves the root list in its own order for the move reader.
    // Pondering before a move too short for helpers leaves them parked too.
    if (ponder && !book && std::abs(score) < MATE_BOUND) {
        limits.solo = moveTime < HELPER_BUDGET;
        searchuntilinput(999999);
        limits.solo = 0;
    }
    return true;
}

void hint() {
    search(moveTime, 0, maxDepth);
    if (!bestmove) return;
    printf("Hint: ");
    printsan(wordmove(bestmove));
    printf("\n");
    fflush(stdout);
}

int analysisMode = 0;

void analyze() {
    analysisMode = 1;
    engineSide = NO_SIDE;
}

// The engine stays in force mode; the moves chosen stay with the position.
void exitanalysis() { analysisMode = 0; }

// Any line but "." and "ping" stops the search; a search that ends by
// itself (a mate found, a single move, the depth limit) waits for the next
// such line, after which the loop runs it again on the position as it then
// stands.
void analysissearch() { searchuntilinput(9999999); }

}  // namespace orlek

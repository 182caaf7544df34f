// The UCI protocol: handshake and options, position set-up through the FEN
// and move readers, "go" in all its forms onto the game's book, time
// allocation and search, and the engine's UCI output. Input that arrives
// during a search is read by the search's input test: "isready", "stop",
// "ponderhit" and "quit" act at once, everything else waits for the end.
#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

namespace {

// A position command carries the whole game, five or six characters a ply,
// and no legal game is longer than MAXGAMEPLY plies.
constexpr int LINESIZE = 1 << 17;
constexpr int TOKENSIZE = 128;
// Milliseconds of a search that only "stop" (or its own end) finishes.
constexpr int64_t NO_LIMIT = int64_t(1) << 40;

char line[LINESIZE];
// Lines read during a search that wait for its end, each ending in '\n'.
char pending[4 * LINESIZE];
size_t pendingsize;

// The position as the front end last set it, normalised: "startpos" or the
// FEN fields, then " moves" and the moves, single blanks between words.
char current[LINESIZE];
// Whether the next position command may continue the current game from
// the position on the board rather than set it up afresh (not after the
// tables, and with them the book, were replaced or cleared).
bool continuable;
// The front end analyses: every "go" shows a search, never a book move.
bool analysemode;

// The search under way.
struct Running {
    bool waiting;    // its answer is held until "stop" (infinite, ponder)
    bool endless;    // nothing but "stop" ends it: no depth, nodes or time
    bool pondering;  // a ponder search not yet hit
    bool hit;        // "ponderhit" came
    bool quitting;   // "quit" came
    bool timed;      // a ponderhit starts the budget below
    int64_t budget, reserve;
    uint32_t pvfirst, pvsecond;  // the first two moves of the last full line
    int64_t started;             // when "go" came
    int64_t nextinfo;            // the search time of the next progress line
} running;

void infostring(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printf("info string ");
    vprintf(format, args);
    printf("\n");
    fflush(stdout);
    va_end(args);
}

// Copies the next blank-separated word of *p into token (cut to its size)
// and moves *p past it; false when none is left.
bool nexttoken(const char*& p, char* token) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    if (!*p) return false;
    size_t n = 0;
    for (; *p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r'; p++)
        if (n < TOKENSIZE - 1) token[n++] = *p;
    token[n] = 0;
    return true;
}

// A whole decimal number, nothing else in the word.
bool readint(const char* token, long long& n) {
    char* end;
    errno = 0;
    n = strtoll(token, &end, 10);
    return end != token && !*end && errno == 0;
}

// Takes the first line put aside; false when there is none.
bool takepending(char* out) {
    if (!pendingsize) return false;
    char* end = static_cast<char*>(memchr(pending, '\n', pendingsize));
    size_t n = size_t(end - pending) + 1;
    memcpy(out, pending, n);
    out[n] = 0;
    memmove(pending, pending + n, pendingsize - n);
    pendingsize -= n;
    return true;
}

void putaside(const char* text) {
    size_t n = strlen(text);
    if (pendingsize + n + 1 > sizeof pending) return;
    memcpy(pending + pendingsize, text, n);
    pendingsize += n;
    if (!n || text[n - 1] != '\n') pending[pendingsize++] = '\n';
}

// Reads the next line from standard input; an over-long one is refused
// whole. False at end of input.
bool readinput(char* out) {
    for (;;) {
        bool toolong = false;
        if (!readline(out, LINESIZE, toolong)) return false;
        if (!toolong) return true;
        infostring("line too long, ignored");
    }
}

void isready(const char*) {
    printf("readyok\n");
    fflush(stdout);
}

void halt() {
    limits.halted = 1;
    running.waiting = false;
}

// A line that arrived while the engine searches (or holds an answer back);
// true when the search must end now.
bool duringsearch(const char* text) {
    char word[TOKENSIZE];
    const char* p = text;
    if (!nexttoken(p, word)) return false;
    if (!strcmp(word, "isready")) {
        isready(text);
    } else if (!strcmp(word, "stop")) {
        halt();
        return true;
    } else if (!strcmp(word, "quit")) {
        running.quitting = true;
        halt();
        return true;
    } else if (!strcmp(word, "ponderhit")) {
        if (!running.pondering) return false;
        running.pondering = false;
        running.hit = true;
        running.waiting = false;
        if (running.timed) extendsearch(running.budget, running.reserve);
    } else {
        putaside(text);
    }
    return false;
}

// End of input: the front end has gone, and the search ends here with its
// answer; the lines put aside still run. A script read from a file runs its
// searches to their end, all but those that only "stop" could end.
void inputended() {
    if (running.endless || !inputisfile()) halt();
}

// Holds the answer of an infinite or ponder search that ended by itself
// until the front end asks for it.
void holdanswer() {
    static char held[LINESIZE];
    while (running.waiting) {
        if (!readinput(held)) return inputended();
        duringsearch(held);
    }
}

void handshake(const char*) {
    printf("id name Orlek %s\n", VERSION);
    printf("id author the Orlek developers\n");
    printf("option name Hash type spin default %u min 1 max %d\n", unsigned(hashsize / HASH_UNITS), MAXHASHMB);
    printf("option name Eval Cache type spin default %u min 1 max 1024\n", ehashsize / EHASH_UNITS);
    printf("option name Ponder type check default false\n");
    printf("option name OwnBook type check default %s\n", ownbook ? "true" : "false");
    printf("option name UCI_AnalyseMode type check default %s\n", analysemode ? "true" : "false");
    printf("option name Clear Hash type button\n");
    printf("option name UCI_Chess960 type check default false\n");
    printf("option name MultiPV type spin default %d min 1 max %d\n", multipv, MAXMULTIPV);
    printf("option name Threads type spin default %d min 1 max %d\n", searchthreads(), MAXTHREADS);
    printf("option name Move Overhead type spin default %" PRId64 " min 0 max %" PRId64 "\n", moveoverhead,
           MAXOVERHEAD);
    printf("option name UCI_LimitStrength type check default %s\n", limitstrength ? "true" : "false");
    printf("option name UCI_Elo type spin default %d min %d max %d\n", strengthelo, MINELO, MAXELO);
    printf("option name Skill Level type spin default %d min 0 max %d\n", skilllevel, MAXSKILL);
    printf("uciok\n");
    fflush(stdout);
}


// A spin option's value: a whole number within low..high, else told.
bool spinvalue(const char* name, const char* value, long long low, long long high, long long& n) {
    if (readint(value, n) && n >= low && n <= high) return true;
    infostring("%s takes %lld to %lld, not \"%s\"", name, low, high, value);
    return false;
}

void threadsoption(const char* value) {
    long long n;
    if (spinvalue("Threads", value, 1, MAXTHREADS, n)) threadcount(n);
}

void checkoption(const char* name, const char* value, bool* setting) {
    if (!strcasecmp(value, "true") || !strcasecmp(value, "false")) {
        if (setting) *setting = !strcasecmp(value, "true");
        return;
    }
    infostring("%s takes true or false, not \"%s\"", name, value);
}

void setoption(const char* text) {
    char name[LINESIZE / 4] = "", value[LINESIZE / 4] = "", token[TOKENSIZE];
    const char* p = text;
    nexttoken(p, token);
    char* into = nullptr;
    while (nexttoken(p, token)) {
        if (!into && !strcmp(token, "name")) {
            into = name;
        } else if (into == name && !strcmp(token, "value")) {
            into = value;
        } else if (into && strlen(into) + strlen(token) + 2 < sizeof name) {
            if (*into) strcat(into, " ");
            strcat(into, token);
        }
    }
    if (!strcasecmp(name, "Ponder")) return checkoption("Ponder", value, nullptr);
    if (!strcasecmp(name, "UCI_AnalyseMode")) return checkoption("UCI_AnalyseMode", value, &analysemode);
    if (!strcasecmp(name, "UCI_Chess960")) {
        bool on = chess960;
        checkoption("UCI_Chess960", value, &on);
        if (on != chess960) continuable = false;
        return setvariant(on);
    }
    if (!strcasecmp(name, "Threads")) return threadsoption(value);
    uint64_t size = hashsize;
    char why[LINESIZE / 2];
    if (setengineoption(name, value, why, sizeof why)) {
        if (*why) infostring("%s", why);
        return;
    }
    // Emptied, the tables hold nothing the current game could go on with.
    if (hashsize != size || !strcasecmp(name, "Clear Hash")) continuable = false;
}

void ucinewgame(const char*) {
    newgame();
    engineSide = NO_SIDE;
    strcpy(current, "startpos moves");
    continuable = true;
}

// The legal move a UCI move text names, or 0.
uint32_t ucimove(const char* text) {
    size_t n = strlen(text);
    if (n < 4 || n > 5 || (n == 5 && !strchr("nbrqNBRQ", text[4]))) return 0;
    return legalmove(text);
}

// Plays one move of a position command; false when it is no legal move here.
bool playmove(const char* text) {
    uint32_t word = roomformove() ? ucimove(text) : 0;
    if (!word) return false;
    domove(wordmove(word));
    refreshroot();
    return true;
}

// Plays the moves of `text` from its word `from` on; false, with the
// refused move named and `made` moves played, when one is refused.
bool playmoves(const char* p, int& made) {
    char token[TOKENSIZE];
    for (made = 0; nexttoken(p, token); made++) {
        if (!playmove(token)) {
            infostring("illegal move %s, position not changed", token);
            return false;
        }
    }
    return true;
}

// Where the moves begin in a normalised position text.
const char* movespart(const char* text) { return strstr(text, " moves") + 6; }

enum SetupResult { SET_UP, FEN_REFUSED, MOVE_REFUSED };

// Sets up the normalised position text afresh, telling the reason of a
// refusal: a refused FEN changes nothing, a refused move leaves the position
// half made.
SetupResult setup(const char* text) {
    const char* moves = movespart(text);
    if (!strncmp(text, "startpos", 8)) {
        setupfen(STARTFEN, true);
    } else {
        char fen[LINESIZE];
        size_t n = size_t(moves - 6 - text);
        memcpy(fen, text, n);
        fen[n] = 0;
        // The reader names its refusal itself; the line is finished here,
        // on success with the fields as the front end sent them.
        printf("info string ");
        if (!setupfen(fen, true)) {
            printf(" (FEN \"%s\" refused, position not changed)\n", fen);
            fflush(stdout);
            return FEN_REFUSED;
        }
        printf("position %s\n", fen);
        fflush(stdout);
    }
    int made;
    return playmoves(moves, made) ? SET_UP : MOVE_REFUSED;
}

// Brings the text of a position command into the normalised form; false
// when it names no position.
bool normalise(const char* text, char* out) {
    char token[TOKENSIZE];
    const char* p = text;
    nexttoken(p, token);
    if (!nexttoken(p, token)) return false;
    size_t n = 0;
    auto append = [&](const char* word) {
        size_t k = strlen(word);
        if (n + k + 2 >= LINESIZE) return false;
        if (n) out[n++] = ' ';
        memcpy(out + n, word, k);
        out[n += k] = 0;
        return true;
    };
    if (!strcmp(token, "startpos")) {
        append("startpos");
        if (nexttoken(p, token) && strcmp(token, "moves")) return false;
    } else if (!strcmp(token, "fen")) {
        int fields = 0;
        while (nexttoken(p, token) && strcmp(token, "moves"))
            if (fields++ < 6) append(token);
        if (!fields) return false;
    } else {
        return false;
    }
    append("moves");
    while (nexttoken(p, token))
        if (!append(token)) return false;
    return true;
}

// How much of `wanted` the current game shares, up to the end of a word:
// its start and its first moves. Zero when it begins otherwise, or when the
// game cannot be continued.
size_t sharedpart(const char* wanted) {
    size_t start = size_t(movespart(current) - current);
    if (!continuable || strncmp(wanted, current, start)) return 0;
    size_t same = 0;
    for (size_t i = start;; i++) {
        bool endcurrent = !current[i] || current[i] == ' ', endwanted = !wanted[i] || wanted[i] == ' ';
        if (endcurrent && endwanted) same = i;
        if (current[i] != wanted[i] || !current[i]) return same;
    }
}

int wordcount(const char* p) {
    char token[TOKENSIZE];
    int n = 0;
    while (nexttoken(p, token)) n++;
    return n;
}

// A game that goes on, or one taken back to a move of its own and played on
// from there (the reply to a missed ponder move, a take-back), is followed
// move by move; any other position is set up afresh. Either way the tables
// stay: a front end may send each position of a game as a FEN.
void position(const char* text) {
    static char wanted[LINESIZE];
    if (!normalise(text, wanted)) return infostring("position needs startpos or fen, and moves after them");
    if (size_t same = sharedpart(wanted)) {
        takeback(wordcount(current + same));
        int made;
        if (playmoves(wanted + same, made)) return (void)strcpy(current, wanted);
        takeback(made);
        playmoves(current + same, made);  // the game's own moves, as it was
        return;
    }
    SetupResult result = setup(wanted);
    if (result == FEN_REFUSED) return;
    continuable = true;
    if (result == SET_UP) return (void)strcpy(current, wanted);
    // Back to the position the front end set last, which was sound.
    setup(current);
}

// What "go" asked for.
struct GoArgs {
    long long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0, movetime = -1;
    long long depth = 0, nodes = 0, mate = 0;
    bool infinite = false, ponder = false;
    int searchmoves = 0;  // legal moves named after "searchmoves"
    uint32_t moves[256];
};


// Reads the words of "go"; a bad or unknown word is told and left out.
void readgo(const char* text, GoArgs& a) {
    struct Number {
        const char* word;
        long long GoArgs::*field;
        bool time;  // a clock reading: below zero counts as zero, beyond the
                    // unlimited search's time as that, so no deadline overflows
    } numbers[] = {{"wtime", &GoArgs::wtime, true},     {"btime", &GoArgs::btime, true},
                   {"winc", &GoArgs::winc, true},       {"binc", &GoArgs::binc, true},
                   {"movetime", &GoArgs::movetime, true}, {"movestogo", &GoArgs::movestogo, false},
                   {"depth", &GoArgs::depth, false},    {"nodes", &GoArgs::nodes, false},
                   {"mate", &GoArgs::mate, false}};
    char token[TOKENSIZE], number[TOKENSIZE];
    auto goword = [&](const char* word) {
        for (const Number& k : numbers)
            if (!strcmp(word, k.word)) return true;
        return !strcmp(word, "infinite") || !strcmp(word, "ponder") || !strcmp(word, "searchmoves");
    };
    const char* p = text;
    nexttoken(p, token);
    while (nexttoken(p, token)) {
        if (!strcmp(token, "searchmoves")) {
            // The moves up to the next word of "go"; one that is not legal
            // here is told and left out.
            for (const char* back = p; nexttoken(p, token); back = p) {
                if (goword(token)) {
                    p = back;
                    break;
                }
                uint32_t word = ucimove(token);
                if (!word)
                    infostring("go: searchmoves %s is no legal move here", token);
                else if (a.searchmoves < int(std::size(a.moves)))
                    a.moves[a.searchmoves++] = word;
            }
            continue;
        }
        if (!strcmp(token, "infinite")) {
            a.infinite = true;
            continue;
        }
        if (!strcmp(token, "ponder")) {
            a.ponder = true;
            continue;
        }
        const Number* k = nullptr;
        for (const Number& candidate : numbers)
            if (!strcmp(token, candidate.word)) k = &candidate;
        if (!k) {
            infostring("go: \"%s\" not understood", token);
            continue;
        }
        // A word that is no number is not taken as this one's value.
        const char* back = p;
        long long n;
        bool read = nexttoken(p, number) && readint(number, n);
        if (!read) p = back;
        if (!read || (!k->time && n <= 0)) {
            infostring("go: %s needs a number above 0", token);
            continue;
        }
        a.*(k->field) = k->time ? std::clamp<long long>(n, 0, NO_LIMIT) : n;
    }
}

// Sets the clocks of the side to move as its own time and returns the
// time for the move, the reserve in `reserve`.
int64_t clocktime(const GoArgs& a, int64_t& reserve) {
    long long own = side == WHITE ? a.wtime : a.btime, opp = side == WHITE ? a.btime : a.wtime;
    ownTime = own;
    oppTime = opp >= 0 ? opp : own;
    increment = side == WHITE ? a.winc : a.binc;
    movesToGo = int(std::min(a.movestogo, 1000LL));
    movesPerControl = 0;
    fixedMoveTime = -1;
    reserve = allocatetime();
    return moveTime;
}

// The move the engine expects in reply: the second move of its last full
// line when that line begins with the move played, else the table's move
// for the position after it.
uint32_t pondermove() {
    if (running.pvfirst == bestmove && running.pvsecond) return running.pvsecond;
    uint32_t reply = 0;
    domove(wordmove(bestmove));
    markcheck();
    auto e = hashprobe();
    Move m = wordmove(e && e->info ? e->move : 0);
    if (moveword(m) && validmove(m)) {
        domove(m);
        if (!incheck(side ^ 1)) reply = moveword(m);
        unmove();
    }
    unmove();
    return reply;
}

void printbestmove() {
    if (!bestmove) {
        printf("bestmove 0000\n");
    } else {
        printf("bestmove ");
        printmove(wordmove(bestmove));
        if (uint32_t reply = pondermove()) {
            printf(" ponder ");
            printmove(wordmove(reply));
        }
        printf("\n");
    }
    fflush(stdout);
}

bool go(const char* text) {
    // The front end's clock runs from when it sent the line.
    int64_t received = nowms();
    GoArgs a;
    readgo(text, a);
    running = Running{};
    limits = SearchLimits{};
    limits.started = received;
    limits.nodes = uint64_t(a.nodes);
    limits.mate = int(std::min(a.mate, 31LL));
    int depth = a.depth ? int(std::min(a.depth, 63LL)) : 63;
    // A mate in n shows within 2n - 1 plies; two more let the checks at the
    // end of the line resolve.
    if (limits.mate) depth = std::min(depth, 2 * limits.mate + 1);
    int64_t time = NO_LIMIT, reserve = 0;
    bool clocks = (side == WHITE ? a.wtime : a.btime) >= 0;
    if (a.movetime >= 0)
        time = std::max<int64_t>(a.movetime - timemargin(a.movetime), 0);
    else if (clocks)
        time = clocktime(a, reserve);
    running.waiting = a.infinite || a.ponder;
    running.endless = running.waiting || (!a.depth && !a.nodes && !a.mate && time == NO_LIMIT);
    if (a.ponder) {
        running.pondering = true;
        running.timed = time != NO_LIMIT;
        running.budget = time;
        running.reserve = reserve;
        limits.solo = running.timed && time < HELPER_BUDGET;  // the move it ponders for is short
        time = NO_LIMIT;
        reserve = 0;
    }
    rootfilter = RootFilter{};
    if (a.searchmoves) rootfilter.only = 1;
    for (int i = 0; i < a.searchmoves; i++) rootinclude(a.moves[i]);
    running.started = received;
    running.nextinfo = 1000;
    // The book plays games: a search on the clock or a plain "go". A search
    // with a limit of its own is an analysis (ChessX analyses with movetime
    // and UCI_AnalyseMode false).
    bool limited = a.movetime >= 0 || a.depth || a.nodes || a.mate || a.infinite, book = false;
    if (ownbook && !analysemode && multipv == 1 && !a.searchmoves && !limited && bookplayable()) {
        remarkbook();
        book = choosebookmove();
    }
    int score = 0;
    if (!book) {
        score = search(time, reserve, depth);
        if (!bestmove) {
            printf("info depth 0 score %s\n", incheck(side) ? "mate 0" : "cp 0");
            fflush(stdout);
        }
    }
    if (running.waiting && !running.quitting) holdanswer();
    // Scores of the engine's own moves only, as on its turn in a game.
    if (bestmove && !book && !a.infinite && (!a.ponder || running.hit)) recordscore(score);
    refreshroot();
    printbestmove();
    limits = SearchLimits{};
    movesToGo = 0;
    return !running.quitting;
}

struct UciCommand {
    const char* word;
    void (*run)(const char* line);
};

// "stop" and "ponderhit" with no search to act on, and the commands this
// engine has no use for.
void ignoreline(const char*) {}

constexpr UciCommand UCI_COMMANDS[] = {
    {"uci", handshake},     {"isready", isready},  {"setoption", setoption}, {"ucinewgame", ucinewgame},
    {"position", position}, {"stop", ignoreline},  {"ponderhit", ignoreline}, {"debug", ignoreline},
    {"register", ignoreline},
};

// Runs one line; false when the program is to end.
bool ucirun(const char* text) {
    joinhelpers();  // the last search's helpers may still be winding down
    char word[TOKENSIZE];
    const char* p = text;
    if (!nexttoken(p, word)) return true;
    if (!strcmp(word, "quit")) return false;
    if (!strcmp(word, "go")) return go(text);
    for (const UciCommand& c : UCI_COMMANDS)
        if (!strcmp(word, c.word)) {
            c.run(text);
            return true;
        }
    infostring("unknown command %s", word);
    return true;
}

// About once a second of a long search: how far it has got. The table's
// fill is that of the current searches, not of every entry ever written,
// which after a few moves of a game is the whole table from depth 2 on.
void progressinfo() {
    int64_t time = nowms() - running.started;
    if (time < running.nextinfo) return;
    running.nextinfo = time + 1000;
    uint64_t nodes = searchnodes();
    printf("info time %" PRId64 " nodes %" PRIu64 " nps %" PRIu64 " hashfull %u\n", time, nodes,
           nodes * 1000 / uint64_t(time), hashagefill());
    fflush(stdout);
}

void uciinfo(const PvLine& line, int index, int64_t elapsed, int bound) {
    int seldepth = std::max({stats.seldepth, stats.qseldepth, iterdepth + 1}) - 1, score = line.score;
    printf("info depth %d seldepth %d ", iterdepth, seldepth);
    if (index) printf("multipv %d ", index);
    printf("score ");
    if (score > MATE_BOUND)
        printf("mate %d", (INFINITE - score + 1) / 2);
    else if (score < -MATE_BOUND)
        printf("mate -%d", (INFINITE + score) / 2);
    else
        printf("cp %d", score);
    if (bound != BOUND_EXACT) printf(bound == BOUND_LOWER ? " lowerbound" : " upperbound");
    uint64_t nodes = searchnodes(), nps = nodes * 1000 / uint64_t(std::max<int64_t>(elapsed, 1));
    printf(" nodes %" PRIu64 " nps %" PRIu64 " time %" PRId64 " hashfull %u", nodes, nps, elapsed, hashagefill());
    if (bound == BOUND_EXACT) {
        printf(" pv");
        // The best line names the reply to ponder on.
        static uint32_t first, second;
        first = second = 0;
        walkpv(
            line,
            [](const Move& m, int j) {
                printf(" ");
                printmove(m);
                if (j == 1) first = moveword(m);
                if (j == 2) second = moveword(m);
            },
            [](int, int) {});
        if (index <= 1) {
            running.pvfirst = first;
            running.pvsecond = second;
        }
    } else if (bound == BOUND_LOWER && bestmove) {
        printf(" pv ");
        printmove(wordmove(bestmove));
    }
    printf("\n");
    fflush(stdout);
}

// The root move the search takes up next, told once the search has run a
// second.
void currmove(const Move& m, int number, int, int, int64_t) {
    if (nowms() - running.started < 1000) return;
    printf("info currmove ");
    printmove(m);
    printf(" currmovenumber %d\n", number);
    fflush(stdout);
}

void searchline(const PvLine& line, int index, int64_t elapsed) { uciinfo(line, index, elapsed, BOUND_EXACT); }

void windowline(int score, int bound, int index, int64_t elapsed) {
    uciinfo(PvLine{score, 0, {}}, index, elapsed, bound);
}

void searchbegins(int64_t, int64_t, int) {}

void searchends(int) {}

void bookline(const char* moves) { infostring("book ( %s)", moves); }

}  // namespace

// A front end asking for an evaluation gets one from every search, also from
// one that ran no iteration.
const SearchOutput UCI_OUTPUT = {searchbegins, currmove, searchline, windowline, searchends, bookline, true};

int ucipoll() {
    progressinfo();
    static char text[LINESIZE];
    // Read on only while the lines put aside still have room.
    while (pendingsize + LINESIZE < sizeof pending) {
        int ready = inputready();
        if (ready < 0) inputended();
        if (ready <= 0) return limits.halted;
        if (!readinput(text)) {
            inputended();
            return limits.halted;
        }
        if (duringsearch(text)) return 1;
    }
    return 0;
}

bool ucicommand(const char* text) {
    protocol = UCI;
    showboard = 0;
    engineSide = NO_SIDE;
    fixedMoveTime = -1;
    movesPerControl = 0;
    pendingsize = 0;
    ownbook = true;
    analysemode = false;
    continuable = true;
    strcpy(current, "startpos moves");
    // The command loop began with the start position and its book, and
    // moves typed before "uci" belong to no UCI game.
    if (pliesplayed() || !isstartposition()) setup(current);
    // Some front ends set their options and ask "isready" before "uci":
    // such a first line is UCI already, and the handshake waits for "uci".
    bool on = ucirun(text);
    while (on && (takepending(line) || readinput(line))) on = ucirun(line);
    protocol = XBOARD;
    return false;
}

}  // namespace orlek

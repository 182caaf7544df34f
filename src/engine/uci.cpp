// The UCI protocol: handshake and options, "go" in all its forms onto the
// game's book, time allocation and search, and the engine's UCI output.
// What each command does when it arrives during a search is in the
// command table below.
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
#include "tools/tools.h"

namespace orlek {

void infostring(const char* format, ...) {
    va_list args;
    va_start(args, format);
    printf("info string ");
    vprintf(format, args);
    printf("\n");
    fflush(stdout);
    va_end(args);
}

bool nexttoken(const char*& p, char* token) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    if (!*p) return false;
    size_t n = 0;
    for (; *p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r'; p++)
        if (n < TOKENSIZE - 1) token[n++] = *p;
    token[n] = 0;
    return true;
}

namespace {

// Milliseconds of a search that only "stop" (or its own end) finishes.
constexpr int64_t NO_LIMIT = int64_t(1) << 40;

// The front end analyses: every "go" shows a search, never a book move.
bool analysemode;

// What ends the running "go", and when its answer goes out.
enum GoState {
    BOUNDED,    // its depth, nodes, mate or time; answered at its end
    OPEN,       // nothing but "stop", though an end by itself is answered
    UNTILSTOP,  // "go infinite": held until "stop", also after its own end
    PONDERING,  // held until "stop" or "ponderhit"
    HIT,        // a ponder search hit: the engine's own, on its clock
};

// The search under way.
struct Running {
    GoState state;
    int64_t budget, reserve;     // a ponder search's time once it is hit
    uint32_t pvfirst, pvsecond;  // the first two moves of the last full line
    int64_t started;             // when "go" came
    int64_t nextinfo;            // the search time of the next progress line
} running;

bool endless() { return running.state == OPEN || running.state == UNTILSTOP || running.state == PONDERING; }
bool heldanswer() { return running.state == UNTILSTOP || running.state == PONDERING; }

// A whole decimal number, nothing else in the word.
bool readint(const char* token, long long& n) {
    char* end;
    errno = 0;
    n = strtoll(token, &end, 10);
    return end != token && !*end && errno == 0;
}

void isready(const char*) {
    printf("readyok\n");
    fflush(stdout);
}

// "ponderhit" belongs to the "go ponder" before it; any other is stale.
void ponderhit() {
    if (running.state != PONDERING) return;
    running.state = HIT;
    if (running.budget < NO_LIMIT) extendsearch(running.budget, running.reserve);
}

// Holds the answer of an infinite or ponder search that ended by itself
// until the front end asks for it, or has gone. A "ponderhit" among the
// lines looked at releases it as well.
void holdanswer() {
    while (heldanswer() && !(inputwaiting() & INPUT_STOPS) && heldanswer())
        if (!waitinput()) return;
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
    char name[MAXLINE / 4] = "", value[MAXLINE / 4] = "", token[TOKENSIZE];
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
        if (on != chess960) ucitablescleared();
        return setvariant(on);
    }
    if (!strcasecmp(name, "Threads")) return threadsoption(value);
    uint64_t size = hashsize;
    char why[MAXLINE / 2];
    if (setengineoption(name, value, why, sizeof why)) {
        if (*why) infostring("%s", why);
        return;
    }
    // Emptied, the tables hold nothing the current game could go on with.
    if (hashsize != size || !strcasecmp(name, "Clear Hash")) ucitablescleared();
}

void ucinewgame(const char*) {
    newgame();
    engineSide = NO_SIDE;
    ucigamestart(false);
}

// What "go" asked for.
struct GoArgs {
    long long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0, movetime = -1;
    long long depth = 0, nodes = 0, mate = 0, perft = 0;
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
                   {"mate", &GoArgs::mate, false},      {"perft", &GoArgs::perft, false}};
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

// The whole search's count, so that a front end can check a node limit;
// none without a legal move.
void searchtotals() {
    uint64_t nodes = bestmove ? searchnodes() : 0;
    int64_t time = nowms() - running.started;
    printf("info nodes %" PRIu64 " nps %" PRIu64 " time %" PRId64 "\n", nodes,
           nodes * 1000 / uint64_t(std::max<int64_t>(time, 1)), time);
    fflush(stdout);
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

void go(const char* text) {
    // The front end's clock runs from when it sent the line.
    int64_t received = nowms();
    GoArgs a;
    readgo(text, a);
    // Move-path counts, as perft tools ask for them: no search, no answer.
    if (a.perft) {
        if (!perftdivide(int(std::min(a.perft, 1000LL)))) infostring("go perft %lld: too deep", a.perft);
        return;
    }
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
    running.state = a.ponder      ? PONDERING
                    : a.infinite ? UNTILSTOP
                    : !a.depth && !a.nodes && !a.mate && time == NO_LIMIT ? OPEN
                                                                          : BOUNDED;
    if (a.ponder) {
        running.budget = time;
        running.reserve = reserve;
        limits.solo = time != NO_LIMIT && time < HELPER_BUDGET;  // the move it ponders for is short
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
        if (!bestmove) printf("info depth 0 score %s\n", incheck(side) ? "mate 0" : "cp 0");
        fflush(stdout);
    }
    holdanswer();
    if (!book) searchtotals();
    // Scores of the engine's own moves only, as on its turn in a game.
    if (bestmove && !book && !heldanswer()) recordscore(score);
    refreshroot();
    printbestmove();
    limits = SearchLimits{};
    movesToGo = 0;
}

// "stop" and "ponderhit" with no search to act on, "quit" (which ends the
// loop before it runs), and the commands this engine has no use for.
void ignoreline(const char*) {}

// Each command with what it does when it arrives during a search (or while
// an answer is held): "isready" and "ponderhit" act at once, unless a line
// before them waits for a search of its own; "stop" and "quit" end the
// search, which is answered first; everything else waits its turn. "quit"
// ends the run once the lines before it have run.
struct UciCommand {
    const char* word;
    void (*run)(const char* line);
    DuringSearch during;
};

constexpr UciCommand UCI_COMMANDS[] = {
    {"uci", handshake, HOLDS},         {"isready", isready, ANSWERED},
    {"setoption", setoption, WAITS},   {"ucinewgame", ucinewgame, WAITS},
    {"position", uciposition, WAITS},  {"go", go, HOLDS},
    {"stop", ignoreline, PLAYS},       {"ponderhit", ignoreline, ANSWERED},
    {"quit", ignoreline, PLAYS},       {"debug", ignoreline, WAITS},
    {"register", ignoreline, WAITS},
};

const UciCommand* ucifind(const char* text) {
    char word[TOKENSIZE];
    if (!nexttoken(text, word)) return nullptr;
    for (const UciCommand& c : UCI_COMMANDS)
        if (!strcmp(word, c.word)) return &c;
    return nullptr;
}

// Runs one line; false when the program is to end.
bool ucirun(const char* text, int flags) {
    joinhelpers();  // the last search's helpers may still be winding down
    char shown[80];
    if (flags & LINE_NUL) {
        infostring("line with a NUL byte ignored: %s", shownul(text, shown, sizeof shown));
        return true;
    }
    if (flags & LINE_TOOLONG) {
        infostring("line too long, ignored");
        return true;
    }
    char word[TOKENSIZE];
    const char* p = text;
    if (!nexttoken(p, word)) return true;
    if (!strcmp(word, "quit")) return false;
    if (const UciCommand* c = ucifind(text)) {
        c->run(text);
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

// Named only where it has moves.
void bookline(const char* moves) {
    if (*moves) infostring("book ( %s)", moves);
}

}  // namespace

// A front end asking for an evaluation gets one from every search, also from
// one that ran no iteration.
const SearchOutput UCI_OUTPUT = {searchbegins, currmove, searchline, windowline, searchends, bookline, true};

int ucikind(const char* line) {
    const UciCommand* c = ucifind(line);
    return c ? c->during : WAITS;
}

void ucianswer(const char* line) { ucifind(line)->run == isready ? isready(line) : ponderhit(); }

// A script read from a file runs its searches to their end, but those that
// only "stop" could end end at once; from a front end, "stop", "quit" or the
// end of input end them.
int ucipoll() {
    progressinfo();
    if (inputisfile() ? endless() : (inputwaiting() & INPUT_STOPS)) limits.halted = 1;
    return limits.halted;
}

bool ucicommand(const char* text) {
    protocol = UCI;
    showboard = 0;
    engineSide = NO_SIDE;
    fixedMoveTime = -1;
    movesPerControl = 0;
    ownbook = true;
    analysemode = false;
    // The command loop began with the start position and its book, and
    // moves typed before "uci" belong to no UCI game.
    ucigamestart(pliesplayed() || !isstartposition());
    // Some front ends set their options and ask "isready" before "uci":
    // such a first line is UCI already, and the handshake waits for "uci".
    static char line[MAXLINE + 2];
    int flags = 0;
    for (bool on = ucirun(text, 0); on && takeline(line, flags);) on = ucirun(line, flags);
    protocol = XBOARD;
    return false;
}

}  // namespace orlek

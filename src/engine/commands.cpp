// The command loop: reads the front end's lines, runs commands in the order
// of the table below, and reads everything else as a move.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

void refreshroot() {
    rootfilter = RootFilter{};  // it belonged to the position before
    ply = 1;
    markcheck(0xFE);
    gen();
}

bool roomformove() { return plytop - plystack < MAXGAMEPLY; }

// Command handlers get the whole line and return false to end the loop.
using Handler = bool (*)(const char* line);

// Reads the one number of a "<word> %d" pattern; false when there is none.
static bool readnumber(const char* line, const char* pattern, int& n) {
    return sscanf(line, pattern, &n) == 1;
}

static void replyerror(const char* kind, const char* word, const char* rest) {
    printf("Error (%s): %s%s\n", kind, word, rest);
    fflush(stdout);
}

// Commands taken without a reply, which change nothing here.
static bool ignored(const char*) { return true; }
static bool quit(const char*) { return false; }

// Without variants xboard would offer the engine every variant. With draw=0
// it sends no draw offers, which, like any line, would stop the search only
// to be declined.
static bool protover(const char*) {
    printf("feature variants=\"normal,fischerandom\"\n");
    printf("feature draw=0\n");
    printf("feature smp=1\n");
    printf("feature memory=1\n");
    printf("feature exclude=1\n");
    printf("feature option=\"Hash -spin %u 1 %d\"\n", unsigned(hashsize / HASH_UNITS), MAXHASHMB);
    printf("feature option=\"Eval Cache -spin %u 1 1024\"\n", ehashsize / EHASH_UNITS);
    printf("feature option=\"MultiPV -spin %d 1 %d\"\n", multipv, MAXMULTIPV);
    printf("feature option=\"OwnBook -check %d\"\n", int(ownbook));
    printf("feature option=\"Move Overhead -spin %d 0 %d\"\n", int(moveoverhead), int(MAXOVERHEAD));
    printf("feature option=\"Clear Hash -button\"\n");
    printf("feature option=\"UCI_LimitStrength -check %d\"\n", limitstrength);
    printf("feature option=\"UCI_Elo -spin %d %d %d\"\n", strengthelo, MINELO, MAXELO);
    printf("feature option=\"Skill Level -spin %d 0 %d\"\n", skilllevel, MAXSKILL);
    printf("feature sigint=0 sigterm=0 setboard=1 analyze=1 ping=1 name=1 myname=\"Orlek %s\" done=1\n",
           VERSION);
    fflush(stdout);
    return true;
}

// "new" ends a Chess960 game: the next one is standard unless "variant"
// follows.
static bool newcommand(const char*) {
    chess960 = false;
    newgame();
    return true;
}

static bool ping(const char* line) {
    int n;
    if (readnumber(line, "ping %d", n)) {
        printf("pong %d\n", n);
        fflush(stdout);
    }
    return true;
}

static bool xboard(const char*) {
    showboard = 0;
    postthinking = 0;
    return true;
}

static bool post(const char*) {
    postthinking = 1;
    return true;
}

static bool nopost(const char*) {
    postthinking = 0;
    return true;
}

// The FEN reader names a refusal without ending the line: it ends here, or
// the next reply would be glued to it. Then the protocol's answer, which
// front ends show the user; not for the empty board with which PyChess
// stops an analysis.
static bool setboard(const char* line) {
    const char* fen = strlen(line) > 9 ? line + 9 : "";
    if (!setupfen(fen)) {
        printf("\n");
        if (strncmp(fen, "8/8/8/8/8/8/8/8", 15)) printf("tellusererror Illegal position\n");
        fflush(stdout);
    }
    return true;
}

// Chess960 ("fischerandom") lasts until "variant normal" or the next "new".
static bool variant(const char* line) {
    char name[64] = "", rest[66] = "";
    if (sscanf(line, "variant %63s", name) == 1) snprintf(rest, sizeof rest, " %s", name);
    if (!strcmp(name, "normal") || !strcmp(name, "fischerandom"))
        setvariant(name[0] == 'f');
    else
        replyerror("unsupported variant", "variant", rest);
    return true;
}

static bool perftdepth(const char* line) {
    int depth;
    if (readnumber(line, "perft %d", depth)) perftcommand(depth);
    return true;
}

static bool hashsizecommand(const char* line) {
    int n;
    if (readnumber(line, "hashsize %d", n)) resizetable(n, HASH_UNITS, hashalloc, "hash table");
    return true;
}

static bool ehashsizecommand(const char* line) {
    int n;
    if (readnumber(line, "ehashsize %d", n))
        resizetable(n, EHASH_UNITS, evalcachealloc, "evaluation cache");
    return true;
}

// The line without its line end, for an error reply.
static const char* command(const char* line, char* buffer, size_t size) {
    snprintf(buffer, size, "%s", line);
    buffer[strcspn(buffer, "\r\n")] = 0;
    return buffer;
}

// The text without the blanks around it, cut off in place.
static char* trimmed(char* text) {
    text += strspn(text, " \t");
    size_t n = strlen(text);
    while (n && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = 0;
    return text;
}

// "option NAME=VALUE", or "option NAME" for a button; blanks around the
// name and the value do not count.
static bool option(const char* line) {
    char text[256], why[256], shown[256];
    snprintf(text, sizeof text, "%s", line + 6);
    text[strcspn(text, "\r\n")] = 0;
    char* value = strchr(text, '=');
    if (value) *value++ = 0;
    if (setengineoption(trimmed(text), value ? trimmed(value) : "", why, sizeof why))
        replyerror(*why ? why : "no room", command(line, shown, sizeof shown), "");
    return true;
}

static bool memory(const char* line) {
    int n;
    char shown[256];
    if (!readnumber(line, "memory %d", n) || n < 2)
        replyerror("memory takes 2 MB or more", command(line, shown, sizeof shown), "");
    else if (!setmemory(n))  // the allocation has told why
        replyerror("no room", command(line, shown, sizeof shown), "");
    return true;
}

// "exclude MOVE", "include MOVE", "exclude all", "include all": the root
// moves the next searches of this position may try (analysis, the engine's
// move, "hint"); a new position has them all again.
static bool rootset(const char* line, void (*one)(uint32_t), int only) {
    char word[16] = "", arg[256] = "", shown[256];
    sscanf(line, "%15s %255s", word, arg);
    if (!strcmp(arg, "all")) {
        rootfilter = RootFilter{};
        rootfilter.only = only;
    } else if (uint32_t move = legalmove(arg)) {
        one(move);
    } else {
        replyerror("illegal move", command(line, shown, sizeof shown), "");
    }
    return true;
}

static bool exclude(const char* line) { return rootset(line, rootexclude, 1); }
static bool include(const char* line) { return rootset(line, rootinclude, 0); }

static bool cores(const char* line) {
    int n;
    char shown[256];
    if (!readnumber(line, "cores %d", n) || n < 1 || n > MAXTHREADS)
        replyerror("cores takes 1 to 256", command(line, shown, sizeof shown), "");
    else
        threadcount(n);
    return true;
}

static bool name(const char* line) {
    snprintf(opponentName, sizeof opponentName, "%s", strlen(line) > 5 ? line + 5 : "");
    return true;
}

static bool timecommand(const char* line) {
    int n;
    if (readnumber(line, "time %d", n)) ownTime = int64_t(n) * 10;
    return true;
}

static bool otim(const char* line) {
    int n;
    if (readnumber(line, "otim %d", n)) oppTime = int64_t(n) * 10;
    return true;
}

static bool force(const char*) {
    engineSide = NO_SIDE;
    return true;
}

static bool sidecommand(int colour, const char* word) {
    if (!setside(colour)) replyerror("illegal position", word, "");
    return true;
}

static bool white(const char*) { return sidecommand(WHITE, "white"); }
static bool black(const char*) { return sidecommand(BLACK, "black"); }

// Seconds, perhaps with a fraction (st 0.5, level 0 5 0.1), in milliseconds;
// false for anything that is not a finite number.
static bool readseconds(const char* text, const char* pattern, int64_t& ms) {
    double seconds;
    if (sscanf(text, pattern, &seconds) != 1 || !std::isfinite(seconds)) return false;
    ms = std::llround(std::clamp(seconds, -1e9, 1e9) * 1000);
    return true;
}

static bool st(const char* line) {
    int64_t ms;
    if (readseconds(line, "st %lf", ms)) {
        moveTime = ms;
        maxDepth = 62;
        ownTime = moveTime;
        fixedMoveTime = moveTime;
    }
    return true;
}

// "sd N", and GNU Chess's "depth N": the depth limit alone; the time limits
// of "level", "st" and "time" hold beside it.
static bool sd(const char* line) {
    int n;
    if (readnumber(line, "%*s %d", n)) maxDepth = n;
    return true;
}

// xboard's edit mode is not spoken (setboard is): refused as an unknown
// word, though it takes the turn away all the same.
static bool edit(const char*) {
    replyerror("unknown command", "edit", "");
    return true;
}

static bool go(const char*) {
    engineSide = side;
    return true;
}

static bool undo(const char*) {
    takeback(1);
    return true;
}

static bool removecommand(const char*) {
    takeback(2);
    return true;
}

// The base in minutes or minutes:seconds (xboard sends 0:05) in
// milliseconds; false when it is no number.
static bool readbase(const char* text, int64_t& ms) {
    int minutes, seconds = 0;
    if (sscanf(text, "%d", &minutes) != 1) return false;
    if (const char* colon = strchr(text, ':')) sscanf(colon + 1, "%d", &seconds);
    ms = (int64_t(std::clamp(minutes, 0, 1000000)) * 60 + std::clamp(seconds, 0, 59)) * 1000;
    return true;
}

// Both clocks start at the base: front ends that never send "time" (eboard)
// leave the engine to keep its own from there. The increment may be a
// fraction of a second.
static bool level(const char* line) {
    int count;
    char base[64], inc[64];
    int read = sscanf(line, "level %d %63s %63s", &count, base, inc);
    if (read >= 1) {
        movesPerControl = count;
        fixedMoveTime = -1;
    }
    int64_t basems, ms;
    if (read == 3 && readbase(base, basems) && readseconds(inc, "%lf", ms)) {
        increment = ms;
        levelBase = basems;
        clockkept = basems > 0 || ms > 0;
        if (clockkept) ownTime = oppTime = basems;
    }
    return true;
}

static bool hard(const char*) {
    ponder = 1;
    return true;
}

static bool easy(const char*) {
    ponder = 0;
    return true;
}

static bool self(const char*) {
    selfPlay = 1;
    selfplayreset();
    return true;
}

// A command that only runs its routine and goes on.
template <void (*routine)()>
bool call(const char*) {
    routine();
    return true;
}
template <void (*routine)(const char*)>
bool withline(const char* line) {
    routine(line);
    return true;
}

// Each command with what it does when it arrives during the engine's own
// search, and during analysis or pondering. Any line stops the engine's own
// search (the front end's "?" moves at once); those that take the turn away
// also cancel its move (GNOME Chess's take-back sends "force" and "undo"
// while the engine thinks), and a ping is answered after the move. Analysis
// and pondering answer "." and "ping" in place and search on; any other
// line stops them.
struct Command {
    const char* word;
    Handler run;
    DuringSearch own = PLAYS, analysis = PLAYS;
};

static constexpr Command COMMANDS[] = {
    {"time", timecommand},
    {"otim", otim},
    {"new", newcommand, CANCELS},
    {"quit", quit, CANCELS},
    {"q", quit, CANCELS},
    {"exit", call<exitanalysis>},
    {"force", force, CANCELS},
    {"white", white, CANCELS},
    {"black", black, CANCELS},
    {"st", st},
    {"sd", sd},
    {"go", go},
    {"g", go},
    {"?", ignored},
    {".", ignored, PLAYS, ANSWERED},
    {"result", force, CANCELS},
    {"xboard", xboard},
    {"hint", call<hint>},
    {"analyze", call<analyze>, CANCELS},
    {"undo", undo, CANCELS},
    {"remove", removecommand, CANCELS},
    {"post", post},
    {"nopost", nopost},
    {"protover", protover},
    {"ping", ping, PLAYS, ANSWERED},
    {"computer", ignored},
    {"random", ignored},
    {"accepted", ignored},
    {"level", level},
    {"hard", hard},
    {"easy", easy},
    {"eval", call<evalreport>},
    {"e", call<evalreport>},
    {"d", call<showposition>},
    {"setboard", setboard, CANCELS},
    {"edit", edit, CANCELS},
    {"flip", call<flipposition>},
    {"bench", call<bench>},
    {"list", call<listmoves>},
    {"perft", perftdepth},
    {"hist", call<printhistory>},
    {"tally", call<printtally>},
    {"hash", call<printhash>},
    {"hashsize", hashsizecommand},
    {"ehashsize", ehashsizecommand},
    {"runsuite", withline<runsuitecommand>},
    {"stress", call<stress>},
    {"test", call<fliptest>},
    {"pst", call<printpst>},
    {"name", name},
    {"self", self},
    {"help", call<help>},
    {"variant", variant},
    {"uci", ucicommand},
    {"bk", call<showbookmoves>},
    {"option", option},
    {"memory", memory},
    {"exclude", exclude},
    {"include", include},
    {"cores", cores},
    {"depth", sd},
    // UCI words that no xboard command shares: the front end speaks UCI.
    {"setoption", ucicommand},
    {"isready", ucicommand},
    // Protocol commands of no use here, accepted without a reply.
    {"rejected", ignored},
    {"draw", ignored},
    {"ics", ignored},
    {"rating", ignored},
};

// The command a line begins with, or nullptr for a move.
static const Command* findcommand(const char* line) {
    char word[256];
    if (sscanf(line, "%255s", word) != 1) return nullptr;
    for (const Command& c : COMMANDS)
        if (strcmp(word, c.word) == 0) return &c;
    return nullptr;
}

static int kindof(const char* line, bool analysing) {
    const Command* c = findcommand(line);
    return !c ? PLAYS : analysing ? c->analysis : c->own;
}

int xboardkind(const char* line) { return kindof(line, searchesuntilinput()); }

void xboardanswer(const char* line) {
    if (findcommand(line)->run == ping)
        ping(line);
    else
        stat01();
}

// A line that is no command: a move of the side to move, or an error reply.
static void readmove(const char* line, const char* word) {
    if (strpbrk(line, "ijklmopstuvwxyz90")) return replyerror("unknown command", word, "");
    Move move = parsemove(line);
    if (!moveword(move)) return replyerror("illegal move", word, "");
    if (!roomformove()) return replyerror("game too long", word, "");
    domove(move);
    if (incheck(side ^ 1)) {
        unmove();
        return replyerror("illegal move", word, " King in check!");
    }
    refreshroot();
    if (showboard) showposition();
}

// Runs one line; returns false when the loop is to end.
static bool runline(const char* line) {
    char word[256];
    if (sscanf(line, "%255s", word) != 1) return true;
    if (const Command* c = findcommand(line)) return c->run(line);
    readmove(line, word);
    return true;
}

// The longest line a command or move takes, without its line end.
constexpr size_t XBOARDLINE = 254;

// Refuses a line that would be read as another: one holding a NUL byte, or
// one too long for a command; false when it is sound.
static bool refused(char* line, int flags) {
    char shown[80];
    if (flags & LINE_NUL) {
        replyerror("NUL byte in line", shownul(line, shown, sizeof shown), "");
        return true;
    }
    if (!(flags & LINE_TOOLONG) && strcspn(line, "\n") <= XBOARDLINE) return false;
    line[16] = 0;
    replyerror("line too long", line, "...");
    return true;
}

void commandloop() {
    // SIGINT stays ignored: a Ctrl-C at the front end's terminal reaches its
    // engines too. SIGTERM, with which front ends stop their engines, ends
    // the run, also when the parent left it ignored.
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    printf("\n");
    inputreset();
    readfen(STARTFEN);
    loadbook();
    showboard = 1;
    engineSide = NO_SIDE;
    analysisMode = 0;
    static char line[MAXLINE + 2];
    bool analysed = false;  // the analysis of this position has ended
    bool yielded = false;   // the engine's turn gave way to the lines queued
    for (;;) {
        // A line queued that takes the turn away runs first.
        if (side == engineSide && !yielded && !turncancelled(false)) {
            yielded = !engineturn();
        } else {
            yielded = false;
            if (analysisMode && !analysed) analysissearch();
            analysed = analysisMode;
            int flags;
            if (!takeline(line, flags)) return;
            if (refused(line, flags)) continue;
            // An analysis that ended by itself stands: "." and "ping" are
            // answered on it as during the search.
            if (analysisMode && kindof(line, true) == ANSWERED) {
                xboardanswer(line);
                continue;
            }
            analysed = false;
            limits.started = nowms();  // the engine's turn runs from the line that began it
            joinhelpers();             // the last search's helpers may still be winding down
            if (!runline(line)) return;
        }
        if (analysisMode) engineSide = NO_SIDE;  // even after "new", "go" or "self"
        if (engineSide == NO_SIDE)
            selfPlay = 0;
        else if (selfPlay)
            selfplayreset();
    }
}

}  // namespace orlek

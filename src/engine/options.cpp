// The engine's settings as both protocols offer them: the table sizes, the
// book, the number of lines shown, the move overhead, clearing the tables. UCI's setoption and
// xboard's option and memory commands come here with the value as text.
#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"

namespace orlek {

bool ownbook = true;
int settingshashmb, settingsehashmb;

bool isstartposition() {
    char fen[96];
    writefen(fen);
    return !strncmp(fen, STARTFEN, strlen(STARTFEN));
}

// The book's marks live in the transposition table. Once it is emptied the
// game is taken back to its first position and, when that is the start
// position the book begins at, the book is marked again; then the game is
// played forward again, to the same position and its chosen root moves.
static void reloadbook() {
    static uint32_t moves[MAXGAMEPLY];
    const RootFilter chosen = rootfilter;
    int n = pliesplayed();
    for (int i = 0; i < n; i++) moves[i] = plystack[i].move;
    for (int i = 0; i < n; i++) unmove();
    refreshroot();
    if (isstartposition()) loadbook();
    for (int i = 0; i < n; i++) domove(wordmove(moves[i]));
    refreshroot();
    rootfilter = chosen;
}

// A size that does not change the slot count keeps the table as it is; the
// caller has checked the range.
static bool resize(int mb, uint32_t units, uint64_t current, TableAlloc alloc, const char* name) {
    uint64_t slots = slotsfor(mb, units);
    return slots == current || placetable(slots, mb, alloc, name);
}

bool sethashmb(int mb) {
    uint64_t before = hashsize;
    if (!resize(mb, HASH_UNITS, hashsize, hashalloc, "hash table")) return false;
    if (hashsize != before) reloadbook();
    return true;
}

bool setehashmb(int mb) { return resize(mb, EHASH_UNITS, ehashsize, evalcachealloc, "evaluation cache"); }

void clearhash() {
    hashclear();
    clearevalcache();
    reloadbook();
}

bool setmemory(int mb) {
    int total = settingshashmb + settingsehashmb;
    if (mb < 2 || total <= 0) return false;
    auto part = [&](int share, int most) { return int(std::clamp<long long>(1LL * mb * share / total, 1, most)); };
    return sethashmb(part(settingshashmb, MAXHASHMB)) && setehashmb(part(settingsehashmb, MAXTABLEMB));
}

// A whole decimal number within min..max.
static bool spinvalue(const char* text, int min, int max, int& n) {
    char* end;
    long long v = strtoll(text, &end, 10);
    if (end == text || *end || v < min || v > max) return false;
    n = int(v);
    return true;
}

static bool checkvalue(const char* text, int& n) {
    if (!strcasecmp(text, "true") || !strcmp(text, "1")) n = 1;
    else if (!strcasecmp(text, "false") || !strcmp(text, "0")) n = 0;
    else return false;
    return true;
}

const char* setengineoption(const char* name, const char* value, char* why, size_t size) {
    int n = 0;
    auto tell = [&](const char* format, const char* wanted) {
        snprintf(why, size, format, name, wanted, value);
        return why;
    };
    const char* const REFUSED = "%s takes %s, not \"%s\"";
    // The allocation tells its own failure.
    auto noroom = [&] {
        why[0] = 0;
        return why;
    };
    if (!strcasecmp(name, "Hash")) {
        if (!spinvalue(value, 1, MAXHASHMB, n)) return tell(REFUSED, "1 to 65536");
        if (!sethashmb(n)) return noroom();
    } else if (!strcasecmp(name, "Eval Cache")) {
        if (!spinvalue(value, 1, MAXTABLEMB, n)) return tell(REFUSED, "1 to 1024");
        if (!setehashmb(n)) return noroom();
    } else if (!strcasecmp(name, "MultiPV")) {
        if (!spinvalue(value, 1, MAXMULTIPV, n)) return tell(REFUSED, "1 to 64");
        multipv = n;
    } else if (!strcasecmp(name, "OwnBook")) {
        if (!checkvalue(value, n)) return tell(REFUSED, "true or false");
        ownbook = n;
    } else if (!strcasecmp(name, "Move Overhead")) {
        if (!spinvalue(value, 0, int(MAXOVERHEAD), n)) return tell(REFUSED, "0 to 5000");
        moveoverhead = n;
    } else if (!strcasecmp(name, "UCI_LimitStrength")) {
        if (!checkvalue(value, n)) return tell(REFUSED, "true or false");
        limitstrength = n;
    } else if (!strcasecmp(name, "UCI_Elo")) {
        char range[32];
        snprintf(range, sizeof range, "%d to %d", MINELO, MAXELO);
        if (!spinvalue(value, MINELO, MAXELO, n)) return tell(REFUSED, range);
        strengthelo = n;
    } else if (!strcasecmp(name, "Skill Level")) {
        if (!spinvalue(value, 0, MAXSKILL, n)) return tell(REFUSED, "0 to 20");
        skilllevel = n;
    } else if (!strcasecmp(name, "Clear Hash")) {
        clearhash();
    } else {
        return tell("no option \"%s\"", "");
    }
    return nullptr;
}

}  // namespace orlek

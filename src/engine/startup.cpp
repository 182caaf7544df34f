// Start-up and shut-down: settings, table allocation, one-time
// initialisation and the game log.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

uint64_t slotcount(int n, uint32_t units) {
    if (n < 1 || n > MAXTABLEMB) {
        printf("Please choose value between 1 & 1024\n");
        return 0;
    }
    return slotsfor(n, units);
}

bool placetable(uint64_t slots, int n, TableAlloc alloc, const char* name) {
    if (alloc(slots)) return true;
    printf("%sCannot allocate %d MB for the %s \n", protocol == UCI ? "info string " : "", n, name);
    return false;
}

bool resizetable(int n, uint32_t units, TableAlloc alloc, const char* name) {
    uint64_t slots = slotcount(n, units);
    return slots && placetable(slots, n, alloc, name);
}

// The count stays a long long until the range test has passed, so an oversized number is reported
// as given and not cut to an int.
bool threadcount(long long n) {
    const char* prefix = protocol == UCI ? "info string " : "";
    if (n < 1 || n > MAXTHREADS) {
        printf("%sThreads are 1 to %d, not %lld\n", prefix, MAXTHREADS, n);
        return false;
    }
    if (setthreads(int(n))) return true;
    printf("%sCannot start %lld threads; %d search\n", prefix, n, searchthreads());
    return false;
}

// The thread count is optional; without it the search has one thread.
static void readsettings(int& hashmb, int& ehashmb, int& threads) {
    FILE* f = fopen("settings.ini", "r");
    if (!f) {
        printf("Cannot open settings.ini \n");
        return;
    }
    // Blanks in the format match line breaks too, so the settings may stand on separate lines, but
    // their order is fixed.
    if (fscanf(f, "hashsize=%d ehashsize=%d", &hashmb, &ehashmb) != 2) {
        // a missing value stays 0 and is refused by the sizing rule
    } else if (fscanf(f, " threads=%d", &threads) != 1) {
        threads = 1;
    }
    fclose(f);
}

// Also runs after a failed start, when the log is not yet open, hence the null test. The thread
// count drops to one before the tables that searches use are freed.
static void shutdown() {
    setthreads(1);
    if (blunderlog) fclose(blunderlog);
    blunderlog = nullptr;
    hashfree();
    evalcachefree();
}

void initonce() {
    initkeys();
    initdistancetables();
    initpst();
    resetsearchtables();
    initstacks();
}

static constexpr char USAGE[] =
    "Usage: orlek [--help | --version | bench]\n"
    "\n"
    "Orlek is a chess engine for a front end or a terminal: it reads xboard\n"
    "commands (UCI after \"uci\") and moves on standard input and answers on\n"
    "standard output. Type \"help\" once it runs for its commands, \"quit\" to\n"
    "leave.\n"
    "\n"
    "It works in the folder it is started in: settings.ini (table sizes) and\n"
    "obook.txt (opening book) are read there, blunders.epd and results.txt\n"
    "written there, and the test suites read tests/ below it. The installed\n"
    "launcher starts it in a folder of the user's own.\n"
    "\n"
    "orlek bench searches a dozen positions to a fixed depth and prints each\n"
    "one's nodes, then \"Nodes searched: N\" and \"Nodes/second: M\"; it needs\n"
    "no files.\n";

int commandline(int argc, char** argv) {
    if (argc < 2) return -1;
    const char* arg = argv[1];
    if (argc == 2 && (!strcmp(arg, "--help") || !strcmp(arg, "-h"))) {
        fputs(USAGE, stdout);
        return 0;
    }
    if (argc == 2 && !strcmp(arg, "--version")) {
        printf("Orlek %s\n", VERSION);
        return 0;
    }
    if (argc == 2 && !strcmp(arg, "bench")) return benchcommand();
    fprintf(stderr, "orlek: takes no arguments but --help, --version and bench (see orlek --help)\n");
    return 2;
}

int runengine() {
    int hashmb = 0, ehashmb = 0, threads = 1;
    readsettings(hashmb, ehashmb, threads);
    // setmemory later divides a new total in this proportion: 64 and 32 here turn a total of 48
    // into 32 and 16.
    settingshashmb = hashmb;
    settingsehashmb = ehashmb;
    if (!resizetable(hashmb, HASH_UNITS, hashalloc, "hash table") ||
        !resizetable(ehashmb, EHASH_UNITS, evalcachealloc, "evaluation cache")) {
        shutdown();
        return 1;
    }
    srandom(unsigned(time(nullptr)));
    initonce();
    // A refused count does not end the start; threadcount reports it and the engine goes on.
    if (threads != 1) threadcount(threads);
    blunderlog = fopen("blunders.epd", "a");
    if (!blunderlog) {
        printf("Cannot open blunders.epd \n");
        shutdown();
        return 1;
    }
    commandloop();
    shutdown();
    return 0;
}

}  // namespace orlek

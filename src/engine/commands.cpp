// The command loop: reads the front end's lines, runs commands in the order
// of the table below, and reads everything else as a move.
#include <csignal>
#include <cstring>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

static constexpr char STARTFEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
static constexpr char VERSION[] = "091007 QV";

void refreshroot() {
    ply = 1;
    plytop->flags = (plytop->flags & 0xFE) | uint32_t(incheck(side));
    gen();
}

bool roomformove() { return plytop - plystack < MAXGAMEPLY; }

// Command handlers get the whole line and return false to end the loop.
using Handler = bool (*)(const char* line);

static bool nothing(const char*) { return true; }
static bool quit(const char*) { return false; }

static bool protover(const char*) {
    printf("feature sigint=0 sigterm=0 setboard=1 analyze=1 ping=1 name=1 myname=\"Orlek %s\" done=1\n",
           VERSION);
    fflush(stdout);
    return true;
}

static bool ping(const char* line) {
    int n;
    if (sscanf(line, "ping %d", &n) == 1) {
        printf("pong %d\n", n);
        fflush(stdout);
    }
    return true;
}

static bool xboard(const char*) {
    showboard = 0;
    return true;
}

static bool display(const char*) {
    showposition();
    return true;
}

static bool setboard(const char* line) {
    if (!readfen(strlen(line) > 9 ? line + 9 : "")) return true;
    int halfmoves = 0, fullmoves = 1;
    sscanf(line, "setboard %*s %*s %*s %*s %d %d", &halfmoves, &fullmoves);
    fifty = halfmoves > 0 ? halfmoves : 0;
    drawOffers = 0;
    blackFirst = side == BLACK;
    return true;
}

static bool perftdepth(const char* line) {
    int depth;
    if (sscanf(line, "perft %d", &depth) == 1) perftcommand(depth);
    return true;
}

static bool hashsizecommand(const char* line) {
    int n;
    if (sscanf(line, "hashsize %d", &n) == 1) resizetable(n, HASH_UNITS, hashalloc, "hash table");
    return true;
}

static bool ehashsizecommand(const char* line) {
    int n;
    if (sscanf(line, "ehashsize %d", &n) == 1)
        resizetable(n, EHASH_UNITS, evalcachealloc, "evaluation cache");
    return true;
}

static bool name(const char* line) {
    snprintf(opponentName, sizeof opponentName, "%s", strlen(line) > 5 ? line + 5 : "");
    return true;
}

struct Command {
    const char* word;
    Handler run;
};

static constexpr Command COMMANDS[] = {
    {"time", nothing},      {"otim", nothing},         {"new", nothing},
    {"quit", quit},         {"q", quit},               {"exit", nothing},
    {"force", nothing},     {"white", nothing},        {"black", nothing},
    {"st", nothing},        {"sd", nothing},           {"go", nothing},
    {"g", nothing},         {"?", nothing},            {".", nothing},
    {"result", nothing},    {"xboard", xboard},        {"hint", nothing},
    {"analyze", nothing},   {"undo", nothing},         {"remove", nothing},
    {"post", nothing},      {"nopost", nothing},       {"protover", protover},
    {"ping", ping},         {"computer", nothing},     {"random", nothing},
    {"accepted", nothing},  {"level", nothing},        {"hard", nothing},
    {"easy", nothing},      {"eval", nothing},         {"e", nothing},
    {"d", display},         {"setboard", setboard},    {"flip", nothing},
    {"bench", nothing},     {"list", nothing},         {"perft", perftdepth},
    {"hist", nothing},      {"tally", nothing},        {"hash", nothing},
    {"hashsize", hashsizecommand}, {"ehashsize", ehashsizecommand}, {"runsuite", nothing},
    {"stress", nothing},    {"test", nothing},         {"pst", nothing},
    {"name", name},         {"self", nothing},
};

static void replyerror(const char* kind, const char* word, const char* rest) {
    printf("Error (%s): %s%s\n", kind, word, rest);
    fflush(stdout);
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

// Reads one line of at most 255 characters; a CR before the line end (or
// ending a piece of a long line) is dropped. Returns false at end of input.
static bool readline(char* line, int size) {
    if (!fgets(line, size, stdin)) return false;
    size_t n = strlen(line);
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
        line[n - 2] = '\n';
        line[n - 1] = 0;
    } else if (n >= 1 && line[n - 1] == '\r') {
        line[n - 1] = 0;
    }
    return true;
}

// Runs one line; returns false when the loop is to end.
static bool runline(const char* line) {
    char word[256];
    if (sscanf(line, "%255s", word) != 1) return true;
    for (const Command& c : COMMANDS)
        if (strcmp(word, c.word) == 0) return c.run(line);
    readmove(line, word);
    return true;
}

void commandloop() {
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    printf("\n");
    readfen(STARTFEN);
    showboard = 1;
    engineSide = NO_SIDE;
    char line[256];
    while (readline(line, sizeof line) && runline(line)) {
    }
}

}  // namespace orlek

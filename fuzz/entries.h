// The engine's input paths taken one input at a time, for the fuzz
// harnesses and the corpus replay test. Each entry runs in a scratch working
// directory with the engine's output sent to /dev/null, and returns false
// when an input leaves the engine in a state it must never reach.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include "engine/engine.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek::fuzz {

// Small tables: a big one would make every input slow.
constexpr uint32_t SMALL_TABLE = 1 << 16;
// Commands whose work no input can interrupt, and the most of it allowed.
constexpr int MAXPERFT = 3, MAXTABLEMB = 4;

inline const std::string& scratchdir() {
    static std::string dir = [] {
        char name[] = "/tmp/orlek-fuzz-XXXXXX";
        if (!mkdtemp(name)) abort();
        std::string d = name;
        mkdir((d + "/tests").c_str(), 0700);
        return d;
    }();
    // Gone with the run, however many inputs it took.
    static const int removal = atexit([] { std::filesystem::remove_all(dir); });
    (void)removal;
    return dir;
}

inline void writefile(const std::string& path, const void* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

// The start-up initialisations with small tables, stdin unbuffered (so that
// a waiting line is seen by the search as unread input) and the game log
// kept out of the way.
inline void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    setvbuf(stdin, nullptr, _IONBF, 0);
    hashalloc(SMALL_TABLE);
    evalcachealloc(SMALL_TABLE);
    initonce();
    blunderlog = fopen("/dev/null", "w");
    readfen(STARTFEN);
    // A tiny suite for "runsuite mini ..." in command streams.
    const char mini[] =
        "= mini\n"
        "2k5/8/8/8/8/8/1Q6/K7 w - - bm Qb7+; id \"m.1\";\n"
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - am Ng5; id \"m.2\";\n";
    writefile(scratchdir() + "/tests/mini.epd", mini, sizeof mini - 1);
    const char book[] = "e2e4 e7e5 g1f3 b8c6 f1b5\nd2d4 d7d5 c2c4 e7e6\n";
    writefile(scratchdir() + "/obook.txt", book, sizeof book - 1);
}

// Game settings back to their start-up values, tables back to small, one
// searching thread: parked helpers left by an input ("cores", the Threads
// option) would hold the pool's condition variable at the fuzzer's exit,
// whose destructor waits for them for ever.
inline void resetsettings() {
    if (searchthreads() != 1) setthreads(1);
    engineSide = NO_SIDE;
    ownTime = oppTime = 10000;
    movesPerControl = 0;
    increment = 0;
    moveTime = 10000;
    maxDepth = 63;
    ponder = selfPlay = drawOffers = blackFirst = 0;
    opponentName[0] = 0;
    fixedMoveTime = -1;
    multipv = 1;
    ownbook = true;
    if (hashsize != SMALL_TABLE) hashalloc(SMALL_TABLE);
    if (ehashsize != SMALL_TABLE) evalcachealloc(SMALL_TABLE);
    if (!blunderlog) blunderlog = fopen("/dev/null", "w");
}

// Runs `body` in the scratch directory with `input` as stdin (followed by a
// "quit" line, which also stops any search while it waits unread) and
// stdout sent to /dev/null; everything is put back afterwards.
template <class Body>
inline bool inscratch(const std::string& input, Body body) {
    setup();
    int p[2];
    // The pipe holds the whole input: nothing writes to it while the engine runs.
    if (input.size() > 60000 || pipe(p) != 0) return true;
    std::string text = input + "\nquit\n";
    if (write(p[1], text.data(), text.size()) != ssize_t(text.size())) abort();
    close(p[1]);
    fflush(stdout);
    int savedin = dup(0), savedout = dup(1), devnull = open("/dev/null", O_WRONLY);
    dup2(p[0], 0);
    close(p[0]);
    dup2(devnull, 1);
    close(devnull);
    clearerr(stdin);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir(scratchdir().c_str()) != 0) abort();
    bool ok = body();
    if (chdir(cwd) != 0) abort();
    fflush(stdout);
    dup2(savedout, 1);
    dup2(savedin, 0);
    close(savedout);
    close(savedin);
    clearerr(stdin);
    resetsettings();
    return ok;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Drops the lines that would run long work no input can stop (a deep perft,
// a huge table, a whole self-played game: the soak benchmark plays those);
// everything else reaches the loop untouched.
inline std::string bounded(const std::string& input) {
    std::string out, line;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        line = input.substr(start, end - start);
        start = end + 1;
        char word[256] = "";
        int n = 0;
        const char* c = line.c_str();
        sscanf(c, "%255s", word);
        bool heavy = !strcmp(word, "self") ||
                     (!strcmp(word, "perft") && sscanf(c, "perft %d", &n) == 1 && n > MAXPERFT) ||
                     (!strcmp(word, "hashsize") && sscanf(c, "hashsize %d", &n) == 1 && n > MAXTABLEMB) ||
                     (!strcmp(word, "ehashsize") && sscanf(c, "ehashsize %d", &n) == 1 && n > MAXTABLEMB) ||
                     (!strcmp(word, "option") && (strstr(c, "Hash=") || strstr(c, "Cache=")) &&
                      sscanf(strchr(c, '='), "=%d", &n) == 1 && n > MAXTABLEMB);
        if (!heavy) out += line + "\n";
    }
    return out;
}

// The whole position as it must be between commands.
inline bool soundposition() {
    return positionok() && plytop >= plystack && plytop - plystack < PLYSTACK_SIZE && ply >= 1 &&
           ply < MOVESTART_SIZE;
}

inline bool commands(const uint8_t* data, size_t size) {
    return inscratch(bounded(text(data, size)), [] {
        commandloop();
        return soundposition();
    });
}

// A FEN text, read by standard and by Chess960 rules: refused, or read into
// a position that holds together, writes back to the same position, and
// survives every move made and taken back.
inline bool fen(const uint8_t* data, size_t size) {
    setup();
    std::string t = text(data, size);
    fflush(stdout);
    int savedout = dup(1), devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    close(devnull);
    bool ok = true;
    for (bool rules960 : {false, true}) {
        chess960 = rules960;
        if (!readfen(t.c_str())) continue;
        PositionState read, again;
        saveposition(read);
        char written[96];
        writefen(written);
        ok = ok && positionok() && readfen(written);
        saveposition(again);
        ok = ok && read == again;
        for (Move* m = movestart[0]; ok && m < movestart[1]; m++) {
            domove(*m);
            ok = positionok();
            unmove();
            saveposition(again);
            ok = ok && read == again;
        }
        evaluate();
        perft(2);
        ok = ok && positionok();
    }
    chess960 = false;
    fflush(stdout);
    dup2(savedout, 1);
    close(savedout);
    readfen(STARTFEN);
    return ok;
}

// A settings file read by a whole start-up and shut-down of the engine.
inline bool settings(const uint8_t* data, size_t size) {
    return inscratch("", [&] {
        writefile("settings.ini", data, size);
        runengine();  // its shut-down closes the game log; the reset opens it again
        return true;
    });
}

// A book file loaded from the start position, which it must leave as it
// was, then the engine's choice among the marked moves.
inline bool book(const uint8_t* data, size_t size) {
    return inscratch("", [&] {
        writefile("obook.txt", data, size);
        readfen(STARTFEN);
        PositionState start, after;
        saveposition(start);
        loadbook();
        saveposition(after);
        bool ok = start == after && plytop == plystack && positionok();
        refreshroot();
        choosebookmove();
        writefile("obook.txt", "", 0);
        return ok;
    });
}

// A suite file run by "runsuite"; the first byte picks evaluation,
// quiescence or a one-millisecond search.
inline bool suite(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    int depth = data[0] % 3;
    return inscratch("", [&] {
        writefile("tests/fz.epd", data + 1, size - 1);
        runsuite("fz", 1, depth);
        unlink("results.txt");
        unlink("tests/w_fz.epd");
        return soundposition();
    });
}

}  // namespace orlek::fuzz

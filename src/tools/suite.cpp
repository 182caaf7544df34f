// EPD test suites: searches, quiesces or evaluates every position of
// ./tests/NAME.epd, judges the engine's move against "bm" / "am", and keeps
// the failures in ./tests/w_NAME.epd and per-section percentages in
// results.txt.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "engine/engine.h"
#include "eval/eval.h"
#include "search/search.h"
#include "tools/tools.h"

namespace orlek {

namespace {

constexpr int MAXTIME = 360000;
constexpr size_t MAXNAME = 64;
constexpr int FIXEDPOINTS = 10;  // a right answer whose line scores no number

enum Answer { NO_ANSWER, BEST_MOVE, AVOID_MOVE };

struct SuiteFiles {
    FILE* suite = nullptr;
    FILE* wrong = nullptr;
    FILE* results = nullptr;
    ~SuiteFiles() {
        for (FILE* f : {suite, wrong, results})
            if (f) fclose(f);
    }
};

struct Totals {
    int positions = 0, balance = 0, count = 0, points = 0;
    long sum = 0;
    uint64_t nodes = 1;
    float depth = 0, selective = 0, quiescence = 0, branching = 0;
    int terms[2][10] = {};  // side to move, other side
};

// The name becomes part of a path that is written: letters, digits, '-'
// and '_' only.
bool plainname(const char* name) {
    size_t n = strlen(name);
    if (n == 0 || n > MAXNAME) return false;
    for (size_t i = 0; i < n; i++)
        if (!isalnum((unsigned char)name[i]) && name[i] != '-' && name[i] != '_') return false;
    return true;
}

FILE* openfile(const char* path, const char* mode) {
    FILE* f = fopen(path, mode);
    if (!f) printf("Read error occurred: could not open %s\n", path);
    return f;
}

// Up to seven characters of the operand after "bm " or "am ", never past the
// line's end.
void expectedtext(const char* op, char* text) {
    const char* p = op + 2;
    if (*p) p++;
    size_t n = 0;
    while (n < 7 && p[n]) n++;
    memcpy(text, p, n);
    text[n] = 0;
}


// Points for a right best move found at `hit`: the number after the first
// "=" that follows it, or the fixed amount when there is none.
int bestmovepoints(const char* hit, size_t length) {
    const char* eq = strchr(hit + length, '=');
    if (!eq) return FIXEDPOINTS;
    char* end;
    long n = strtol(eq + 1, &end, 10);
    return end == eq + 1 ? FIXEDPOINTS : int(n);
}

// Whether the answer is right, and the points it earns.
bool judge(const char* line, Answer kind, const char* expected, const char* a, const char* b,
           int& points) {
    if (!b[0] || kind == NO_ANSWER) return false;
    if (kind == AVOID_MOVE) {
        points = 10;
        return strncmp(b, expected, strlen(b)) != 0;
    }
    for (const char* text : {b, a}) {
        if (const char* hit = strstr(line, text)) {
            points = bestmovepoints(hit, strlen(text));
            return true;
        }
    }
    return false;
}

int searchposition(const char* line, int time, int depth, Answer kind, const char* expected,
                   Totals& t, FILE* wrong) {
    t.count++;
    int score = search(time, 0, depth);
    joinhelpers();  // the next line sets up a position the helpers may still read
    char a[32], b[32];
    movetexts(wordmove(bestmove), a, b);
    printf("%s\n", b);
    int points = 0;
    if (judge(line, kind, expected, a, b, points)) {
        printf("RIGHT!!!\n");
        t.points += points;
    } else {
        printf("WRONG???\n");
        fputs(line, wrong);
    }
    t.depth += float(iterdepth);
    t.selective += float(stats.seldepth);
    t.quiescence += float(stats.qseldepth);
    t.branching += float(ebf);
    return score;
}

// The capture tree of a crowded position can be vast: the clock and the
// input end it as they end a search.
int quiesceposition(int time) {
    stopsearch = 0;
    deadline = nowms() + time;
    nexttimecheck = stats.nodes + 1;
    int score = qsearch(-INFINITE, INFINITE);
    nexttimecheck = 0;
    return score;
}

int evaluateposition(Totals& t) {
    // The FEN reader has just evaluated the position: without the clear the
    // cache would answer and leave the terms untouched.
    clearevalcache();
    memset(evalterms, 0, sizeof evalterms);
    int score = evaluate();
    for (int i = 0; i < 10; i++) {
        t.terms[0][i] += evalterms[side][i];
        t.terms[1][i] += evalterms[side ^ 1][i];
    }
    return score;
}

float average(float total, int positions) { return positions ? total / float(positions) : 0.0f; }

void summary(const Totals& t, int64_t start, int depth, FILE* results) {
    uint64_t seconds = uint64_t(nowms() - start) / 1000;
    printf("Avg Depth = %1.1f ", average(t.depth, t.positions));
    printf("Avg Selec = %1.1f ", average(t.selective, t.positions));
    printf("Avg Quies = %1.1f ", average(t.quiescence, t.positions));
    printf("Avg EBF = %1.1f\n", average(t.branching, t.positions));
    printf("SUM = %ld\n\a\a", t.sum);
    if (seconds + 1 != 0) printf("KNPS = %ld ", long(t.nodes / (seconds + 1) / 1024));
    if (t.count > 0)
        printf("Correct : %d  out of %d (%d%%)\n", t.points / 10, t.count, t.points * 10 / t.count);
    if (depth == 0) {
        int total = 0;
        for (int i = 0; i < 10; i++) total += abs(t.terms[0][i] - t.terms[1][i]);
        for (int i = 0; i < 10; i++) {
            int diff = t.terms[0][i] - t.terms[1][i];
            printf("%s:  \t%d\t%d\t(%d)\t[%d%%]\n", TERM_NAMES[i], t.terms[0][i], t.terms[1][i], diff,
                   total ? diff * 100 / total : 0);
        }
    }
    fputs("\n", results);
}

}  // namespace

void movetexts(const Move& best, char* a, char* b) {
    santext(best, a);
    strcpy(b, a);
    if (!b[0]) return;
    for (Move* q = movestart[0]; q < movestart[1]; q++) {
        if (q->piece != best.piece || q->to != best.to || moveword(*q) == moveword(best)) continue;
        char mark;
        if ((q->from & 7) != (best.from & 7))
            mark = char('a' + (best.from & 7));
        else if ((q->from >> 4) != (best.from >> 4))
            mark = char('8' - ((best.from - 64) >> 4));
        else
            continue;
        size_t n = strlen(b);
        if (n + 2 > 32) break;
        memmove(b + 2, b + 1, n);
        b[1] = mark;
    }
}

void runsuite(const char* name, int time, int depth) {
    if (time <= 0 || time > MAXTIME) time = MAXTIME;
    char path[MAXNAME + 32];
    if (!plainname(name)) {
        printf("Read error occurred: could not open ./tests/%s.epd\n", name);
        return;
    }
    SuiteFiles files;
    snprintf(path, sizeof path, "./tests/%s.epd", name);
    if (!(files.suite = openfile(path, "r"))) return;
    snprintf(path, sizeof path, "./tests/w_%s.epd", name);
    if (!(files.wrong = openfile(path, "w"))) return;
    if (!(files.results = fopen("results.txt", "a"))) {
        printf("Read error occurred: could not open results.txt\n");
        return;
    }
    int64_t start = nowms();
    Totals t;
    Answer kind = NO_ANSWER;
    char expected[8] = "";
    char line[512];
    while (fgets(line, sizeof line, files.suite)) {
        if (line[0] == '#' || line[0] == ' ' || line[0] == '\n' || line[0] == 0) continue;
        if (line[0] == '=') {
            if (t.count > 0) fprintf(files.results, "%d%%\t", t.points * 10 / t.count);
            fputs(line, files.wrong);
            t.count = t.points = 0;
            continue;
        }
        if (const char* op = strstr(line, "bm")) {
            kind = BEST_MOVE;
            expectedtext(op, expected);
        } else if ((op = strstr(line, "am"))) {
            kind = AVOID_MOVE;
            expectedtext(op, expected);
        } else {
            printf("No Best Move!!!");
        }
        if (!readfen(line)) continue;
        printf("%d %d %ld\n", t.positions, t.balance, t.sum);
        printf("%s\n", line);
        int score;
        if (depth > 1) {
            score = searchposition(line, time, depth, kind, expected, t, files.wrong);
        } else if (depth == 1) {
            score = quiesceposition(time);
        } else {
            score = evaluateposition(t);
        }
        t.nodes += searchnodes();
        t.positions++;
        t.sum += side == WHITE ? score : -score;
        t.balance += side == WHITE ? 1 : -1;
        if (inputstop()) break;
    }
    summary(t, start, depth, files.results);
}

void runsuitecommand(const char* line) {
    char name[256];
    int time, depth;
    if (sscanf(line, "runsuite %255s %d %d", name, &time, &depth) == 3) runsuite(name, time, depth);
}

void stress() { runsuite("stress", 30000, 63); }

}  // namespace orlek

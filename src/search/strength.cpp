// Playing at a chosen strength. A limited search looks at fewer nodes the
// weaker it plays and keeps several lines; the move played is drawn among
// them, a line's chance falling with its distance below the best, and a
// line further below than the level's margin is never played. The margin
// stays below a minor piece, so the engine may misjudge a position but
// does not hand over a piece that the best line keeps.
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include "engine/searchio.h"
#include "search/search.h"

namespace orlek {

int limitstrength, strengthelo = 1500, skilllevel = MAXSKILL;

// The settings at a few points of the scale; between two points the node
// cap goes geometrically, the others linearly. The depth keeps the lines
// complete at the low levels; the node cap keeps the time short where the
// depth alone would take long.
struct StrengthPoint {
    int elo;
    int depth;
    uint64_t nodes;
    int spread;  // the random part of a line's value, in centipawns
    int margin;  // no line further below the best is played
};
constexpr StrengthPoint POINTS[] = {
    {1350, 4, 12000, 80, 180}, {1500, 4, 12000, 51, 131}, {1650, 6, 36000, 29, 84},
    {1800, 7, 90000, 20, 62},  {1850, 8, 160000, 16, 52},
};
constexpr int STRENGTHLINES = 4;

int playingelo() {
    if (limitstrength) return strengthelo;
    return skilllevel < MAXSKILL ? skillelo(skilllevel) : 0;
}

static StrengthPoint settings(int elo) {
    const StrengthPoint* hi = POINTS + 1;
    while (hi < std::end(POINTS) - 1 && hi->elo < elo) hi++;
    const StrengthPoint& lo = hi[-1];
    double t = std::clamp(double(elo - lo.elo) / (hi->elo - lo.elo), 0.0, 1.0);
    auto mix = [t](int a, int b) { return int(std::lround(a + t * (b - a))); };
    double nodes = double(lo.nodes) * std::pow(double(hi->nodes) / double(lo.nodes), t);
    return {elo, mix(lo.depth, hi->depth), uint64_t(nodes), mix(lo.spread, hi->spread), mix(lo.margin, hi->margin)};
}

// A generator of its own, so that the book's draws stay as they were.
static uint64_t randomword() {
    static uint64_t state = uint64_t(nowms()) * 0x9E3779B97F4A7C15ull ^ uint64_t(getpid());
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// What the running search changed, put back by strengthend.
static int limitedelo, savedmultipv;
static uint64_t savednodes;

int strengthbegin(int maxdepth) {
    limitedelo = playingelo();
    if (!limitedelo) return maxdepth;
    StrengthPoint s = settings(limitedelo);
    savedmultipv = multipv;
    savednodes = limits.nodes;
    multipv = std::max(multipv, STRENGTHLINES);
    limits.nodes = limits.nodes ? std::min(limits.nodes, s.nodes) : s.nodes;
    for (int i = 0; i < STRENGTHLINES; i++) pvlines[i].length = 0;
    return std::min(maxdepth, s.depth);
}

// The best move's value against the others': each line's score with a
// random part (the largest of many draws has this spread, so that the best
// line is the likeliest and the lines close to it follow).
static double linevalue(int score, int spread) {
    double u = (double(randomword() >> 11) + 0.5) * 0x1p-53;
    return score - spread * std::log(-std::log(u));
}

// Whether the root move of line i is the best move or an earlier line's: a
// line cut short by the node cap may repeat one.
static bool seen(uint32_t move, int i) {
    if (move == bestmove) return true;
    for (int j = 0; j < i; j++)
        if (pvlines[j].length && pvlines[j].moves[0] == move) return true;
    return false;
}

void strengthend(int result) {
    if (!limitedelo) return;
    StrengthPoint s = settings(limitedelo);
    multipv = savedmultipv;
    limits.nodes = savednodes;
    limitedelo = 0;
    if (!bestmove || std::abs(result) > MATE_BOUND) return;  // a mate found is played
    uint32_t chosen = bestmove;
    double top = linevalue(result, s.spread);
    for (int i = 0; i < STRENGTHLINES; i++) {
        const PvLine& line = pvlines[i];
        if (!line.length || line.score < result - s.margin || seen(line.moves[0], i)) continue;
        if (double v = linevalue(line.score, s.spread); v > top) {
            top = v;
            chosen = line.moves[0];
        }
    }
    bestmove = chosen;
}

}  // namespace orlek

// Time for the engine's move, and the resignation and draw-offer rules
// that follow each of its searches.
#include <algorithm>
#include <cstdlib>
#include "engine/engine.h"

namespace orlek {

int64_t timemargin(int64_t time) { return std::max(std::min(ST_MARGIN, time / 5), MIN_MARGIN); }

int64_t moveoverhead = 30;

// What is left of a clock at a search: 100 ms kept in hand, or in xboard the
// move overhead when it is more; a UCI clock under half a second cannot
// spare them, and there the move overhead comes off first.
static int64_t left(int64_t clock) {
    if (protocol != UCI) return std::max<int64_t>(clock - std::max<int64_t>(100, moveoverhead), 0);
    clock = std::max<int64_t>(clock - moveoverhead, 0);
    return std::max<int64_t>(clock - timemargin(clock), 0);
}

int64_t allocatetime() {
    ownTime = left(ownTime);
    oppTime = left(oppTime);
    if (fixedMoveTime >= 0) {
        moveTime = std::max<int64_t>(fixedMoveTime - ST_MARGIN, 0);
        return 0;
    }
    int64_t T = ownTime, O = oppTime, D, t;
    if (movesToGo <= 0 && movesPerControl <= 0) {
        D = 25 - std::min(std::abs(recentscores[0]) / 25, 20);
        t = T / D + increment + (T - O) / 2;
    } else {
        int n = (pliesplayed() + blackFirst) / 2;
        D = movesToGo > 0 ? movesToGo : movesPerControl - n % movesPerControl;
        t = T / D + (T - O) / 3;
    }
    // A floor rather than a fallback for a negative time: the time never
    // jumps up as the deficit grows.
    t = std::max(t, T / (D + 1));
    t = std::min(t, T);
    if (D == 1) {  // the last move of the control: all that is left, bar a margin for the reply
        moveTime = T - std::min<int64_t>(T / 10, 1000);
        return 0;
    }
    moveTime = t;
    int64_t reserve = D * t / 15;
    return D > 1 && t + reserve <= T && reserve >= 100 ? reserve : 0;
}

// Without "time" from the front end this is the clock the next move is
// given; "time" replaces it. A time per move ("st") keeps no clock.
void keepclock(int64_t clock, int64_t used) {
    if (fixedMoveTime >= 0 || !clockkept) return;
    ownTime = std::max<int64_t>(clock - used, 0) + increment;
    int n = (pliesplayed() + blackFirst) / 2;
    if (movesPerControl > 0 && n % movesPerControl == movesPerControl - 1) ownTime += levelBase;
}

// The opponent has time enough, and the engine not four times as much, for
// a resignation or a draw offer to make sense.
static bool clocksallowoffers() { return oppTime > 1000 && ownTime / 4 < oppTime; }

void recordscore(int score) {
    for (int i = 15; i > 0; i--) recentscores[i] = recentscores[i - 1];
    recentscores[0] = score;
}

void aftersearch(int score) {
    int* r = recentscores;
    if (clocksallowoffers() && score < -600 && r[0] < -600 && r[1] < -600) printf("resign\n");
    int change = std::abs(r[0] - score);
    for (int i = 1; i < 16; i++) change += std::abs(r[i] - r[i - 1]);
    recordscore(score);
    if (drawOffers < 4 && pliesplayed() > 40 && clocksallowoffers() && change < 10) {
        printf("offer draw\n");
        drawOffers++;
    }
}

}  // namespace orlek

#include "engine/engine.h"

namespace orlek {

FILE* blunderlog;
int showboard = 1;
int postthinking = 1;

int engineSide = NO_SIDE;
int64_t ownTime = 10000, oppTime = 10000;
int movesPerControl = 0;
int64_t increment = 0;
int64_t levelBase = 0;
bool clockkept = false;
int64_t moveTime = 10000;
int maxDepth = 63;
int ponder = 0, selfPlay = 0, drawOffers = 0, blackFirst = 0;
char opponentName[256];
int64_t fixedMoveTime = -1;
int movesToGo = 0;
int protocol = XBOARD;

uint32_t bestmove;
int recentscores[16];

}  // namespace orlek

// Move generation: pseudo-legal moves with ordering scores, captures for the
// quiescence search, attack tests, exchange evaluation and move validation.
#pragma once
#include "position/position.h"

namespace orlek {

inline constexpr int seevalue[16] = {0, 0, 100, 100, 325, 325, 20002, 20002,
                                     0, 0, 325, 325, 500, 500, 975, 975};
inline constexpr int mvvvalue[16] = {0, 0, 100, 100, 300, 300, 5000, 5000,
                                     0, 0, 325, 325, 500, 500, 975, 975};
inline constexpr int lvapenalty[16] = {0, 0, 0, 0, 25, 25, 125, 125,
                                       0, 0, 50, 50, 75, 75, 100, 100};
extern const DiffTable linestep;

Move* gen();
int genc();

void genknight(int sq);
void genbishop(int sq);
void genrook(int sq);
void genqueen(int sq);
void genking(int sq);
void genblackpawn(int sq);
void genwhitepawn(int sq);
int validmove(const Move& move);

int attacked(int c, int sq);
int incheck(int c);
int see(int from, int to);

}  // namespace orlek

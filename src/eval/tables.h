// Constant tables of the evaluation. Tables by square have one entry per
// square index below 192 (only playing squares are read); tables given for
// white are mirrored rank for rank for black.
#pragma once
#include <array>
#include <cstddef>
#include "position/position.h"

namespace orlek {

using SquareTable = std::array<int, 192>;
using ColourTable = std::array<SquareTable, 2>;

namespace tabledetail {

constexpr int at(int rank, int file) { return 16 * (12 - rank) + file; }
constexpr int mirror(int sq) { return 16 * (15 - (sq >> 4)) + (sq & 15); }

// An 8 x 8 picture, rank 8 first, laid onto the squares.
constexpr SquareTable picture(const std::array<int, 64>& w) {
    SquareTable t{};
    for (int i = 0; i < 64; i++) t[64 + 16 * (i >> 3) + (i & 7)] = w[i];
    return t;
}

// White's table and its mirror for black.
constexpr ColourTable bycolour(const std::array<int, 64>& white) {
    ColourTable t{};
    t[WHITE] = picture(white);
    for (int sq = 64; sq < 192; sq++)
        if (isplaying(sq)) t[BLACK][sq] = t[WHITE][mirror(sq)];
    return t;
}

template <typename Rule>
constexpr SquareTable bysquare(Rule rule) {
    SquareTable t{};
    for (int sq = 64; sq < 192; sq++)
        if (isplaying(sq)) t[sq] = rule(12 - (sq >> 4), sq & 7);
    return t;
}

// Pairs of squares: the entry of the first is the second.
template <int N>
constexpr SquareTable pointers(const std::array<int, 2 * std::size_t(N)>& pairs) {
    SquareTable t{};
    for (int i = 0; i < 2 * N; i += 2) t[pairs[i]] = pairs[i + 1];
    return t;
}

}  // namespace tabledetail

// 1 on light squares (a8 and h1 are light).
inline constexpr SquareTable squarecolour =
    tabledetail::bysquare([](int rank, int file) { return (rank + file) % 2 == 0 ? 1 : 0; });

// Four times the outpost unit of a knight or bishop square.
inline constexpr ColourTable outpost = tabledetail::bycolour({
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 8, 12, 12, 8, 0, 0,
    0, 0, 12, 20, 20, 12, 0, 0,
    0, 0, 12, 16, 16, 12, 0, 0,
    0, 0, 4, 8, 8, 4, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
});

inline constexpr ColourTable kingsquarepenalty = tabledetail::bycolour({
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    40, 40, 40, 40, 40, 40, 40, 40,
    24, 32, 36, 40, 40, 36, 32, 24,
    18, 24, 32, 36, 36, 32, 24, 18,
    6, 0, 12, 24, 24, 12, 0, 6,
});

// 2 on the corners, 1 on the other edge squares.
inline constexpr SquareTable knightedge = tabledetail::bysquare([](int rank, int file) {
    return (rank == 1 || rank == 8) + (file == 0 || file == 7);
});

// c3..f6.
inline constexpr SquareTable centrepawn = tabledetail::bysquare([](int rank, int file) {
    return rank >= 3 && rank <= 6 && file >= 2 && file <= 5 ? 1 : 0;
});

// The enemy pawn that traps a knight on the square.
inline constexpr SquareTable knighttrap = [] {
    using tabledetail::at;
    return tabledetail::pointers<8>({
        at(8, 0), at(7, 0), at(8, 7), at(7, 7), at(7, 0), at(7, 1), at(7, 7), at(7, 6),
        at(2, 0), at(2, 1), at(2, 7), at(2, 6), at(1, 0), at(2, 0), at(1, 7), at(2, 7),
    });
}();

// The enemy pawn that traps a bishop on the square.
inline constexpr SquareTable bishoptrap = [] {
    using tabledetail::at;
    return tabledetail::pointers<16>({
        at(8, 1), at(6, 1), at(8, 6), at(6, 6), at(7, 0), at(6, 1), at(7, 1), at(5, 1),
        at(7, 6), at(5, 6), at(7, 7), at(6, 6), at(6, 0), at(5, 1), at(6, 7), at(5, 6),
        at(3, 0), at(4, 1), at(3, 7), at(4, 6), at(2, 0), at(3, 1), at(2, 1), at(4, 1),
        at(2, 6), at(4, 6), at(2, 7), at(3, 6), at(1, 1), at(3, 1), at(1, 6), at(3, 6),
    });
}();

// Bitboard masks by square bit (a8 lowest): for colour c the squares of
// the file behind the square (toward c's back rank), c's first three
// ranks, and the light squares.
struct EvalMasks {
    uint64_t behind[2][64], homeranks[2], light;
};
inline constexpr EvalMasks evalmasks = [] {
    EvalMasks t{};
    for (int i = 0; i < 64; i++) {
        for (int j = i + 8; j < 64; j += 8) t.behind[WHITE][i] |= uint64_t(1) << j;
        for (int j = i - 8; j >= 0; j -= 8) t.behind[BLACK][i] |= uint64_t(1) << j;
        if (squarecolour[bitsquare(i)]) t.light |= uint64_t(1) << i;
    }
    t.homeranks[BLACK] = 0xFFFFFF;
    t.homeranks[WHITE] = t.homeranks[BLACK] << 40;
    return t;
}();

// By relative rank.
inline constexpr int passerbase[8] = {0, 7, 12, 22, 38, 65, 84, 0};
inline constexpr int passerconnected[8] = {0, 0, 0, 1, 4, 9, 18, 0};
inline constexpr int passerking[8] = {0, 0, 2, 5, 10, 20, 40, 0};
inline constexpr int passerblocked[8] = {0, 6, 9, 15, 25, 30, 30, 0};
inline constexpr int passerpair[8] = {0, 0, 2, 5, 10, 12, 15, 0};
inline constexpr int shieldvalue[8] = {0, 32, 16, 8, 2, 1, 1, 0};
inline constexpr int stormvalue[8] = {6, 1, 2, 4, 8, 16, 16, 16};

// By king bit index, the squares at king distance 1 or 4 (an own pawn's
// stop square there counts 2) and at distance 2 or 3 (it counts 6).
struct KingPawnRings {
    uint64_t two[64], six[64];
};
inline constexpr KingPawnRings kingpawnrings = [] {
    KingPawnRings t{};
    for (int k = 0; k < 64; k++)
        for (int s = 0; s < 64; s++) {
            const int dr = (k >> 3) - (s >> 3), df = (k & 7) - (s & 7);
            const int ar = dr < 0 ? -dr : dr, af = df < 0 ? -df : df, d = ar > af ? ar : af;
            if (d == 1 || d == 4) t.two[k] |= uint64_t(1) << s;
            if (d == 2 || d == 3) t.six[k] |= uint64_t(1) << s;
        }
    return t;
}();

inline constexpr int attackweight[16] = {0, 1, 2, 3, 4, 5, 6, 10, 15, 20, 25, 30, 35, 40, 45, 50};

inline constexpr int idlepenalty[32] = {0,   10,  20,  30,  45,  60,  75,  90,  95,  100, 105,
                                        110, 115, 120, 130, 140, 150, 160, 170, 180, 190, 200,
                                        210, 220, 230, 240, 250, 260, 270, 280, 290, 300};

inline constexpr int menacevalue[64] = {
    0,   4,   8,   12,  16,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,  75,
    85,  95,  105, 115, 125, 135, 145, 155, 165, 175, 185, 195, 205, 215, 225, 235,
    245, 250, 255, 260, 265, 270, 275, 280, 285, 290, 300, 305, 310, 315, 320, 325,
    330, 335, 340, 345, 350, 355, 360, 365, 370, 375, 380, 385, 390, 395, 400, 405};

// By a side's material units; some indexes cannot occur and hold fillers.
inline constexpr std::array<int, 64> midgameweight = [] {
    std::array<int, 64> t{0, 0, 0, 0, 0, 2, 2, 0, 4, 5, 8, 8, 8};
    for (int i = 13; i < 64; i++) t[i] = i < 34 ? i : 34;
    return t;
}();

inline constexpr std::array<int, 64> endgameweight = [] {
    std::array<int, 64> t{34, 34, 34, 27, 34, 22, 25, 34, 22, 23, 20, 22, 19, 20, 21, 17, 20,
                          19, 18, 20, 17, 18, 18, 17, 18, 17, 18, 34, 17, 18, 34, 18, 34, 34};
    for (int i = 34; i < 64; i++) t[i] = 17;
    return t;
}();
constexpr int ENDWEIGHT_LOW = 17, ENDWEIGHT_HIGH = 34;
static_assert([] {
    for (int w : endgameweight)
        if (w < ENDWEIGHT_LOW || w > ENDWEIGHT_HIGH) return false;
    return true;
}());

// The Menace term by the side's own endgame weight (row weight - 17) and its
// capped count: menacevalue scaled by (51 - weight) / 34, one load instead of
// a product and a division.
inline constexpr auto menaceshare = [] {
    std::array<std::array<int16_t, 64>, ENDWEIGHT_HIGH - ENDWEIGHT_LOW + 1> t{};
    for (int w = ENDWEIGHT_LOW; w <= ENDWEIGHT_HIGH; w++)
        for (int n = 0; n < 64; n++) t[w - ENDWEIGHT_LOW][n] = int16_t(menacevalue[n] * (51 - w) / 34);
    return t;
}();

}  // namespace orlek

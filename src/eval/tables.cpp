// Evaluation tables computed at start-up: the square-difference tables and
// the piece-square table.
#include "eval/eval.h"
#include "eval/tables.h"

namespace orlek {

// Fills the lookup tables that the evaluation reads, so both init functions must run before the
// first evaluate(); neither depends on the other. The difference tables take one square minus
// another, with 16 squares to a rank, and hold the distance or a piece's pressure on a king. The
// piece-square table gets one value per type, rank and file, stored for both colours by mirroring
// the ranks.
int8_t pst[16][192];
DiffTable distance, lineorknight;
DiffTable queentropism, rooktropism, knighttropism, bishoptropism;

namespace {

// Tropism by Chebyshev distance d for row and file distances a and b.
int queenvalue(int d) {
    constexpr int base[4] = {0, 10, 10, 5};
    return d < 4 ? base[d] * (d == 1 ? 2 : 1) : 0;
}

// Diagonal offsets fade out one step sooner than others: an adjacent king gives 10 orthogonally
// but 5 diagonally, and at distance 3 a diagonal gives 0 where other offsets give 1.
int rookvalue(int d, bool orthogonal, bool diagonal) {
    constexpr int base[4] = {0, 5, 2, 1};
    if (d >= 4 || (diagonal && d >= 3)) return 0;
    return base[d] * (d == 1 && orthogonal ? 2 : 1);
}

// The doubling for a + b == 3 covers the knight's jump (1,2), worth 6, but also three squares
// straight, worth 4.
int knightvalue(int d, int a, int b, bool diagonal) {
    constexpr int base[4] = {0, 3, 3, 2};
    if (d >= 4 || (diagonal && d >= 3)) return 0;
    return base[d] * (a + b == 3 ? 2 : 1);
}

int bishopvalue(int d, bool orthogonal, bool diagonal) {
    constexpr int base[4] = {0, 3, 1, 1};
    if (d >= 4 || (orthogonal && d >= 3)) return 0;
    return base[d] * (d == 1 && diagonal ? 2 : 1);
}

int abs(int x) { return x < 0 ? -x : x; }
int min(int x, int y) { return x < y ? x : y; }

// The value of piece type t (1 pawn, 2 knight, 3 king, 4 codes 8/9, 5 bishop,
// 6 rook, 7 queen) j ranks from its own back rank on file k.
int pstvalue(int t, int j, int k) {
    const int inner6 = j >= 1 && j <= 6 && k >= 1 && k <= 6;
    const int inner4 = j >= 2 && j <= 5 && k >= 2 && k <= 5;
    const int centre = j >= 3 && j <= 4 && k >= 3 && k <= 4;
    const int far = j >= 4, back = j == 0;
    const int corner = (j == 0 || j == 7) && (k == 0 || k == 7);
    const int o = outpost[WHITE][16 * (11 - j) + k];
    constexpr int RR[8] = {0, 0, 0, 0, 1, 2, 5, 4};
    switch (t) {
    // The bonuses overlap and add up: j 5, k 3 gives 4 * 3 + 9 + 9 + 4 + 4 = 38. Ranks 0 and 7
    // stay 0.
    case 1: {
        constexpr int w[8] = {0, 1, 2, 3, 3, 2, 1, 0};
        int v = j >= 1 && j <= 6 ? (j - 1) * w[k] : 0;
        if (k >= 2 && k <= 5 && j >= 1 && j <= 5) v += 9;
        if (k >= 3 && k <= 4 && j >= 2 && j <= 5) v += 9;
        if (k >= 2 && k <= 5 && (j == 5 || j == 6)) v += 4;
        if (j == 5) v += 4;
        if (j == 6) v += 8;
        return v;
    }
    case 2: {
        int v = far + o / 3 + 11 * inner4 + 9 * inner6 + 3 * centre - (j < 3) - (j < 2) - back + 6;
        if (j == 1 && (k == 3 || k == 4)) v += 3;
        return v - 30 * corner;
    }
    // A corner square meets both edge conditions and so loses 30.
    case 3:
        return far + o / 3 + 10 * inner4 + 10 * inner6 + 3 * centre - (j < 3) - (j < 2) - back + 6 -
               15 * (j == 0 || j == 7) - 15 * (k == 0 || k == 7);
    case 4: {
        constexpr int ER[8] = {-20, -5, 0, 5, 10, 10, 10, 0}, EF[8] = {-5, 0, 5, 5, 5, 5, 0, -5};
        return ER[j] + EF[k];
    }
    case 5: {
        const int v = far + o / 3 + 6 * inner6 + 6 * inner4 + 2 * centre - back - 10 * corner;
        return v + (min(abs(k - j), abs(7 - j - k)) < 2 ? 2 : 0);
    }
    case 6: {
        constexpr int RF[8] = {-1, -1, 1, 2, 2, 1, -1, -1};
        return RR[j] + RF[k];
    }
    default: {
        constexpr int QF[8] = {-1, -1, 0, 1, 1, 0, -1, -1};
        int v = RR[j] + QF[k] + 3 * inner6 + 3 * inner4 + far + centre + o / 6;
        // The two bands mirror each other (k - j from 0 to 4, j + k from 3 to 7), so files k and 7
        // - k score alike.
        if (min(abs(k - j - 2), abs(5 - j - k)) < 3) v += 2;
        if (back && (k <= 1 || k >= 6)) v -= 4;
        return v - 4 * back;
    }
    }
}

}  // namespace

void initdistancetables() {
    for (int dr = -7; dr <= 7; dr++)
        for (int df = -7; df <= 8; df++) {
            // With df running from -7 to 8, each rank step covers 16 consecutive indices, so every
            // index from -119 to 120 is written exactly once. For example, dr 1 and df -2 give 14,
            // a knight's jump.
            const int a = abs(dr), b = abs(df), d = a > b ? a : b, i = 16 * dr + df;
            const bool orthogonal = a == 0 || b == 0, diagonal = a == b;
            distance.at(i) = d;
            lineorknight.at(i) = orthogonal || diagonal || (a == 1 && b == 2) || (a == 2 && b == 1);
            queentropism.at(i) = queenvalue(d);
            rooktropism.at(i) = rookvalue(d, orthogonal, diagonal);
            knighttropism.at(i) = knightvalue(d, a, b, diagonal);
            bishoptropism.at(i) = bishopvalue(d, orthogonal, diagonal);
        }
}

void initpst() {
    for (int t = 1; t <= 7; t++)
        for (int j = 0; j < 8; j++)
            for (int k = 0; k < 8; k++) {
                // Values must stay within -128 to 127 to survive the narrowing.
                const auto v = int8_t(pstvalue(t, j, k));
                // Even rows are black, odd rows white: j 1, k 4 is square 84 for black and 164 for
                // white.
                pst[2 * t][16 * (4 + j) + k] = v;
                pst[2 * t + 1][16 * (11 - j) + k] = v;
            }
}

}  // namespace orlek

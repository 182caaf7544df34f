// Attack tests and the static exchange evaluation.
#include "eval/eval.h"
#include "movegen/movegen.h"

namespace orlek {

namespace {

// The first piece along d from b is a slider of the ray's kind: with
// `family` 4, a bishop or queen; with 2, a rook or queen (code | family is
// then the queen's code).
template <int d>
inline bool ray(const int* b, int family, int queen) {
    int s = d;
    while (b[s] == EMPTY) s += d;
    return (b[s] | family) == queen;
}

// One colour's capturers of a square, cheapest first; entries before `next`
// have made their capture. A colour has at most 16 pieces.
struct Attackers {
    int sq[24];
    int next = 0, count = 0;
    bool empty() const { return next == count; }
    void add(int s) { sq[count++] = s; }
    // Behind every remaining entry of equal or lower value.
    void insert(int s, int value) {
        int i = count++;
        for (; i > next && seevalue[board[sq[i - 1]]] > value; i--) sq[i] = sq[i - 1];
        sq[i] = s;
    }
};

// Each of the eight rays is walked once: a bishop or rook at its end joins
// at once, in ray order, while a queen waits until all rays are done, since
// every queen is dearer than every rook. Ray families and knights that
// neither colour has are not looked for at all.
void collect(int to, Attackers list[2]) {
    if (board[to + 15] == WHITE_PAWN) list[WHITE].add(to + 15);
    if (board[to + 17] == WHITE_PAWN) list[WHITE].add(to + 17);
    if (board[to - 15] == BLACK_PAWN) list[BLACK].add(to - 15);
    if (board[to - 17] == BLACK_PAWN) list[BLACK].add(to - 17);
    if (piececount[BLACK_KNIGHT] | piececount[WHITE_KNIGHT])
        for (int i = 0; i < 8; i++) {
            const int s = to + directions[i];
            if ((board[s] & 14) == BLACK_KNIGHT) list[colourof(board[s])].add(s);
        }
    const int queens = piececount[BLACK_QUEEN] | piececount[WHITE_QUEEN];
    int waiting[8], nwaiting = 0;
    struct Family { int first, last, type; };
    for (const Family& f : {Family{8, 12, BLACK_BISHOP}, Family{12, 16, BLACK_ROOK}}) {
        if (!(piececount[f.type] | piececount[f.type | 1] | queens)) continue;
        for (int i = f.first; i < f.last; i++) {
            const int* const cell = firstcell(to, directions[i]);
            const int type = *cell & 14;
            if (type == f.type) list[colourof(*cell)].add(squareof(cell));
            else if (type == BLACK_QUEEN) waiting[nwaiting++] = squareof(cell);
        }
    }
    for (int i = 0; i < nwaiting; i++) list[colourof(board[waiting[i]])].add(waiting[i]);
    // The lifted piece may be a king: its square reads empty then.
    for (int c = BLACK; c <= WHITE; c++)
        if (distance[to - kingsq[c]] == 1 && board[kingsq[c]] == (BLACK_KING | c)) list[c].add(kingsq[c]);
}

// A slider standing behind the capturer on a joins the exchange.
void xray(int a, int to, Attackers list[2]) {
    const int d = -linestep[a - to];
    if (d == 0) return;
    const int* const cell = firstcell(a, d);
    const bool diagonal = d == 15 || d == -15 || d == 17 || d == -17;
    const int type = *cell & 14;
    if (type == (diagonal ? 10 : 12))
        list[colourof(*cell)].insert(squareof(cell), diagonal ? 325 : 500);
    else if (type == 14)
        list[colourof(*cell)].insert(squareof(cell), 975);
}

}  // namespace

int attacked(int c, int sq) {
    const int a = c ^ 1;
    if (a == WHITE) {
        if (board[sq + 15] == WHITE_PAWN || board[sq + 17] == WHITE_PAWN) return 1;
    } else if (board[sq - 15] == BLACK_PAWN || board[sq - 17] == BLACK_PAWN) {
        return 1;
    }
    const int* b = board + sq;
    if (piececount[4 | a]) {
        const int n = 4 | a;
        if (b[-33] == n || b[-31] == n || b[-14] == n || b[18] == n || b[33] == n || b[31] == n ||
            b[14] == n || b[-18] == n)
            return 1;
    }
    const int queen = 14 | a, queens = piececount[queen];
    if ((piececount[10 | a] || queens) &&
        (ray<-17>(b, 4, queen) || ray<-15>(b, 4, queen) || ray<17>(b, 4, queen) || ray<15>(b, 4, queen)))
        return 1;
    if ((piececount[12 | a] || queens) &&
        (ray<-16>(b, 2, queen) || ray<1>(b, 2, queen) || ray<16>(b, 2, queen) || ray<-1>(b, 2, queen)))
        return 1;
    return distance[sq - kingsq[a]] == 1;
}

int incheck(int c) { return attacked(c, kingsq[c]); }

int see(int from, int to) {
    int gain = seevalue[board[to]];
    int onsquare = seevalue[board[from]];
    Attackers list[2];
    const int mover = liftpiece(from);
    collect(to, list);
    putpiece(from, mover);

    int c = side ^ 1;
    if (list[c].empty()) return gain;
    int sign = -1;
    for (;;) {
        gain += sign * onsquare;
        if (onsquare > 975) return gain;
        const int a = list[c].sq[list[c].next++];
        onsquare = seevalue[board[a]];
        xray(a, to, list);
        sign = -sign;
        c ^= 1;
        if (list[c].empty()) return gain;
    }
}

bool keepskingsafe(const Move& m) {
    domove(m);
    bool safe = !incheck(side ^ 1);
    unmove();
    return safe;
}

}  // namespace orlek

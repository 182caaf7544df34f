// Making and unmaking moves: constant work per move kind, one record per move.
#include <cassert>
#include <cstdio>
#include "engine/engine.h"
#include "position/position.h"

namespace orlek {

namespace {

inline const HashKey& key(int piece, int sq) { return keytable[piece][sq]; }

// Each square's bit read from a table: one load instead of four operations.
constexpr auto SQUAREBITS = [] {
    std::array<uint64_t, 192> t{};
    for (int sq = 0; sq < 192; sq++)
        if (isplaying(sq)) t[sq] = squarebit(sq);
    return t;
}();
inline uint64_t bit(int sq) { return SQUAREBITS[sq]; }
inline void togglebit(int piece, int sq) {
    bitboard[piece] ^= bit(sq);
    occupancy[piece & 1] ^= bit(sq);
}

// Moves colour c's list slot on from to `to`, where it puts `piece`: the
// piece standing on from unless `changing` (a promotion, or its unmaking).
template <bool changing = false>
inline void place(int c, int from, int to, int piece) {
    const uint64_t frombit = bit(from), tobit = bit(to);
    if (changing) {
        bitboard[board[from]] ^= frombit;
        bitboard[piece] ^= tobit;
    } else {
        bitboard[piece] ^= frombit | tobit;
    }
    occupancy[c] ^= frombit | tobit;
    int slot = pieceindex[from];
    pieceindex[to] = slot;
    piecelist[c][slot] = to;
    pieceindex[from] = 32;
    board[to] = piece;
    board[from] = EMPTY;
}

// Moves a piece between two squares together with its list slot.
inline void shift(int c, int from, int to) { place(c, from, to, board[from]); }

// The rook squares of a castling move of colour c.
inline void rooksquares(const Move m, int c, int& rookfrom, int& rookto) {
    const bool islong = m.kind == CASTLE_LONG;
    rookfrom = castlerook[castleright(c, islong)];
    rookto = castlerookto(c, islong);
}

// Puts colour c's king and castling rook on their new squares. Both are
// lifted first: in Chess960 they may swap squares, or one stay where it is.
inline void castlepieces(int c, int kingfrom, int kingto, int rookfrom, int rookto) {
    // Exclusive or: right also when a square is both left and entered.
    const uint64_t kingbits = bit(kingfrom) ^ bit(kingto), rookbits = bit(rookfrom) ^ bit(rookto);
    bitboard[6 | c] ^= kingbits;
    bitboard[12 | c] ^= rookbits;
    occupancy[c] ^= kingbits ^ rookbits;
    const int rookslot = pieceindex[rookfrom];
    board[kingfrom] = board[rookfrom] = EMPTY;
    pieceindex[kingfrom] = pieceindex[rookfrom] = 32;
    board[kingto] = 6 | c;
    pieceindex[kingto] = 0;
    piecelist[c][0] = kingsq[c] = kingto;
    board[rookto] = 12 | c;
    pieceindex[rookto] = rookslot;
    piecelist[c][rookslot] = rookto;
}

[[gnu::cold, gnu::noinline]] void reportkind(const char* who, uint32_t word) {
    std::printf("\n%s()-ing: ", who);
    printmove(wordmove(word));
    std::printf("\n");
    std::fflush(stdout);
}

// The record every move pushes; the caller adds what it captured.
inline PlyRecord* pushrecord(const Move& move) {
    PlyRecord* r = plytop++;
    r->key = positionkey;
    r->move = moveword(move);
    r->fifty = fifty;
    r->epsq = epsq;
    r->castle = castle;
    return r;
}

// The key after a move from k, the key with the moved pieces' changes:
// rights and en-passant keys leave and enter only when they changed, and
// the other side is to move.
inline HashKey finishkey(HashKey k, int oldcastle, int newcastle, int oldepsq, int newepsq) {
    if (newcastle != oldcastle) {
        k ^= castlekey(oldcastle);
        k ^= castlekey(newcastle);
    }
    if (newepsq != oldepsq) {
        k ^= epkey(oldepsq);
        k ^= epkey(newepsq);
    }
    return ~k;
}

// Hands the turn over and stores the key k of the moved pieces.
inline int passturn(HashKey k, int oldcastle, int oldepsq) {
    ply++;
    side ^= 1;
    positionkey = finishkey(k, oldcastle, castle, oldepsq, epsq);
    return side;
}

[[gnu::cold, gnu::noinline]] int domoveunknown(const Move& move) {
    PlyRecord* r = pushrecord(move);
    r->captured = EMPTY;
    r->capturedindex = 32;
    reportkind("domove", r->move);
    ply++;
    return side;
}

// Making a capture by a piece that stays what it is.
[[gnu::noinline]] int domovecapture(const Move& move) {
    const int from = move.from, to = move.to, piece = move.piece, opp = side ^ 1;
    PlyRecord* r = pushrecord(move);
    const int cap = board[to], capslot = pieceindex[to];
    r->captured = cap;
    r->capturedindex = capslot;
    piecelist[opp][capslot] = 0;
    togglebit(cap, to);
    place(side, from, to, piece);
    if (move.kind == KING_CAPTURE) kingsq[side] = to;
    material[opp] -= materialunits[cap];
    piececount[cap]--;
    const int oldcastle = castle, oldepsq = epsq;
    HashKey k = positionkey;
    k ^= key(piece, from);
    k ^= key(cap, to);
    k ^= key(piece, to);
    castle &= castlemask[from] & castlemask[to];
    epsq = 0;
    fifty = 0;
    return passturn(k, oldcastle, oldepsq);
}

// Making a promotion or an en-passant capture.
[[gnu::noinline]] int domovespecial(const Move& move) {
    const int from = move.from, to = move.to, piece = move.piece, opp = side ^ 1;
    PlyRecord* r = pushrecord(move);
    const int oldcastle = castle, oldepsq = epsq;
    HashKey k = positionkey;
    if (move.kind == PROMOTION) {
        const int cap = board[to], capslot = pieceindex[to], pawn = 2 | side;
        r->captured = cap;
        r->capturedindex = capslot;
        if (cap != EMPTY) {
            piecelist[opp][capslot] = 0;
            togglebit(cap, to);
            piececount[cap]--;
        }
        place<true>(side, from, to, piece);
        material[opp] -= materialunits[cap];
        material[side] += materialunits[piece];
        piececount[pawn]--;
        piececount[piece]++;
        k ^= key(cap, to);  // the EMPTY row is zero
        k ^= key(pawn, from);
        k ^= key(piece, to);
        castle &= castlemask[from] & castlemask[to];
    } else {  // EN_PASSANT
        const int capsq = side == WHITE ? epsq + 16 : epsq - 16, victim = 2 | opp, capslot = pieceindex[capsq];
        r->captured = EMPTY;
        r->capturedindex = capslot;
        place(side, from, to, piece);
        piececount[victim]--;
        k ^= key(piece, from);
        k ^= key(piece, to);
        k ^= key(victim, capsq);
        board[capsq] = EMPTY;
        togglebit(victim, capsq);
        pieceindex[capsq] = 32;
        piecelist[opp][capslot] = 0;
    }
    epsq = 0;
    fifty = 0;
    return passturn(k, oldcastle, oldepsq);
}

// Castling: no capture, king and rook move together.
[[gnu::noinline]] int domovecastle(const Move& move) {
    const int from = move.from, to = move.to, king = move.piece, rook = 12 | side;
    PlyRecord* r = pushrecord(move);
    r->captured = EMPTY;
    r->capturedindex = 32;
    int rookfrom, rookto;
    rooksquares(move, side, rookfrom, rookto);
    castlepieces(side, from, to, rookfrom, rookto);
    const int oldcastle = castle, oldepsq = epsq;
    HashKey k = positionkey;
    k ^= key(king, from);
    k ^= key(king, to);
    k ^= key(rook, rookfrom);
    k ^= key(rook, rookto);
    castle &= side == WHITE ? 3 : 12;
    epsq = 0;
    fifty = 0;
    return passturn(k, oldcastle, oldepsq);
}

// Most moves only move a piece: they are made here, without the registers
// the other kinds need saved and restored.
inline int makemove(const Move& move) {
    if (move.kind > KING_QUIET) [[unlikely]]
        return domoveunknown(move);
    if (move.kind <= KING_CAPTURE) return domovecapture(move);
    if (move.kind < PAWN_DOUBLE) return move.kind < CASTLE_SHORT ? domovespecial(move) : domovecastle(move);
    const int from = move.from, to = move.to, piece = move.piece;
    PlyRecord* r = pushrecord(move);
    r->captured = EMPTY;
    r->capturedindex = 32;
    place(side, from, to, piece);
    const int oldcastle = castle, oldepsq = epsq;
    HashKey k = positionkey;
    k ^= key(piece, from);
    k ^= key(piece, to);
    if (move.kind == PAWN_DOUBLE) {
        const int enemypawn = 2 | (side ^ 1);
        epsq = (board[to - 1] == enemypawn || board[to + 1] == enemypawn) ? (from + to) / 2 : 0;
        fifty = 0;
    } else {
        if (move.kind == KING_QUIET) kingsq[side] = to;
        castle &= castlemask[from] & castlemask[to];
        epsq = 0;
        fifty = (piece & 14) == 2 ? 0 : fifty + 1;
    }
    return passturn(k, oldcastle, oldepsq);
}

// keyafter for the kinds that do more than move one piece and take what
// stands on its square.
[[gnu::noinline]] HashKey keyafterspecial(const Move& move) {
    const int from = move.from, to = move.to, piece = move.piece;
    HashKey k = positionkey;
    int newcastle = castle, newepsq = 0;
    switch (move.kind) {
    case PROMOTION:
        k ^= key(board[to], to);  // the EMPTY row is zero
        k ^= key(2 | side, from);
        k ^= key(piece, to);
        newcastle &= castlemask[from] & castlemask[to];
        break;
    case EN_PASSANT:
        k ^= key(piece, from);
        k ^= key(piece, to);
        k ^= key(2 | (side ^ 1), side == WHITE ? epsq + 16 : epsq - 16);
        break;
    case PAWN_DOUBLE: {
        const int enemypawn = 2 | (side ^ 1);
        k ^= key(piece, from);
        k ^= key(piece, to);
        newepsq = (board[to - 1] == enemypawn || board[to + 1] == enemypawn) ? (from + to) / 2 : 0;
        break;
    }
    case CASTLE_SHORT:
    case CASTLE_LONG: {
        int rookfrom, rookto;
        rooksquares(move, side, rookfrom, rookto);
        k ^= key(piece, from);
        k ^= key(piece, to);
        k ^= key(12 | side, rookfrom);
        k ^= key(12 | side, rookto);
        newcastle = castle & (side == WHITE ? 3 : 12);
        break;
    }
    default: return positionkey;
    }
    return finishkey(k, castle, newcastle, epsq, newepsq);
}

// The kinds that move one piece and take what stands on its square, if anything.
constexpr uint32_t PLAINKINDS = 1 << CAPTURE | 1 << KING_CAPTURE | 1 << QUIET | 1 << KING_QUIET;

}  // namespace

int domove(const Move& move) {
    const int mover = makemove(move);
    assert(positionok());
    return mover;
}

HashKey keyafter(const Move& move) {
    if (move.kind > KING_QUIET || !(PLAINKINDS >> move.kind & 1)) [[unlikely]]
        return keyafterspecial(move);
    const int from = move.from, to = move.to, piece = move.piece;
    HashKey k = positionkey;
    k ^= key(board[to], to);  // the EMPTY row is zero
    k ^= key(piece, from);
    k ^= key(piece, to);
    return finishkey(k, castle, castle & castlemask[from] & castlemask[to], epsq, 0);
}

namespace {

// Unmaking a capture by a piece that stayed what it is. It reads the
// record itself: a call with the move's fields and the mover as arguments
// passes one of them on the stack.
[[gnu::noinline]] void unmovecapture(const PlyRecord& r) {
    const Move m = wordmove(r.move);
    const int from = m.from, to = m.to, c = m.piece & 1, opp = c ^ 1, cap = r.captured, capslot = r.capturedindex;
    if (m.kind == KING_CAPTURE) kingsq[c] = from;
    material[opp] += materialunits[cap];
    piececount[cap]++;
    place(c, to, from, m.piece);
    board[to] = cap;
    togglebit(cap, to);
    pieceindex[to] = capslot;
    piecelist[opp][capslot] = to;
}

// Unmaking a promotion, an en-passant capture or a castling.
[[gnu::noinline]] void unmovespecial(const PlyRecord& r, const Move m, int c) {
    const int from = m.from, to = m.to, opp = c ^ 1, cap = r.captured, capslot = r.capturedindex;
    switch (m.kind) {
    case PROMOTION:
        material[opp] += materialunits[cap];
        material[c] -= materialunits[m.piece];
        piececount[2 | c]++;
        piececount[m.piece]--;
        place<true>(c, to, from, 2 | c);
        if (cap != EMPTY) {
            piececount[cap]++;
            board[to] = cap;
            togglebit(cap, to);
            pieceindex[to] = capslot;
            piecelist[opp][capslot] = to;
        }
        break;
    case EN_PASSANT: {
        const int capsq = c == WHITE ? epsq + 16 : epsq - 16;
        piececount[2 | opp]++;
        shift(c, to, from);
        board[capsq] = 2 | opp;
        togglebit(2 | opp, capsq);
        piecelist[opp][capslot] = capsq;
        pieceindex[capsq] = capslot;
        break;
    }
    default: {  // CASTLE_SHORT, CASTLE_LONG
        int rookfrom, rookto;
        rooksquares(m, c, rookfrom, rookto);
        castlepieces(c, to, from, rookto, rookfrom);
        break;
    }
    }
}

// Most moves only moved a piece: they are undone here, without the registers
// the other kinds need saved and restored.
inline void takeback() {
    PlyRecord* r = --plytop;
    ply--;
    positionkey = r->key;
    fifty = r->fifty;
    epsq = r->epsq;
    castle = r->castle;
    const Move m = wordmove(r->move);
    if (m.kind > KING_QUIET) [[unlikely]]
        return reportkind("unmove", r->move);
    // The mover's colour comes from its piece: "white" and "black" can give
    // the turn to the side that just moved.
    const int c = m.piece & 1;
    side = c;
    if (m.kind <= KING_CAPTURE) return unmovecapture(*r);
    if (m.kind < PAWN_DOUBLE) return unmovespecial(*r, m, c);
    if (m.kind == KING_QUIET) kingsq[c] = m.from;
    shift(c, m.to, m.from);
}

}  // namespace

void unmove() {
    takeback();
    assert(positionok());
}

}  // namespace orlek

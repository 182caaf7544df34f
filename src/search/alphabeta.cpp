// The alpha-beta node procedure: table cutoffs, mate-distance bounds, null
// move, check extension, draws by repetition, fifty moves and material.
#include <algorithm>
#include "engine/searchio.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

bool noroom() {
    return ply > MAXPLY || movestart[ply - 1] + MAXLIST > movestack + MOVESTACK_SIZE ||
           plytop >= plystack + PLYSTACK_SIZE - 1;
}

uint64_t clockinterval() { return searchers > 1 ? 1024 : 4096; }

bool timeup() {
    if (helperthread) return helpercheck();
    nexttimecheck = stats.nodes + clockinterval();
    if (nodelimit) {
        uint64_t n = searchnodes();
        if (n >= nodelimit) {
            stopsearch = 1;
            return true;
        }
        // The other threads spend the nodes left as fast as this one; their
        // counts come in steps, which bound the steps here too.
        uint64_t left = (nodelimit - n) / uint64_t(searchers);
        nexttimecheck = std::min(nexttimecheck, stats.nodes + (searchers > 1 ? std::max(left, nodestep()) : left));
    }
    if (nowms() <= deadline) {
        if (!inputstop()) return false;
        interrupted = 1;
    }
    stopsearch = 1;
    return true;
}

// Same side to move, within the fifty-move window, never below the first
// record.
int repetitions(const HashKey& key, int top, int window) {
    int n = 0;
    for (int i = top - 4; i > top - (window + 1) && i >= 0; i -= 2) n += plystack[i].key == key;
    return n;
}

static int capturedsquare(const Move& m) { return side == BLACK ? m.to + 16 : m.to - 16; }

int givescheck(const Move& m) {
    int k = kingsq[side];
    bool line = lineorknight[k - m.from] == 1 || lineorknight[k - m.to] == 1 ||
                (m.kind == CASTLE_SHORT && lineorknight[k - (m.to - 1)] == 1) ||
                (m.kind == CASTLE_LONG && lineorknight[k - (m.to + 1)] == 1) ||
                (m.kind == EN_PASSANT && lineorknight[k - capturedsquare(m)] == 1);
    return line ? incheck(side) : 0;
}

// A slider of colour c that attacks along the line of step s.
static bool lineslider(int piece, int s, int c) {
    return piece == (BLACK_QUEEN | c) ||
           piece == ((s == 1 || s == -1 || s == 16 || s == -16 ? BLACK_ROOK : BLACK_BISHOP) | c);
}

// King moves and en passant (which empties a second square) take the full
// test; any other move can only expose the king along the line through its
// origin.
bool exposesking(const Move& m, int c) {
    if (m.kind == EN_PASSANT || m.piece == (BLACK_KING | c)) return incheck(c);
    int k = kingsq[c], s = -linestep[m.from - k];
    if (!s) return false;
    int sq = k + s;
    while (board[sq] == EMPTY) sq += s;
    return lineslider(board[sq], s, c ^ 1);
}

// The first square of `occupied` from sq along step s, 0 when the line
// reaches the edge.
static int firstfrom(int sq, int s, uint64_t occupied) {
    const int r = raynumberof(s);
    const uint64_t b = bitmasks.ray[r][square64(sq)] & occupied;
    return b ? bitsquare(firstbit(r, b)) : 0;
}

// A quiet move of the side to move (c), not in check, by a piece other than
// its king, before it is made: true when it is legal, gives no check and
// cannot be a draw by repetition or the fifty moves, which is what
// exposesking, givescheck and drawn find once it is made. Where a futile
// move is pruned this spares making it.
static bool quietandsafe(const Move& m, int c) {
    if (m.piece == (BLACK_KING | c)) return false;
    const int o = c ^ 1, from = m.from, to = m.to, k = kingsq[c], ek = kingsq[o];
    const uint64_t occupied = (occupancy[BLACK] | occupancy[WHITE]) ^ squarebit(from) ^ squarebit(to);
    // The line through the origin, from either king.
    if (int s = -linestep[from - k]) {
        int sq = firstfrom(k, s, occupied);
        if (sq && sq != to && lineslider(board[sq], s, o)) return false;
    }
    if (int s = -linestep[from - ek]) {
        int sq = firstfrom(ek, s, occupied);
        if (sq && sq != to && lineslider(board[sq], s, c)) return false;
    }
    // The piece on its target.
    const int type = m.piece & 14, t = square64(to), e = square64(ek);
    if (type == BLACK_PAWN) {
        if (bitmasks.pawn[o][e] >> t & 1) return false;
    } else if (type == BLACK_KNIGHT) {
        if (bitmasks.knight[e] >> t & 1) return false;
    } else if (int s = -linestep[to - ek]; s && lineslider(m.piece, s, c) && firstfrom(ek, s, occupied) == to) {
        return false;
    }
    const int after = m.kind == PAWN_DOUBLE || type == BLACK_PAWN ? 0 : fifty + 1;
    if (after > 99) return false;
    return after <= 3 || !repetitions(keyafter(m), pliesplayed() + 1, after);
}

// Of the legal evasions (in list order, with their children's keys and
// whether each repeats), the one the table or a repetition says holds best.
static uint32_t bestevasion(const Move* m, int count, const HashKey* keys, const uint8_t* repeated, int depth, int v) {
    uint32_t best = 0;
    for (int i = 0; i < count; i++) {
        if (v < 0 && repeated[i]) {
            best = moveword(m[i]);
            v = 0;
        }
        auto e = hashprobe(keys[i]);
        if (e && ttdepth(*e) >= depth - 1 && (ttbound(*e) == BOUND_UPPER || ttbound(*e) == BOUND_EXACT) &&
            -hashscore(*e, ply + 1) >= v) {
            best = moveword(m[i]);
            v = -hashscore(*e, ply + 1);
        }
    }
    return best;
}

// Keeps only the legal evasions and picks the one the table or a
// repetition says holds best. Returns the number of evasions. The
// children's buckets load while the rest of the list is tested.
static int evasions(Node& n, int shallow) {
    int c = side, k = kingsq[c], count = 0;
    HashKey keys[MAXLIST];
    uint8_t repeated[MAXLIST];
    // The score to beat only rises from beta: at beta >= 0 a repetition
    // never counts.
    const bool drawcounts = n.beta < 0;
    Move* m = movestart[ply - 1];
    while (m < movestart[ply]) {
        bool legal = lineorknight[k - m->to] != 0;
        if (legal) {
            domove(*m);
            legal = !incheck(c);
            if (!legal) unmove();
        }
        if (!legal) {
            *m = *--movestart[ply];
            continue;
        }
        m->score -= materialunits[m->piece];
        if (shallow) {
            hashprefetch();
            keys[count] = positionkey;
            repeated[count] = drawcounts && ply > 3 && fifty > 7 && (fifty > 99 || repetitions() >= 2);
        }
        unmove();
        count++;
        m++;
    }
    if (shallow) n.evasion = bestevasion(movestart[ply - 1], count, keys, repeated, n.depth, n.beta);
    return count;
}

// Steps 3 to 6 of a move just made: 1 when it scores a draw without search;
// sets the child's check flag and the extension otherwise.
static int drawn(const Move& m, int p, int& e) {
    if (fifty > 3) {
        int n = repetitions();
        if ((n >= 1 && p + 1 > 4) || (n >= 2 && fifty > 7)) return 1;
    }
    if (m.kind <= PROMOTION && material[side] < 8 && nomatingmaterial()) return 1;
    e = givescheck(m);
    if (e) {
        plytop->flags |= IN_CHECK;
        stats.chk++;
    } else {
        plytop->flags &= ~IN_CHECK;
    }
    return !e && fifty > 99;
}

// Null window first (reduced by r), then the full window unreduced when the
// move may lie inside it.
static int child(Node& n, int d, int r) {
    int alpha = n.alpha, beta = n.beta;
    int score = d - r > 1 ? -alphabeta(d - r - 1, -alpha - 1, -alpha, CUT_NODE, NULL_OK)
                          : -qsearch(-alpha - 1, -alpha);
    if (!stopsearch && score > alpha && (score < beta || r > 0)) {
        stats.res++;
        score = d > 1 ? -alphabeta(d - 1, -beta, -alpha, -n.nodetype, 0) : -qsearch(-beta, -alpha);
    }
    return score;
}

static bool quiet(const Move& m) { return m.kind >= PAWN_DOUBLE; }

int alphabeta(int depth, int alpha, int beta, int nodetype, int flags) {
    int p = ply, c = side;
    pvlength[p] = p;
    if (p > stats.seldepth) stats.seldepth = p;
    if (++stats.nodes > nexttimecheck && timeup()) return 0;
    if (noroom()) return beta;
    Node n{};
    n.depth = depth;
    n.alpha = alpha;
    n.beta = beta;
    n.nodetype = nodetype;
    n.flags = flags;
    n.incheck = (plytop->flags & IN_CHECK) != 0;
    n.futility = INFINITE;
    uint32_t nodeflags = 0;
    int generated = 1;
    if (!(flags & REUSE_LIST)) {
        int nullok = flags & NULL_OK, stored = 0;
        stats.probes++;
        auto e = hashprobe();
        if (!e) {
            stats.misses++;
        } else {
            n.hashmove = e->move;
            nodeflags = ttnodeflags(*e);
            stored = ttdepth(*e);
            int score = hashscore(*e), bound = ttbound(*e);
            bool nulltried = nodeflags & NULL_TRIED;
            if (stored >= depth) {
                // With several threads an exact entry also cuts as the bound
                // it implies: the threads ahead of this one leave such entries
                // on its path, deeper than its own search.
                bool exactcut = bound == BOUND_EXACT &&
                                ((depth == 1 && alpha <= score && score <= beta) ||
                                 (searchers > 1 && (score <= alpha || score >= beta)));
                bool cut = fifty < 99 && ((bound == BOUND_UPPER && score <= alpha) ||
                                          (bound == BOUND_LOWER && score >= beta) || exactcut);
                if (cut) {
                    hashtouch();
                    return score;
                }
                if (nulltried && (bound == BOUND_UPPER || (bound == BOUND_EXACT && alpha <= score && score <= beta)))
                    nullok = 0;
            } else if (stored >= depth - 2 && nulltried && (bound == BOUND_UPPER || bound == BOUND_EXACT) && score < beta) {
                nullok = 0;
            }
        }
        killerclear(p);
        if (n.incheck) {
            gen();
            if (!evasions(n, stored < depth)) {
                hashstore(BOUND_EXACT, depth, p - INFINITE, 0, 0);
                return p - INFINITE;
            }
            if (fifty > 99) return 0;
        }
        if (p - 9999 > n.alpha) {
            n.alpha = p - 9999;
            if (n.alpha >= n.beta) return n.alpha;
        }
        if (10000 - p < n.beta) {
            n.beta = 10000 - p;
            if (n.beta <= n.alpha) return n.beta;
        }
        if (depth > 2 && nullok && nullallowed(n)) {
            int v = nullmove(n, nodeflags);
            if (stopsearch) return 0;
            if (v >= n.beta) {
                stats.nmp++;
                hashstore(BOUND_LOWER, depth, n.beta, 0, nodeflags);
                return n.beta;
            }
        }
        if (!n.incheck) {
            movestart[p] = movestart[p - 1] + 5;
            generated = 0;
        }
    }
    pickerstart(n, generated);
    int best = -INFINITE, bound = BOUND_UPPER, legal = 0;
    uint32_t bestword = 0;
    while (Move* m = nextmove(n)) {
        int bonus = 0, score;
        if (depth == 1 && n.futility < n.alpha && quiet(*m) && quietandsafe(*m, c)) {
            stats.fut++;
            score = n.futility;  // pruned without being made
        } else {
            // The next move is the best scored of the rest: chosen now (as the
            // picker would, so that its own choice finds it in place), its
            // child's bucket loads while this move's child is searched. Not
            // on a reused list, whose order the caller goes on with.
            if (depth > 1 && !(flags & REUSE_LIST) && n.stage >= PICK_GOOD && n.stage <= PICK_QUIET &&
                m + 1 < movestart[p])
                __builtin_prefetch(hashbucket(keyafter(*selectbest(m + 1, movestart[p]))));
            domove(*m);
            hashprefetch();  // the child probes the table first
            evalprefetch();  // and at the horizon evaluates
            if (!n.incheck && exposesking(*m, c)) {
                unmove();
                continue;
            }
            int e = 0, pruned = 0;
            if (drawn(*m, p, e)) {
                score = 0;
                stats.nodes++;
                pvlength[p + 1] = p + 1;  // no child ran: its line is empty, not an older one
            } else {
                int r = reduction(n, *m, e, bonus, pruned);
                score = pruned ? n.futility : child(n, depth + e, r);
            }
            unmove();
            if (stopsearch) return 0;
        }
        uint32_t word = moveword(*m);
        if (score > best) {
            if (score <= n.alpha) {
                best = score;
                bestword = word;
            } else {
                if (score > MATE_BOUND && quiet(*m)) matekiller[p] = word;
                if (score >= n.beta) {
                    stats.cutoffs++;
                    if (m == movestart[p - 1]) stats.firstcutoffs++;
                    hashstore(BOUND_LOWER, depth, score, word, nodeflags);
                    if (quiet(*m)) cutoffupdate(m, depth + bonus);
                    return score;
                }
                n.alpha = score;
                if (quiet(*m)) historyreward(*m, depth + bonus);
                updatepv(p, word);
                bound = BOUND_EXACT;
                best = score;
                bestword = word;
            }
        }
        legal++;
        if (n.nodetype == CUT_NODE) n.nodetype = ALL_NODE;
    }
    if (stopsearch) return 0;
    if (!legal) return 0;
    hashstore(bound, depth, best, bound == BOUND_EXACT ? bestword : 0, nodeflags);
    return best;
}

}  // namespace orlek

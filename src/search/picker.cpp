// The staged move picker: preferred evasion, hash move and mate killer
// before generation, then captures and killers, castling and losing
// captures, quiet moves.
#include <utility>
#include "movegen/movegen.h"
#include "search/search.h"

namespace orlek {

void pickerstart(Node& n, int generated) {
    n.stage = n.flags & REUSE_LIST ? PICK_GENERATE : PICK_EVASION;
    n.slot = movestart[ply - 1];
    n.yielded = 0;
    n.generated = generated;
    n.killer = 0;
    n.hashfound = n.killerfound = 0;
}

static Move* find(Move* from, uint32_t word) {
    for (Move* m = from; m < movestart[ply]; m++)
        if (moveword(*m) == word) return m;
    return nullptr;
}

// Swaps the move into the current slot when it lies at or after it.
static bool bringforward(Node& n, uint32_t word) {
    Move* m = find(n.slot, word);
    if (m) std::swap(*m, *n.slot);
    return m != nullptr;
}

static Move* yield(Node& n) {
    n.yielded = 1;
    return n.slot;
}

// Before generation a remembered move is written into the reserved slot and
// tried only when the piece on its origin can make it here.
static bool tryremembered(Node& n, uint32_t word) {
    if (!n.generated) {
        *n.slot = wordmove(word);
        return validmove(*n.slot);
    }
    return bringforward(n, word);
}

// A move tried before generation is found again and kept behind the slot.
static int skiptried(Node& n, uint32_t word) {
    if (!word || !bringforward(n, word)) return 0;
    n.slot++;
    return 1;
}

// Internal iterative deepening on the node's own list; false when stopped.
static bool deepen(const Node& n) {
    int v = alphabeta(n.depth - 2, n.alpha, n.beta, PV_NODE, REUSE_LIST);
    if (stopsearch) return false;
    if (v >= n.beta) {
        alphabeta(n.depth - 2, n.alpha, INFINITE, PV_NODE, REUSE_LIST);
        if (stopsearch) return false;
    }
    return true;
}

// Returns nullptr when the node's moves are exhausted or the search stopped.
Move* nextmove(Node& n) {
    if (n.yielded) {
        n.slot++;
        n.yielded = 0;
    }
    switch (n.stage) {
    case PICK_EVASION:
        n.stage = PICK_HASH;
        if (n.evasion && bringforward(n, n.evasion)) return yield(n);
        [[fallthrough]];
    case PICK_HASH:
        n.stage = PICK_MATEKILLER;
        if (n.hashmove && n.hashmove != n.evasion && tryremembered(n, n.hashmove)) {
            n.hashfound = 1;
            return yield(n);
        }
        [[fallthrough]];
    case PICK_MATEKILLER: {
        n.stage = PICK_GENERATE;
        uint32_t mk = matekiller[ply];
        if (mk && mk != n.evasion && mk != n.hashmove && tryremembered(n, mk)) {
            n.killer = mk;
            return yield(n);
        }
    }
        [[fallthrough]];
    case PICK_GENERATE:
        n.stage = PICK_KILLERS;
        if (!n.generated) {
            gen();
            n.generated = 1;
            n.slot = movestart[ply - 1];
            n.hashfound = skiptried(n, n.hashfound ? n.hashmove : 0);
            n.killerfound = skiptried(n, n.killer);
            if (!n.incheck && n.depth > 2 && n.nodetype == PV_NODE && !n.hashfound && !n.killerfound) {
                if (!deepen(n)) return nullptr;
                uint32_t iid = pv[ply][ply];
                if (iid && bringforward(n, iid)) return yield(n);
            }
        }
        [[fallthrough]];
    case PICK_KILLERS:
        n.stage = PICK_GOOD;
        if (Move* k = killer2[ply] ? find(n.slot, killer2[ply]) : nullptr) k->score = 6300000;
        if (Move* k = killer1[ply] ? find(n.slot, killer1[ply]) : nullptr) k->score = 6400000;
        [[fallthrough]];
    case PICK_GOOD:
    case PICK_MEDIUM:
    case PICK_QUIET:
        if (n.slot >= movestart[ply]) {
            n.stage = PICK_DONE;
            return nullptr;
        }
        selectbest(n.slot, movestart[ply]);
        if (n.stage == PICK_GOOD && n.slot->score >= 6300000) return yield(n);
        if (n.stage != PICK_QUIET) {
            n.stage = PICK_MEDIUM;
            if (n.slot->score >= 5000000) return yield(n);
            n.stage = PICK_QUIET;
            quietstage(n);
        }
        return yield(n);
    case PICK_DONE:
        break;
    }
    return nullptr;
}

}  // namespace orlek


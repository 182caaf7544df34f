// Position keys: a fixed table of well-mixed values per piece and square,
// with the en-passant and castling keys kept in rows 8 and 9.
#include <array>
#include "position/position.h"

namespace orlek {

HashKey keytable[16][256];

namespace {

// 904 fixed values, the same on every run (a splitmix64 sequence).
constexpr std::array<uint64_t, 904> keyvalues = [] {
    std::array<uint64_t, 904> v{};
    uint64_t x = 0x0123456789ABCDEFull;
    for (auto& out : v) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        out = z ^ (z >> 31);
    }
    return v;
}();

HashKey tokey(uint64_t v) { return HashKey{uint32_t(v), uint32_t(v >> 32)}; }

}  // namespace

void initkeys() {
    for (auto& row : keytable)
        for (auto& k : row) k = HashKey{0, 0};
    int n = 0;
    for (int code = 2; code < 16; code++)
        for (int sq = 64; sq < 192; sq++)
            if (isplaying(sq)) keytable[code][sq] = tokey(keyvalues[n++]);
    for (int sq = 72; sq < 80; sq++) keytable[9][sq] = tokey(keyvalues[n++]);
}

HashKey computekey() {
    HashKey k{0, 0};
    for (int sq = 64; sq < 192; sq++)
        if (isplaying(sq) && board[sq] != EMPTY) k ^= keytable[board[sq]][sq];
    if (side == BLACK) k = ~k;
    k ^= castlekey(castle);
    k ^= epkey(epsq);
    return k;
}

}  // namespace orlek

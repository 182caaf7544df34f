#!/usr/bin/env bash
# Orlek beside Sjeng and HoiChess on the same machine in one run.
#   perft: depth 6 from the start and depth 5 from Kiwipete, Orlek's time as
#          a fraction of Sjeng's (median of the rounds, the runs interleaved);
#   search: each engine analyses each position for a few seconds; nodes per
#          second come from its last thinking line (depth score centiseconds
#          nodes ...), and the ratios are Orlek's over the peer's, per
#          position and as the median over the positions.
# Usage: bench/compare.sh [BUILD_DIR] [SECONDS] [PERFT_ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-4}
rounds=${3:-3}
orlek=$build/orlek
sjeng=/usr/games/sjeng
hoichess=/usr/games/hoichess
[ -x "$orlek" ] || { echo "no engine at $orlek (build it first)"; exit 1; }

START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
POSITIONS=(
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 1"
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1"
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 1"
    "r1bqkb1r/pp3ppp/2n1pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R w KQkq - 0 1"
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BP2N1P/PP1N1PP1/R1BQR1K1 w - - 0 1"
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPQBPPP/R3K2R w KQ - 0 1"
)

have() { [ -x "$1" ]; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a > 0 && b > 0) printf "%.2f\n", a / b}'; }

# Seconds of processor time for a perft; Orlek prints "count microseconds",
# Sjeng "Raw nodes for depth n: count" and "Time : seconds".
orlekperft() {
    (cd "$root" && printf 'xboard\nsetboard %s\nperft %d\nquit\n' "$1" "$2" | "$orlek") |
        awk 'NF == 2 && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ {t = $2 / 1e6} END {print t}'
}
sjengperft() {
    printf 'xboard\nsetboard %s\nperft %d\nquit\n' "$1" "$2" | "$sjeng" |
        awk '/^Time/ {t = $NF} END {print t}'
}

# Nodes per second of the last thinking line of an analysis.
analysis() {
    local engine=$1 fen=$2
    (cd "$root" && { printf 'xboard\nprotover 2\npost\nforce\nsetboard %s\nanalyze\n' "$fen"
        sleep "$seconds"; printf 'exit\nquit\n'; } | "$engine" 2>/dev/null) |
        awk '$1 ~ /^[0-9]+$/ && $2 ~ /^-?[0-9]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9]+$/ {cs = $3; n = $4}
             END {if (cs > 0) printf "%d\n", n * 100 / cs; else print 0}'
}

echo "Perft: Orlek's time / Sjeng's (median of $rounds interleaved rounds)"
if have "$sjeng"; then
    for test in "start 6" "kiwipete 5"; do
        set -- $test
        fen=$START; [ "$1" = kiwipete ] && fen=$KIWIPETE
        ratios=()
        for ((i = 0; i < rounds; i++)); do
            o=$(orlekperft "$fen" "$2"); s=$(sjengperft "$fen" "$2")
            ratios+=("$(ratio "$o" "$s")")
            printf '  %-9s depth %d  round %d: orlek %6.2f s  sjeng %6.2f s\n' "$1" "$2" $((i + 1)) "$o" "$s"
        done
        printf '  %-9s depth %d  ratio %s\n' "$1" "$2" "$(printf '%s\n' "${ratios[@]}" | median)"
    done
else
    echo "  sjeng not installed"
fi

echo "Search: nodes per second, ${seconds} s analysis per position (ratios Orlek / peer)"
printf '  %-4s %10s %10s %10s %8s %8s\n' pos orlek sjeng hoichess x-sjeng x-hoi
sj=() ho=() on=()
for i in "${!POSITIONS[@]}"; do
    fen=${POSITIONS[$i]}
    o=$(analysis "$orlek" "$fen")
    s=0; h=0
    have "$sjeng" && s=$(analysis "$sjeng" "$fen")
    have "$hoichess" && h=$(analysis "$hoichess" "$fen")
    rs=$(ratio "$o" "$s"); rh=$(ratio "$o" "$h")
    on+=("$o"); [ -n "$rs" ] && sj+=("$rs"); [ -n "$rh" ] && ho+=("$rh")
    printf '  %-4s %10s %10s %10s %8s %8s\n' $((i + 1)) "$o" "$s" "$h" "${rs:--}" "${rh:--}"
done
printf '  %-4s %10s %10s %10s %8s %8s\n' median "$(printf '%s\n' "${on[@]}" | median)" "" "" \
    "$(printf '%s\n' "${sj[@]}" | median)" "$(printf '%s\n' "${ho[@]}" | median)"

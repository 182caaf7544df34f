#!/usr/bin/env bash
# Nodes per second of xboard analyses over the middlegame positions of
# bench/compare.sh, with the tables of settings.ini (run from the repository
# root). With a second engine the two alternate, a pair per position and
# round, and the median of the pairs' ratios (first over second) is printed
# too; -v prints every pair as it ends ("pair POSITION NPS1 NPS2").
# Usage: bench/analysisbench.sh [-s SECONDS] [-n ROUNDS] [-p CPU] [-v] ENGINE [BASE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=4 rounds=1 pin=() verbose=0
while getopts s:n:p:v opt; do
    case $opt in
        s) seconds=$OPTARG ;;
        n) rounds=$OPTARG ;;
        p) pin=(taskset -c "$OPTARG") ;;
        v) verbose=1 ;;
        *) echo "usage: $0 [-s SECONDS] [-n ROUNDS] [-p CPU] [-v] ENGINE [BASE]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-s SECONDS] [-n ROUNDS] [-p CPU] [-v] ENGINE [BASE]" >&2; exit 2; }
engines=()
for e in "$@"; do
    [ -x "$e" ] || { echo "no engine at $e" >&2; exit 1; }
    engines+=("$(cd "$(dirname "$e")" && pwd)/$(basename "$e")")
done
eval "$(sed -n '/^POSITIONS=(/,/^)/p' "$root/bench/compare.sh")"

median() { sort -g | awk '{v[NR] = $1} END {if (NR) printf "%.10g\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# Nodes per second of the last thinking line (depth score centiseconds nodes).
analysis() {
    (cd "$root" && { printf 'xboard\nprotover 2\npost\nforce\nsetboard %s\nanalyze\n' "$2"
        sleep "$seconds"; printf 'exit\nquit\n'; } | "${pin[@]}" "$1" 2>/dev/null) |
        awk '$1 ~ /^[0-9]+$/ && $2 ~ /^-?[0-9]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9]+$/ {cs = $3; n = $4}
             END {if (cs > 0) printf "%d\n", n * 100 / cs; else print 0}'
}

declare -A nps ratios
for ((r = 0; r < rounds; r++)); do
    for i in "${!POSITIONS[@]}"; do
        pair=()
        for e in "${!engines[@]}"; do
            pair+=("$(analysis "${engines[$e]}" "${POSITIONS[$i]}")")
            nps[$i,$e]+="${pair[$e]} "
        done
        [ "$verbose" = 1 ] && echo "pair $((i + 1)) ${pair[*]}"
        [ ${#pair[@]} -ge 2 ] && ratios[$i]+="$(awk -v a="${pair[0]}" -v b="${pair[1]}" 'BEGIN {if (b > 0) print a / b}') "
    done
done

printf '%-4s' pos; for e in "${!engines[@]}"; do printf ' %12s' "engine$((e + 1))"; done
[ ${#engines[@]} -ge 2 ] && printf ' %7s' ratio; echo
for i in "${!POSITIONS[@]}"; do
    printf '%-4d' $((i + 1))
    for e in "${!engines[@]}"; do
        printf ' %12s' "$(printf '%s\n' ${nps[$i,$e]} | median)"
    done
    [ ${#engines[@]} -ge 2 ] && printf ' %7.3f' "$(printf '%s\n' ${ratios[$i]} | median)"
    echo
done

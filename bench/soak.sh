#!/usr/bin/env bash
# Soak run, not part of the test run: GAMES self-played games at a fixed
# depth in one engine process. Fails on a crash, on a game that does not
# finish within LIMIT seconds, on resident memory growing after the first
# games, or on a malformed blunders.epd. Prints the figures.
#   bench/soak.sh [ENGINE] [GAMES] [DEPTH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=$(realpath "${1:-$root/build/orlek}")
games=${2:-200}
depth=${3:-3}
limit=120
dir=$(mktemp -d /tmp/orlek-soak-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$root/obook.txt" "$dir/"
echo "hashsize=16 ehashsize=4" > "$dir/settings.ini"
cd "$dir"
coproc ENGINE { exec "$engine"; }
pid=$ENGINE_PID
echo "xboard" >&"${ENGINE[1]}"
rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
hwm() { awk '/^VmHWM/ {print $2}' "/proc/$pid/status"; }
declare -A results
start=$SECONDS
for ((g = 1; g <= games; g++)); do
  printf 'new\nsd %d\nself\n' "$depth" >&"${ENGINE[1]}"
  result=""
  while [ -z "$result" ]; do
    if ! IFS= read -r -t "$limit" line <&"${ENGINE[0]}"; then
      kill -0 "$pid" 2>/dev/null && echo "game $g: no result within ${limit}s (hang)" || echo "game $g: engine died"
      exit 1
    fi
    case "$line" in
      "1-0 {"* | "0-1 {"* | "1/2-1/2 {"*) result=${line#* } ;;
    esac
  done
  results[$result]=$(( ${results[$result]:-0} + 1 ))
  [ "$g" = 1 ] && rss1=$(rss) hwm1=$(hwm)
  [ "$g" = 10 ] && rss10=$(rss)
done
rssn=$(rss) hwmn=$(hwm)
rss10=${rss10:-$rss1}
echo "quit" >&"${ENGINE[1]}"
wait "$pid" || { echo "engine exit status $?"; exit 1; }
echo "games: $games at depth $depth in $((SECONDS - start)) s"
for r in "${!results[@]}"; do echo "  ${results[$r]} $r"; done
echo "resident memory (kB): after game 1 $rss1 (peak $hwm1), after game 10 $rss10, after game $games $rssn (peak $hwmn)"
# Every line of the log: a game header, the column line or a FEN record.
bad=$(grep -cvE '^$|^------New Game-----  |^F  P  D  fen$|^[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ ([a-h][36]|-) [0-9]+; .D=[0-9]+ W:[0-9]+\([0-9]+\) B:[0-9]+\([0-9]+\).;$' blunders.epd || true)
echo "blunders.epd: $(grep -c 'New Game' blunders.epd) games, $(grep -c ';$' blunders.epd) records, $bad malformed lines"
[ "$bad" = 0 ] || { grep -vE '^$|^------New Game|^F  P  D  fen$|;$' blunders.epd | head; exit 1; }
[ "$rssn" -le $((rss10 + rss10 / 10)) ] || { echo "resident memory grew"; exit 1; }

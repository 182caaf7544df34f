#!/usr/bin/env bash
# Calibrates the engine's strength levels against Stockfish's own limited
# strength: games through headless xboard, one xboard a game, INSTANCES
# games at a time, colours alternating, one thread each, no pondering. Each
# PAIR is the engine's UCI_Elo (or "full", no limit) and Stockfish's
# UCI_Elo, as ELO:ELO. Prints a table row a pair: the Elo measured on
# Stockfish's scale (its UCI_Elo plus the difference the score gives) with
# a 95% margin, and any game lost on time or left unfinished.
#
#   bench/strengthmatch.sh ENGINE SOURCE_DIR GAMES PAIR...
#   taskset -c 10-13 bench/strengthmatch.sh build/orlek . 70 1350:1350 1650:1650 full:1850
#
# Environment: TC and INC (default 5 s + 0.05 s), INSTANCES (default 4),
# KEEP=dir keeps every game's folder; with GAMES 0 the script only sums up
# the games kept there (a run that was cut short). ENGINE_UCI=1 speaks UCI
# to the engine. Another opponent than Stockfish: OPPONENT (a command),
# OPPONENT_UCI=0 for an xboard one, OPPONENT_OPTIONS its options (default
# the limit at the pair's second Elo).
set -u
export PATH="/usr/games:$PATH"
# A path to a program is taken from here, as xboard starts it in its folder.
program() { if [ -e "${1%% *}" ]; then echo "$(realpath "${1%% *}")${1#"${1%% *}"}"; else echo "$1"; fi; }
engine=$(program "$1")
source_dir=$(realpath "$2")
games=$3
shift 3
pairs=("$@")
opponent=$(program "${OPPONENT:-/usr/games/stockfish}")
tc=${TC:-0:05}
inc=${INC:-0.05}
instances=${INSTANCES:-4}
if [ -n "${KEEP:-}" ]; then
    top=$(mkdir -p "$KEEP" && realpath "$KEEP")
else
    top=$(mktemp -d)
    trap 'rm -rf "$top"' EXIT
fi
limit=$(awk -v tc="$tc" -v inc="$inc" 'BEGIN { n = split(tc, p, ":"); base = n > 1 ? p[1] * 60 + p[2] : p[1] * 60;
    printf "%d", 2 * base + 600 * inc + 30 }')

# Check options go to Polyglot as 1 and 0: it takes "true" for the value
# the option already has and does not pass it on.
# The xboard arguments of one side into the array named $1: $2 the letter
# of its short options (f, s), $3 the word of its long ones, $4 who.
side() {
    local -n into=$1
    if [ "$4" = engine ]; then
        into=("-$2cp" "$engine" "-$2d" "$dir/engine" "-$2n" Engine "-$3Options" "$options")
        if [ -n "${ENGINE_UCI:-}" ]; then into+=("-$2UCI"); fi
    else
        into=("-$2cp" "$opponent" "-$2d" "$dir/opponent" "-$2n" Opponent "-$3Options"
            "${OPPONENT_OPTIONS:-UCI_LimitStrength=1,UCI_Elo=$theirs}")
        if [ "${OPPONENT_UCI:-1}" = 1 ]; then into+=("-$2UCI"); fi
    fi
}

# Game $2 of pair $1: the engine has white in the odd games.
play() {
    local pair=$1 n=$2 dir="$top/p$1/g$2"
    local own=${pairs[$pair]%%:*} theirs=${pairs[$pair]#*:}
    local options="UCI_LimitStrength=1,UCI_Elo=$own"
    if [ "$own" = full ]; then options="UCI_LimitStrength=0"; fi
    mkdir -p "$dir/engine" "$dir/opponent" "$dir/home"
    cp "$source_dir/settings.ini" "$source_dir/obook.txt" "$dir/engine/"
    local a b
    if [ $((n % 2)) = 1 ]; then side a f first engine; side b s second opponent
    else side a f first opponent; side b s second engine; fi
    HOME="$dir/home" timeout -k 5 "$limit" xvfb-run -a xboard "${a[@]}" "${b[@]}" \
        -smpCores 1 -ponderNextMove false -mg 1 -tc "$tc" -inc "$inc" -matchMode true -noGUI -xexit -autoflag \
        -saveSettingsFile "$dir/home/xboardrc" -saveSettingsOnExit false \
        -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" >"$dir/xboard.out" 2>&1
}

pids=()
running() {
    local n=0 p
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
    echo "$n"
}
# Round by round, so that every pair has its share when the run is cut short.
for n in $(seq 1 "$games"); do
    for pair in "${!pairs[@]}"; do
        play "$pair" "$n" &
        pids+=($!)
        while [ "$(running)" -ge "$instances" ]; do sleep 0.2; done
    done
done
wait

echo "| UCI_Elo asked | Stockfish UCI_Elo | games | +win =draw -loss | Elo measured | ± 95% | time losses, unfinished |"
for pair in "${!pairs[@]}"; do
    for g in "$top/p$pair"/g*/games.pgn; do
        awk '/^\[White / { colour = $0 ~ /"Engine"/ ? "w" : "b" }
             /^\[Result / { result = $2; gsub(/[]"]/, "", result) }
             !/^\[/ { text = text " " $0 }
             END { n = split(text, parts, "{"); reason = n > 1 ? parts[n] : ""; sub(/}.*/, "", reason)
                   print colour "\t" result "\t" reason }' "$g" 2>/dev/null
    done | awk -F'\t' -v own="${pairs[$pair]%%:*}" -v theirs="${pairs[$pair]#*:}" '
        {
            won = ($2 == "1-0" && $1 == "w") || ($2 == "0-1" && $1 == "b")
            lost = ($2 == "1-0" && $1 == "b") || ($2 == "0-1" && $1 == "w")
            if ($2 != "1-0" && $2 != "0-1" && $2 != "1/2-1/2") { odd++; next }
            if ($3 ~ /[Tt]ime/ && lost) odd++
            w += won; l += lost; d += !won && !lost; s[++n] = won ? 1 : lost ? 0 : 0.5
        }
        function elo(p) { p = p < 0.001 ? 0.001 : p > 0.999 ? 0.999 : p; return -400 * log(1 / p - 1) / log(10) }
        END {
            if (!n) { printf "| %s | %s | 0 | | | | %d |\n", own, theirs, odd; exit }
            p = (w + d / 2) / n
            for (i = 1; i <= n; i++) v += (s[i] - p) ^ 2
            e = 1.96 * sqrt(v / n) / sqrt(n)
            printf "| %s | %s | %d | +%d =%d -%d | %d | %d | %d |\n", own, theirs, n, w, d, l,
                theirs + elo(p), (elo(p + e) - elo(p - e)) / 2, odd
        }'
done

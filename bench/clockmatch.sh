#!/usr/bin/env bash
# Games on short clocks through headless xboard, one xboard a game,
# INSTANCES games at a time: counts the games the engine lost on time, the
# opponent's losses on time, and the games that stalled (no result within
# the game's time limit: an engine that never answered).
#
#   bench/clockmatch.sh ENGINE SOURCE_DIR OPPONENT GAMES [TC [INC]]
#
# Defaults: 0:02 + 0.02 s, both engines pondering. Environment:
#   THREADS=N      xboard's -smpCores, sent as "cores N" (Threads through
#                  polyglot) to both engines (default 1)
#   UCI=1          the engine through polyglot (-fUCI); OPPONENT_UCI=1 the
#                  opponent, OPPONENT_OPTIONS its options (-secondOptions,
#                  e.g. "Skill Level=5" for Stockfish)
#   INSTANCES=N    games at a time (default 2); PONDER=0 turns pondering off
#   LOAD=N         N more Stockfish processes on two threads each analyse
#                  for the whole run, to load the machine
#   KEEP=dir       keeps every game's folder (games.pgn, xboard.debug)
# The opponent may be the engine itself (its path); it then plays from a
# folder of its own. Both are named by their role, "Engine" and "Opponent".
#   bench/clockmatch.sh build/orlek . build/orlek 20 0:01 0.01
#   OPPONENT_UCI=1 OPPONENT_OPTIONS="Skill Level=5" bench/clockmatch.sh build/orlek . /usr/games/stockfish 20
set -u
export PATH="/usr/games:$PATH"
engine=$(realpath "$1")
source_dir=$(realpath "$2")
opponent=$3
# A path to a program is taken from here, as xboard starts it in its folder.
if [ -e "${opponent%% *}" ]; then opponent="$(realpath "${opponent%% *}")${opponent#"${opponent%% *}"}"; fi
games=$4
tc=${5:-0:02}
inc=${6:-0.02}
instances=${INSTANCES:-2}
first=() second=()
if [ -n "${UCI:-}" ]; then first=(-fUCI); fi
if [ -n "${OPPONENT_UCI:-}" ]; then second=(-sUCI); fi
if [ -n "${OPPONENT_OPTIONS:-}" ]; then second+=(-secondOptions "$OPPONENT_OPTIONS"); fi
ponder=true
if [ "${PONDER:-1}" = 0 ]; then ponder=false; fi
if [ -n "${KEEP:-}" ]; then
    top=$(mkdir -p "$KEEP" && realpath "$KEEP")
else
    top=$(mktemp -d)
fi
loaders=()
cleanup() {
    for p in "${loaders[@]}"; do kill "$p" 2>/dev/null; done
    if [ -z "${KEEP:-}" ]; then rm -rf "$top"; fi
}
trap cleanup EXIT
# Each loader reads from a pipe that this script holds open: it searches
# until the script ends (or at most an hour).
for i in $(seq 1 "${LOAD:-0}"); do
    mkfifo "$top/load$i"
    timeout 3600 stockfish <"$top/load$i" >/dev/null &
    loaders+=($!)
    exec {fd}>"$top/load$i"
    printf 'setoption name Threads value 2\ngo infinite\n' >&"$fd"
done

# A game may not last longer than both clocks, an increment a move for 300
# moves, and time to start.
limit=$(awk -v tc="$tc" -v inc="$inc" 'BEGIN { n = split(tc, p, ":"); base = n > 1 ? p[1] * 60 + p[2] : p[1] * 60;
    printf "%d", 2 * base + 600 * inc + 30 }')

play() {
    local dir="$top/g$1"
    rm -rf "$dir"
    mkdir -p "$dir/engine" "$dir/opponent" "$dir/home"
    for side in engine opponent; do cp "$source_dir/settings.ini" "$source_dir/obook.txt" "$dir/$side/"; done
    HOME="$dir/home" timeout -k 5 "$limit" xvfb-run -a xboard \
        -fcp "$engine" -fd "$dir/engine" "${first[@]}" -scp "$opponent" -sd "$dir/opponent" "${second[@]}" \
        -fn Engine -sn Opponent -smpCores "${THREADS:-1}" -ponderNextMove "$ponder" \
        -mg 1 -tc "$tc" -inc "$inc" -matchMode true -noGUI -xexit -autoflag \
        -saveSettingsFile "$dir/home/xboardrc" -saveSettingsOnExit false \
        -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" >"$dir/xboard.out" 2>&1
    echo $? >"$dir/status"
}

# The shell's own running jobs: over hundreds of games process numbers come
# round again, and a finished game's number may name another process.
games_running() {
    local n=0 p running=" $(jobs -rp | tr '\n' ' ') "
    for p in "${pids[@]}"; do [[ $running == *" $p "* ]] && n=$((n + 1)); done
    echo "$n"
}
pids=()
for i in $(seq 1 "$games"); do
    play "$i" &
    pids+=($!)
    while [ "$(games_running)" -ge "$instances" ]; do sleep 0.2; done
done
wait "${pids[@]}" 2>/dev/null  # the games already reaped are no children any more

# One line a game: the engine's colour, the result, xboard's reason.
for i in $(seq 1 "$games"); do
    dir="$top/g$i"
    awk -v status="$(cat "$dir/status")" '
        /^\[White / { colour = $0 ~ /"Engine"/ ? "white" : "black" }
        /^\[Result / { result = $2; gsub(/[]"]/, "", result) }
        !/^\[/ { text = text " " $0 }
        END {
            n = split(text, parts, "{"); reason = n > 1 ? parts[n] : ""; sub(/}.*/, "", reason)
            if (result == "" || result == "*") result = status == 124 ? "stalled" : "unfinished"
            print colour "\t" result "\t" reason
        }' "$dir/games.pgn" 2>/dev/null || printf 'none\tunfinished\t\n'
done | awk -F'\t' -v self="$([ "$engine" = "$opponent" ] && echo 1)" '
    {
        lost = ($2 == "1-0" && $1 == "black") || ($2 == "0-1" && $1 == "white")
        won = ($2 == "1-0" && $1 == "white") || ($2 == "0-1" && $1 == "black")
        ontime = $3 ~ /[Tt]ime/
        if ($2 == "stalled" || $2 == "unfinished") stalls++
        else if (ontime && (lost || self)) engineflag++
        else if (ontime && won) oppflag++
        if (won) w++; else if (lost) l++; else if ($2 == "1/2-1/2") d++
        if ($2 == "stalled" || $2 == "unfinished" || ontime) print "  game " NR ": Engine " $1 ", " $2 " {" $3 "}"
    }
    END {
        printf "games %d: +%d =%d -%d; engine lost on time %d, opponent lost on time %d, stalled %d\n",
            NR, w, d, l, engineflag, oppflag, stalls
    }'

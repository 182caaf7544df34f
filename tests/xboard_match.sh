#!/usr/bin/env bash
# Plays the engine against another engine through xboard, headless, and fails
# when the engine loses on time, makes or claims something illegal, crashes,
# or leaves a game unfinished.
#
#   tests/xboard_match.sh ENGINE SOURCE_DIR [GAMES [TC [INC [OPPONENT]]]]
#
# Defaults: 4 games, 0:05 + 0.1 s, Phalanx with its learning off (Sjeng
# would write learning files into the account's home); the engine searches
# on CORES threads (default 2), which xboard sends it as "cores". KEEP=dir keeps the
# games (games.pgn), xboard's debug log (xboard.debug) and the engine's
# working directory there instead of a scratch directory. UCI=1 talks to the
# engine in UCI through xboard's adapter, polyglot, which xboard finds on
# PATH; OPPONENT_UCI=1 does the same for the opponent. VARIANT=fischerandom
# plays Chess960 from xboard's shuffled start positions.
set -u
opponent=${6:-/usr/games/phalanx -l-}
export PATH="/usr/games:$PATH"
adapter=() first=() second=() variant=()
if [ -n "${UCI:-}" ]; then adapter=(polyglot) first=(-fUCI); fi
if [ -n "${OPPONENT_UCI:-}" ]; then adapter=(polyglot) second=(-sUCI); fi
if [ -n "${VARIANT:-}" ]; then variant=(-variant "$VARIANT"); fi
for tool in xvfb-run /usr/games/xboard "${opponent%% *}" "${adapter[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
engine=$(realpath "$1")
source_dir=$(realpath "$2")
games=${3:-4}
tc=${4:-0:05}
inc=${5:-0.1}

if [ -n "${KEEP:-}" ]; then
    dir=$(mkdir -p "$KEEP" && realpath "$KEEP")
    rm -rf "$dir"/*
else
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
fi
# The engine reads settings.ini and obook.txt from its working directory and
# writes blunders.epd there; the opponent and xboard (settings file, HOME)
# get directories of their own.
mkdir -p "$dir/engine" "$dir/opponent" "$dir/home"
cp "$source_dir/settings.ini" "$source_dir/obook.txt" "$dir/engine/"

# xboard reads the account's ~/.xboardrc, found through the password database
# whatever HOME says, and saves its settings there on exit unless told
# otherwise: here it saves nothing, and into the scratch folder if at all.
# The check at the end holds it to that: the file keeps its content and its
# time, or stays absent. Another xboard of the account may save it meanwhile;
# settings saved by this match's xboard would name its scratch folder (the
# games file), which tells the two apart.
rcfiles=$(printf '%s\n' "$(getent passwd "$(id -u)" | cut -d: -f6)/.xboardrc" "$HOME/.xboardrc" | sort -u)
rcstate() {
    local file
    while read -r file; do
        if [ -e "$file" ]; then
            echo "$file $(stat -c %y "$file") $(cksum <"$file")"
        else
            echo "$file absent"
        fi
    done <<<"$rcfiles"
}
rcbefore=$(rcstate)

# The whole run is cut off at $limit seconds; a match in which nothing is
# logged for $stall seconds has a hung or dead engine (xboard without its
# window never notices an engine that went away), and is cut off early;
# xboard may then ignore the signal to stop, so it is killed soon after.
limit=${LIMIT:-420}
stall=${STALL:-60}
HOME="$dir/home" timeout -k 10 "$limit" xvfb-run -a /usr/games/xboard \
    -fcp "$engine" -fd "$dir/engine" "${first[@]}" \
    -scp "$opponent" -sd "$dir/opponent" "${second[@]}" "${variant[@]}" \
    -mg "$games" -tc "$tc" -inc "$inc" -smpCores "${CORES:-2}" -matchMode true -noGUI -xexit -autoflag \
    -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" \
    -saveSettingsFile "$dir/home/xboardrc" -saveSettingsOnExit false \
    >"$dir/xboard.out" 2>&1 &
match=$!
logsize=0 quiet=0 fail=0
while kill -0 "$match" 2>/dev/null; do
    sleep 2
    size=$(stat -c %s "$dir/xboard.debug" 2>/dev/null || echo 0)
    if [ "$size" = "$logsize" ]; then quiet=$((quiet + 2)); else quiet=0 logsize=$size; fi
    if [ "$quiet" -ge "$stall" ]; then
        echo "FAIL: nothing happened for $stall s"
        fail=1
        kill "$match"
        break
    fi
done
wait "$match"
if [ "$?" = 124 ]; then
    echo "FAIL: the match did not end within $limit s"
    fail=1
fi

# One line per game: Orlek's colour, the result and the last comment of the
# game (xboard's reason for the result).
summary=$(awk '
    function flush() {
        if (result == "") return
        colour = white ~ /^Orlek/ ? "white" : black ~ /^Orlek/ ? "black" : "none"
        n = split(text, parts, "{")
        reason = n > 1 ? parts[n] : ""
        sub(/}.*/, "", reason)
        print colour "\t" result "\t" reason
        result = ""; text = ""
    }
    /^\[Event / { flush() }
    /^\[White / { white = $0; sub(/^\[White "/, "", white) }
    /^\[Black / { black = $0; sub(/^\[Black "/, "", black) }
    /^\[Result / { result = $2; gsub(/[]"]/, "", result) }
    !/^\[/ { text = text " " $0 }
    END { flush() }
' "$dir/games.pgn" 2>/dev/null)

played=0 wins=0 draws=0 losses=0
while IFS=$'\t' read -r colour result reason; do
    [ -z "$colour" ] && continue
    played=$((played + 1))
    echo "game $played: Orlek $colour, $result {$reason}"
    case "$colour/$result" in
        white/1-0 | black/0-1) wins=$((wins + 1)); outcome=win ;;
        */1/2-1/2) draws=$((draws + 1)); outcome=draw ;;
        white/0-1 | black/1-0) losses=$((losses + 1)); outcome=loss ;;
        *) outcome=unfinished ;;
    esac
    if [ "$colour" = none ]; then
        echo "FAIL: Orlek did not play game $played"; fail=1
    elif [ "$outcome" = unfinished ]; then
        echo "FAIL: game $played unfinished"; fail=1
    elif [ "$outcome" = loss ]; then
        # Losing over the board is allowed; losing through a fault is not.
        if ! grep -qiE 'mate|resign' <<<"$reason" ||
            grep -qiE 'time|illegal|false|crash|exit|disconnect|forfeit' <<<"$reason"; then
            echo "FAIL: game $played lost by a fault: $reason"; fail=1
        fi
    fi
done <<<"$summary"
if [ "$played" != "$games" ]; then
    echo "FAIL: $played of $games games finished"; fail=1
fi
echo "Orlek: +$wins =$draws -$losses"

# xboard sends "post" before every game: the engine's thinking lines (depth,
# score, time, nodes and the line) reach xboard.
if ! grep -qE '^[0-9]+ <first : *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ +[^ ]' "$dir/xboard.debug" 2>/dev/null; then
    echo "FAIL: no thinking lines from the engine"; fail=1
fi
# The engine must accept every move and command xboard sends it.
if grep -E '^[0-9]+ <first : (Illegal move|Error)' "$dir/xboard.debug" 2>/dev/null; then
    echo "FAIL: the engine refused a move or a command"; fail=1
fi
if grep -hi 'first chess program.*exited' "$dir/xboard.debug" "$dir/xboard.out" 2>/dev/null; then
    echo "FAIL: the engine died during the match"; fail=1
fi
if [ "$(rcstate)" != "$rcbefore" ]; then
    printf 'before: %s\nafter:  %s\n' "$rcbefore" "$(rcstate)"
    if xargs -d '\n' grep -qsF "$dir" <<<"$rcfiles"; then
        echo "FAIL: the match's xboard saved its settings into the user's ~/.xboardrc"; fail=1
    else
        echo "NOTE: another program changed ~/.xboardrc during the match"
    fi
fi
if [ "$fail" != 0 ] && [ -z "${KEEP:-}" ]; then
    echo "--- end of xboard's debug log"
    tail -40 "$dir/xboard.debug" 2>/dev/null
fi
exit "$fail"

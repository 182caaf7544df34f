#!/usr/bin/env bash
# xboard analyses a position with the engine's MultiPV option set to 3 from
# its command line (-firstOptions), once over the engine's own protocol and
# once in UCI through Polyglot (-fUCI), headless. Winning the queen is the
# only good move there, so a single line would name nothing else: the debug
# log must show a depth with three lines whose first moves differ.
# Then xboard analyses a short game move by move (Analyze File mode): it
# enters each move while the engine analyses the position before it, and
# the log must show a new analysis with thinking lines after every move
# entered, and none after "exit".
#
#   tests/xboard_multipv.sh ENGINE SOURCE_DIR
set -u
export PATH="/usr/games:$PATH"
missing=$(for tool in xvfb-run xboard polyglot; do command -v "$tool" >/dev/null || echo "$tool"; done)
if [ -n "$missing" ]; then
    echo "SKIP:" $missing "not installed"
    exit 77
fi
engine=$(realpath "$1")
source_dir=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/engine" "$dir/home"
cp "$source_dir/settings.ini" "$source_dir/obook.txt" "$dir/engine/"
echo "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1" >"$dir/queen.fen"

fail=0
for protocol in xboard uci; do
    first=()
    [ "$protocol" = uci ] && first=(-fUCI)
    log="$dir/$protocol.debug"
    # Analysis runs until xboard is stopped: a few seconds are plenty. The
    # timeout is xboard's own parent, so that xboard itself gets the signal
    # (stopping xvfb-run would leave xboard behind).
    HOME="$dir/home" xvfb-run -a timeout -k 5 "${SECONDS_EACH:-5}" xboard \
        -fcp "$engine" -fd "$dir/engine" "${first[@]}" -firstOptions "MultiPV=3" \
        -lpf "$dir/queen.fen" -mode Analysis \
        -saveSettingsFile "$dir/xboardrc" -saveSettingsOnExit false \
        -debug -nameOfDebugFile "$log" >"$dir/$protocol.out" 2>&1
    # Thinking lines: depth, score, time, nodes, then the moves (Polyglot
    # puts its own fields before a tab and the moves after it).
    depth=$(awk '
        sub(/^[0-9]+ <first : */, "") && $1 ~ /^[0-9]+$/ && $2 ~ /^[-+]?[0-9]+$/ {
            if (index($0, "\t")) { split($0, halves, "\t"); split(halves[2], moves, " "); move = moves[1] }
            else move = $5
            if (move == "" || move ~ /^[-+]+$/) next
            if (!seen[$1 " " move]++) count[$1]++
            if (count[$1] >= 3) best = $1
        }
        END { print best + 0 }' "$log" 2>/dev/null)
    if [ "${depth:-0}" -ge 2 ]; then
        echo "$protocol: three lines at depth $depth"
    else
        echo "FAIL: $protocol: no depth with three lines"
        grep '<first' "$log" 2>/dev/null | tail -20
        fail=1
    fi
done

printf '[Event "analysis"]\n[White "a"]\n[Black "b"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n' >"$dir/game.pgn"
log="$dir/file.debug"
# A move a second, and the game is through in about seven.
HOME="$dir/home" xvfb-run -a timeout -k 5 12 xboard \
    -fcp "$engine" -fd "$dir/engine" -lgf "$dir/game.pgn" -mode AnalyzeFile -timeDelay 1 \
    -saveSettingsFile "$dir/xboardrc" -saveSettingsOnExit false \
    -debug -nameOfDebugFile "$log" >"$dir/file.out" 2>&1
# Per move entered after "analyze": an analysis header and a thinking line
# (depth, score, time, nodes, moves) before the next move; no header after
# "exit". Prints the moves entered, those without analysis, and the late
# headers.
read -r entered unanalysed late < <(awk '
    function check() { if (move && !(header && thought)) bad = bad "," move; move = "" }
    / >first : analyze$/ { analysing = 1; next }
    / >first : exit$/ { check(); analysing = 0; exited = 1; next }
    analysing && / >first : [a-h][1-8][a-h][1-8][qrbn]?$/ { check(); move = $NF; header = thought = 0; n++; next }
    / <first : move=[0-9]+ maxtime=9999999 / { if (exited) lateheaders++; else if (move) header = 1; next }
    move && header && /<first : +[0-9]+ +[-+]?[0-9]+ +[0-9]+ +[0-9]+ +[^ ]/ { thought = 1 }
    END { print n + 0, (bad == "" ? "-" : substr(bad, 2)), lateheaders + 0 }' "$log" 2>/dev/null)
if [ "${entered:-0}" -ge 5 ] && [ "$unanalysed" = - ] && [ "$late" = 0 ]; then
    echo "analyse file: analysed after each of the $entered moves entered"
else
    echo "FAIL: analyse file: ${entered:-0} moves entered, not analysed after: ${unanalysed:-?}, analyses after exit: ${late:-?}"
    grep 'first' "$log" 2>/dev/null | grep -v '<first : *[0-9]' | tail -30
    fail=1
fi
exit "$fail"

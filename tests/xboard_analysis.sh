#!/usr/bin/env bash
# xboard analyses a short game move by move (Analyze File mode, headless):
# it enters each move while the engine analyses the position before it. The
# debug log must show, after every move entered, a new analysis of the
# position it made with thinking lines, and none after "exit".
#
#   tests/xboard_analysis.sh ENGINE SOURCE_DIR
set -u
export PATH="/usr/games:$PATH"
missing=$(for tool in xvfb-run xboard; do command -v "$tool" >/dev/null || echo "$tool"; done)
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
printf '[Event "analysis"]\n[White "a"]\n[Black "b"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n' >"$dir/game.pgn"
log="$dir/debug"
# A move a second; the timeout is xboard's own parent, so that xboard itself
# gets the signal once the game has been stepped through.
HOME="$dir/home" xvfb-run -a timeout -k 5 12 xboard \
    -fcp "$engine" -fd "$dir/engine" -lgf "$dir/game.pgn" -mode AnalyzeFile -timeDelay 1 \
    -saveSettingsFile "$dir/xboardrc" -saveSettingsOnExit false \
    -debug -nameOfDebugFile "$log" >"$dir/out" 2>&1
# Per move entered after "analyze": whether an analysis header and a
# thinking line (depth, score, time, nodes, moves) followed before the next
# line xboard sent; and whether any header came after "exit".
result=$(awk '
    / >first : analyze$/ { analysing = 1; next }
    / >first : exit$/ { if (move) check(); analysing = 0; exited = 1; next }
    analysing && / >first : [a-h][1-8][a-h][1-8][qrbn]?$/ { if (move) check(); move = $NF; header = thought = 0; moves++; next }
    / <first : move=[0-9]+ maxtime=9999999 / { if (exited) late++; else if (move) header = 1; next }
    move && header && /<first : +[0-9]+ +[-+]?[0-9]+ +[0-9]+ +[0-9]+ +[^ ]/ { thought = 1 }
    function check() { if (!header || !thought) { bad = bad " " move } ; move = "" }
    END { printf "%d moves;%s;%d\n", moves, bad, late + 0 }' "$log" 2>/dev/null)
moves=${result%%;*}
rest=${result#*;}
bad=${rest%;*}
late=${rest##*;}
if [ "${moves% moves}" -ge 5 ] && [ -z "$bad" ] && [ "$late" = 0 ]; then
    echo "analysed after each of the $moves entered"
    exit 0
fi
echo "FAIL: $moves entered; no analysis after:${bad:- (none)}; analyses after exit: $late"
grep 'first' "$log" 2>/dev/null | grep -v '<first : *[0-9]' | tail -30
exit 1

#!/usr/bin/env bash
# xboard analyses a position with the engine's MultiPV option set to 3 from
# its command line (-firstOptions), once over the engine's own protocol and
# once in UCI through Polyglot (-fUCI), headless. Winning the queen is the
# only good move there, so a single line would name nothing else: the debug
# log must show a depth with three lines whose first moves differ.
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
exit "$fail"

#!/usr/bin/env bash
# The engine's own mating or stalemating move, through headless xboard with
# its own mate detection off: the engine claims the result right after the
# move, and xboard, which tests every claim, takes it (a false or missing
# claim would forfeit or stall the game).
#
#   tests/xboard_result.sh ENGINE SOURCE_DIR
set -u
if ! command -v xvfb-run >/dev/null || [ ! -x /usr/games/xboard ]; then
    echo "SKIP: xboard and xvfb-run are needed"
    exit 77
fi
engine=$(realpath "$1") source_dir=$(realpath "$2") dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# xboard finds the account's settings file through the password database;
# it must come out of the runs untouched.
rc="$(getent passwd "$(id -u)" | cut -d: -f6)/.xboardrc"
rcstate() { if [ -e "$rc" ]; then stat -c '%y %s' "$rc"; cksum <"$rc"; else echo absent; fi; }
rcbefore=$(rcstate)

fail=0
# White to move in each: Ra8 mates; c7, the only move, stalemates.
while IFS='|' read -r fen result comment; do
    run="$dir/run"
    rm -rf "$run"
    mkdir -p "$run/first" "$run/second" "$run/home"
    for side in first second; do
        cp "$source_dir/settings.ini" "$run/$side/"
        : >"$run/$side/obook.txt"
    done
    echo "$fen" >"$run/position.fen"
    # The settings file goes to the scratch folder, and is not even written.
    HOME="$run/home" timeout -k 5 60 xvfb-run -a /usr/games/xboard \
        -fcp "$engine" -fd "$run/first" -scp "$engine" -sd "$run/second" \
        -lpf "$run/position.fen" -mg 1 -tc 0:10 -inc 0 -matchMode true -noGUI -xexit \
        -testLegality true -checkMates false -testClaims true \
        -sgf "$run/games.pgn" -debug -nameOfDebugFile "$run/xboard.debug" \
        -saveSettingsFile "$run/home/xboardrc" -saveSettingsOnExit false \
        >"$run/xboard.out" 2>&1
    if ! grep -q "<first : $result {$comment}" "$run/xboard.debug" 2>/dev/null ||
        ! grep -qF "{$comment} $result" "$run/games.pgn" 2>/dev/null; then
        echo "FAIL: $fen: no accepted claim $result {$comment}"
        tail -20 "$run/xboard.debug" 2>/dev/null
        fail=1
    fi
done <<'EOF'
6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1|1-0|White mates
k7/p7/P1P5/8/8/6p1/6Pp/7K w - - 0 1|1/2-1/2|stalemate
EOF
if [ "$(rcstate)" != "$rcbefore" ]; then
    echo "FAIL: xboard changed $rc"
    fail=1
fi
[ "$fail" = 0 ] && echo "PASS: both claims accepted"
exit "$fail"

#!/usr/bin/env bash
# Playing strength of the parallel search: the engine on THREADS threads
# against OPPONENT through headless xboard, INSTANCES matches at a time, each
# in a scratch folder of its own; prints the score and the Elo difference
# with its 95% margin.
#
#   bench/threadmatch.sh ENGINE SOURCE_DIR OPPONENT GAMES [INSTANCES [THREADS [TC [INC]]]]
#
# Defaults: 4 instances, 4 threads, 0:10 + 0.1 s. xboard sends its
# -smpCores (THREADS) as "cores N" to every engine that announces smp=1
# before each game; an opponent that does not announce it (today's build,
# Phalanx) keeps its own count. Each xboard debug log shows what was sent.
# KEEP=dir keeps the folders there.
#   Four threads against one:  bench/threadmatch.sh build/orlek . /work/baseline/build/orlek 200
#   Against Phalanx:           bench/threadmatch.sh build/orlek . "/usr/games/phalanx -l-" 40 2
set -u
export PATH="/usr/games:$PATH"
engine=$(realpath "$1")
source_dir=$(realpath "$2")
opponent=$3
games=$4
instances=${5:-4}
threads=${6:-4}
tc=${7:-0:10}
inc=${8:-0.1}
if [ -n "${KEEP:-}" ]; then
    top=$(mkdir -p "$KEEP" && realpath "$KEEP")
else
    top=$(mktemp -d)
    trap 'rm -rf "$top"' EXIT
fi

for i in $(seq 1 "$instances"); do
    n=$(((games + instances - i) / instances))  # the games spread evenly
    dir="$top/m$i"
    rm -rf "$dir"
    mkdir -p "$dir/engine" "$dir/opponent" "$dir/home"
    for side in engine opponent; do cp "$source_dir/settings.ini" "$source_dir/obook.txt" "$dir/$side/"; done
    HOME="$dir/home" xvfb-run -a xboard \
        -fcp "$engine" -fd "$dir/engine" -scp "$opponent" -sd "$dir/opponent" -smpCores "$threads" \
        -fn "Engine" -sn "Opponent" \
        -mg "$n" -tc "$tc" -inc "$inc" -matchMode true -noGUI -xexit -autoflag \
        -saveSettingsFile "$dir/home/xboardrc" -saveSettingsOnExit false \
        -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" >"$dir/xboard.out" 2>&1 &
    sleep 1
done
wait

cat "$top"/m*/games.pgn | awk '
    /^\[White / { first = $0 ~ /"Engine"/ ? "white" : "black" }
    /^\[Result / {
        r = $2; gsub(/[]"]/, "", r)
        if (r == "1/2-1/2") d++
        else if (r == "*") u++
        else if ((r == "1-0") == (first == "white")) w++
        else l++
    }
    END {
        n = w + d + l
        if (n == 0) { print "no finished games"; exit 1 }
        s = (w + d / 2) / n
        v = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * s ^ 2) / n
        m = 1.96 * sqrt(v / n)
        printf "games %d (unfinished %d): +%d =%d -%d  score %.1f%%\n", n, u, w, d, l, 100 * s
        printf "Elo %+.0f  (95%%: %+.0f .. %+.0f)\n", elo(s), elo(s - m), elo(s + m)
    }
    function elo(x) { if (x <= 0) return -999; if (x >= 1) return 999; return -400 * log(1 / x - 1) / log(10) }'
grep -ho "[<>][a-z]* *: cores [0-9]*" "$top"/m1/xboard.debug | sort | uniq -c

#!/bin/sh
# Runs the perft benchmark and Sjeng's perft 6 from the start position one
# after the other on the same machine. Usage: bench/sjeng-compare.sh BUILD_DIR
set -e
build=${1:-build}
"$build/bench/perftbench"
sjeng=/usr/games/sjeng
if [ -x "$sjeng" ]; then
    echo "sjeng perft 6 from the start position:"
    printf 'xboard\nperft 6\nquit\n' | "$sjeng" | grep -E 'Raw nodes|Time'
else
    echo "sjeng not installed (apt-get install sjeng)"
fi

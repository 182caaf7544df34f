#!/usr/bin/env bash
# Profile-guided, link-time optimised build in BUILD_DIR (default build-pgo):
# an instrumented build, a training run of the search and perft benchmarks,
# then the optimised build of every target from that profile.
# Usage: bench/pgo-build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-pgo}
jobs=${JOBS:-6}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORLEK_PGO=GENERATE >/dev/null
cmake --build "$build" -j "$jobs" --target searchbench perftbench
rm -rf "$build/profile"
# The training: searches of the benchmark positions (search, evaluation,
# capture generation and exchange evaluation) and perft (generation, make
# and unmake, attack tests).
"$build/bench/searchbench" 7
"$build/bench/perftbench"

cmake -S "$root" -B "$build" -DORLEK_PGO=USE >/dev/null
cmake --build "$build" -j "$jobs"
# The profile-optimised engine must search the very same tree.
"$build/bench/searchbench" 8 | tail -n 1

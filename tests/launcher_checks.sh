# shellcheck shell=bash
# Checks of an installed launcher that the source install and the Debian
# package share; sourced by their tests, which define fail().

# A user's working folder that cannot be made: one line and status 1. A HOME
# below a plain file fails for every user, root too; a read-only HOME only
# for others, since root writes into it all the same.
launcher_faults() {
    local launcher=$1 dir=$2 out status home
    : >"$dir/plain file"
    for home in "" "$dir/plain file/home" "$dir/read-only"; do
        if [ "$home" = "$dir/read-only" ]; then
            [ "$(id -u)" = 0 ] && continue
            mkdir -p "$home" && chmod a-w "$home"
        fi
        out=$(printf 'quit\n' | env -u XDG_DATA_HOME HOME="$home" "$launcher" 2>&1)
        status=$?
        [ "$status" = 1 ] && [ "$(wc -l <<<"$out")" = 1 ] && grep -q '^orlek: ' <<<"$out" ||
            fail "HOME '$home': not one line and status 1 ($status): $out"
    done
    rm -f "$dir/plain file"
}

# Two engines started at once on first use (a GUI probes an engine before it
# plays with it) both play, and leave one whole copy of each default file
# and nothing else. A few rounds, each in a new folder, to give the race its
# chances.
launcher_race() {
    local launcher=$1 dir=$2 defaults=$3 round work file n pids
    for round in 1 2 3 4 5; do
        work="$dir/race $round/.local/share/orlek"
        pids=()
        for n in 1 2; do
            printf 'xboard\nnew\nsd 2\ne2e4\n' |
                env -u XDG_DATA_HOME HOME="$dir/race $round" "$launcher" >"$dir/race.$n" 2>&1 &
            pids+=($!)
        done
        wait "${pids[0]}" && n=0 || n=1
        wait "${pids[1]}" && [ "$n" = 0 ] || fail "race $round: an engine failed: $(cat "$dir/race.1" "$dir/race.2")"
        for n in 1 2; do
            grep -qE '^move [a-h][1-8][a-h][1-8]$' "$dir/race.$n" || fail "race $round: engine $n played no move"
        done
        for file in settings.ini obook.txt; do
            cmp -s "$defaults/$file" "$work/$file" || fail "race $round: $file is not a whole copy"
        done
        [ "$(ls -A "$work" | sort | tr '\n' ' ')" = "blunders.epd obook.txt settings.ini " ] ||
            fail "race $round: the working folder holds $(ls -A "$work")"
        rm -rf "$dir/race $round" "$dir/race.1" "$dir/race.2"
    done
}

#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed launcher
# the way a chess program does: by name, from a folder that has nothing to do
# with the engine. Checks the first-use copies of the default files, that the
# user's edited copies are used and never replaced, also by a reinstall into
# ~/.local, where the working folder lies beside the installed defaults;
# XDG_DATA_HOME; a working folder that cannot be made, and two engines
# started at once on first use.
#
#   tests/install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -u
cmake=$1 build=$2 source=$3
# A blank in every path the launcher handles.
dir=$(mktemp -d "/tmp/orlek install.XXXXXX")
trap 'rm -rf "$dir"' EXIT
prefix="$dir/pre fix"
fails=0
fail() {
    echo "FAIL: $*"
    fails=$((fails + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >"$dir/install.log" || {
    cat "$dir/install.log"
    echo "FAIL: cmake --install"
    exit 1
}
for file in settings.ini obook.txt; do
    cmp -s "$source/$file" "$prefix/share/orlek/defaults/$file" || fail "$file is not installed in share/orlek/defaults"
done

mkdir "$dir/elsewhere" "$dir/my home"
cd "$dir/elsewhere" || exit 1
# Runs the launcher by name on the script $1, with HOME set and the further
# environment settings given; leaves the output in $out, the status in $status.
run() {
    local script=$1
    shift
    out=$(printf %b "$script" | env -u XDG_DATA_HOME HOME="$dir/my home" PATH="$prefix/bin:$PATH" "$@" orlek 2>&1)
    status=$?
}
# The book is loaded (tally counts its entries) and the engine answers a move.
plays() {
    local label=$1
    run 'xboard\nnew\ntally\nsd 3\ne2e4\n' "${@:2}"
    [ "$status" = 0 ] || fail "$label: exit status $status: $out"
    grep -qE '^move [a-h][1-8][a-h][1-8]$' <<<"$out" || fail "$label: no move played: $out"
    [ "$(sed -n 2p <<<"$out")" -gt 0 ] 2>/dev/null || fail "$label: no book loaded: $out"
}

work="$dir/my home/.local/share/orlek"
plays "first use"
for file in settings.ini obook.txt; do
    cmp -s "$source/$file" "$work/$file" || fail "first use: $file not copied to the working folder"
done
[ -f "$work/blunders.epd" ] || fail "first use: blunders.epd not in the working folder"
[ -z "$(ls -A "$dir/elsewhere")" ] || fail "the engine wrote into the folder it was started from"

# An edited settings file is used as it is, and a deleted book comes back.
printf 'hashsize=0 ehashsize=1\n' >"$work/settings.ini"
rm "$work/obook.txt"
run 'quit\n'
[ "$status" = 1 ] && grep -q "Please choose value between 1 & 1024" <<<"$out" ||
    fail "edited settings: the user's size 0 was not read ($status): $out"
[ "$(cat "$work/settings.ini")" = "hashsize=0 ehashsize=1" ] || fail "edited settings were overwritten"
cmp -s "$source/obook.txt" "$work/obook.txt" || fail "a deleted book is not copied again"
printf 'hashsize=2\nehashsize=3\n' >"$work/settings.ini"
plays "edited settings"
[ "$(cat "$work/settings.ini")" = "$(printf 'hashsize=2\nehashsize=3')" ] || fail "edited settings were overwritten"

# XDG_DATA_HOME, when absolute, holds the working folder; the launcher may
# also be reached through a link.
ln -s "$prefix/bin/orlek" "$dir/linked"
xdg="$dir/x d g"
mkdir "$xdg"
out=$(printf 'xboard\nnew\nsd 3\ne2e4\n' | XDG_DATA_HOME=$xdg HOME=/nonexistent "$dir/linked" 2>&1)
grep -qE '^move ' <<<"$out" || fail "XDG_DATA_HOME: no move played: $out"
cmp -s "$source/settings.ini" "$xdg/orlek/settings.ini" || fail "XDG_DATA_HOME: settings.ini not copied there"
run 'quit\n' XDG_DATA_HOME=relative
[ "$status" = 0 ] && [ -z "$(ls -A "$dir/elsewhere")" ] ||
    fail "a relative XDG_DATA_HOME was not ignored ($status): $out"

out=$(env -u XDG_DATA_HOME HOME="$dir/my home" "$prefix/bin/orlek" --help)
[ "$?" = 0 ] && grep -qF "$work" <<<"$out" && grep -qF "$prefix/share/orlek/defaults" <<<"$out" ||
    fail "--help does not name the working folder and the defaults: $out"
out=$("$prefix/bin/orlek" --version)
[ "$?" = 0 ] && grep -qx "Orlek .*" <<<"$out" || fail "--version does not reach the engine: $out"
for args in --hash "--help more"; do
    # shellcheck disable=SC2086 # split into arguments on purpose
    "$prefix/bin/orlek" $args 2>/dev/null </dev/null
    [ "$?" = 2 ] || fail "the arguments $args were accepted"
done

# shellcheck source=tests/launcher_checks.sh
. "$source/tests/launcher_checks.sh"
launcher_faults "$prefix/bin/orlek" "$dir"
launcher_race "$prefix/bin/orlek" "$dir" "$prefix/share/orlek/defaults"

# The prefix ~/.local puts the defaults beside the user's working folder:
# a reinstall must leave the user's edits there alone.
local="$dir/my home/.local"
reinstall() {
    "$cmake" --install "$build" --prefix "$local" >"$dir/install.log" || fail "cmake --install into ~/.local"
}
rm -rf "$work"
reinstall
prefix=$local
plays "~/.local, first use"
printf 'hashsize=2\nehashsize=2\n' >"$work/settings.ini"
reinstall
[ "$(cat "$work/settings.ini")" = "$(printf 'hashsize=2\nehashsize=2')" ] ||
    fail "~/.local: the reinstall replaced the edited settings.ini"
cmp -s "$source/settings.ini" "$local/share/orlek/defaults/settings.ini" ||
    fail "~/.local: the reinstall did not install the defaults"
plays "~/.local, after the reinstall"

[ "$fails" = 0 ] && echo "install: all checks passed"
exit "$((fails > 0))"

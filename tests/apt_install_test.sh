#!/usr/bin/env bash
# Installs the Debian package on this machine with apt, as a user would, and
# plays through it: xboard, started afresh, finds the engine in the plugin
# folder and adds it to its engine list, and then plays a game with the
# engine chosen from that list. Removing the package must leave none of its
# files behind and the user's working folder as it was. Needs root and
# changes the system while it runs, so only CI runs it, not the test run.
#
#   tests/apt_install_test.sh CPACK BUILD_DIR
set -u
cpack=$1 build=$2
dir=$(mktemp -d /tmp/orlek-apt.XXXXXX)
fails=0
fail() {
    echo "FAIL: $*"
    fails=$((fails + 1))
}
if dpkg -s orlek >/dev/null 2>&1; then
    echo "FAIL: orlek is installed already; remove it first"
    exit 1
fi
# The package goes again however the test ends.
trap 'apt-get remove -y -qq orlek >/dev/null 2>&1; rm -rf "$dir"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -B "$dir/out" >"$dir/cpack.log" 2>&1 || {
    cat "$dir/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
apt-get install -y -qq "$(echo "$dir"/out/orlek_*.deb)" >"$dir/apt.log" 2>&1 || {
    cat "$dir/apt.log"
    echo "FAIL: apt-get install"
    exit 1
}
dpkg -L orlek >"$dir/files"
[ "$(man -w orlek)" = /usr/share/man/man6/orlek.6.gz ] || fail "man orlek finds $(man -w orlek 2>&1)"

# A user with a PATH as a login gives it, and xboard settings of the test's
# own: the account's ~/.xboardrc is compared before and after.
export HOME=$dir/home PATH=$PATH:/usr/games
mkdir -p "$HOME"
rc=$dir/xboardrc
realrc="$(getent passwd "$(id -u)" | cut -d: -f6)/.xboardrc"
rcstate() { if [ -e "$realrc" ]; then stat -c '%s %Y' "$realrc"; else echo absent; fi; }
before=$(rcstate)
xboard() {
    timeout -k 10 240 xvfb-run -a /usr/games/xboard -settingsFile "$rc" -noGUI -matchMode true -xexit \
        -mg 1 -autoflag "$@" >>"$dir/xboard.out" 2>&1
}

# A first xboard saves its settings into the test's file on exit: the engine
# list then holds the plugin's command (a quick depth-1 game gives xboard a
# reason to start and end).
xboard -fcp orlek -scp orlek -searchDepth 1 -tc 1:00 -saveSettingsFile "$rc" -saveSettingsOnExit true ||
    fail "the first xboard ended with $?: $(cat "$dir/xboard.out")"
awk '/^-firstChessProgramNames/ { on = 1 } on && /^}/ { on = 0 } on' "$rc" | grep -qE '(^|\{)orlek$' ||
    fail "xboard did not add orlek to its engine list: $(grep -A12 firstChessProgramNames "$rc")"

# The game: both engines taken from the list by name.
xboard -fe orlek -se orlek -tc 0:05 -inc 0.1 -sgf "$dir/game.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" \
    -saveSettingsFile "$rc" -saveSettingsOnExit false || fail "the game's xboard ended with $?"
[ "$(grep -c 'StartChildProcess.* orlek$' "$dir/xboard.debug")" = 2 ] ||
    fail "xboard did not start orlek twice from its list: $(grep StartChildProcess "$dir/xboard.debug")"
grep -qE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$dir/game.pgn" && grep -q '^\[White "Orlek' "$dir/game.pgn" ||
    fail "no finished game of Orlek: $(cat "$dir/game.pgn" "$dir/xboard.out")"
# xboard's reason for the result, the game's last comment.
reason=$(tr '\n' ' ' <"$dir/game.pgn" | grep -o '{[^}]*}' | tail -1)
grep -qiE 'illegal|forfeit|on time|crash|disconnect|abort|exit' <<<"$reason" &&
    fail "the game did not end over the board: $reason"
[ "$(rcstate)" = "$before" ] || fail "the account's $realrc changed"

work=$HOME/.local/share/orlek
cp -r "$work" "$dir/work-before"
apt-get remove -y -qq orlek >"$dir/apt.log" 2>&1 || fail "apt-get remove: $(cat "$dir/apt.log")"
while read -r path; do
    # Folders shared with other packages (/usr/games, ...) stay; the
    # package's own ones go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ $path == */orlek ]]; }; then
        fail "left behind: $path"
    fi
done <"$dir/files"
diff -r "$dir/work-before" "$work" >/dev/null || fail "the removal changed the working folder $work"

[ "$fails" = 0 ] && echo "apt install: all checks passed"
exit "$((fails > 0))"

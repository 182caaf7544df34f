#!/usr/bin/env bash
# Builds the Debian package from the build, checks its fields, its files and
# lintian's verdict, then unpacks it into a scratch root and runs it from
# there the way a chess program would: the launcher by its path, from an
# unrelated folder, with a HOME of its own.
#
#   tests/package_test.sh CPACK BUILD_DIR SOURCE_DIR
set -u
cpack=$1 build=$2 source=$3
for tool in dpkg-deb dpkg-shlibdeps lintian man; do
    if ! command -v "$tool" >/dev/null; then
        echo "package: skipped, $tool is missing (Debian: apt install dpkg-dev lintian man-db)"
        exit 77
    fi
done
dir=$(mktemp -d "/tmp/orlek package.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fails=0
fail() {
    echo "FAIL: $*"
    fails=$((fails + 1))
}
# shellcheck source=tests/launcher_checks.sh
. "$source/tests/launcher_checks.sh"

"$cpack" --config "$build/CPackConfig.cmake" -B "$dir/out" >"$dir/cpack.log" 2>&1 || {
    cat "$dir/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
deb=$(echo "$dir"/out/orlek_*.deb)
[ -f "$deb" ] || { echo "FAIL: no orlek_*.deb in $(ls "$dir/out")"; exit 1; }

# The fields. The version is the engine's own, lower case, a blank made '+'.
field() { dpkg-deb -f "$deb" "$1"; }
version=$("$build/orlek" --version | sed 's/^Orlek //; s/ /+/g' | tr A-Z a-z)
[ "$(field Package)" = orlek ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
grep -qE '^.+ <.+@.+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description without a paragraph: $(field Description)"
# Only the libraries the engine links (under ASan/UBSan also theirs).
for dep in $(field Depends | sed 's/([^)]*)//g; s/,/ /g'); do
    grep -qxE 'libc6|libstdc\+\+6|libgcc-s1|libasan[0-9]+|libubsan[0-9]+|libtsan[0-9]+' <<<"$dep" ||
        fail "Depends names $dep: $(field Depends)"
done
grep -q 'libc6' <<<"$(field Depends)" || fail "Depends lacks libc6: $(field Depends)"
for suggest in xboard polyglot; do
    grep -qw "$suggest" <<<"$(field Suggests)" || fail "Suggests lacks $suggest: $(field Suggests)"
done

# The files: each expected one with its mode, and no other file.
expected='
-rwxr-xr-x ./usr/games/orlek
-rwxr-xr-x ./usr/lib/games/orlek/orlek
-rw-r--r-- ./usr/share/games/orlek/defaults/settings.ini
-rw-r--r-- ./usr/share/games/orlek/defaults/obook.txt
-rw-r--r-- ./usr/share/games/plugins/xboard/orlek.eng
-rw-r--r-- ./usr/share/games/plugins/logos/orlek.png
-rw-r--r-- ./usr/share/man/man6/orlek.6.gz
-rw-r--r-- ./usr/share/doc/orlek/copyright
-rw-r--r-- ./usr/share/doc/orlek/changelog.gz
-rw-r--r-- ./usr/share/doc/orlek/README.md.gz'
listing=$(dpkg-deb --contents "$deb")
files=$(awk '$1 !~ /^d/ { print $1, $6 }' <<<"$listing")
[ "$(sort <<<"$files")" = "$(sed '/^$/d' <<<"$expected" | sort)" ] ||
    fail "the files differ from the table:$(diff <(sed '/^$/d' <<<"$expected" | sort) <(sort <<<"$files"))"
awk '$2 != "root/root" { bad = 1 } END { exit bad }' <<<"$listing" || fail "files not owned by root: $listing"

lintian "$deb" >"$dir/lintian.log" 2>&1 || fail "lintian: $(cat "$dir/lintian.log")"

dpkg-deb -x "$deb" "$dir/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
root=$dir/root
launcher=$root/usr/games/orlek
defaults=$root/usr/share/games/orlek/defaults
for file in settings.ini obook.txt; do
    cmp -s "$source/$file" "$defaults/$file" || fail "$file is not the project's"
done
# The licence: the copyright file in Debian's machine-readable format (which
# lintian then checks) names it, and COPYING is its text as published.
copyright=$root/usr/share/doc/orlek/copyright
head -1 "$copyright" | grep -q '^Format: .*copyright-format/1.0/$' || fail "copyright: not machine-readable"
grep -qx 'License: GPL-3+' "$copyright" || fail "copyright: no GPL-3+ licence"
if [ -f /usr/share/common-licenses/GPL-3 ]; then
    cmp -s "$source/COPYING" /usr/share/common-licenses/GPL-3 || fail "COPYING is not the GPL-3 text"
fi
# The plugin file: xboard's first line, as in the plugin files of the
# engines installed here, the command and the variants.
plugin=$root/usr/share/games/plugins/xboard/orlek.eng
[ "$(sed 1d "$plugin")" = "$(printf 'orlek\nchess,fischerandom')" ] || fail "the plugin file: $(cat "$plugin")"
for other in /usr/share/games/plugins/xboard/*.eng; do
    [ -f "$other" ] || continue
    [ "$(head -1 "$plugin")" = "$(head -1 "$other")" ] || fail "the plugin file begins unlike $other: $(head -1 "$plugin")"
done

mkdir "$dir/elsewhere" "$dir/home"
cd "$dir/elsewhere" || exit 1
run() { out=$(printf %b "$1" | env -u XDG_DATA_HOME HOME="$dir/home" "$launcher" 2>&1); }
# xboard: the book is loaded (tally counts its entries) and a move answered;
# UCI: a book move on a clock.
run 'xboard\nnew\ntally\nsd 3\ne2e4\n'
grep -qE '^move [a-h][1-8][a-h][1-8]$' <<<"$out" && [ "$(sed -n 2p <<<"$out")" -gt 0 ] 2>/dev/null ||
    fail "xboard: no book or no move: $out"
run 'uci\nposition startpos moves e2e4\ngo wtime 9000 btime 9000\nisready\n'
grep -q '^info string book' <<<"$out" && grep -qE '^bestmove [a-h][1-8][a-h][1-8]$' <<<"$out" ||
    fail "UCI: no book move: $out"
for file in settings.ini obook.txt; do
    cmp -s "$defaults/$file" "$dir/home/.local/share/orlek/$file" || fail "$file not copied to the working folder"
done
[ -z "$(ls -A "$dir/elsewhere")" ] || fail "the engine wrote into the folder it was started from"

out=$("$launcher" --version)
[ "$?" = 0 ] && [ "$out" = "$("$build/orlek" --version)" ] || fail "--version: $out"
out=$(env -u XDG_DATA_HOME HOME="$dir/home" "$launcher" --help)
[ "$?" = 0 ] && grep -qF "$dir/home/.local/share/orlek" <<<"$out" && grep -qF "$defaults" <<<"$out" ||
    fail "--help does not name the working folder and the defaults: $out"

page=$root/usr/share/man/man6/orlek.6.gz
out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$dir/page.txt")
[ -z "$out" ] && grep -q '^SYNOPSIS' "$dir/page.txt" || fail "the manual page: $out"
# Like the peers' pages: the version in the footer, an AUTHOR section.
grep -qF "Orlek $("$build/orlek" --version | sed 's/^Orlek //')" <<<"$(tail -1 "$dir/page.txt")" ||
    fail "the manual page's footer lacks the version: $(tail -1 "$dir/page.txt")"
grep -q '^AUTHOR' "$dir/page.txt" || fail "the manual page has no AUTHOR section"
# Every option the engine offers in either protocol is in the page.
options=$(printf 'uci\nquit\n' | env -u XDG_DATA_HOME HOME="$dir/home" "$launcher" | sed -n 's/^option name \(.*\) type .*/\1/p'
    printf 'xboard\nprotover 2\nquit\n' | env -u XDG_DATA_HOME HOME="$dir/home" "$launcher" | sed -n 's/^feature option="\(.*\) -[a-z]*.*/\1/p')
[ -n "$options" ] || fail "no options read from the engine"
while read -r option; do
    grep -qF "$option" "$source/install/orlek.6.in" || fail "the manual page does not name the option $option"
done <<<"$options"

launcher_faults "$launcher" "$dir"
launcher_race "$launcher" "$dir" "$defaults"

[ "$fails" = 0 ] && echo "package: all checks passed"
exit "$((fails > 0))"

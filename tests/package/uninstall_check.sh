#!/usr/bin/env bash
# make install then make uninstall, into a scratch DESTDIR: every file goes again,
# and so does every folder the install made, while a folder and a file that were
# there before stay. The build is named as the Makefile names it, relative to the
# folder that make runs in.
set -euo pipefail
source=$1
build=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
mkdir -p "$dest/opt/cw/share/applications"
echo keep >"$dest/opt/cw/share/applications/other.desktop"
run() {
  (cd "$(dirname "$build")" &&
    DESTDIR=$dest cmake -DMODE="$1" -DBUILD="$(basename "$build")" -DPREFIX=/opt/cw -P "$source/cmake/installed.cmake" >/dev/null)
}
run record
DESTDIR=$dest cmake --install "$build" --prefix /opt/cw >/dev/null
test -x "$dest/opt/cw/bin/cubewhirl"
# The manual page names the files where this prefix put them.
zcat "$dest/opt/cw/share/man/man6/cubewhirl.6.gz" | grep -q '^\.I /opt/cw/bin/cubewhirl$'
run remove
left=$(cd "$dest" && find . -mindepth 1 | sort | tr '\n' ' ')
expected="./opt ./opt/cw ./opt/cw/share ./opt/cw/share/applications ./opt/cw/share/applications/other.desktop "
[ "$left" = "$expected" ] || { echo "left after uninstall: $left"; exit 1; }
echo "uninstall leaves what was there before, and nothing else"

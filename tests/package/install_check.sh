#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR as `make install` would, then validates
# what the desktop reads: the desktop entry, the AppStream metainfo, the icons.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >/dev/null
share=$dest/usr/local/share
id=org.cubewhirl.Cubewhirl
test -x "$dest/usr/local/bin/cubewhirl"
desktop-file-validate "$share/applications/$id.desktop"
# Even pedantically, with one hint kept on purpose: the ID's capital, as the desktop
# entry's and the icons' names have it.
report=$(appstreamcli validate --pedantic --no-net "$share/metainfo/$id.metainfo.xml" 2>&1) || { echo "$report"; exit 1; }
if grep -E '^[EWIP]: ' <<<"$report" | grep -v "cid-contains-uppercase-letter $id$"; then exit 1; fi
# The PNG header gives width and height as 32-bit numbers from byte 16 on.
for size in 32 48 64 128 256; do
  [ "$(od -An -tu2 --endian=big -j18 -N6 "$share/icons/hicolor/${size}x$size/apps/$id.png" | tr -s ' ')" = " $size 0 $size" ] ||
    { echo "the ${size}x$size icon is not $size pixels square"; exit 1; }
done
test -s "$share/icons/hicolor/scalable/apps/$id.svg"
# The desktop entry's icon and binary are the ones installed.
grep -qx "Icon=$id" "$share/applications/$id.desktop"
grep -qx "Exec=cubewhirl" "$share/applications/$id.desktop"
# The manual page renders without a warning; the licence travels with the program.
page=$dest/usr/local/share/man/man1/cubewhirl.1.gz
test -s "$page"
warnings=$(man -l --warnings "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
grep -q "^License: Expat" "$share/doc/cubewhirl/copyright"
grep -q "^cubewhirl (1.0.0)" <<<"$(zcat "$share/doc/cubewhirl/changelog.gz" | sed -n 1p)"
echo "installed files validate"

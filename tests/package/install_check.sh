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
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
# The PNG header gives width and height as 32-bit numbers from byte 16 on.
[ "$(od -An -tu1 -j16 -N8 "$share/icons/hicolor/32x32/apps/$id.png" | tr -s ' ')" = " 0 0 0 32 0 0 0 32" ]
test -s "$share/icons/hicolor/scalable/apps/$id.svg"
# The desktop entry's icon and binary are the ones installed.
grep -qx "Icon=$id" "$share/applications/$id.desktop"
grep -qx "Exec=cubewhirl" "$share/applications/$id.desktop"
# The manual page renders without a warning; the licence travels with the program.
page=$dest/usr/local/share/man/man6/cubewhirl.6.gz
test -s "$page"
warnings=$(man -l --warnings "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
grep -q "^License: Expat" "$share/doc/cubewhirl/copyright"
grep -q "^cubewhirl (1.0.0)" <<<"$(zcat "$share/doc/cubewhirl/changelog.gz" | sed -n 1p)"
echo "installed files validate"

#!/usr/bin/env bash
# make install then make uninstall, typed as the README gives them, for each way of
# choosing where: a listing of the tree taken before the install is the listing
# after the uninstall (nothing left, nothing else removed), with a folder and a
# file that were there before kept.
set -euo pipefail
source=$1
build=$2
# This make is the user's, not one inside the build that runs the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
# The Makefile names its build relative to the source, as a user's BUILD=... would.
rel=$(realpath --relative-to="$source" "$build")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

listing() { (cd "$1" && find . -mindepth 1 -printf '%y %p\n' | sort); }

# Each row: its name, the tree it looks at, its DESTDIR and PREFIX (none: the
# Makefile's default) and where the manual page then says the program is. The default
# PREFIX comes last, so that the build is left configured as it was.
rows=(
  "destdir-usr|$scratch/d1|$scratch/d1|/usr|/usr/bin/cubewhirl"
  "own-prefix|$scratch/p||$scratch/p/opt/cw|$scratch/p/opt/cw/bin/cubewhirl"
  "destdir-default-prefix|$scratch/d2|$scratch/d2||/usr/local/bin/cubewhirl"
)
status=0
for row in "${rows[@]}"; do
  IFS='|' read -r name tree destdir prefix program <<<"$row"
  vars=(BUILD="$rel")
  [ -z "$destdir" ] || vars+=(DESTDIR="$destdir")
  [ -z "$prefix" ] || vars+=(PREFIX="$prefix")
  mkdir -p "$tree/usr/local/share/applications" "$tree/opt/cw/share/applications" "$tree/usr/share/applications"
  for dir in usr/local opt/cw usr; do echo keep >"$tree/$dir/share/applications/other.desktop"; done
  before=$(listing "$tree")
  make -s -C "$source" install "${vars[@]}" >"$scratch/install.log" 2>&1 ||
    { echo "$name: make install failed"; cat "$scratch/install.log"; status=1; continue; }
  [ -x "$destdir$program" ] || { echo "$name: make install put no program at $destdir$program"; status=1; continue; }
  page=$(find "$tree" -name cubewhirl.1.gz)
  zcat "$page" | grep -qx "\.I $program" || { echo "$name: the manual page does not name $program"; status=1; }
  make -s -C "$source" uninstall "${vars[@]}" >"$scratch/uninstall.log" 2>&1 ||
    { echo "$name: make uninstall failed"; cat "$scratch/uninstall.log"; status=1; continue; }
  after=$(listing "$tree")
  if [ "$before" != "$after" ]; then
    echo "$name: the tree after make uninstall differs from the one before make install:"
    diff <(echo "$before") <(echo "$after") || true
    status=1
  else
    echo "$name: $(grep -o '[0-9]* files and [0-9]* folders removed' "$scratch/uninstall.log"), nothing else"
  fi
done
exit $status

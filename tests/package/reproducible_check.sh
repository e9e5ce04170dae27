#!/usr/bin/env bash
# Two packages made as `make package` makes them, a second apart, are the same bytes:
# nothing in them carries the time they were made.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
make_deb() {
  (cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G DEB -B "$out/$1" -D CPACK_OUTPUT_FILE_PREFIX="$out/$1" >/dev/null)
}
make_deb first
# Dates have a resolution of one second.
sleep 1.1
make_deb second
cmp "$out"/first/cubewhirl_*.deb "$out"/second/cubewhirl_*.deb
echo "two packages, the same bytes"
